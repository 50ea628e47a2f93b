/*
 * Runs a countdown routine for as long as the panel is enabled and requests the ad when it runs
 * out.
 */
#include "rewards/rewarded_interstitial_manager.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "monetization/ads_manager_admob.h"

#include <string>

namespace game {

void RewardedInterstitialManager::awake() {
    if (!instance) {
        instance = this;
    }
}

void RewardedInterstitialManager::onEnable() {
    startRoutine(countdown());
}

void RewardedInterstitialManager::onDisable() {
    stopAllRoutines();
}

void RewardedInterstitialManager::declineOffer() {
    gameObject().setActive(false);
}

eng::Routine RewardedInterstitialManager::countdown() {
    int t = 5;
    for (;;) {
        t -= 1;
        if (eng::Text* label = TimerText.get()) {
            label->setText(std::to_string(t));
        }
        co_await eng::waitSeconds(1.0);
        // Tested after the wait, so 0 stays readable for its own second; the five waits put the
        // request five seconds after the start.
        if (t <= 0) {
            if (Ads_Manager_Admob* ads = Ads_Manager_Admob::instance.get()) {
                ads->ShowRewardedInterstitialAd(AdNumber);
            }
            co_return;
        }
    }
}

} // namespace game
