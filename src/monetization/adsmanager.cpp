/*
 * Keeps eight full-screen ads and four banner views supplied from two static tables, in which a
 * slot's number selects its row. A full-screen request runs from load to loaded, which keeps the
 * ad and registers its events; closing the ad calls the row's reload, and a failed load comes back
 * through retryLoad after a growing wait. Interstitial and rewarded shows try the high tier, then
 * medium, then low. The shared m_onScreen admits one full-screen ad at a time: show sets it, and
 * the closed or failed-to-open event clears it. Banners take a similar path through request,
 * listen and retryBanner, except that the rectangle is not retried.
 */
#include "monetization/adsmanager.h"

#include "monetization/ad_slots.h"

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "monetization/remote_config_manager.h"
#include "monetization/rewarded_data.h"

#include <algorithm>

namespace game {
namespace {

// Goes through RemoteConfigManager instead of calling ShowAppOpenAd directly; while no instance is
// registered, nothing is shown.
void showAppOpenHook() {
    if (RemoteConfigManager* switchboard = RemoteConfigManager::instance.get()) {
        switchboard->ShowApp_Open();
    }
}

} // namespace

// Joins a slot's ad with the two methods around it: registerEvents runs once a new ad has been
// kept, reload when that ad has left the screen.
struct Adsmanager::FullSlotInfo {
    FullScreenSlot<Adsmanager> slot;
    void (Adsmanager::*reload)();
    void (Adsmanager::*registerEvents)();
};

// The banner counterpart. Field and unit are member pointers, so one static row serves whichever
// manager object it is applied to.
struct Adsmanager::BannerSlotInfo {
    std::unique_ptr<eng::BannerView> Adsmanager::*field;
    std::string Adsmanager::*unit;
    eng::BannerSize size;
    eng::BannerPosition position;
    void (Adsmanager::*listenEvents)();
};

// Rows must stand in the order of FullSlot, as its value is the index; a misplaced row would load
// one tier's unit into another tier's field. Tiers of a kind share a noun, so their event lines in
// the log read alike.
const Adsmanager::FullSlotInfo& Adsmanager::info(FullSlot slot) {
    using F = eng::AdFormat;
    static const FullSlotInfo kSlots[] = {
        {{&Adsmanager::_appOpenAd, &Adsmanager::AppOpenID, F::AppOpen, "App open ad"},
         &Adsmanager::LoadAppOpenAd,
         &Adsmanager::RegisterEventHandlers},
        {{&Adsmanager::_interstitialAd, &Adsmanager::InterstitialID, F::Interstitial, "Interstitial ad"},
         &Adsmanager::LoadInterstitialAd,
         &Adsmanager::RegisterEventHandlersInterstitial},
        {{&Adsmanager::_mediuminterstitialAd, &Adsmanager::MediumInterstitialID, F::Interstitial,
          "Interstitial ad"},
         &Adsmanager::LoadMediumInterstitialAd,
         &Adsmanager::RegisterEventHandlersMainMenuInterstitial},
        {{&Adsmanager::_highinterstitialAd, &Adsmanager::HighInterstitialID, F::Interstitial,
          "Interstitial ad"},
         &Adsmanager::LoadHighInterstitialAd,
         &Adsmanager::RegisterEventHandlersHighInterstitial},
        {{&Adsmanager::_rewardedAd, &Adsmanager::RewardedID, F::Rewarded, "Rewarded ad"},
         &Adsmanager::LoadRewardedAd,
         &Adsmanager::RegisterEventHandlersRewarded},
        {{&Adsmanager::_mediumrewardedAd, &Adsmanager::MediumRewardedID, F::Rewarded, "Rewarded ad"},
         &Adsmanager::LoadMediumRewardedAd,
         &Adsmanager::MediumRegisterEventHandlersRewarded},
        {{&Adsmanager::_highrewardedAd, &Adsmanager::HighRewardedID, F::Rewarded, "Rewarded ad"},
         &Adsmanager::LoadHighRewardedAd,
         &Adsmanager::HighRegisterEventHandlersRewarded},
        {{&Adsmanager::_rewardedInterstitialAd, &Adsmanager::RewardedInterstitialID, F::RewardedInterstitial,
          "Rewarded interstitial ad"},
         &Adsmanager::LoadRewardedInterstitialAd,
         &Adsmanager::RegisterEventHandlersRewardedInterstitial},
    };
    return kSlots[static_cast<int>(slot)];
}

// Indexed by BannerSlot in the same way. The three tiers share one size and the top position, so
// they compete for the same place, while the rectangle has its own corner.
const Adsmanager::BannerSlotInfo& Adsmanager::info(BannerSlot slot) {
    using S = eng::BannerSize;
    using P = eng::BannerPosition;
    static const BannerSlotInfo kSlots[] = {
        {&Adsmanager::_bannerView, &Adsmanager::BannerID, S::AnchoredAdaptiveFullWidth, P::Top,
         &Adsmanager::ListenToAdEvents},
        {&Adsmanager::_mediumbannerView, &Adsmanager::MediumBannerID, S::AnchoredAdaptiveFullWidth, P::Top,
         &Adsmanager::MediumListenToAdEvents},
        {&Adsmanager::_highbannerView, &Adsmanager::HighBannerID, S::AnchoredAdaptiveFullWidth, P::Top,
         &Adsmanager::HighListenToAdEvents},
        {&Adsmanager::_bannerRectangleView, &Adsmanager::BannerRectangleID, S::MediumRectangle,
         P::BottomRight, &Adsmanager::ListenToAdEventsRectangleBanner},
    };
    return kSlots[static_cast<int>(slot)];
}

// ---- Lifecycle

void Adsmanager::awake() {
    if (!instance) {
        instance = this;
    }
    eng::dontDestroyOnLoad(&gameObject());
}

void Adsmanager::start() {
    if (eng::AdsSdk* sdk = eng::AdsSdk::current()) {
        // The subscription waits for the SDK's answer, while the loads below go out at once. The
        // SDK is looked up again because the answer may come later, and the zero test keeps a
        // repeated answer from subscribing twice.
        sdk->initialize(eng::whileAlive(this, [](Adsmanager& m, const eng::AdsInitStatus&) {
            eng::AdsSdk* current = eng::AdsSdk::current();
            if (current && m.m_appStateSubscription == 0) {
                m.m_appStateSubscription =
                    current->subscribeAppStateChanged(eng::whileAlive(&m, &Adsmanager::OnAppStateChanged));
            }
        }));
    }
    LoadAppOpenAd();
    // Of the top banners only the low tier is requested at start; BannerShow asks for the higher
    // ones.
    RequestBanner();
    RequestRectangleBanner();
    LoadInterstitialAd();
    LoadHighInterstitialAd();
    LoadMediumInterstitialAd();
    LoadHighRewardedAd();
    LoadMediumRewardedAd();
    LoadRewardedAd();
    LoadRewardedInterstitialAd();
    // The first attempt comes 4.5 s after the loads go out, so an app-open ad that fills within
    // that time can be shown.
    invoke("AppOpenDelay", 4.5f, &Adsmanager::AppOpenDelay);
}

void Adsmanager::onDestroy() {
    eng::AdsSdk* sdk = eng::AdsSdk::current();
    if (sdk && m_appStateSubscription != 0) {
        sdk->unsubscribeAppStateChanged(m_appStateSubscription);
    }
    // Cleared even when the SDK is already gone, so no stale id is left behind.
    m_appStateSubscription = 0;
}

// The flag is ignored, so the hook runs for either value.
void Adsmanager::onApplicationPause(bool /*paused*/) {
    showAppOpenHook();
}

void Adsmanager::AppOpenDelay() {
    showAppOpenHook();
}

void Adsmanager::OnAppStateChanged(eng::AppState state) {
    eng::log::info(eng::cat("App State changed to : ", eng::appStateName(state)));
    if (state == eng::AppState::Foreground) {
        [[maybe_unused]] const bool available = IsAdAvailable();
    }
}

// ---- Full-screen ads

void Adsmanager::load(FullSlot slot) {
    eng::AdRequest request;
    if (slot == FullSlot::RewardedInterstitial) {
        request.keywords.emplace_back(kRewardedInterstitialKeyword);
    }
    // This destroys the slot's current ad before asking, so a slot must not be loaded while its ad
    // is on screen. retryLoad checks for that, and the show methods load only tiers above the one
    // they are about to show.
    loadFullScreen(
        *this, info(slot).slot, request,
        [slot](Adsmanager& m, std::unique_ptr<eng::FullScreenAd> ad,
               const std::optional<eng::AdError>& error) { m.loaded(slot, std::move(ad), error); });
}

void Adsmanager::loaded(FullSlot slot, std::unique_ptr<eng::FullScreenAd> ad,
                        const std::optional<eng::AdError>& error) {
    const FullSlotInfo& s = info(slot);
    if (!reportLoad(s.slot, ad, error)) {
        // A network without an ad now may have one later; never asked again, the tier would stay empty
        // for the rest of the run, and with every tier of a kind empty no offer of it could be watched.
        int& failures = m_fullScreenFailures[static_cast<int>(slot)];
        // The wait doubles with each failure in a row: the first uses the base delay times 1, the
        // second times 2, the seventh and later times 64, all held to the maximum. Bounding the
        // shift at 6 keeps a long streak from overflowing the int.
        const float wait =
            std::min(kFullScreenRetryMaxSeconds,
                     kFullScreenRetryFirstSeconds * static_cast<float>(1 << std::min(failures, 6)));
        ++failures;
        startRoutine(retryLoad(slot, wait));
        return;
    }
    // A fill ends the streak even if the ad is discarded below, so the next failure starts again
    // from the shortest wait.
    m_fullScreenFailures[static_cast<int>(slot)] = 0;
    // The last request of a tier to complete is the one kept — unless the tier's ad is on screen, which
    // must stay until it closes (its close requests the tier again).
    if (m_onScreen == slot) {
        // This ad never reached the slot's field, so it is destroyed here; the ad being shown and
        // its handlers stay untouched.
        ad->destroy();
        return;
    }
    // Must precede registerEvents, which reads the ad from the field and does nothing when the
    // field is empty.
    keepAd(*this, s.slot, std::move(ad));
    if (slot == FullSlot::AppOpen) {
        _expireTime = eng::Device::current().localDateTime() + kAppOpenLifetimeTicks;
    }
    (this->*s.registerEvents)();
}

void Adsmanager::registerHandlers(FullSlot slot) {
    const FullSlotInfo& s = info(slot);
    std::unique_ptr<eng::FullScreenAd>& ad = this->*s.slot.ad;
    if (!ad) {
        return;
    }
    // Copied into each handler, so the log lines depend on neither the manager nor the row.
    const std::string noun = s.slot.noun;
    // Closed or failed to open, the ad is off the screen and its tier is asked for again.
    const auto offScreen = [slot, reload = s.reload](Adsmanager& m) {
        // The marker is cleared before the reload, because loaded discards an ad that fills while
        // m_onScreen still names its slot. The comparison leaves a marker set for another slot
        // alone.
        if (m.m_onScreen == slot) {
            m.m_onScreen.reset();
        }
        (m.*reload)();
    };
    eng::FullScreenAdEvents events = reloadingEvents(*this, s.slot, offScreen);
    // The handlers that only log capture no manager, so they need no whileAlive.
    events.paid = [noun](const eng::AdValue& v) {
        eng::log::info(eng::cat(noun, " paid ", v.valueMicros, " ", v.currencyCode, "."));
    };
    events.impressionRecorded = [noun] { eng::log::info(noun + " recorded an impression."); };
    events.clicked = [noun] { eng::log::info(noun + " was clicked."); };
    events.fullScreenContentOpened = [noun] { eng::log::info(noun + " full screen content opened."); };
    // Wraps the handler that reloadingEvents installed: it is moved into the capture first and
    // called after the log line. Assigning a plain logger here would lose the reload and leave
    // m_onScreen set, which blocks every later show.
    events.fullScreenContentClosed = [noun, offScreenNow = std::move(events.fullScreenContentClosed)] {
        eng::log::info(noun + " full screen content closed.");
        offScreenNow();
    };
    ad->setEventHandlers(std::move(events));
}

// The table points at these argument-free methods, so a reload after closing and a direct call
// take the same path.
void Adsmanager::LoadAppOpenAd() {
    load(FullSlot::AppOpen);
}
void Adsmanager::LoadInterstitialAd() {
    load(FullSlot::InterLow);
}
void Adsmanager::LoadMediumInterstitialAd() {
    load(FullSlot::InterMedium);
}
void Adsmanager::LoadHighInterstitialAd() {
    load(FullSlot::InterHigh);
}
void Adsmanager::LoadRewardedAd() {
    load(FullSlot::RewardedLow);
}
void Adsmanager::LoadMediumRewardedAd() {
    load(FullSlot::RewardedMedium);
}
void Adsmanager::LoadHighRewardedAd() {
    load(FullSlot::RewardedHigh);
}
void Adsmanager::LoadRewardedInterstitialAd() {
    load(FullSlot::RewardedInterstitial);
}

void Adsmanager::RegisterEventHandlers() {
    registerHandlers(FullSlot::AppOpen);
}
void Adsmanager::RegisterEventHandlersInterstitial() {
    registerHandlers(FullSlot::InterLow);
}
// Belongs to the medium tier, whatever the name suggests: the InterMedium row points here.
void Adsmanager::RegisterEventHandlersMainMenuInterstitial() {
    registerHandlers(FullSlot::InterMedium);
}
void Adsmanager::RegisterEventHandlersHighInterstitial() {
    registerHandlers(FullSlot::InterHigh);
}
void Adsmanager::RegisterEventHandlersRewarded() {
    registerHandlers(FullSlot::RewardedLow);
}
void Adsmanager::MediumRegisterEventHandlersRewarded() {
    registerHandlers(FullSlot::RewardedMedium);
}
void Adsmanager::HighRegisterEventHandlersRewarded() {
    registerHandlers(FullSlot::RewardedHigh);
}
void Adsmanager::RegisterEventHandlersRewardedInterstitial() {
    registerHandlers(FullSlot::RewardedInterstitial);
}

void Adsmanager::RequestBanner() {
    request(BannerSlot::Low);
}
void Adsmanager::MediumRequestBanner() {
    request(BannerSlot::Medium);
}
void Adsmanager::HighRequestBanner() {
    request(BannerSlot::High);
}
void Adsmanager::RequestRectangleBanner() {
    request(BannerSlot::Rectangle);
}

void Adsmanager::ListenToAdEvents() {
    listen(BannerSlot::Low);
}
void Adsmanager::MediumListenToAdEvents() {
    listen(BannerSlot::Medium);
}
void Adsmanager::HighListenToAdEvents() {
    listen(BannerSlot::High);
}
void Adsmanager::ListenToAdEventsRectangleBanner() {
    listen(BannerSlot::Rectangle);
}

// The slot must hold an ad, as the pointer is not tested. The marker is set before the SDK is
// called, so that a failure reported from inside the call can clear it; set afterwards, it would
// stay on with nothing on screen.
void Adsmanager::show(FullSlot slot, std::function<void(const eng::AdReward&)> onReward) {
    m_onScreen = slot;
    (this->*info(slot).slot.ad)->show(std::move(onReward));
}

void Adsmanager::ShowAdmobIntersititial() {
    if (m_onScreen) {
        return;
    }
    if (canShow(_highinterstitialAd)) {
        show(FullSlot::InterHigh);
    } else if (canShow(_mediuminterstitialAd)) {
        // A higher tier that cannot be shown is asked for again while the lower ad plays, so it
        // may be ready next time. With only the low ad ready, high and medium are both requested.
        LoadHighInterstitialAd();
        show(FullSlot::InterMedium);
    } else if (canShow(_interstitialAd)) {
        LoadHighInterstitialAd();
        LoadMediumInterstitialAd();
        show(FullSlot::InterLow);
    }
}

void Adsmanager::ShowRewardedAd(int Index) {
    if (m_onScreen) {
        return;
    }
    // Stored only after the on-screen test: RewardedFunction takes no argument, so the index of a
    // rewarded ad still being watched must not be overwritten.
    RewardedData::RewardedIndex = Index;
    FullSlot chosen = FullSlot::RewardedHigh;
    if (canShow(_highrewardedAd)) {
        chosen = FullSlot::RewardedHigh;
    } else if (canShow(_mediumrewardedAd)) {
        LoadHighRewardedAd();
        chosen = FullSlot::RewardedMedium;
    } else if (canShow(_rewardedAd)) {
        LoadHighRewardedAd();
        LoadMediumRewardedAd();
        chosen = FullSlot::RewardedLow;
    } else {
        return;
    }
    // The grant hangs on the SDK's reward callback, not on the close event, so closing alone pays
    // nothing. The lambda uses only static data and needs no manager.
    show(chosen, [](const eng::AdReward& reward) {
        eng::log::info(eng::cat("Rewarded ad rewarded the user. Type: ", reward.type,
                                ", amount: ", adDecimal(reward.amount), "."));
        RewardedData::RewardedFunction();
    });
}

void Adsmanager::ShowRewardedInterstitialAd(int index) {
    if (m_onScreen) {
        return;
    }
    RewardedInterstitialData::RewardedInterstitialIndex = index;
    if (!canShow(_rewardedInterstitialAd)) {
        return;
    }
    show(FullSlot::RewardedInterstitial,
         [](const eng::AdReward&) { RewardedInterstitialData::RewardedFunction(); });
}

bool Adsmanager::rewardedInterstitialReady() const {
    return canShow(_rewardedInterstitialAd);
}

void Adsmanager::ShowAppOpenAd() {
    if (_appOpenAd && !m_onScreen) {
        show(FullSlot::AppOpen);
    }
}

// Needs both a showable ad and time left; the comparison is strict, so at exactly _expireTime the
// ad no longer counts. Both times come from the device's local clock.
bool Adsmanager::IsAdAvailable() const {
    return canShow(_appOpenAd) && eng::Device::current().localDateTime() < _expireTime;
}

// ---- Banners

void Adsmanager::request(BannerSlot slot) {
    const BannerSlotInfo& s = info(slot);
    std::unique_ptr<eng::BannerView>& view = this->*s.field;
    // view refers to the manager's field, so after a successful replacement it names the new view.
    // On false the field is empty and nothing may be called on it.
    if (replaceBannerView(view, this->*s.unit, s.size, s.position)) {
        view->loadAd(eng::AdRequest{});
        (this->*s.listenEvents)();
    }
}

void Adsmanager::listen(BannerSlot slot) {
    const BannerSlotInfo& s = info(slot);
    std::unique_ptr<eng::BannerView>& view = this->*s.field;
    if (!view) {
        return;
    }
    // Separates the tiers, which are requested again after a failure or after content they opened
    // has closed, from the rectangle, which only logs. It also keeps the rectangle out of the
    // failure counters.
    const bool topBanner = slot != BannerSlot::Rectangle;
    // The handler keeps the member pointer instead of the view, since the view may have been
    // replaced or dropped by the time it runs.
    const auto field = s.field;
    eng::BannerViewEvents events;
    events.loaded = eng::whileAlive(this, [field, slot, topBanner](Adsmanager& m) {
        if (topBanner) {
            m.m_bannerFailures[static_cast<int>(slot)] = 0;
        }
        const std::string response = (m.*field) ? (m.*field)->responseInfo() : "";
        eng::log::info("Banner view loaded an ad with response : " + response);
    });
    events.loadFailed = eng::whileAlive(this, [slot, topBanner](Adsmanager& m, const eng::AdError& error) {
        const std::string message = error.message;
        if (topBanner) {
            // Asked again at once, a network with no fill would be asked forever, many times a second.
            int& failures = m.m_bannerFailures[static_cast<int>(slot)];
            // The same doubling as for full-screen loads, with the banner constants: the fourth
            // failure in a row waits eight times the first delay, unless the maximum is lower.
            const float wait =
                std::min(kBannerRetryMaxSeconds,
                         kBannerRetryFirstSeconds * static_cast<float>(1 << std::min(failures, 6)));
            ++failures;
            m.startRoutine(m.retryBanner(slot, wait));
        }
        eng::log::write(error.noFill ? eng::log::Level::Info : eng::log::Level::Error,
                        "Banner view failed to load an ad with error : " + message);
    });
    events.paid = [](const eng::AdValue& v) {
        eng::log::info(eng::cat("Banner view paid ", v.valueMicros, " ", v.currencyCode, "."));
    };
    events.impressionRecorded = [] { eng::log::info("Banner view recorded an impression."); };
    events.clicked = [] { eng::log::info("Banner view was clicked."); };
    events.fullScreenContentOpened = [] { eng::log::info("Banner view full screen content opened."); };
    events.fullScreenContentClosed = eng::whileAlive(this, [slot, topBanner](Adsmanager& m) {
        if (topBanner) {
            m.request(slot);
        }
        eng::log::info("Banner view full screen content closed.");
    });
    view->setEventHandlers(std::move(events));
}

// Slot and seconds are taken by value because the coroutine goes on after the call that started it
// has returned.
eng::Routine Adsmanager::retryLoad(FullSlot slot, float seconds) {
    co_await eng::waitRealSeconds(seconds);
    // Another request may have filled the tier meanwhile, and an ad on screen stays until it closes.
    if (!(this->*info(slot).slot.ad) && m_onScreen != slot) {
        load(slot);
    }
}

eng::Routine Adsmanager::retryBanner(BannerSlot slot, float seconds) {
    co_await eng::waitRealSeconds(seconds);
    // No test for an empty field as in retryLoad: the view that failed is still held, so such a
    // test would stop every retry. request replaces it.
    request(slot);
}

void Adsmanager::BannerShow() {
    // Holding a view is enough, loaded or not. If only the low view exists, it is shown and both
    // higher tiers are requested; a later call then finds the high view and shows that one.
    if (_highbannerView) {
        _highbannerView->show();
    } else if (_mediumbannerView) {
        _mediumbannerView->show();
        HighRequestBanner();
    } else if (_bannerView) {
        _bannerView->show();
        HighRequestBanner();
        MediumRequestBanner();
    }
}

void Adsmanager::BannerHide() {
    if (_highbannerView) {
        _highbannerView->hide();
    } else if (_mediumbannerView) {
        _mediumbannerView->hide();
    } else if (_bannerView) {
        _bannerView->hide();
    }
}

void Adsmanager::RectangleBannerShow() {
    // Null until a rectangle request has found an SDK, and the call then does nothing.
    if (_bannerRectangleView) {
        _bannerRectangleView->show();
    }
}

void Adsmanager::RectangleBannerHide() {
    if (_bannerRectangleView) {
        _bannerRectangleView->hide();
    }
}

} // namespace game
