#include "monetization/ads_manager_admob.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "monetization/rewarded_data.h"
#include "platform/analytics.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace game {
namespace {

std::function<eng::GameObject*()>& countdownPanelLookup() {
    static std::function<eng::GameObject*()> lookup;
    return lookup;
}

// Shortest text that reads back as the same number, without an exponent: 10, 2.5.
std::string decimal(double value) {
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : eng::cat(value);
}

std::string adapterOf(const std::unique_ptr<eng::FullScreenAd>& ad) {
    return ad ? ad->mediationAdapterClassName() : std::string();
}

// A banner view reports its response information only as text (JSON with the SDK's field names).
std::string adapterOf(const std::unique_ptr<eng::BannerView>& view) {
    if (!view) {
        return {};
    }
    const nlohmann::json info = nlohmann::json::parse(view->responseInfo(), nullptr, false);
    if (!info.is_object()) {
        return {};
    }
    const auto it = info.find("MediationAdapterClassName");
    return it != info.end() && it->is_string() ? it->get<std::string>() : std::string();
}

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
    return eng::BannerPosition::BottomLeft;
}

void destroyAd(std::unique_ptr<eng::FullScreenAd>& held) {
    if (held) {
        held->destroy();
        held.reset();
    }
}

} // namespace

void Ads_Manager_Admob::setCountdownPanelLookup(std::function<eng::GameObject*()> lookup) {
    countdownPanelLookup() = std::move(lookup);
}

// ---- Lifecycle

void Ads_Manager_Admob::awake() {
    eng::dontDestroyOnLoad(&gameObject());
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
        sdk->initialize([](const eng::AdsInitStatus&) {});
    }
    co_await eng::waitRealSeconds(0.5);
    RequestBanner();
    co_await eng::waitRealSeconds(0.3);
    RequestRectangleBanner();
    co_await eng::waitRealSeconds(0.3);
    if (eng::AdsSdk* sdk = eng::AdsSdk::current(); sdk && m_appStateSubscription == 0) {
        m_appStateSubscription =
            sdk->subscribeAppStateChanged([self = eng::Ref<Ads_Manager_Admob>(this)](eng::AppState state) {
                if (self) {
                    self->OnAppStateChanged(state);
                }
            });
    }
    co_await eng::waitRealSeconds(0.3);
    co_await eng::waitRealSeconds(0.3);
    co_await eng::waitRealSeconds(0.3);
    LoadRewardedInterstitialAd();
    RequestRewardedAd();
}

void Ads_Manager_Admob::onDestroy() {
    eng::AdsSdk* sdk = eng::AdsSdk::current();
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
    OneTimeAppOpen = true;
}

void Ads_Manager_Admob::ShowAdIfAvailable() {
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
            for (int p = static_cast<int>(BannerPosition::Top);
                 p <= static_cast<int>(BannerPosition::BottomRight); ++p) {
                BannerCreation(eng::BannerSize::AnchoredAdaptiveFullWidth,
                               static_cast<eng::BannerPosition>(p));
            }
            break;
        case BannerType::AdaptiveBanner:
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
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    if (eng::AdsSdk* sdk = eng::AdsSdk::current()) {
        bannerView = sdk->createBannerView(BannerID, eng::BannerSize::AnchoredAdaptiveFullWidth, position);
    }
}

void Ads_Manager_Admob::RequestRectangleBanner() {
    RectangleBannerCreation(eng::BannerSize::MediumRectangle, sdkPosition(rectangleBannerPosition));
}

void Ads_Manager_Admob::RectangleBannerCreation(eng::BannerSize adSize, eng::BannerPosition position) {
    if (RectanglebannerView) {
        RectanglebannerView->destroy();
        RectanglebannerView.reset();
    }
    if (eng::AdsSdk* sdk = eng::AdsSdk::current()) {
        RectanglebannerView = sdk->createBannerView(RectangleBannerID, adSize, position);
    }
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

// ---- Rewarded interstitial

void Ads_Manager_Admob::LoadRewardedInterstitialAd() {
    destroyAd(rewardedInterstitialAdAll);
    eng::log::info("Loading the rewarded interstitial ad.");
    eng::AdsSdk* sdk = eng::AdsSdk::current();
    if (!sdk) {
        return;
    }
    sdk->load(eng::AdFormat::RewardedInterstitial, RewardedInterstitialID_All, eng::AdRequest{},
              [self = eng::Ref<Ads_Manager_Admob>(this)](std::unique_ptr<eng::FullScreenAd> loaded,
                                                         std::optional<eng::AdError> error) {
                  if (self) {
                      self->AdLoadCallBack(std::move(loaded), error);
                  }
              });
}

void Ads_Manager_Admob::AdLoadCallBack(std::unique_ptr<eng::FullScreenAd> loaded,
                                       const std::optional<eng::AdError>& error) {
    if (error || !loaded) {
        eng::log::error(eng::cat("rewarded interstitial ad failed to load an ad with error : ",
                                 error ? error->message : std::string()));
        return;
    }
    eng::log::info(eng::cat("Rewarded interstitial ad loaded with response : ", loaded->responseInfo()));
    // Two loads may be in flight; the one that completes last is kept.
    destroyAd(rewardedInterstitialAdAll);
    rewardedInterstitialAdAll = std::move(loaded);
    registerRewardedInterstitialEvents();
}

void Ads_Manager_Admob::registerRewardedInterstitialEvents() {
    // A paid-out ad is replaced by the reward callback; one closed early (or never opened) is replaced
    // here, so the countdown panel always has an ad to ask for.
    const eng::Ref<Ads_Manager_Admob> self(this);
    eng::FullScreenAdEvents events;
    events.fullScreenContentClosed = [self] {
        if (self) {
            self->LoadRewardedInterstitialAd();
        }
    };
    events.fullScreenContentFailed = [self](const eng::AdError& error) {
        eng::log::error("Rewarded interstitial ad failed to open full screen content with error : " +
                        error.message);
        if (self) {
            self->LoadRewardedInterstitialAd();
        }
    };
    rewardedInterstitialAdAll->setEventHandlers(std::move(events));
}

void Ads_Manager_Admob::ShowRewardedInterstitialAd(int index) {
    RewardedInterstitialData::RewardedInterstitialIndex = index;
    if (!rewardedInterstitialAdAll) {
        return;
    }
    rewardedInterstitialAdAll->show([self = eng::Ref<Ads_Manager_Admob>(this)](const eng::AdReward& reward) {
        if (self) {
            self->userEarnedRewardCallback(reward);
        }
    });
}

void Ads_Manager_Admob::userEarnedRewardCallback(const eng::AdReward& /*reward*/) {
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
    if (!rewardedAd) {
        return;
    }
    rewardedAd->show([self = eng::Ref<Ads_Manager_Admob>(this)](const eng::AdReward& reward) {
        if (self) {
            self->HandleUserEarnedReward(self->rewardedAd.get(), reward);
        }
    });
}

void Ads_Manager_Admob::RequestRewardedAd() {
    destroyAd(rewardedAd);
    eng::log::info("Loading the rewarded ad.");
    eng::AdsSdk* sdk = eng::AdsSdk::current();
    if (!sdk) {
        return;
    }
    sdk->load(eng::AdFormat::Rewarded, RewardedID, eng::AdRequest{},
              [self = eng::Ref<Ads_Manager_Admob>(this)](std::unique_ptr<eng::FullScreenAd> loaded,
                                                         std::optional<eng::AdError> error) {
                  if (self) {
                      self->rewardedLoaded(std::move(loaded), error);
                  }
              });
}

void Ads_Manager_Admob::rewardedLoaded(std::unique_ptr<eng::FullScreenAd> loaded,
                                       const std::optional<eng::AdError>& error) {
    if (error || !loaded) {
        eng::log::error(eng::cat("Rewarded ad failed to load an ad with error : ",
                                 error ? error->message : std::string()));
        return;
    }
    eng::log::info(eng::cat("Rewarded ad loaded with response : ", loaded->responseInfo()));
    destroyAd(rewardedAd);
    rewardedAd = std::move(loaded);
    const eng::Ref<Ads_Manager_Admob> self(this);
    eng::FullScreenAdEvents events;
    events.paid = [self](const eng::AdValue& value) {
        if (self) {
            self->HandleAdPaidEvent(value);
        }
    };
    events.fullScreenContentClosed = [self] {
        if (self) {
            self->RequestRewardedAd();
        }
    };
    events.fullScreenContentFailed = [self](const eng::AdError& error) {
        eng::log::error("Rewarded ad failed to open full screen content with error : " + error.message);
        if (self) {
            self->RequestRewardedAd();
        }
    };
    rewardedAd->setEventHandlers(std::move(events));
}

void Ads_Manager_Admob::HandleUserEarnedReward(const eng::FullScreenAd* /*sender*/,
                                               const eng::AdReward& reward) {
    RewardedData::RewardedFunction();
    eng::log::info(
        eng::cat("HandleRewardedAdRewarded event received for ", decimal(reward.amount), " ", reward.type));
}

// ---- Paid events

void Ads_Manager_Admob::sendPaid(const eng::AdValue& value, const std::string* adUnitId,
                                 const std::string& network) {
    eng::AnalyticsClient* analytics = eng::AnalyticsClient::current();
    if (!analytics) {
        return;
    }
    std::vector<eng::AnalyticsParameter> parameters{
        {"valuemicros", value.valueMicros},
        {"currency", value.currencyCode},
        {"precision", static_cast<std::int64_t>(value.precision)},
    };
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

void Ads_Manager_Admob::HandleAdPaidEvent(const eng::AdValue& value) {
    sendPaid(value, &RewardedID, adapterOf(rewardedAd));
}

void Ads_Manager_Admob::LoadAd() {}
void Ads_Manager_Admob::ShowAdmobIntersititial() {}
void Ads_Manager_Admob::RequestInterstitial() {}

} // namespace game
