/*
 * Turns the text of the two designer files into checked gun and character lists, or into nothing
 * plus an error text. The load functions hand a file's text to the matching parse function, which
 * walks the records through nested callbacks; a callback that returns false makes the read fail.
 * Guns are read twice from the same text, first for their stats and then for the keys shown by the
 * menu. Finished records gather in a local vector that reaches the caller only when the whole read
 * succeeded, so a half-filled list never gets out.
 */
#include "content/menu/menu_data.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/data_reader.h"
#include "platform/shooter_kit.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace game {
namespace {

using eng::DataRecord;

// Each table pairs a word the designer may write with the value it gives. The error messages below
// spell the same words out by hand, so a new entry needs its message changed as well.
constexpr std::pair<std::string_view, SkinPattern> kPatterns[] = {{"solid", SkinPattern::Solid},
                                                                  {"wood", SkinPattern::Wood},
                                                                  {"woodland", SkinPattern::Woodland},
                                                                  {"tiger", SkinPattern::Tiger},
                                                                  {"digital", SkinPattern::Digital}};
constexpr std::pair<std::string_view, StockStyle> kStocks[] = {{"classic", StockStyle::Classic},
                                                               {"thumbhole", StockStyle::Thumbhole},
                                                               {"skeleton", StockStyle::Skeleton}};
constexpr std::pair<std::string_view, MagazineStyle> kMagazines[] = {
    {"box", MagazineStyle::Box}, {"tube", MagazineStyle::Tube}, {"drum", MagazineStyle::Drum}};
constexpr std::pair<std::string_view, Build> kBuilds[] = {
    {"slim", Build::Slim}, {"medium", Build::Medium}, {"broad", Build::Broad}};
constexpr std::pair<std::string_view, HairStyle> kHair[] = {{"short", HairStyle::Short},
                                                            {"long", HairStyle::Long},
                                                            {"ponytail", HairStyle::Ponytail},
                                                            {"bald", HairStyle::Bald},
                                                            {"cap", HairStyle::Cap}};
// Gives a bool rather than an enum, so the choice can be written straight into
// CharacterData::male.
constexpr std::pair<std::string_view, bool> kGenders[] = {{"male", true}, {"female", false}};
constexpr const char* kColourWhat = "an [r, g, b] list of numbers in [0, 1]";

float percent(float value) {
    return std::clamp(value, 0.0f, 100.0f);
}

// The chain stops at the first key that fails, so the order of the calls decides which problem is
// reported when a model has several.
bool readModel(DataRecord& r, GunModelData& out) {
    return r.number("barrel", out.barrel, eng::NumberRange::between(0.3, 1.2),
                    "a length in metres in [0.3, 1.2]") &&
           r.number("scope", out.scope, eng::NumberRange::between(0.5, 2.0), "a size factor in [0.5, 2]") &&
           r.choice("stock", out.stock, kStocks, "one of classic, thumbhole, skeleton") &&
           r.choice("magazine", out.magazine, kMagazines, "one of box, tube, drum") &&
           r.boolean("bipod", out.bipod);
}

// The same number serves as lower and upper limit, so three or five skins are refused. The list
// must be empty on entry, because new skins are appended and compared with what it already holds.
bool readSkins(DataRecord& gun, std::vector<SkinData>& out) {
    return gun.records(
        "skins", kSkinsPerGun, kSkinsPerGun, "a list of 4 skins", "skin", [&](DataRecord& r, std::size_t) {
            SkinData skin;
            if (!r.text("name", skin.name) ||
                !r.choice("pattern", skin.pattern, kPatterns,
                          "one of solid, wood, woodland, tiger, digital") ||
                !r.colours("colours", skin.colours, 1, 4, "a list of 1 to 4 [r, g, b] colours in [0, 1]")) {
                return false;
            }
            // Only this gun's skins are in the list, so two guns may both have a skin of the same
            // name. The check runs before the push, otherwise each skin would collide with itself.
            for (const SkinData& earlier : out) {
                if (earlier.name == skin.name) {
                    return r.fail("name", "unique among the gun's skins");
                }
            }
            out.push_back(std::move(skin));
            return true;
        });
}

bool readCharacter(DataRecord& r, std::size_t index, CharacterData& ch) {
    if (!r.text("name", ch.name)) {
        return false;
    }
    // Done as soon as the name is known, so that the messages for the keys below can carry it.
    r.identify(ch.name);
    const bool ok = r.choice("gender", ch.male, kGenders, "one of male, female") &&
                    r.choice("build", ch.build, kBuilds, "one of slim, medium, broad") &&
                    r.number("height", ch.height, eng::NumberRange::between(1.5, 2.1),
                             "a height in metres in [1.5, 2.1]") &&
                    r.choice("hair", ch.hair, kHair, "one of short, long, ponytail, bald, cap") &&
                    r.colour("skinColour", ch.skinColour, kColourWhat) &&
                    r.colour("hairColour", ch.hairColour, kColourWhat) &&
                    r.colour("topColour", ch.topColour, kColourWhat) &&
                    r.colour("legsColour", ch.legsColour, kColourWhat);
    const bool male = isMaleSlot(static_cast<int>(index));
    // The position is checked only after all the keys were read, since ch.male means nothing if
    // the gender key failed. For example, index 5 with "female" fails here, while index 4 with
    // "female" passes.
    if (ok && ch.male != male) {
        return r.fail("gender", male ? "male for characters 6 to 10 (the male view)"
                                     : "female outside characters 6 to 10 (the female view)");
    }
    return ok;
}

} // namespace

std::optional<std::vector<MenuGunData>> parseMenuGuns(const std::string& text, const std::string& fileName,
                                                      std::string& error) {
    // The rifle's own reader checks the stats; the menu reads its keys from the same records.
    std::vector<eng::GunStats> stats;
    std::vector<MenuGunData> guns;
    const bool ok = eng::readDataFile(text, fileName, error, [&](DataRecord& top) {
        // Has to run first: the callback below looks up stats[i] by record number, so the stats
        // must already hold an entry for each gun in file order.
        if (!eng::readGuns(top, stats)) {
            return false;
        }
        return top.records(
            "guns", 1, eng::kMaxGuns, eng::cat("a list of 1 to ", eng::kMaxGuns, " guns"), "gun",
            [&](DataRecord& r, std::size_t i) {
                const eng::GunStats& s = stats[i];
                r.identify(s.name);
                MenuGunData gun;
                gun.name = s.name;
                gun.price = s.price;
                gun.videos = s.videos;
                // A range of 620 gives 62, and 1500 gives 150, which is cut to 100.
                gun.range = percent(s.range / 10.0f);
                // The factor 0.8 is 100 / 125, so a damage of 60 gives 48.
                gun.damage = percent(s.damage * 0.8f);
                // Shorter is better, so the scale is turned round: 2.5 s gives 1.5 * 25 = 37.5,
                // and 5 s gives -25, which is raised to 0.
                gun.reload = percent((4.0f - s.reloadTime) * 25.0f);
                // The cast comes before the division to keep the fraction: 5 rounds give about
                // 41.7.
                gun.magazine = percent(static_cast<float>(s.magazine) * 100.0f / 12.0f);
                if (!r.record("model",
                              "an object with \"barrel\", \"scope\", \"stock\", \"magazine\", \"bipod\"",
                              [&](DataRecord& model) { return readModel(model, gun.model); }) ||
                    !readSkins(r, gun.skins)) {
                    return false;
                }
                guns.push_back(std::move(gun));
                return true;
            });
    });
    // On failure the guns read so far are dropped with the local vector.
    return ok ? std::optional(std::move(guns)) : std::nullopt;
}

std::optional<std::vector<CharacterData>> parseCharacters(const std::string& text,
                                                          const std::string& fileName, std::string& error) {
    std::vector<CharacterData> characters;
    // Used below as both the smallest and the largest count, so the list must have exactly this
    // length.
    const auto count = static_cast<std::size_t>(kCharacterCount);
    const bool ok = eng::readDataFile(text, fileName, error, [&](DataRecord& top) {
        return top.records("characters", count, count, eng::cat("a list of ", kCharacterCount, " characters"),
                           "character", [&](DataRecord& r, std::size_t index) {
                               // A fresh record for each entry, so no value can carry over from
                               // the character before.
                               CharacterData ch;
                               if (!readCharacter(r, index, ch)) {
                                   return false;
                               }
                               characters.push_back(std::move(ch));
                               return true;
                           });
    });
    return ok ? std::optional(std::move(characters)) : std::nullopt;
}

std::optional<std::vector<MenuGunData>> loadMenuGuns(const std::string& path, std::string& error) {
    // The loader supplies the text and the file name, and the lambda passes them to the parser, so
    // text from a file and text given directly go through the same checks.
    return eng::loadDataFile(path, error,
                             [](const std::string& text, const std::string& file, std::string& err) {
                                 return parseMenuGuns(text, file, err);
                             });
}

std::optional<std::vector<CharacterData>> loadCharacters(const std::string& path, std::string& error) {
    return eng::loadDataFile(path, error,
                             [](const std::string& text, const std::string& file, std::string& err) {
                                 return parseCharacters(text, file, err);
                             });
}

} // namespace game
