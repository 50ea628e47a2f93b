// Saved progress: every entry the game keeps in the preference store, with its kind and the default its
// readers use, and small typed helpers that read and write them through eng::Prefs.
//
// Nothing is cached: each helper reads or writes the current store at the moment of the call, so a value
// written anywhere is seen by the next read everywhere. An increment is one read (with the entry's
// default), an addition and one write. Integer additions saturate at the 32-bit limits instead of
// wrapping, so a hand-edited huge or negative coin balance never overflows. Main thread only (the store
// is main-thread only).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game::progress {

// An integer entry and the value its readers use when it was never written.
struct IntKey {
    std::string_view key;
    std::int32_t defaultValue = 0;
};

// A text entry and the value its readers use when it was never written.
struct TextKey {
    std::string_view key;
    std::string_view defaultValue;
};

// --- Economy
inline constexpr IntKey kCoins{"Coins", 0};
inline constexpr IntKey kLevelCoins{"LevelCoins", 0}; // earned this mission, not yet in "Coins"

// --- Level progress, one of each per mode (see modes.h for which mode uses which)
inline constexpr IntKey kDinoLevel{"Dino_Level", 0}; // zero-based level the next mission sets up
inline constexpr IntKey kAnimalLevel{"Animal_Level", 0};
inline constexpr IntKey kSafariLevel{"Safari_Level", 0};
inline constexpr IntKey kDroneLevel{"Drone_Level", 0};
inline constexpr IntKey kDinoUnlockedLevel{"Dino_UnlockedLevel", 0}; // wins in the mode; grows unbounded
inline constexpr IntKey kAnimalUnlockedLevel{"Animal_UnlockedLevel", 0};
inline constexpr IntKey kSafariUnlockedLevel{"Safari_UnlockedLevel", 0};
inline constexpr IntKey kDroneUnlockedLevel{"Drone_UnlockedLevel", 0};
// The mode whose level panel the menu opened last: "Dino", "Animal", "Safari" or "Drone".
inline constexpr TextKey kMode{"Mode", ""};
// The same entry as LoseGame reads it: absent means the dinosaur list.
inline constexpr TextKey kModeForLoss{"Mode", "Dino"};
inline constexpr IntKey kTutorialWatched{"TutorialWatched", 0}; // 1 once the drone tutorial is not needed

// --- Mode unlocks (2 = unlocked)
inline constexpr IntKey kDinoMode{"DinoMode", 2}; // never written: always unlocked
inline constexpr IntKey kAnimalMode{"AnimalMode", 0};
inline constexpr IntKey kSafariMode{"SafariMode", 0};
inline constexpr IntKey kDroneMode{"DroneMode", 0};
inline constexpr IntKey kWatchVrmlAnimal{"WatchVRML_Animal", 0}; // videos watched toward the unlock
inline constexpr IntKey kWatchVrmlSafari{"WatchVRML_Safari", 0};
inline constexpr IntKey kWatchVrmlDrone{"WatchVRML_Drone", 0};
inline constexpr int kModeUnlockedValue = 2;

// --- Guns, skins and character
inline constexpr IntKey kActiveWeapon{"ActiveWeapon", 0}; // gun id; a mission arms slot value + 1
inline constexpr IntKey kGunNo{"GunNo", 0};
inline constexpr IntKey kCharacterSelected{"CharacterSelected", 0};
// Keys formed at run time; every such entry is an integer with default 0 (1 = owned).
// "Purchased" + gun id in decimal, no leading zeros.
std::string purchasedGunKey(int gunId);
// "Purchased" + gun id + the stable text form of the skin's texture.
std::string purchasedSkinKey(int gunId, std::string_view skinText);
// "WatchVRGP" + the stable text form of the gun's menu object; rewarded videos toward the gun.
std::string watchVideosForGunKey(std::string_view gunObjectText);

// --- Settings
inline constexpr IntKey kMusic{"Music", 1};         // 1 on, 0 off
inline constexpr IntKey kVibration{"Vibration", 1}; // 1 vibrates when a creature hurts the player
inline constexpr IntKey kAutoShoot{"AutoShoot", 0}; // written by the settings, read by nothing
inline constexpr TextKey kEnv{"Env", ""};           // "Snow", "Forest" or "Desert"
inline constexpr TextKey kWeather{"Weather", ""};   // "Sunny", "Night" or "Rainy"

// --- Start counter and timed chest
inline constexpr IntKey kSessionCount{"SessionCount", 0}; // absent until the first start (hasKey)
inline constexpr IntKey kFirsttime{"Firsttime", 0};
inline constexpr TextKey kLastIn{"LastIn", ""}; // decimal text of a signed 64-bit local date-time

// --- Helpers over the current store (eng::Prefs)
std::int32_t read(const IntKey& key);
void write(const IntKey& key, std::int32_t value);
// Read with the default, add, write; the sum saturates at the int32 limits. Returns the stored value.
std::int32_t add(const IntKey& key, std::int64_t delta);
std::string read(const TextKey& key);
void write(const TextKey& key, std::string_view value);
bool has(std::string_view key);

// Banks the coins of the level just played: "LevelCoins" times multiplier (2 after a watched
// double-coin video) join "Coins" and "LevelCoins" goes back to 0, in one save. Returns "Coins".
std::int32_t bankLevelCoins(int multiplier);

} // namespace game::progress
