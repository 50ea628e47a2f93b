/*
 * Two separate slots hold the reward callbacks; each RewardedFunction runs the one in its own slot
 * and does nothing while that slot is empty.
 */
#include "monetization/rewarded_data.h"

#include "engine/core/game_object.h"

namespace game {
namespace {

std::function<void()>& videoTable() {
    static std::function<void()> table;
    return table;
}

std::function<void()>& interstitialTable() {
    static std::function<void()> table;
    return table;
}

} // namespace

void RewardedData::RewardedFunction() {
    // Runs a copy, so a table that calls setRewardTable while granting does not destroy the
    // function object being executed.
    if (const auto table = videoTable()) {
        table();
    }
}

void RewardedData::setRewardTable(std::function<void()> table) {
    videoTable() = std::move(table);
}

void RewardedData::awake() {
    eng::dontDestroyOnLoad(&gameObject());
}

void RewardedInterstitialData::RewardedFunction() {
    if (const auto table = interstitialTable()) {
        table();
    }
}

void RewardedInterstitialData::setRewardTable(std::function<void()> table) {
    interstitialTable() = std::move(table);
}

void RewardedInterstitialData::awake() {
    eng::dontDestroyOnLoad(&gameObject());
}

} // namespace game
