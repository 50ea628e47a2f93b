/*
 * Runs the simulated network: it decides which loads fill, keeps the one full-screen ad on screen
 * with its countdown, tracks the banner views and tells the overlay what to draw. Game callbacks
 * are run from the queue, not from inside the call or touch that caused them. Queued entries hold
 * ads and banners weakly and check their destroyed flag on delivery, so events for a handle given
 * up in the meantime are dropped. A full-screen ad goes through show(), repeated advance() and
 * close(); a banner is drawn by refresh() once it is both visible and loaded, whichever happens
 * first.
 */
#include "platform/ads_sim/ads_sim_internal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

const char* kindName(AdUnitKind kind) {
    switch (kind) {
        case AdUnitKind::AppOpen:
            return "app open";
        case AdUnitKind::Interstitial:
            return "interstitial";
        case AdUnitKind::Rewarded:
            return "rewarded";
        case AdUnitKind::RewardedInterstitial:
            return "rewarded interstitial";
        case AdUnitKind::Banner:
            return "banner";
    }
    return "unknown";
}

// Decides both whether the reward callback is queued and whether the overlay is told that a reward
// was earned.
bool paysReward(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

double now() {
    return adsSimNow();
}

} // namespace

// Without an engine the time is 0, so work posted before the engine exists is timed from its
// start.
double adsSimNow() {
    return Engine::exists() ? Engine::current().clock().realtimeSinceStartup() : 0.0;
}

// The seed is taken from m_settings because options.settings has been moved from by then; this
// needs m_settings to be declared before m_random. With a seed of 7 in the settings and 5 in the
// options, 5 is used.
AdsSimCore::AdsSimCore(AdsSimOptions options)
    : m_settings(std::move(options.settings)), m_closeWhenDone(options.closeWhenDone),
      m_overlay(std::move(options.overlay)), m_random(options.seed.value_or(m_settings.seed)) {
    if (m_overlay) {
        m_overlay->attach(*this);
    }
}

const AdsSimSettings& AdsSimCore::settings() const {
    return m_settings;
}

MainThreadQueue& AdsSimCore::queue() {
    return m_queue;
}

const AdUnitSettings* AdsSimCore::unit(const std::string& id) const {
    const auto it = m_settings.units.find(id);
    return it == m_settings.units.end() ? nullptr : &it->second;
}

// Checks only what the settings fix in advance and makes no random draw. No error also means that
// the unit exists, which callers rely on when they dereference unit() afterwards.
std::optional<AdError> AdsSimCore::refusal(const std::string& unitId, AdUnitKind kind) const {
    const AdUnitSettings* u = unit(unitId);
    if (!u) {
        return AdError{"Ad unit \"" + unitId + "\" is not configured."};
    }
    if (u->kind && *u->kind != kind) {
        return AdError{"Ad unit \"" + unitId + "\" serves " + kindName(*u->kind) + " ads, not " +
                       kindName(kind) + " ads."};
    }
    return std::nullopt;
}

// The draw lies in [0, 1) and the comparison is strict, so a rate of 1 always fills and a rate of
// 0 never does. Each call advances m_random, whatever the rate, so an added or reordered call
// changes later results of a seeded run.
bool AdsSimCore::fills(const AdUnitSettings& u) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < u.fillRate;
}

// Called only for loads that filled, so failed ones use up no response number. The ordered JSON
// type keeps the fields in the order written here.
std::string AdsSimCore::responseText(const std::string& unitId, const AdUnitSettings& u) {
    nlohmann::ordered_json info;
    info["ResponseId"] = "sim-" + std::to_string(++m_responses);
    info["AdUnitId"] = unitId;
    info["MediationAdapterClassName"] = u.adapter;
    // With the replace handler, invalid UTF-8 in a unit identifier or adapter is substituted; the
    // default handler would throw.
    return info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

AdValue AdsSimCore::value(const AdUnitSettings& u) const {
    return {u.valueMicros, m_settings.currency, 1};
}

// The handlers are read at delivery rather than here, so handlers set after show() but before the
// next delivery still receive its events.
void AdsSimCore::postAdEvent(const std::shared_ptr<SimAd>& ad,
                             std::function<void(const FullScreenAdEvents&)> fire) {
    m_queue.post(now(), [weak = std::weak_ptr<SimAd>(ad), fire = std::move(fire)] {
        const std::shared_ptr<SimAd> a = weak.lock();
        if (a && !a->destroyed) {
            const FullScreenAdEvents handlers = a->events; // a handler may destroy the ad
            fire(handlers);
        }
    });
}

void AdsSimCore::postBannerEvent(const std::shared_ptr<SimBanner>& b,
                                 std::function<void(const BannerViewEvents&)> fire) {
    m_queue.post(now(), [weak = std::weak_ptr<SimBanner>(b), fire = std::move(fire)] {
        const std::shared_ptr<SimBanner> banner = weak.lock();
        if (banner && !banner->destroyed) {
            // Copied because a handler may destroy the view, which clears banner->events while the
            // handler is still running.
            const BannerViewEvents handlers = banner->events;
            fire(handlers);
        }
    });
}

// An ad can be shown once, and only one can be on screen. A refusal leaves ad->shown alone, so an
// ad turned away because another was showing can be tried again later.
void AdsSimCore::show(const std::shared_ptr<SimAd>& ad, std::function<void(const AdReward&)> onReward) {
    std::string refusal;
    if (ad->shown) {
        refusal = "The ad has already been shown.";
    } else if (m_showing.ad) {
        refusal = "Another full screen ad is already showing.";
    }
    if (!refusal.empty()) {
        postAdEvent(ad, [refusal](const FullScreenAdEvents& e) {
            if (e.fullScreenContentFailed) {
                e.fullScreenContentFailed(AdError{refusal});
            }
        });
        return;
    }
    ad->shown = true;
    m_showing = {ad, ad->unit.lengthSeconds, false, std::move(onReward)};
    if (m_overlay) {
        m_overlay->showFullScreen({ad->format, ad->unitId, ad->unit.adapter, ad->unit.lengthSeconds});
        // Rounded up as in advance(): a length of 5 starts at 5, and 0.5 starts at 1 rather than
        // 0.
        m_overlay->setCountdown(static_cast<int>(std::ceil(ad->unit.lengthSeconds)), false);
    }
    const AdValue paid = value(ad->unit);
    postAdEvent(ad, [](const FullScreenAdEvents& e) {
        if (e.fullScreenContentOpened) {
            e.fullScreenContentOpened();
        }
    });
    postAdEvent(ad, [](const FullScreenAdEvents& e) {
        if (e.impressionRecorded) {
            e.impressionRecorded();
        }
    });
    postAdEvent(ad, [paid](const FullScreenAdEvents& e) {
        if (e.paid) {
            e.paid(paid);
        }
    });
}

// Moves the countdown on by one frame. When closeWhenDone is off it keeps being called with the
// time at 0 until the player closes the ad.
void AdsSimCore::advance(double realSeconds) {
    if (!m_showing.ad) {
        return;
    }
    // Stops at 0: with 0.3 s left, a step of 0.5 s gives 0, not -0.2.
    m_showing.secondsLeft = std::max(0.0, m_showing.secondsLeft - realSeconds);
    const bool ranOut = m_showing.secondsLeft <= 0.0;
    if (ranOut && !m_showing.finished) {
        // Makes the reward a one-off; without it, each further frame at 0 would queue another.
        m_showing.finished = true;
        if (paysReward(m_showing.ad->format) && m_showing.onReward) {
            const AdReward reward{m_showing.ad->unit.rewardType, m_showing.ad->unit.rewardAmount};
            // The callback is copied into the entry because close() resets m_showing, possibly
            // later in this same call, before the entry is delivered.
            m_queue.post(now(), [weak = std::weak_ptr<SimAd>(m_showing.ad), fn = m_showing.onReward, reward] {
                const std::shared_ptr<SimAd> a = weak.lock();
                if (a && !a->destroyed) {
                    fn(reward);
                }
            });
        }
    }
    if (m_overlay) {
        m_overlay->setCountdown(static_cast<int>(std::ceil(m_showing.secondsLeft)),
                                ranOut && paysReward(m_showing.ad->format));
    }
    // Comes after the reward has been queued, so the reward is posted ahead of the closed event.
    if (ranOut && m_closeWhenDone) {
        close();
    }
}

// Serves the close control, closeFullScreenAd() and the automatic close alike. Closing before the
// countdown has ended discards onReward together with m_showing, which is why nothing is paid.
void AdsSimCore::close() {
    if (!m_showing.ad) {
        return;
    }
    // The local reference keeps the ad alive until its closed event is posted. m_showing is
    // emptied before the overlay is called, so showing() is already false by then.
    const std::shared_ptr<SimAd> ad = std::move(m_showing.ad);
    m_showing = {};
    if (m_overlay) {
        m_overlay->hideFullScreen();
    }
    postAdEvent(ad, [](const FullScreenAdEvents& e) {
        if (e.fullScreenContentClosed) {
            e.fullScreenContentClosed();
        }
    });
}

bool AdsSimCore::showing() const {
    return static_cast<bool>(m_showing.ad);
}

double AdsSimCore::secondsLeft() const {
    return m_showing.ad ? m_showing.secondsLeft : 0.0;
}

// The caller gets the owning pointer; m_banners refers to the banner weakly and serves to find it
// by id for clicks and counting.
std::shared_ptr<SimBanner> AdsSimCore::newBanner(const std::string& unitId, BannerSize size,
                                                 BannerPosition position) {
    auto b = std::make_shared<SimBanner>();
    b->id = ++m_nextBannerId;
    b->unitId = unitId;
    b->size = size;
    b->position = position;
    m_banners[b->id] = b;
    return b;
}

// Only the latest load of a banner reports. If a second call raises the generation from 3 to 4
// while the first is pending, the first entry still carries 3, no longer matches and ends without
// a callback.
void AdsSimCore::loadBanner(const std::shared_ptr<SimBanner>& b) {
    const std::uint64_t generation = ++b->loadGeneration;
    const AdUnitSettings* u = unit(b->unitId);
    m_queue.post(now() + (u ? u->latencySeconds : 0.0),
                 [this, weak = std::weak_ptr<SimBanner>(b), generation] {
                     const std::shared_ptr<SimBanner> banner = weak.lock();
                     if (banner && !banner->destroyed && banner->loadGeneration == generation) {
                         finishBannerLoad(banner);
                     }
                 });
}

void AdsSimCore::finishBannerLoad(const std::shared_ptr<SimBanner>& b) {
    std::optional<AdError> error = refusal(b->unitId, AdUnitKind::Banner);
    if (!error && !fills(*unit(b->unitId))) {
        error = AdError{"No fill.", true};
    }
    // Called directly, since this already runs from the queue. The copy keeps the handlers alive
    // if one of them destroys the view.
    const BannerViewEvents handlers = b->events;
    if (error) {
        if (handlers.loadFailed) {
            handlers.loadFailed(*error);
        }
        // loaded and response keep their values, so after a failed reload an earlier ad stays on
        // screen.
        return;
    }
    b->loaded = true;
    // A newly loaded ad earns its own impression, even if the previous one in this view was
    // counted.
    b->impressionCounted = false;
    b->response = responseText(b->unitId, *unit(b->unitId));
    if (handlers.loaded) {
        handlers.loaded();
    }
    // The loaded handler may have destroyed the view just now.
    if (!b->destroyed) {
        refresh(b);
    }
}

void AdsSimCore::refresh(const std::shared_ptr<SimBanner>& b) {
    if (!b->visible || !b->loaded || b->destroyed) {
        return;
    }
    if (m_overlay) {
        m_overlay->showBanner(b->id, b->size, b->position, b->unitId);
    }
    // Counted once per loaded ad, when it is first visible, so hiding and showing the same ad
    // again brings no second impression or payment.
    if (!b->impressionCounted) {
        b->impressionCounted = true;
        const AdValue paid = value(*unit(b->unitId));
        postBannerEvent(b, [](const BannerViewEvents& e) {
            if (e.impressionRecorded) {
                e.impressionRecorded();
            }
        });
        postBannerEvent(b, [paid](const BannerViewEvents& e) {
            if (e.paid) {
                e.paid(paid);
            }
        });
    }
}

// Leaves loaded as it is, so a later show() draws the same ad without another load.
void AdsSimCore::hideBanner(SimBanner& b) {
    b.visible = false;
    if (m_overlay) {
        m_overlay->hideBanner(b.id);
    }
}

// Hides first, while the overlay can still be told the id, then removes the entry so that a late
// click on that id finds nothing.
void AdsSimCore::forgetBanner(SimBanner& b) {
    hideBanner(b);
    b.destroyed = true;
    b.events = {};
    m_banners.erase(b.id);
}

int AdsSimCore::bannersOnScreen() const {
    int n = 0;
    for (const auto& [id, weak] : m_banners) {
        const std::shared_ptr<SimBanner> b = weak.lock();
        n += (b && b->visible && b->loaded && !b->destroyed) ? 1 : 0;
    }
    return n;
}

// Numbers are counted up and not reused, so an old subscription can't remove a newer handler.
AdSubscription AdsSimCore::subscribe(std::function<void(AppState)> fn) {
    m_appState[++m_nextSubscription] = std::move(fn);
    return m_nextSubscription;
}

void AdsSimCore::unsubscribe(AdSubscription s) {
    m_appState.erase(s);
}

// Each entry carries the subscription's number, not its handler, and looks it up on delivery, so a
// subscriber that leaves in between is not called.
void AdsSimCore::appStateChanged(AppState state) {
    for (const auto& [id, fn] : m_appState) {
        m_queue.post(now(), [this, id = id, state] {
            const auto it = m_appState.find(id);
            if (it != m_appState.end()) {
                // Copied because the handler may unsubscribe itself, which erases the map entry it
                // is stored in.
                const auto handler = it->second;
                handler(state);
            }
        });
    }
}

void AdsSimCore::closePressed() {
    close();
}

void AdsSimCore::fullScreenAdClicked() {
    if (m_showing.ad) {
        postAdEvent(m_showing.ad, [](const FullScreenAdEvents& e) {
            if (e.clicked) {
                e.clicked();
            }
        });
    }
}

// A click on a view that has been destroyed or is unknown is ignored.
void AdsSimCore::bannerClicked(std::uint64_t viewId) {
    const auto it = m_banners.find(viewId);
    const std::shared_ptr<SimBanner> b = it == m_banners.end() ? nullptr : it->second.lock();
    if (!b) {
        return;
    }
    postBannerEvent(b, [](const BannerViewEvents& e) {
        if (e.clicked) {
            e.clicked();
        }
    });
    // No page is opened for a click; opened and closed are posted straight after it, so the game
    // sees the complete sequence.
    postBannerEvent(b, [](const BannerViewEvents& e) {
        if (e.fullScreenContentOpened) {
            e.fullScreenContentOpened();
        }
    });
    postBannerEvent(b, [](const BannerViewEvents& e) {
        if (e.fullScreenContentClosed) {
            e.fullScreenContentClosed();
        }
    });
}

} // namespace eng
