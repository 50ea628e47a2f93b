// Internals of the ads simulation: the state behind each ad and banner handle, and the core that
// queues their callbacks, runs the shown ad's countdown and talks to the overlay. Handles keep their
// state alive; the core reaches it through weak references, so a destroyed ad or view simply stops
// receiving events. Main thread only.
#pragma once

#include "platform/ads_sim/ads_sim.h"
#include "platform/service.h"

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace eng {

// State of one loaded full-screen ad, shared by its handle and the simulation while it is on screen.
struct SimAd {
    AdFormat format;
    std::string unitId;
    AdUnitSettings unit;
    std::string response;
    bool shown = false;
    bool destroyed = false;
    FullScreenAdEvents events;
};

struct SimBanner {
    std::uint64_t id = 0;
    std::string unitId;
    BannerSize size;
    BannerPosition position;
    bool visible = false;
    bool loaded = false;
    bool destroyed = false;
    bool impressionCounted = false;
    std::uint64_t loadGeneration = 0;
    std::string response;
    BannerViewEvents events;
};

class AdsSimCore final : public AdOverlayInput {
public:
    explicit AdsSimCore(AdsSimOptions options);

    const AdsSimSettings& settings() const;
    MainThreadQueue& queue();

    const AdUnitSettings* unit(const std::string& id) const;

    // The reason a load of this kind for this unit cannot fill, or nothing when it may.
    std::optional<AdError> refusal(const std::string& unitId, AdUnitKind kind) const;

    bool fills(const AdUnitSettings& u);

    std::string responseText(const std::string& unitId, const AdUnitSettings& u);

    AdValue value(const AdUnitSettings& u) const;

    // Queues one event of a full-screen ad; it is dropped if the ad is destroyed before delivery.
    void postAdEvent(const std::shared_ptr<SimAd>& ad, std::function<void(const FullScreenAdEvents&)> fire);

    void postBannerEvent(const std::shared_ptr<SimBanner>& b,
                         std::function<void(const BannerViewEvents&)> fire);

    void show(const std::shared_ptr<SimAd>& ad, std::function<void(const AdReward&)> onReward);

    // Runs the shown ad's countdown by one frame of real time.
    void advance(double realSeconds);

    void close();

    bool showing() const;
    double secondsLeft() const;

    std::shared_ptr<SimBanner> newBanner(const std::string& unitId, BannerSize size, BannerPosition position);

    void loadBanner(const std::shared_ptr<SimBanner>& b);

    void finishBannerLoad(const std::shared_ptr<SimBanner>& b);

    // Puts a banner on screen when it is shown and holds an ad; counts its first impression.
    void refresh(const std::shared_ptr<SimBanner>& b);

    void hideBanner(SimBanner& b);

    void forgetBanner(SimBanner& b);

    int bannersOnScreen() const;

    AdSubscription subscribe(std::function<void(AppState)> fn);
    void unsubscribe(AdSubscription s);

    void appStateChanged(AppState state);

    void closePressed() override;
    void fullScreenAdClicked() override;
    // A click on a banner opens its landing page, which the player comes back from at once.
    void bannerClicked(std::uint64_t viewId) override;

private:
    struct Showing {
        std::shared_ptr<SimAd> ad;
        double secondsLeft = 0.0;
        bool finished = false;
        std::function<void(const AdReward&)> onReward;
    };

    AdsSimSettings m_settings;
    bool m_closeWhenDone;
    std::unique_ptr<AdOverlay> m_overlay;
    std::mt19937_64 m_random;
    MainThreadQueue m_queue;
    Showing m_showing;
    std::map<std::uint64_t, std::weak_ptr<SimBanner>> m_banners;
    std::map<AdSubscription, std::function<void(AppState)>> m_appState;
    std::uint64_t m_nextBannerId = 0;
    AdSubscription m_nextSubscription = 0;
    std::uint64_t m_responses = 0;
};

// The real-time clock callbacks are due on: the current engine's, or 0 without one.
double adsSimNow();

} // namespace eng
