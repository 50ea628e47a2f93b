// Menu data: what the main menu shows of the guns and the characters, read from the designer files.
//
// data/guns.json (the same file the rifle reads its stats from) gives every gun, besides its stats,
//   "model"  {"barrel": metres 0.3..1.2, "scope": 0.5..2 (size factor), "stock": "classic" |
//            "thumbhole" | "skeleton", "magazine": "box" | "tube" | "drum", "bipod": true/false}
//   "skins"  exactly four {"name": text, "pattern": "solid" | "wood" | "woodland" | "tiger" |
//            "digital", "colours": 1 to 4 [r, g, b] lists in [0, 1]}; skin 0 is the factory finish;
//            names are unique within a gun (they key the skin's owned flag)
// The gun panel's four statistics (0..100) are derived from the stats: range over 1000 m, damage over
// 125, reload speed (4 s and more read 0) and magazine over 12 rounds, each clamped to [0, 100].
//
// data/characters.json holds {"characters": [...]}, exactly 11 entries; entries 5 to 9 (0-based, so
// characters 6 to 10 as the messages count) are men, the others women: the menu's male and female views
// go by position. A character:
//   "name" text, "gender" "male" | "female" (must agree with the position), "build" "slim" |
//   "medium" | "broad", "height" metres 1.5..2.1, "hair" "short" | "long" | "ponytail" | "bald" |
//   "cap", and the colours "skinColour", "hairColour", "topColour", "legsColour" as [r, g, b] in [0, 1].
//
// Validation stops at the first problem and names the file, the record (counted from 1, with its name
// once known) and the key: `data/characters.json: character 3 (Mira): "build" must be one of slim,
// medium, broad`. Pure functions; safe on any thread.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace game {

enum class SkinPattern { Solid, Wood, Woodland, Tiger, Digital };
enum class StockStyle { Classic, Thumbhole, Skeleton };
enum class MagazineStyle { Box, Tube, Drum };

inline constexpr int kSkinsPerGun = 4;
inline constexpr int kCharacterCount = 11;

struct SkinData {
    std::string name;
    SkinPattern pattern = SkinPattern::Solid;
    std::vector<glm::vec3> colours; // 1 to 4, the pattern's first colour is the base
};

struct GunModelData {
    float barrel = 0.62f; // metres
    float scope = 1.0f;   // size factor
    StockStyle stock = StockStyle::Classic;
    MagazineStyle magazine = MagazineStyle::Box;
    bool bipod = false;
};

struct MenuGunData {
    std::string name;
    int price = 0;
    int videos = 0;
    float range = 0.0f, damage = 0.0f, reload = 0.0f, magazine = 0.0f; // 0..100
    GunModelData model;
    std::vector<SkinData> skins; // kSkinsPerGun
};

enum class Build { Slim, Medium, Broad };
enum class HairStyle { Short, Long, Ponytail, Bald, Cap };

struct CharacterData {
    std::string name;
    bool male = false;
    Build build = Build::Medium;
    float height = 1.75f;
    HairStyle hair = HairStyle::Short;
    glm::vec3 skinColour{0.8f, 0.6f, 0.45f}, hairColour{0.2f}, topColour{0.3f}, legsColour{0.25f};
};

// Whether the character at this position belongs to the male view (positions 5 to 9).
constexpr bool isMaleSlot(int index) {
    return index >= 5 && index <= 9;
}

std::optional<std::vector<MenuGunData>> parseMenuGuns(const std::string& text, const std::string& fileName,
                                                      std::string& error);
std::optional<std::vector<CharacterData>> parseCharacters(const std::string& text,
                                                          const std::string& fileName, std::string& error);

// The same from files; a file that cannot be read or parsed is logged and gives nothing.
std::optional<std::vector<MenuGunData>> loadMenuGuns(const std::string& path, std::string& error);
std::optional<std::vector<CharacterData>> loadCharacters(const std::string& path, std::string& error);

} // namespace game
