// AdsSim: the ads SDK with mediation as a local simulation, good enough to play against.
//
// Every ad unit behaves as its settings say (ads_settings.h): a load completes after the unit's latency
// of real time and fills with the unit's fill rate, drawn from the settings' seeded random source, so a
// seeded deterministic run repeats exactly. A shown full-screen ad runs for the unit's length: the
// overlay shows a test-ad card with a countdown and a close control; a rewarded kind pays only once the
// countdown has run out, and closing it earlier pays nothing. With closeWhenDone (headless runs) an ad
// closes itself when its countdown ends; otherwise it waits for the close control. Banner views appear
// on the overlay while they are shown and hold an ad.
//
// AdsSim is an engine system: add it to the engine and install it as the current AdsSdk. Its callbacks
// are queued and delivered at the input stage (frameBegin) of a later frame. It relays the engine's
// application pause and resume as application-state notifications through a keep-alive object that it
// creates at its first frame. Main thread only.
#pragma once

#include "engine/core/engine.h"
#include "platform/ads.h"
#include "platform/ads_sim/ad_overlay.h"
#include "platform/ads_sim/ads_settings.h"

#include <memory>
#include <optional>

namespace eng {

class AdsSimCore;

struct AdsSimOptions {
    AdsSimSettings settings;
    // Close a shown full-screen ad by itself when its countdown ends (headless); else the player does.
    bool closeWhenDone = true;
    // Draws the ads; null draws nothing.
    std::unique_ptr<AdOverlay> overlay;
    // Replaces the settings' seed when set.
    std::optional<std::uint64_t> seed;
};

class AdsSim final : public AdsSdk, public EngineSystem {
public:
    explicit AdsSim(AdsSimOptions options);
    // Uninstalls itself if it is the current AdsSdk. Ads and views that outlive it stop reporting.
    ~AdsSim() override;

    void initialize(std::function<void(const AdsInitStatus&)> onComplete) override;
    AdSubscription subscribeAppStateChanged(std::function<void(AppState)> handler) override;
    void unsubscribeAppStateChanged(AdSubscription subscription) override;
    void load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
              AdLoadCompletion completion) override;
    std::unique_ptr<BannerView> createBannerView(const std::string& adUnitId, BannerSize size,
                                                 BannerPosition position) override;

    void frameBegin() override;

    // The application went to the background (paused) or came back; subscribers hear it next frame.
    void setApplicationPaused(bool paused);

    // --- For the built-in player and tests.
    bool fullScreenAdShowing() const;
    // Countdown of the shown ad in seconds, 0 when none is shown or it has run out.
    double fullScreenSecondsLeft() const;
    // Same as the overlay's close control.
    void closeFullScreenAd();
    // Banner views that are shown and hold an ad.
    int bannersOnScreen() const;
    const AdsSimSettings& settings() const;

private:
    std::shared_ptr<AdsSimCore> m_core;
    bool m_relayCreated = false;
};

} // namespace eng
