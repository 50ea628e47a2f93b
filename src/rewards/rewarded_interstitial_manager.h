// RewardedInterstitialManager: the five-second countdown panel that offers a rewarded interstitial.
//
// Each time the panel is shown (the component enabled on an active object) it counts 4, 3, 2, 1, 0 one
// scaled second apart on TimerText and, one second after 0, asks the direct ad manager for the
// rewarded interstitial with reward number AdNumber. Hiding the panel stops the count; showing it again
// starts from the top. The direct manager hides the panel when that ad pays out. A rewarded
// interstitial starts without being asked for, so the panel says what the ad will give and lets the
// player turn it down: declineOffer ("No thanks") hides the panel before the ad, and nothing plays.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}

namespace game {

class RewardedInterstitialManager : public eng::Component {
public:
    // The registered countdown panel; the first one that becomes active registers.
    static inline eng::Ref<RewardedInterstitialManager> instance;

    eng::Ref<eng::Text> TimerText;
    int AdNumber = 0; // reward number of the interstitial it offers

    // "No thanks": hides the panel, which stops the count; no ad is asked for.
    void declineOffer();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    eng::Routine countdown();
};

} // namespace game
