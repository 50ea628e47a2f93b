// Ad slots: the one form both ad managers (Adsmanager, Ads_Manager_Admob) are written in. Each ad a
// manager owns is a row of its table: where the manager keeps the ad and its unit identifier, the format,
// and the noun of its log lines. The operations below load a row's ad, keep it, reload it after it has
// been shown, and replace a banner view, the same way for every row of either manager.
//
// Every callback they hand to the SDK is bound with eng::whileAlive, so an answer that arrives after the
// manager is gone does nothing. Rows are static tables; a row must outlive the loads it starts. Main
// thread only.
#pragma once

#include "engine/core/ref.h"
#include "engine/log/log.h"
#include "platform/ads.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

// The log lines of a full-screen load, by format: "Loading the rewarded ad.", "Rewarded ad loaded with
// response : <info>", "Rewarded ad failed to load an ad with error : <message>".
struct AdLoadTexts {
    const char* start;
    const char* loaded;
    const char* failed;
};
const AdLoadTexts& adLoadTexts(eng::AdFormat format);

// Shortest text that reads back as the same number, without an exponent: 10, 2.5, 1000000.
std::string adDecimal(double value);

// Destroys and drops a held ad or view; nothing when none is held.
void destroyAd(std::unique_ptr<eng::FullScreenAd>& held);
void destroyView(std::unique_ptr<eng::BannerView>& held);
// A held ad that the SDK says can be shown.
bool canShow(const std::unique_ptr<eng::FullScreenAd>& ad);

// A full-screen row of Manager's table.
template <class Manager>
struct FullScreenSlot {
    std::unique_ptr<eng::FullScreenAd> Manager::*ad;
    std::string Manager::*unit;
    eng::AdFormat format;
    const char* noun; // "Rewarded ad": the subject of the row's event lines
};

// Destroys the row's held ad, writes its start line and asks the SDK for a new one with request; the
// answer goes to complete(manager, ad, error) while the manager lives (keepLoaded is the usual body).
// Without an SDK nothing is asked for.
template <class Manager, class Complete>
void loadFullScreen(Manager& manager, const FullScreenSlot<Manager>& slot, eng::AdRequest request,
                    Complete complete) {
    destroyAd(manager.*slot.ad);
    eng::log::info(adLoadTexts(slot.format).start);
    if (eng::AdsSdk* sdk = eng::AdsSdk::current()) {
        sdk->load(slot.format, manager.*slot.unit, request, eng::whileAlive(&manager, std::move(complete)));
    }
}

// Writes the row's loaded line (with the ad's response) or its failed line (with the error), and tells
// which it was: true when the load filled.
template <class Manager>
bool reportLoad(const FullScreenSlot<Manager>& slot, const std::unique_ptr<eng::FullScreenAd>& ad,
                const std::optional<eng::AdError>& error) {
    if (error || !ad) {
        // No fill is how a network says "not this time": worth a line in the log, not an error.
        eng::log::write(error && error->noFill ? eng::log::Level::Info : eng::log::Level::Error,
                        eng::cat(adLoadTexts(slot.format).failed, error ? error->message : std::string()));
        return false;
    }
    eng::log::info(eng::cat(adLoadTexts(slot.format).loaded, ad->responseInfo()));
    return true;
}

// Keeps ad as the row's ad; one that filled earlier for the row is destroyed (two loads of a row may be
// in flight, and the last to complete is kept).
template <class Manager>
void keepAd(Manager& manager, const FullScreenSlot<Manager>& slot, std::unique_ptr<eng::FullScreenAd> ad) {
    destroyAd(manager.*slot.ad);
    manager.*slot.ad = std::move(ad);
}

// The usual answer to a row's load: reported, and a filled ad kept (true); a failure is not retried.
template <class Manager>
bool keepLoaded(Manager& manager, const FullScreenSlot<Manager>& slot, std::unique_ptr<eng::FullScreenAd> ad,
                const std::optional<eng::AdError>& error) {
    if (!reportLoad(slot, ad, error)) {
        return false;
    }
    keepAd(manager, slot, std::move(ad));
    return true;
}

// The events that keep a row's ad coming back: after it closes, or fails to open (that is logged as
// "<noun> failed to open full screen content with error : <message>"), reload(manager) asks for the next
// one. The caller adds the events it also listens to.
template <class Manager, class Reload>
eng::FullScreenAdEvents reloadingEvents(Manager& manager, const FullScreenSlot<Manager>& slot,
                                        Reload reload) {
    eng::FullScreenAdEvents events;
    events.fullScreenContentClosed = eng::whileAlive(&manager, reload);
    events.fullScreenContentFailed = eng::whileAlive(
        &manager, [noun = std::string(slot.noun), reload](Manager& m, const eng::AdError& error) {
            eng::log::error(noun + " failed to open full screen content with error : " + error.message);
            std::invoke(reload, m);
        });
    return events;
}

// Destroys the held view and, with an SDK, creates a new one for unit at size and position (not yet
// loaded). False without an SDK.
bool replaceBannerView(std::unique_ptr<eng::BannerView>& held, const std::string& unit, eng::BannerSize size,
                       eng::BannerPosition position);

} // namespace game
