// Reward tables: what each paid-out rewarded video and rewarded interstitial grants (the countdown
// panel that offers one is in rewarded_interstitial_manager.h).
//
// The ad managers store a pending reward number before they show a rewarded ad and call
// RewardedData::RewardedFunction / RewardedInterstitialData::RewardedFunction when the player earns it;
// these tables are what those calls grant. The grants change saved progress and call back into the
// mission controller (GameManager::instance) and the main menu (MenuManager::instance). When the
// controller an entry needs is absent, its saved-progress changes still happen and the steps on the
// absent controller are skipped; the gun and skin unlocks need the menu's shown gun to know what to
// unlock, so without a menu they change nothing.
//
// This library sits above the game flow, the menu and the ad managers, because the grants reach into
// the first two and the pending numbers live in the last. Main thread only.
#pragma once

namespace game {

// Installs both tables into RewardedData and RewardedInterstitialData. Call once after the monetization
// objects are installed (the program does); calling it again replaces them with the same tables.
void installRewardTables();

// The tables themselves, for tests: grant the entry named by the pending number (and clear it where
// the table says so).
void grantRewardedVideo();
void grantRewardedInterstitial();

} // namespace game
