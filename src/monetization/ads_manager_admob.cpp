/*
 * Runs a rewarded interstitial and a rewarded ad through one table-driven cycle: load asks the
 * SDK, loaded keeps a filled ad, and registerHandlers makes its closing or failure to open call
 * the row's reload. The first requests are spaced out by a timed routine that leaves these two
 * loads for last. Each show stores the caller's index in static data before the ad opens, and the
 * reward callback then runs the static function beside it. Paid events of every ad kind meet in
 * sendPaid, which reads the network from the ad or view held at that moment.
 */
#include "monetization/ads_manager_admob.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "monetization/ad_slots.h"
#include "monetization/rewarded_data.h"
#include "platform/analytics.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

// Keeps the lookup in a function-local static, built on first use, so setCountdownPanelLookup
// works even when called during another module's static initialisation. It starts empty, and the
// reader tests it before the call.
std::function<eng::GameObject*()>& countdownPanelLookup() {
    static std::function<eng::GameObject*()> lookup;
    return lookup;
}

// Without an ad the name is empty, so a paid event is still sent, with an empty network.
std::string adapterOf(const std::unique_ptr<eng::FullScreenAd>& ad) {
    return ad ? ad->mediationAdapterClassName() : std::string();
}

// A banner view reports its response information only as text (JSON with the SDK's field names).
std::string adapterOf(const std::unique_ptr<eng::BannerView>& view) {
    if (!view) {
        return {};
    }
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // is not an object and so takes the empty return below.
    const nlohmann::json info = nlohmann::json::parse(view->responseInfo(), nullptr, false);
    if (!info.is_object()) {
        return {};
    }
    const auto it = info.find("MediationAdapterClassName");
    // The type is tested before get, which would throw on a null or numeric field.
    return it != info.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Translates by name, so the two enums need not share numbers: TopLeft is 0 here but 2 in this
// class's own BannerPosition, which RequestBanner casts straight to the SDK type.
eng::BannerPosition sdkPosition(Ads_Manager_Admob::RectangleBannerPosition position) {
    using P = Ads_Manager_Admob::RectangleBannerPosition;
    switch (position) {
        case P::TopLeft:
            return eng::BannerPosition::TopLeft;
        case P::TopRight:
            return eng::BannerPosition::TopRight;
        case P::BottomLeft:
            return eng::BannerPosition::BottomLeft;
        case P::BottomRight:
            return eng::BannerPosition::BottomRight;
    }
    // Reached only when the value is none of the four enumerators; the corner is the same as the
    // default of rectangleBannerPosition.
    return eng::BannerPosition::BottomLeft;
}

} // namespace

// A row: where the ad and its unit live, and the operations that reload it and take its paid events
// (none for the rewarded interstitial, whose paid events are not sent).
struct Ads_Manager_Admob::FullSlotInfo {
    FullScreenSlot<Ads_Manager_Admob> slot;
    void (Ads_Manager_Admob::*reload)();
    void (Ads_Manager_Admob::*paid)(const eng::AdValue&);
};

// The slot's value is the index (RewardedInterstitial 0, Rewarded 1), so a new slot needs its row
// at the matching place. The table is static, so a returned reference stays valid for the rest of
// the run.
const Ads_Manager_Admob::FullSlotInfo& Ads_Manager_Admob::info(FullSlot slot) {
    using A = Ads_Manager_Admob;
    static const FullSlotInfo kSlots[] = {
        {{&A::rewardedInterstitialAdAll, &A::RewardedInterstitialID_All, eng::AdFormat::RewardedInterstitial,
          "Rewarded interstitial ad"},
         &A::LoadRewardedInterstitialAd,
         nullptr},
        {{&A::rewardedAd, &A::RewardedID, eng::AdFormat::Rewarded, "Rewarded ad"},
         &A::RequestRewardedAd,
         &A::HandleAdPaidEvent},
    };
    return kSlots[static_cast<int>(slot)];
}

// The lookup belongs to the class, not to an object, so it can be installed before a manager
// exists and outlasts one that is destroyed.
void Ads_Manager_Admob::setCountdownPanelLookup(std::function<eng::GameObject*()> lookup) {
    countdownPanelLookup() = std::move(lookup);
}

// ---- Lifecycle

void Ads_Manager_Admob::awake() {
    eng::dontDestroyOnLoad(&gameObject());
    // Done in awake so that the test units are in place before start leads to a request, which
    // reads the unit fields at that moment.
    if (DevMode) {
        AppID = kTestAppID;
        AppOpenID = kTestAppOpenID;
        BannerID = kTestBannerID;
        RectangleBannerID = kTestBannerID;
        IntersititialID = kTestInterstitialID;
        RewardedID = kTestRewardedID;
    }
    if (!instance) {
        instance = this;
    }
}

void Ads_Manager_Admob::start() {
    startRoutine(startUp());
}

eng::Routine Ads_Manager_Admob::startUp() {
    if (eng::AdsSdk* sdk = eng::AdsSdk::current()) {
        // The answer is ignored: the steps that follow are paced by time alone and do not wait for
        // the SDK to report readiness.
        sdk->initialize([](const eng::AdsInitStatus&) {});
    }
    co_await eng::waitRealSeconds(0.5);
    RequestBanner();
    co_await eng::waitRealSeconds(0.3);
    RequestRectangleBanner();
    co_await eng::waitRealSeconds(0.3);
    // The SDK is looked up again because the waits let other code run in between. An id of 0 means
    // not subscribed, so a second pass would not subscribe twice.
    if (eng::AdsSdk* sdk = eng::AdsSdk::current(); sdk && m_appStateSubscription == 0) {
        m_appStateSubscription =
            sdk->subscribeAppStateChanged(eng::whileAlive(this, &Ads_Manager_Admob::OnAppStateChanged));
    }
    co_await eng::waitRealSeconds(0.3);
    co_await eng::waitRealSeconds(0.3);
    co_await eng::waitRealSeconds(0.3);
    LoadRewardedInterstitialAd();
    RequestRewardedAd();
}

void Ads_Manager_Admob::onDestroy() {
    eng::AdsSdk* sdk = eng::AdsSdk::current();
    // whileAlive would silence a late notification but would leave the subscription with the SDK,
    // so it is taken back here.
    if (sdk && m_appStateSubscription != 0) {
        sdk->unsubscribeAppStateChanged(m_appStateSubscription);
    }
    m_appStateSubscription = 0;
}

// ---- App-open ad

void Ads_Manager_Admob::ShowAppOpenOnStart() {
    if (OneTimeAppOpen) {
        return;
    }
    ShowAdIfAvailable();
    // Set even when there was no ad to show, so the first call uses up the try for this run. The
    // flag is static, so a new manager does not get another.
    OneTimeAppOpen = true;
}

void Ads_Manager_Admob::ShowAdIfAvailable() {
    // This method leaves isShowingAd alone: the present handler raises it and the dismiss handler
    // lowers it, so the guard depends on the ad's events reaching both.
    if (ad && !isShowingAd) {
        ad->show();
    }
}

void Ads_Manager_Admob::OnAppStateChanged(eng::AppState state) {
    eng::log::info(eng::cat("App State is ", eng::appStateName(state)));
    if (state == eng::AppState::Foreground) {
        ShowAdIfAvailable();
    }
}

void Ads_Manager_Admob::HandleAdDidPresentFullScreenContent() {
    eng::log::info("Displayed app open ad");
    isShowingAd = true;
}

void Ads_Manager_Admob::HandleAdDidDismissFullScreenContent() {
    eng::log::info("Closed app open ad");
    // Dropping the ad makes IsAdAvailable false again, so the next return to the foreground has
    // nothing to show until another ad is stored.
    destroyAd(ad);
    isShowingAd = false;
}

void Ads_Manager_Admob::HandleAdDidRecordImpression() {
    eng::log::info("Recorded ad impression");
}

// ---- Banners

void Ads_Manager_Admob::RequestBanner() {
    switch (bannerType) {
        case BannerType::SimpleBanner:
        case BannerType::SmartBanner:
            // Walks the six positions as the numbers 0 to 5, which relies on the SDK's enum using
            // the same numbers.
            for (int p = static_cast<int>(BannerPosition::Top);
                 p <= static_cast<int>(BannerPosition::BottomRight); ++p) {
                BannerCreation(eng::BannerSize::AnchoredAdaptiveFullWidth,
                               static_cast<eng::BannerPosition>(p));
            }
            break;
        case BannerType::AdaptiveBanner:
            // Only the two edges lead to a request; with a corner position no view is created.
            if (bannerPosition == BannerPosition::Top) {
                RequestAdaptiveBanner(eng::BannerPosition::Top);
            } else if (bannerPosition == BannerPosition::Bottom) {
                RequestAdaptiveBanner(eng::BannerPosition::Bottom);
            }
            break;
        case BannerType::None:
            break;
    }
}

void Ads_Manager_Admob::RequestAdaptiveBanner(eng::BannerPosition position) {
    // The result is not needed: without an SDK bannerView is left null, and the show and hide
    // methods test for that.
    replaceBannerView(bannerView, BannerID, eng::BannerSize::AnchoredAdaptiveFullWidth, position);
}

void Ads_Manager_Admob::RequestRectangleBanner() {
    RectangleBannerCreation(eng::BannerSize::MediumRectangle, sdkPosition(rectangleBannerPosition));
}

void Ads_Manager_Admob::RectangleBannerCreation(eng::BannerSize adSize, eng::BannerPosition position) {
    replaceBannerView(RectanglebannerView, RectangleBannerID, adSize, position);
}

void Ads_Manager_Admob::BannerCreation(eng::BannerSize /*adSize*/, eng::BannerPosition /*position*/) {}

void Ads_Manager_Admob::BannerShow() {
    if (bannerView) {
        bannerView->show();
    }
}

void Ads_Manager_Admob::BannerHide() {
    if (bannerView) {
        bannerView->hide();
    }
}

void Ads_Manager_Admob::RectangleBannerShow() {
    if (RectanglebannerView) {
        RectanglebannerView->show();
    }
}

void Ads_Manager_Admob::RectangleBannerHide() {
    if (RectanglebannerView) {
        RectanglebannerView->hide();
    }
}

// ---- Full-screen rows

void Ads_Manager_Admob::load(FullSlot slot) {
    // The row is emptied as soon as the request starts, so a show before the fill finds no ad. The
    // lambda takes the manager as an argument from whileAlive and captures only the slot, so it
    // holds no pointer that could outlive the manager.
    loadFullScreen(
        *this, info(slot).slot, eng::AdRequest{},
        [slot](Ads_Manager_Admob& m, std::unique_ptr<eng::FullScreenAd> ad,
               const std::optional<eng::AdError>& error) { m.loaded(slot, std::move(ad), error); });
}

void Ads_Manager_Admob::loaded(FullSlot slot, std::unique_ptr<eng::FullScreenAd> ad,
                               const std::optional<eng::AdError>& error) {
    // Handlers are attached only after a fill, because registerHandlers dereferences the row's ad
    // without a test and keepLoaded has just stored it.
    if (keepLoaded(*this, info(slot).slot, std::move(ad), error)) {
        registerHandlers(slot);
    }
}

void Ads_Manager_Admob::registerHandlers(FullSlot slot) {
    // A paid-out ad is replaced by its reward callback; one closed early (or never opened) is replaced
    // here, so the countdown panel and the timed chest always have an ad to ask for.
    const FullSlotInfo& s = info(slot);
    eng::FullScreenAdEvents events = reloadingEvents(*this, s.slot, s.reload);
    // A null pointer leaves the paid event unset; binding it would give a handler that cannot be
    // called.
    if (s.paid) {
        events.paid = eng::whileAlive(this, s.paid);
    }
    (this->*s.slot.ad)->setEventHandlers(std::move(events));
}

// ---- Rewarded interstitial

void Ads_Manager_Admob::LoadRewardedInterstitialAd() {
    load(FullSlot::RewardedInterstitial);
}

// Puts an ad handed in by a caller through the same steps as one from load. The this-> is needed
// because the parameter hides the method of the same name.
void Ads_Manager_Admob::AdLoadCallBack(std::unique_ptr<eng::FullScreenAd> loaded,
                                       const std::optional<eng::AdError>& error) {
    this->loaded(FullSlot::RewardedInterstitial, std::move(loaded), error);
}

void Ads_Manager_Admob::ShowRewardedInterstitialAd(int index) {
    // RewardedFunction is called without arguments, so the index has to be stored before the
    // reward can arrive.
    RewardedInterstitialData::RewardedInterstitialIndex = index;
    if (rewardedInterstitialAdAll) {
        rewardedInterstitialAdAll->show(eng::whileAlive(this, &Ads_Manager_Admob::userEarnedRewardCallback));
    }
}

void Ads_Manager_Admob::userEarnedRewardCallback(const eng::AdReward& /*reward*/) {
    // Two tests are needed: calling an empty std::function throws, and an installed lookup may
    // find no panel.
    if (const auto& lookup = countdownPanelLookup()) {
        if (eng::GameObject* panel = lookup()) {
            panel->setActive(false);
        }
    }
    RewardedInterstitialData::RewardedFunction();
    LoadRewardedInterstitialAd();
}

// ---- Rewarded ad

void Ads_Manager_Admob::ShowRewardedAd(int index) {
    RewardedData::RewardedIndex = index;
    if (rewardedAd) {
        // The SDK's callback supplies no sender, so the lambda adds the ad held when the reward
        // arrives, which may be null by then.
        rewardedAd->show(eng::whileAlive(this, [](Ads_Manager_Admob& m, const eng::AdReward& reward) {
            m.HandleUserEarnedReward(m.rewardedAd.get(), reward);
        }));
    }
}

void Ads_Manager_Admob::RequestRewardedAd() {
    load(FullSlot::Rewarded);
}

// Unlike userEarnedRewardCallback this does not reload; the next request comes from the close
// event set in registerHandlers.
void Ads_Manager_Admob::HandleUserEarnedReward(const eng::FullScreenAd* /*sender*/,
                                               const eng::AdReward& reward) {
    RewardedData::RewardedFunction();
    eng::log::info(
        eng::cat("HandleRewardedAdRewarded event received for ", adDecimal(reward.amount), " ", reward.type));
}

// ---- Paid events

void Ads_Manager_Admob::sendPaid(const eng::AdValue& value, const std::string* adUnitId,
                                 const std::string& network) {
    eng::AnalyticsClient* analytics = eng::AnalyticsClient::current();
    if (!analytics) {
        return;
    }
    // The value is sent unscaled, in millionths of the currency unit: 2500 with USD means 0.0025
    // dollars.
    std::vector<eng::AnalyticsParameter> parameters{
        {"valuemicros", value.valueMicros},
        {"currency", value.currencyCode},
        {"precision", static_cast<std::int64_t>(value.precision)},
    };
    // A pointer lets a caller leave the parameter out altogether; an empty identifier behind a
    // non-null pointer is still sent.
    if (adUnitId) {
        parameters.push_back({"adunitid", *adUnitId});
    }
    parameters.push_back({"network", network});
    analytics->logEvent("paid_ad_impression", parameters);
}

void Ads_Manager_Admob::HandlePaidEvent(const eng::AdValue& value) {
    eng::log::info(
        eng::cat("Received paid event. (currency: ", value.currencyCode, ", value: ", value.valueMicros));
    sendPaid(value, nullptr, adapterOf(ad));
}

void Ads_Manager_Admob::HandleAdPaidEventBanner(const eng::AdValue& value) {
    sendPaid(value, &BannerID, adapterOf(bannerView));
}

void Ads_Manager_Admob::HandleAdPaidEventRectanglebanner(const eng::AdValue& value) {
    sendPaid(value, &RectangleBannerID, adapterOf(RectanglebannerView));
}

void Ads_Manager_Admob::HandleAdPaidEventInterstitial(const eng::AdValue& value) {
    sendPaid(value, &IntersititialID, adapterOf(interstitial));
}

// The one paid handler that a row of the table names, so registerHandlers attaches it to each
// rewarded ad that fills.
void Ads_Manager_Admob::HandleAdPaidEvent(const eng::AdValue& value) {
    sendPaid(value, &RewardedID, adapterOf(rewardedAd));
}

void Ads_Manager_Admob::LoadAd() {}
void Ads_Manager_Admob::ShowAdmobIntersititial() {}
void Ads_Manager_Admob::RequestInterstitial() {}

} // namespace game
