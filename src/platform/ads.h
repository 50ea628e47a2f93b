// Ads: the mobile ads SDK with mediation, as the game's ad managers see it.
//
// The SDK loads full-screen ads (app-open, interstitial, rewarded, rewarded interstitial) by ad-unit
// identifier and hands each loaded ad to the caller as an object the caller owns; it also creates banner
// views that the caller owns and places on screen. Everything the SDK reports — initialisation done, a
// load finished, an ad event, a reward, an application-state change — arrives as a callback on the main
// thread at the start of a later frame, never inside the call that asked for it (fakes used in tests
// deliver when the test says so). A callback may destroy the ad that raised it.
//
// Implementations: ads_sim/ (a local simulation with fill rates, latencies and an on-screen test-ad
// overlay) and fakes/ (scripted, for tests). The game reaches the installed one through AdsSdk::current().
#pragma once

#include "platform/service.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AdFormat { AppOpen, Interstitial, Rewarded, RewardedInterstitial };

enum class AppState { Background, Foreground };

// "Background" or "Foreground".
inline std::string_view appStateName(AppState state) {
    return state == AppState::Background ? "Background" : "Foreground";
}

// Banner sizes: the anchored adaptive banner at full screen width for the current orientation, and the
// 300 x 250 medium rectangle.
enum class BannerSize { AnchoredAdaptiveFullWidth, MediumRectangle };
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// A fresh ad request; keywords are targeting hints passed along with the load.
struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    std::string message; // human-readable, e.g. "No fill."
    // The network had no ad to serve for the request: a normal outcome, not a fault (a real network's
    // "no fill" code). Everything else (a unit that is not configured, a network failure) is a fault.
    bool noFill = false;
};

// Revenue that one impression earned.
struct AdValue {
    std::int64_t valueMicros = 0; // millionths of the currency unit
    std::string currencyCode;     // ISO 4217, e.g. "USD"
    int precision = 0;            // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

struct AdsInitStatus {
    std::vector<std::string> adapters; // mediation adapters that finished initialising
};

// Events of a full-screen ad. Unset handlers are skipped.
struct FullScreenAdEvents {
    std::function<void(const AdValue&)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenContentOpened;
    std::function<void()> fullScreenContentClosed;
    std::function<void(const AdError&)> fullScreenContentFailed;
};

// Events of a banner view. Unset handlers are skipped.
struct BannerViewEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> loadFailed;
    std::function<void(const AdValue&)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenContentOpened;
    std::function<void()> fullScreenContentClosed;
};

// A loaded full-screen ad, owned by whoever received it. Destroying the object (or calling destroy)
// releases the ad; events still queued for it are dropped.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat format() const = 0;
    virtual const std::string& adUnitId() const = 0;
    // True while the ad is loaded, not yet shown and not destroyed.
    virtual bool canShowAd() const = 0;
    // Presents the ad. Rewarded kinds call onReward (on the main thread, before the closed event) when
    // the player has earned the reward; closing early earns nothing. An ad that cannot be shown reports
    // fullScreenContentFailed instead.
    virtual void show(std::function<void(const AdReward&)> onReward = {}) = 0;
    virtual void destroy() = 0;
    // The response information as text, and the class name of the mediation adapter that filled it.
    virtual std::string responseInfo() const = 0;
    virtual std::string mediationAdapterClassName() const = 0;
    // Replaces the event handlers.
    virtual void setEventHandlers(FullScreenAdEvents events) = 0;
};

// A banner view, owned by its creator. A new view is hidden until show(); a shown view appears once it
// has loaded an ad. Destroying the object (or calling destroy) removes it from the screen.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual const std::string& adUnitId() const = 0;
    // Starts a load; the loaded or loadFailed event reports the outcome.
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    // Response information of the last loaded ad, empty before one loaded.
    virtual std::string responseInfo() const = 0;
    virtual void setEventHandlers(BannerViewEvents events) = 0;
};

using AdSubscription = std::uint64_t; // 0 = none

// Completion of a load: the ad, or null and the error.
using AdLoadCompletion = std::function<void(std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    // The installed SDK, or null when none is.
    static AdsSdk* current() { return CurrentService<AdsSdk>::get(); }

    // Starts the SDK and its mediation adapters; onComplete runs once when they are ready.
    virtual void initialize(std::function<void(const AdsInitStatus&)> onComplete) = 0;
    // Application-state notifications (the game went to the background or came back).
    virtual AdSubscription subscribeAppStateChanged(std::function<void(AppState)> handler) = 0;
    virtual void unsubscribeAppStateChanged(AdSubscription subscription) = 0;
    // Loads one ad of the format for the unit; the completion gets the ad or the error.
    virtual void load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                      AdLoadCompletion completion) = 0;
    // Creates a hidden banner view for the unit at the size and position.
    virtual std::unique_ptr<BannerView> createBannerView(const std::string& adUnitId, BannerSize size,
                                                         BannerPosition position) = 0;
};

} // namespace eng
