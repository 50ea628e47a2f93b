// Pending reward numbers of rewarded ads, and the dispatch that grants them.
//
// Whoever asks for a rewarded video or a rewarded interstitial passes a reward number; the ad manager
// stores it here before it tries to show the ad, and when the ads SDK reports the reward the manager
// calls RewardedFunction, which grants what the number names through the installed reward table. The
// tables are installed by the reward-dispatch module; until one is, a paid-out reward grants nothing.
// The numbers live for the run and are not saved. Both components keep their object alive across scene
// loads. Main thread only.
#pragma once

#include "engine/core/component.h"

#include <cstdint>
#include <functional>

namespace game {

class RewardedData : public eng::Component {
public:
    // Pending rewarded-video number; 0 means none.
    static inline std::int32_t RewardedIndex = 0;

    // Grants the rewarded-video table's entry for RewardedIndex.
    static void RewardedFunction();

    // The rewarded-video table; it reads (and, where the table says so, clears) RewardedIndex. Empty
    // uninstalls it.
    static void setRewardTable(std::function<void()> table);

protected:
    void awake() override;
};

class RewardedInterstitialData : public eng::Component {
public:
    // Pending rewarded-interstitial number; 0 means none.
    static inline std::int32_t RewardedInterstitialIndex = 0;

    // Grants the rewarded-interstitial table's entry for RewardedInterstitialIndex.
    static void RewardedFunction();

    static void setRewardTable(std::function<void()> table);

protected:
    void awake() override;
};

} // namespace game
