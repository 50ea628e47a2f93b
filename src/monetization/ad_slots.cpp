/*
 * Helpers for code that holds ads and banners in unique_ptr slots: log texts per format, plain
 * decimal output, and replacing or releasing what a slot holds. An empty slot means nothing is
 * held, and the helpers accept it.
 */
#include "monetization/ad_slots.h"

#include <charconv>

namespace game {

const AdLoadTexts& adLoadTexts(eng::AdFormat format) {
    static const AdLoadTexts kAppOpen{"Loading the app open ad.", "App open ad loaded with response : ",
                                      "app open ad failed to load an ad with error : "};
    static const AdLoadTexts kInterstitial{
        "Loading the interstitial ad.",
        "Interstitial ad loaded with response : ", "interstitial ad failed to load an ad with error : "};
    static const AdLoadTexts kRewarded{"Loading the rewarded ad.", "Rewarded ad loaded with response : ",
                                       "Rewarded ad failed to load an ad with error : "};
    static const AdLoadTexts kRewardedInterstitial{
        "Loading the rewarded interstitial ad.", "Rewarded interstitial ad loaded with response : ",
        "rewarded interstitial ad failed to load an ad with error : "};
    switch (format) {
        case eng::AdFormat::AppOpen:
            return kAppOpen;
        case eng::AdFormat::Interstitial:
            return kInterstitial;
        case eng::AdFormat::Rewarded:
            return kRewarded;
        case eng::AdFormat::RewardedInterstitial:
            return kRewardedInterstitial;
    }
    // Reached only by a value outside the listed formats.
    return kInterstitial;
}

std::string adDecimal(double value) {
    // Fixed notation never uses an exponent: 0.000001 stays "0.000001", not "1e-06". The longest
    // doubles need a little over 300 characters, so 400 is enough.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : eng::cat(value);
}

void destroyAd(std::unique_ptr<eng::FullScreenAd>& held) {
    if (held) {
        // destroy() must come before the reset, which frees the object. The emptied slot makes a
        // second call harmless.
        held->destroy();
        held.reset();
    }
}

void destroyView(std::unique_ptr<eng::BannerView>& held) {
    if (held) {
        held->destroy();
        held.reset();
    }
}

bool canShow(const std::unique_ptr<eng::FullScreenAd>& ad) {
    return ad && ad->canShowAd();
}

bool replaceBannerView(std::unique_ptr<eng::BannerView>& held, const std::string& unit, eng::BannerSize size,
                       eng::BannerPosition position) {
    // The old view goes first, so on a false result the slot is empty rather than holding the
    // previous banner.
    destroyView(held);
    eng::AdsSdk* sdk = eng::AdsSdk::current();
    if (!sdk) {
        return false;
    }
    held = sdk->createBannerView(unit, size, position);
    return held != nullptr;
}

} // namespace game
