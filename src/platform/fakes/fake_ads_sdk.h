// FakeAdsSdk: a scripted ads SDK for tests.
//
// It records every request the game makes, as text lines in `calls`, and answers nothing by itself: the
// test completes loads (fill / failLoad), raises ad and banner events, earns rewards and changes the
// application state, and each such call runs the game's handler at once, as the SDK's main-thread
// delivery would. The call lines are:
//   "init"
//   "load <format> <unit>"  with " [<keyword>,...]" appended when the request carries keywords;
//                           format is app_open, interstitial, rewarded or rewarded_interstitial
//   "show <unit>", "destroy <unit>"                      full-screen ads
//   "banner create <unit> <top|bottom|...> <adaptive|rectangle>", "banner load <unit>",
//   "banner show <unit>", "banner hide <unit>", "banner destroy <unit>"
// Ads and views stay owned by the game; the fake only keeps track of the live ones. Install it with
// ScopedService<AdsSdk>. Main thread only.
#pragma once

#include "platform/ads.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct FakeAdsRegistry;

class FakeFullScreenAd final : public FullScreenAd {
public:
    FakeFullScreenAd(std::shared_ptr<FakeAdsRegistry> registry, AdFormat format, std::string unitId);
    ~FakeFullScreenAd() override;

    AdFormat format() const override { return m_format; }
    const std::string& adUnitId() const override { return m_unitId; }
    bool canShowAd() const override { return canShow && !m_destroyed; }
    void show(std::function<void(const AdReward&)> onReward) override;
    void destroy() override;
    std::string responseInfo() const override { return response; }
    std::string mediationAdapterClassName() const override { return adapter; }
    void setEventHandlers(FullScreenAdEvents events) override { m_events = std::move(events); }

    // Script. canShow turns false when the ad is shown, as a real ad can be shown once.
    bool canShow = true;
    std::string response = "{\"ResponseId\":\"fake\"}";
    std::string adapter = "FakeAdapter";
    int shows() const { return m_shows; }
    bool hasRewardCallback() const { return static_cast<bool>(m_onReward); }

    // Each runs the game's handler at once; the handler may destroy this ad, so nothing of it may be
    // used after one of these returns unless looked up again.
    void raisePaid(const AdValue& value);
    void raiseImpression();
    void raiseClicked();
    void raiseOpened();
    void raiseClosed();
    void raiseFailedToOpen(const std::string& message);
    // Pays the reward to the callback given to the last show; nothing if there was none.
    void earnReward(const AdReward& reward);

private:
    std::shared_ptr<FakeAdsRegistry> m_registry;
    AdFormat m_format;
    std::string m_unitId;
    FullScreenAdEvents m_events;
    std::function<void(const AdReward&)> m_onReward;
    int m_shows = 0;
    bool m_destroyed = false;
};

class FakeBannerView final : public BannerView {
public:
    FakeBannerView(std::shared_ptr<FakeAdsRegistry> registry, std::string unitId, BannerSize size,
                   BannerPosition position);
    ~FakeBannerView() override;

    const std::string& adUnitId() const override { return m_unitId; }
    void loadAd(const AdRequest& request) override;
    void show() override;
    void hide() override;
    void destroy() override;
    std::string responseInfo() const override { return response; }
    void setEventHandlers(BannerViewEvents events) override { m_events = std::move(events); }

    std::string response = "{\"ResponseId\":\"fake-banner\"}";
    bool visible() const { return m_visible; }
    int loads() const { return m_loads; }
    BannerSize size() const { return m_size; }
    BannerPosition position() const { return m_position; }

    // As for FakeFullScreenAd: the handler may destroy this view.
    void raiseLoaded();
    // noFill: the network had no ad (AdError::noFill), else a fault.
    void raiseLoadFailed(const std::string& message, bool noFill = false);
    void raisePaid(const AdValue& value);
    void raiseImpression();
    void raiseClicked();
    void raiseOpened();
    void raiseClosed();

private:
    std::shared_ptr<FakeAdsRegistry> m_registry;
    std::string m_unitId;
    BannerSize m_size;
    BannerPosition m_position;
    BannerViewEvents m_events;
    bool m_visible = false;
    bool m_destroyed = false;
    int m_loads = 0;
};

class FakeAdsSdk final : public AdsSdk {
public:
    FakeAdsSdk();
    ~FakeAdsSdk() override;

    void initialize(std::function<void(const AdsInitStatus&)> onComplete) override;
    AdSubscription subscribeAppStateChanged(std::function<void(AppState)> handler) override;
    void unsubscribeAppStateChanged(AdSubscription subscription) override;
    void load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
              AdLoadCompletion completion) override;
    std::unique_ptr<BannerView> createBannerView(const std::string& adUnitId, BannerSize size,
                                                 BannerPosition position) override;

    // Every request so far, oldest first (see the top of this file), and a way to start afresh.
    const std::vector<std::string>& calls() const;
    void clearCalls();

    // Runs the initialisation completions asked for so far.
    void finishInitialize();
    // Tells every application-state subscriber.
    void setAppState(AppState state);
    int appStateSubscribers() const;

    int pendingLoads(const std::string& unitId) const;
    // Completes the oldest pending load of the unit with a new ad and returns it (null when the game no
    // longer holds it); asserts that such a load is pending.
    FakeFullScreenAd* fill(const std::string& unitId);
    // Completes the oldest pending load of the unit with an error; noFill as for raiseLoadFailed.
    void failLoad(const std::string& unitId, const std::string& message, bool noFill = false);

    // The newest live ad or banner view of the unit, or null.
    FakeFullScreenAd* ad(const std::string& unitId) const;
    FakeBannerView* banner(const std::string& unitId) const;
    int liveBanners() const;

private:
    std::shared_ptr<FakeAdsRegistry> m_registry;
};

} // namespace eng
