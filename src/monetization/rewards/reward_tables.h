// Reward tables: what each paid-out rewarded video and rewarded interstitial grants (the countdown
// panel that offers one is in rewarded_interstitial_manager.h).
//
// The ad managers store a pending reward number before they show a rewarded ad and call
// RewardedData::RewardedFunction / RewardedInterstitialData::RewardedFunction when the player earns it;
// these tables are what those calls grant. The grants change saved progress and call back into the
// mission controller (GameManager::instance). Grants that act on the main menu change their saved
// progress now; their steps on the menu's panels join when the menu exists, and until then are skipped
// exactly as they are when a reward arrives with no menu present.
//
// This library sits above both the game flow and the ad managers, because the grants reach into the
// one and the pending numbers live in the other. Main thread only.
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
