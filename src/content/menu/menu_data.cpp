#include "content/menu/menu_data.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/json_record_reader.h"
#include "platform/shooter_kit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace game {
namespace {

using nlohmann::json;

// The record reader, plus the menu's own value kinds: one of a few words, and colours.
class MenuRecordReader : public eng::JsonRecordReader {
public:
    using JsonRecordReader::JsonRecordReader;

    template <class E, std::size_t N>
    bool choice(const char* key, E& out, const std::array<std::pair<std::string_view, E>, N>& options,
                const char* what) {
        const json* v = find(key);
        if (v && v->is_string()) {
            for (const auto& [word, value] : options) {
                if (v->get<std::string>() == word) {
                    out = value;
                    return true;
                }
            }
        }
        return fail(key, what);
    }

    bool colour(const char* key, glm::vec3& out) {
        const json* v = find(key);
        return (v && readColour(*v, out)) || fail(key, "an [r, g, b] list of numbers in [0, 1]");
    }

    // A list of colours with min..max entries.
    bool colours(const char* key, std::vector<glm::vec3>& out, std::size_t min, std::size_t max,
                 const char* what) {
        const json* v = find(key);
        if (!v || !v->is_array() || v->size() < min || v->size() > max) {
            return fail(key, what);
        }
        out.clear();
        for (const json& c : *v) {
            glm::vec3 rgb;
            if (!readColour(c, rgb)) {
                return fail(key, what);
            }
            out.push_back(rgb);
        }
        return true;
    }

    // A number in [min, max].
    bool within(const char* key, float& out, float min, float max, const char* what) {
        return number(key, out, min, false, what) && (out <= max || fail(key, what));
    }

    const json* child(const char* key) const { return find(key); }

private:
    static bool readColour(const json& v, glm::vec3& out) {
        if (!v.is_array() || v.size() != 3) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            const json& c = v[static_cast<std::size_t>(i)];
            if (!c.is_number() || c.get<double>() < 0.0 || c.get<double>() > 1.0) {
                return false;
            }
            out[i] = c.get<float>();
        }
        return true;
    }
};

constexpr std::array<std::pair<std::string_view, SkinPattern>, 5> kPatterns{
    {{"solid", SkinPattern::Solid},
     {"wood", SkinPattern::Wood},
     {"woodland", SkinPattern::Woodland},
     {"tiger", SkinPattern::Tiger},
     {"digital", SkinPattern::Digital}}};
constexpr std::array<std::pair<std::string_view, StockStyle>, 3> kStocks{
    {{"classic", StockStyle::Classic},
     {"thumbhole", StockStyle::Thumbhole},
     {"skeleton", StockStyle::Skeleton}}};
constexpr std::array<std::pair<std::string_view, MagazineStyle>, 3> kMagazines{
    {{"box", MagazineStyle::Box}, {"tube", MagazineStyle::Tube}, {"drum", MagazineStyle::Drum}}};
constexpr std::array<std::pair<std::string_view, Build>, 3> kBuilds{
    {{"slim", Build::Slim}, {"medium", Build::Medium}, {"broad", Build::Broad}}};
constexpr std::array<std::pair<std::string_view, HairStyle>, 5> kHair{{{"short", HairStyle::Short},
                                                                       {"long", HairStyle::Long},
                                                                       {"ponytail", HairStyle::Ponytail},
                                                                       {"bald", HairStyle::Bald},
                                                                       {"cap", HairStyle::Cap}}};
constexpr std::array<std::pair<std::string_view, bool>, 2> kGenders{{{"male", true}, {"female", false}}};

float percent(float value) {
    return std::clamp(value, 0.0f, 100.0f);
}

bool readModel(MenuRecordReader& gun, const std::string& prefix, GunModelData& out, std::string& error) {
    const json* model = gun.child("model");
    if (!model || !model->is_object()) {
        return gun.fail("model", "an object with \"barrel\", \"scope\", \"stock\", \"magazine\", \"bipod\"");
    }
    MenuRecordReader r(*model, prefix + "model: ", error);
    return r.within("barrel", out.barrel, 0.3f, 1.2f, "a length in metres in [0.3, 1.2]") &&
           r.within("scope", out.scope, 0.5f, 2.0f, "a size factor in [0.5, 2]") &&
           r.choice("stock", out.stock, kStocks, "one of classic, thumbhole, skeleton") &&
           r.choice("magazine", out.magazine, kMagazines, "one of box, tube, drum") &&
           r.boolean("bipod", out.bipod);
}

bool readSkins(MenuRecordReader& gun, const std::string& prefix, std::vector<SkinData>& out,
               std::string& error) {
    const json* skins = gun.child("skins");
    if (!skins || !skins->is_array() || skins->size() != static_cast<std::size_t>(kSkinsPerGun)) {
        return gun.fail("skins", "a list of 4 skins");
    }
    int index = 0;
    for (const json& s : *skins) {
        ++index;
        const std::string skinPrefix = eng::cat(prefix, "skin ", index, ": ");
        if (!s.is_object()) {
            error = skinPrefix + "must be an object";
            return false;
        }
        MenuRecordReader r(s, skinPrefix, error);
        SkinData skin;
        if (!r.text("name", skin.name) ||
            !r.choice("pattern", skin.pattern, kPatterns, "one of solid, wood, woodland, tiger, digital") ||
            !r.colours("colours", skin.colours, 1, 4, "a list of 1 to 4 [r, g, b] colours in [0, 1]")) {
            return false;
        }
        for (const SkinData& earlier : out) {
            if (earlier.name == skin.name) {
                return r.fail("name", "unique among the gun's skins");
            }
        }
        out.push_back(std::move(skin));
    }
    return true;
}

} // namespace

std::optional<std::vector<MenuGunData>> parseMenuGuns(const std::string& text, const std::string& fileName,
                                                      std::string& error) {
    // The rifle's own loader checks the stats; the menu reads its keys from the same records.
    const auto stats = eng::parseGuns(text, fileName, error);
    if (!stats) {
        return std::nullopt;
    }
    const json doc = json::parse(text, nullptr, false);
    std::vector<MenuGunData> guns;
    for (std::size_t i = 0; i < stats->size(); ++i) {
        const eng::GunStats& s = (*stats)[i];
        const std::string prefix = eng::cat(fileName, ": gun ", i + 1, " (", s.name, "): ");
        MenuRecordReader r(doc["guns"][i], prefix, error);
        MenuGunData gun;
        gun.name = s.name;
        gun.price = s.price;
        gun.videos = s.videos;
        gun.range = percent(s.range / 10.0f);
        gun.damage = percent(s.damage * 0.8f);
        gun.reload = percent((4.0f - s.reloadTime) * 25.0f);
        gun.magazine = percent(static_cast<float>(s.magazine) * 100.0f / 12.0f);
        if (!readModel(r, prefix, gun.model, error) || !readSkins(r, prefix, gun.skins, error)) {
            return std::nullopt;
        }
        guns.push_back(std::move(gun));
    }
    return guns;
}

std::optional<std::vector<CharacterData>> parseCharacters(const std::string& text,
                                                          const std::string& fileName, std::string& error) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = eng::cat(fileName, ": not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("characters") || !doc["characters"].is_array() ||
        doc["characters"].size() != static_cast<std::size_t>(kCharacterCount)) {
        error = eng::cat(fileName, ": \"characters\" must be a list of ", kCharacterCount, " characters");
        return std::nullopt;
    }
    std::vector<CharacterData> characters;
    int index = 0;
    for (const json& c : doc["characters"]) {
        ++index;
        std::string prefix = eng::cat(fileName, ": character ", index, ": ");
        if (!c.is_object()) {
            error = prefix + "must be an object";
            return std::nullopt;
        }
        CharacterData ch;
        if (!MenuRecordReader(c, prefix, error).text("name", ch.name)) {
            return std::nullopt;
        }
        prefix = eng::cat(fileName, ": character ", index, " (", ch.name, "): ");
        MenuRecordReader r(c, prefix, error);
        const bool ok = r.choice("gender", ch.male, kGenders, "one of male, female") &&
                        r.choice("build", ch.build, kBuilds, "one of slim, medium, broad") &&
                        r.within("height", ch.height, 1.5f, 2.1f, "a height in metres in [1.5, 2.1]") &&
                        r.choice("hair", ch.hair, kHair, "one of short, long, ponytail, bald, cap") &&
                        r.colour("skinColour", ch.skinColour) && r.colour("hairColour", ch.hairColour) &&
                        r.colour("topColour", ch.topColour) && r.colour("legsColour", ch.legsColour);
        if (!ok) {
            return std::nullopt;
        }
        if (ch.male != isMaleSlot(index - 1)) {
            r.fail("gender", isMaleSlot(index - 1) ? "male for characters 6 to 10 (the male view)"
                                                   : "female outside characters 6 to 10 (the female view)");
            return std::nullopt;
        }
        characters.push_back(std::move(ch));
    }
    return characters;
}

std::optional<std::vector<MenuGunData>> loadMenuGuns(const std::string& path, std::string& error) {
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
