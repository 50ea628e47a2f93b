// Ads settings: the file that tells the simulated ad network how each ad unit behaves.
//
// The file (data/ads_sim.json by default) is a JSON object:
//
//   {
//     "seed": 7,                 optional, non-negative integer: the network's random source
//     "currency": "USD",         optional, the currency of paid events
//     "units": {                 per ad-unit identifier:
//       "sim/interstitial-high": {
//         "fillRate": 0.6,       required, 0..1: chance that a load fills
//         "latency": 1.5,        required, seconds (0..60) of real time until a load completes
//         "adapter": "...",      required, mediation adapter class name reported with a filled ad
//         "format": "interstitial",   optional: app_open, interstitial, rewarded,
//                                     rewarded_interstitial or banner; a load of another kind fails
//         "length": 5,           optional, seconds (0.5..600) a shown full-screen ad runs
//         "valueMicros": 1800,   optional, non-negative integer revenue of one impression
//         "reward": {"type": "coins", "amount": 1}   optional, what a rewarded kind pays
//       }
//     },
//     "adUnits": {"BannerID": "sim/banner-low"}    optional names for unit identifiers, each naming a
//                                                  unit of "units", for the game to look up
//   }
//
// Unknown fields are errors, so a misspelt setting is reported rather than silently ignored. Messages
// name the file and the offending entry, e.g.
//   data/ads_sim.json: unit "sim/banner-low": "fillRate" must be a number from 0 to 1
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class AdUnitKind { AppOpen, Interstitial, Rewarded, RewardedInterstitial, Banner };

struct AdUnitSettings {
    double fillRate = 1.0;
    double latencySeconds = 0.0;
    std::string adapter;
    std::optional<AdUnitKind> kind; // unset: serves every kind
    double lengthSeconds = 5.0;
    std::int64_t valueMicros = 1000;
    std::string rewardType = "reward";
    double rewardAmount = 1.0;
};

struct AdsSimSettings {
    std::uint64_t seed = 1;
    std::string currency = "USD";
    std::map<std::string, AdUnitSettings, std::less<>> units;
    std::map<std::string, std::string, std::less<>> adUnits;
};

struct AdsSettingsResult {
    std::optional<AdsSimSettings> settings; // set on success
    std::string error;                      // set on failure: "<fileName>: <problem>"
};

// Parses the text of a settings file; fileName is used only in messages. Never throws.
AdsSettingsResult parseAdsSettings(std::string_view text, std::string_view fileName);
// Reads and parses the file at path (named as given in messages).
AdsSettingsResult loadAdsSettings(const std::string& path);

} // namespace eng
