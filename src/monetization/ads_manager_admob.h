// Ads_Manager_Admob: the second, simpler ad manager, which talks to the ads SDK without tiers — one
// app-open ad, one top or bottom banner, one corner rectangle, one rewarded interstitial and one
// rewarded ad — and turns the SDK's paid events into the analytics event "paid_ad_impression".
//
// Start-up routine (first active frame; its waits count real time, so the time scale does not stretch
// it; 2.0 s in all): initialise the SDK, wait 0.5 s; RequestBanner, wait 0.3 s; RequestRectangleBanner,
// wait 0.3 s; subscribe OnAppStateChanged to the application-state notifications, wait 0.3 s; wait
// 0.3 s twice; LoadRewardedInterstitialAd and RequestRewardedAd. The banner and rectangle views are
// created but never loaded, so they show nothing.
//
// Unlike the placements' ads, which Adsmanager carries, this manager serves two rewards of its own, and
// so loads two ads: the rewarded interstitial (for RewardedInterstitialID_All, stored by AdLoadCallBack),
// which the countdown panel asks for with its reward number, and the rewarded ad (for RewardedID),
// which the timed chest asks for with rewarded video 10. Both are loaded again after they paid out or
// closed. Their reward numbers are stored in RewardedInterstitialData::RewardedInterstitialIndex and
// RewardedData::RewardedIndex before a show, and the rewards go to the matching RewardedFunction. The
// app-open ad, the interstitial and the views are never loaded; their handlers are public for the ad
// objects an SDK integration may connect.
//
// At creation the manager keeps its object alive across scene loads, applies DevMode and registers as
// `instance` when no live manager is registered. Reaches the SDK through AdsSdk::current() and the
// analytics client through AnalyticsClient::current(); without them requests and events do nothing.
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

namespace eng {
class GameObject;
}

namespace game {

class Ads_Manager_Admob : public eng::Component {
public:
    enum class BannerType : std::int32_t { None = 0, SimpleBanner = 1, SmartBanner = 2, AdaptiveBanner = 3 };
    enum class BannerPosition : std::int32_t {
        Top = 0,
        Bottom = 1,
        TopLeft = 2,
        TopRight = 3,
        BottomLeft = 4,
        BottomRight = 5
    };
    enum class RectangleBanner : std::int32_t { None = 0, RectangleBanner = 1 };
    enum class RectangleBannerPosition : std::int32_t {
        TopLeft = 0,
        TopRight = 1,
        BottomLeft = 2,
        BottomRight = 3
    };

    // The simulated network's test units, which DevMode puts in place of the scene's identifiers (the
    // rectangle uses the banner test unit).
    static constexpr const char* kTestAppID = "sim/test/app";
    static constexpr const char* kTestAppOpenID = "sim/test/app-open";
    static constexpr const char* kTestBannerID = "sim/test/banner";
    static constexpr const char* kTestInterstitialID = "sim/test/interstitial";
    static constexpr const char* kTestRewardedID = "sim/test/rewarded";

    static inline eng::Ref<Ads_Manager_Admob> instance;
    // Set once the start-up app-open show has been tried in this run.
    static inline bool OneTimeAppOpen = false;

    bool DevMode = false;
    std::string AppID;
    std::string AppOpenID;
    std::unique_ptr<eng::FullScreenAd> ad;
    bool isShowingAd = false;
    std::string BannerID;
    std::string RectangleBannerID;
    std::unique_ptr<eng::BannerView> bannerView;
    std::unique_ptr<eng::BannerView> RectanglebannerView;
    BannerType bannerType = BannerType::None;
    BannerPosition bannerPosition = BannerPosition::Top;
    RectangleBanner RectangleBannerType = RectangleBanner::None; // not read
    RectangleBannerPosition rectangleBannerPosition = RectangleBannerPosition::BottomLeft;
    std::string IntersititialID;
    std::unique_ptr<eng::FullScreenAd> interstitial; // never set
    std::string RewardedID;
    std::unique_ptr<eng::FullScreenAd> rewardedAd;
    std::string RewardedInterstitialID_All;
    std::unique_ptr<eng::FullScreenAd> rewardedInterstitialAdAll;

    // How the manager finds the countdown panel's object (RewardedInterstitialManager::instance's), which
    // it deactivates when the rewarded interstitial pays out; installed by the reward-dispatch module.
    // The lookup may return null (no panel); empty uninstalls it.
    static void setCountdownPanelLookup(std::function<eng::GameObject*()> lookup);

    // --- App-open ad
    bool IsAdAvailable() const { return ad != nullptr; }
    // Shows `ad` if held and not showing, the first time it is called in a run; later calls do nothing.
    void ShowAppOpenOnStart();
    void ShowAdIfAvailable();
    // Logs "App State is <state>"; on foreground shows `ad` if held and not showing.
    void OnAppStateChanged(eng::AppState state);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidDismissFullScreenContent();
    void HandleAdDidRecordImpression();

    // --- Banners (views are created, never loaded)
    void RequestBanner();
    void RequestAdaptiveBanner(eng::BannerPosition position);
    void RectangleBannerCreation(eng::BannerSize adSize, eng::BannerPosition position);
    void RequestRectangleBanner();
    // Does nothing: simple and smart banners are not offered.
    void BannerCreation(eng::BannerSize adSize, eng::BannerPosition position);
    void BannerShow();
    void BannerHide();
    void RectangleBannerShow();
    void RectangleBannerHide();

    // --- Rewarded interstitial
    // Destroys the held rewarded interstitial, logs, and requests a new one (AdLoadCallBack stores it).
    void LoadRewardedInterstitialAd();
    void AdLoadCallBack(std::unique_ptr<eng::FullScreenAd> loaded, const std::optional<eng::AdError>& error);
    // Stores index as RewardedInterstitialData::RewardedInterstitialIndex; shows the held rewarded
    // interstitial, if any, with userEarnedRewardCallback.
    void ShowRewardedInterstitialAd(int index);
    // Hides the countdown panel, grants RewardedInterstitialData::RewardedFunction, reloads.
    void userEarnedRewardCallback(const eng::AdReward& reward);

    // --- Rewarded ad
    // Stores index as RewardedData::RewardedIndex; shows the held rewarded ad, if any, with
    // HandleUserEarnedReward.
    void ShowRewardedAd(int index);
    // Destroys the held rewarded ad, logs, and requests a new one for RewardedID.
    void RequestRewardedAd();
    // Grants RewardedData::RewardedFunction, then logs the reward. sender may be null.
    void HandleUserEarnedReward(const eng::FullScreenAd* sender, const eng::AdReward& reward);

    // --- Paid events: each sends "paid_ad_impression" (valuemicros, currency, precision, [adunitid],
    // network).
    void HandlePaidEvent(const eng::AdValue& value); // app-open, without "adunitid"
    void HandleAdPaidEventBanner(const eng::AdValue& value);
    void HandleAdPaidEventRectanglebanner(const eng::AdValue& value);
    void HandleAdPaidEventInterstitial(const eng::AdValue& value);
    void HandleAdPaidEvent(const eng::AdValue& value); // rewarded

    // --- Present for scene bindings; they do nothing.
    void LoadAd();
    void ShowAdmobIntersititial();
    void RequestInterstitial();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // The two full-screen ads this manager loads itself, as rows of its table.
    enum class FullSlot { RewardedInterstitial, Rewarded };
    struct FullSlotInfo;
    static const FullSlotInfo& info(FullSlot slot);

    eng::Routine startUp();
    void load(FullSlot slot);
    void loaded(FullSlot slot, std::unique_ptr<eng::FullScreenAd> ad,
                const std::optional<eng::AdError>& error);
    void registerHandlers(FullSlot slot);
    void sendPaid(const eng::AdValue& value, const std::string* adUnitId, const std::string& network);

    eng::AdSubscription m_appStateSubscription = 0;
};

} // namespace game
