// Adsmanager: owner of every ad the placements show — an app-open ad, three tiers (low, medium, high)
// of top banner, one rectangle, three tiers each of interstitial and rewarded video, and one rewarded
// interstitial. A tier is one ad unit of the format; a request shows the highest tier that is ready and,
// whenever it has to fall back to a lower tier, requests the higher ones again. Earned rewards go to the
// dispatch of RewardedData / RewardedInterstitialData, whose pending numbers are stored before any show.
//
// Start-up (first active frame): initialise the SDK (its completion subscribes OnAppStateChanged to the
// application-state notifications), load the app-open ad, the low banner, the rectangle and every
// full-screen tier, and 4.5 s of game time later ask RemoteConfigManager for ShowApp_Open. A full-screen
// ad is reloaded after it closes or fails to open; a top banner whose load fails is requested again
// after a wait that doubles with each failure in a row (kBannerRetryFirstSeconds up to
// kBannerRetryMaxSeconds of real time, back to the first after a load), the rectangle is not. A
// full-screen tier whose load fails is requested again the same way (kFullScreenRetryFirstSeconds up
// to kFullScreenRetryMaxSeconds), unless it holds an ad by then.
//
// Registers as `instance` at creation when no live manager is registered and keeps its object alive
// across scene loads. The twelve unit identifiers are set before it starts (from data, see
// monetization_install.h). Reaches the SDK through AdsSdk::current(); without one, requests do nothing.
// Every handler runs on the main thread, where the SDK delivers. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/ads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

class Adsmanager : public eng::Component {
public:
    static constexpr float kBannerRetryFirstSeconds = 2.0f;
    static constexpr float kBannerRetryMaxSeconds = 64.0f;
    static constexpr float kFullScreenRetryFirstSeconds = 4.0f;
    static constexpr float kFullScreenRetryMaxSeconds = 64.0f;

    static inline eng::Ref<Adsmanager> instance;

    // The fixed targeting keyword that every rewarded-interstitial request carries.
    static constexpr const char* kRewardedInterstitialKeyword = "hunting-game";
    // How long a loaded app-open ad counts as available: 4 hours, in device clock ticks.
    static constexpr std::int64_t kAppOpenLifetimeTicks = 4LL * 3600 * 10'000'000;

    std::string AppOpenID;
    std::unique_ptr<eng::FullScreenAd> _appOpenAd;
    std::int64_t _expireTime = 0; // eng::Device local date-time ticks
    std::string BannerID;
    std::unique_ptr<eng::BannerView> _bannerView;
    std::string MediumBannerID;
    std::unique_ptr<eng::BannerView> _mediumbannerView;
    std::string HighBannerID;
    std::unique_ptr<eng::BannerView> _highbannerView;
    std::string BannerRectangleID;
    std::unique_ptr<eng::BannerView> _bannerRectangleView;
    std::string InterstitialID;
    std::unique_ptr<eng::FullScreenAd> _interstitialAd;
    std::string HighInterstitialID;
    std::unique_ptr<eng::FullScreenAd> _highinterstitialAd;
    std::string MediumInterstitialID;
    std::unique_ptr<eng::FullScreenAd> _mediuminterstitialAd;
    std::string RewardedID;
    std::unique_ptr<eng::FullScreenAd> _rewardedAd;
    std::string MediumRewardedID;
    std::unique_ptr<eng::FullScreenAd> _mediumrewardedAd;
    std::string HighRewardedID;
    std::unique_ptr<eng::FullScreenAd> _highrewardedAd;
    std::string RewardedInterstitialID;
    std::unique_ptr<eng::FullScreenAd> _rewardedInterstitialAd;

    // One full-screen ad at a time: while one of this manager's full-screen ads is on screen (from its
    // show until it closes or fails to open) every show below does nothing at all — no pending reward
    // number is stored and no tier is requested again — as if no ad were ready. A second show would be
    // refused by the SDK, and the reloads it triggers would discard the ad on screen with its reward.
    bool fullScreenAdShowing() const { return m_onScreen.has_value(); }

    // Shows the best interstitial tier that can be shown, or nothing (nothing is logged).
    void ShowAdmobIntersititial();
    // Stores Index as RewardedData::RewardedIndex (also when nothing can be shown), then shows the best
    // rewarded tier; the reward goes to RewardedData::RewardedFunction.
    void ShowRewardedAd(int Index);
    // Stores index as RewardedInterstitialData::RewardedInterstitialIndex, then shows the rewarded
    // interstitial if it can be shown; the reward goes to RewardedInterstitialData::RewardedFunction.
    void ShowRewardedInterstitialAd(int index);
    // Shows a top banner, chosen by which tier views exist (not by whether they have an ad).
    void BannerShow();
    // Hides the highest-tier top banner view that exists.
    void BannerHide();
    void RectangleBannerShow();
    void RectangleBannerHide();
    void ShowAppOpenAd();
    // An app-open ad is held, can be shown, and the device clock is before _expireTime.
    bool IsAdAvailable() const;
    // The SDK's can-be-shown answer for the rewarded interstitial; false when none is held.
    bool rewardedInterstitialReady() const;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
    // Paused or resumed alike: asks RemoteConfigManager for ShowApp_Open.
    void onApplicationPause(bool paused) override;

private:
    enum class FullSlot {
        AppOpen,
        InterLow,
        InterMedium,
        InterHigh,
        RewardedLow,
        RewardedMedium,
        RewardedHigh,
        RewardedInterstitial
    };
    enum class BannerSlot { Low, Medium, High, Rectangle };
    struct FullSlotInfo;
    struct BannerSlotInfo;
    static const FullSlotInfo& info(FullSlot slot);
    static const BannerSlotInfo& info(BannerSlot slot);

    void LoadAppOpenAd();
    void RequestBanner();
    void MediumRequestBanner();
    void HighRequestBanner();
    void RequestRectangleBanner();
    void LoadInterstitialAd();
    void LoadMediumInterstitialAd();
    void LoadHighInterstitialAd();
    void LoadRewardedAd();
    void LoadMediumRewardedAd();
    void LoadHighRewardedAd();
    void LoadRewardedInterstitialAd();

    void RegisterEventHandlers();
    void RegisterEventHandlersInterstitial();
    void RegisterEventHandlersMainMenuInterstitial();
    void RegisterEventHandlersHighInterstitial();
    void RegisterEventHandlersRewarded();
    void MediumRegisterEventHandlersRewarded();
    void HighRegisterEventHandlersRewarded();
    void RegisterEventHandlersRewardedInterstitial();
    void ListenToAdEvents();
    void MediumListenToAdEvents();
    void HighListenToAdEvents();
    void ListenToAdEventsRectangleBanner();

    void AppOpenDelay();
    void OnAppStateChanged(eng::AppState state);

    void load(FullSlot slot);
    void loaded(FullSlot slot, std::unique_ptr<eng::FullScreenAd> ad,
                const std::optional<eng::AdError>& error);
    void registerHandlers(FullSlot slot);
    void request(BannerSlot slot);
    void listen(BannerSlot slot);
    // Requests a top banner again after its back-off wait.
    eng::Routine retryBanner(BannerSlot slot, float seconds);
    // Requests a full-screen tier again after its back-off wait, if it is still empty.
    eng::Routine retryLoad(FullSlot slot, float seconds);

    // Shows the slot's ad and notes it as on screen.
    void show(FullSlot slot, std::function<void(const eng::AdReward&)> onReward = {});

    eng::AdSubscription m_appStateSubscription = 0;
    std::optional<FullSlot> m_onScreen;  // the full-screen ad between its show and its close or failure
    int m_bannerFailures[3] = {0, 0, 0}; // failed loads in a row, per top-banner tier
    int m_fullScreenFailures[8] = {};    // failed loads in a row, per full-screen slot
};

} // namespace game
