/*
 * Turns the settings file's text into a DesktopSettings and back, and picks a quality preset from
 * a GL renderer string. Loading reads the text and parses it into a JSON object; the readers below
 * throw BadValue at the first wrong value, and parseDesktopSettings catches it, so callers get an
 * error string rather than an exception. Saving formats the whole struct, writes it to a temporary
 * file and renames that over the real one. Reading and writing must agree on the keys: a key that
 * is written but not in parseObject's list makes the next load refuse the file.
 */
#include "menu/desktop_settings.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace game {
namespace {

using nlohmann::json;

// Indexed by the numeric value of GraphicsQuality for both reading and writing, so the order must
// match the enum: entry 1, "Medium", is GraphicsQuality::Medium.
constexpr std::string_view kQualityNames[] = {"Low", "Medium", "High"};

// Thrown inside the parser with the key and the reason; turned into the message at the top.
struct BadValue {
    // The place in the file, with slots counted from 0, such as "keyBindings." followed by the
    // action name and "[1]" for its alternative key.
    std::string key;
    std::string why;
};

// Only an absent key gives the fallback; a key that is present but null is not a boolean and is
// refused.
bool readBool(const json& doc, const char* key, bool fallback) {
    const auto it = doc.find(key);
    if (it == doc.end()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        throw BadValue{key, "must be true or false"};
    }
    return it->get<bool>();
}

// Both limits are allowed values, and they are compared as doubles before the result is narrowed
// to float. Whole numbers pass too, so a volume may be written as 1.
float readNumber(const json& doc, const char* key, float fallback, double low, double high) {
    const auto it = doc.find(key);
    if (it == doc.end()) {
        return fallback;
    }
    if (!it->is_number()) {
        throw BadValue{key, "must be a number"};
    }
    const double value = it->get<double>();
    // NaN compares false against both limits, so without the finite test it would count as in
    // range.
    if (!std::isfinite(value) || value < low || value > high) {
        throw BadValue{key, eng::cat("must be between ", low, " and ", high)};
    }
    return static_cast<float>(value);
}

int readInt(const json& doc, const char* key, int fallback, int low, int high) {
    const auto it = doc.find(key);
    if (it == doc.end()) {
        return fallback;
    }
    // A number written with a decimal point is stored as floating point, so 1280.0 is refused
    // although its value is whole.
    if (!it->is_number_integer()) {
        throw BadValue{key, "must be a whole number"};
    }
    // Read as 64 bits so the range check sees the real number. Narrowed to int first, 4294968576
    // (2^32 + 1280) would typically turn into 1280 and pass as a window width.
    const auto value = it->get<std::int64_t>();
    if (value < low || value > high) {
        throw BadValue{key, eng::cat("must be between ", low, " and ", high)};
    }
    return static_cast<int>(value);
}

// An explicit null means an empty slot, unlike a slot left out of the file, which is not bound at
// all. The where text goes unchanged into the error as the place to look.
eng::Key readKey(const json& value, const std::string& where) {
    if (value.is_null()) {
        return eng::Key::None;
    }
    if (!value.is_string()) {
        throw BadValue{where, "must be a key name such as \"W\", \"LeftShift\" or \"MouseLeft\", or null"};
    }
    const std::string name = value.get<std::string>();
    const std::optional<eng::Key> key = eng::keyFromName(name);
    if (!key) {
        throw BadValue{where, eng::cat("\"", name, "\" is not a key name")};
    }
    if (eng::reservedKey(*key)) {
        throw BadValue{where, eng::cat("\"", name, "\" is reserved and cannot be bound")};
    }
    return *key;
}

// Each listed slot is bound in turn through the swap rule, so slots the file leaves out give up a key
// the file hands to another action; two listed slots naming one key are refused.
eng::KeyBindings readKeyBindings(const json& doc) {
    if (!doc.is_object()) {
        throw BadValue{"keyBindings", "must be an object of action names to keys"};
    }
    eng::KeyBindings bindings;
    // Remembers each key bound so far and where it was listed. The check has to be made here
    // because bind would settle a clash by swapping rather than refuse it.
    std::vector<std::pair<eng::Key, std::string>> listed;
    for (const auto& [name, value] : doc.items()) {
        const std::string where = "keyBindings." + name;
        const std::optional<eng::Action> action = eng::actionFromName(name);
        if (!action) {
            throw BadValue{where, "is not an action"};
        }
        // A bare name or null touches slot 0 only. An array sets as many slots as it has entries,
        // so an empty array binds nothing.
        const bool single = value.is_string() || value.is_null();
        if (!single && !(value.is_array() && value.size() <= eng::kBindingSlots)) {
            throw BadValue{where, eng::cat("must be a key name or a list of at most ", eng::kBindingSlots,
                                           " key names")};
        }
        const std::size_t count = single ? 1 : value.size();
        for (std::size_t slot = 0; slot < count; ++slot) {
            const std::string slotWhere = single ? where : eng::cat(where, "[", slot, "]");
            const eng::Key key = readKey(single ? value : value[slot], slotWhere);
            for (const auto& [taken, by] : listed) {
                // Key::None is exempt because several slots may be empty at the same time.
                if (key != eng::Key::None && taken == key) {
                    throw BadValue{slotWhere,
                                   eng::cat("\"", eng::keyName(key), "\" is already bound at ", by)};
                }
            }
            listed.emplace_back(key, slotWhere);
            // Duplicates were refused above, so the key bound here was not asked for by an earlier
            // listed slot.
            bindings.bind(*action, static_cast<int>(slot), key);
        }
    }
    return bindings;
}

// Expects an object; parseDesktopSettings checks that first. Each reader gets the field's default
// as its fallback, so a missing key leaves the field as it was constructed.
DesktopSettings parseObject(const json& doc) {
    static const char* const kKnown[] = {
        "quality",          "fullscreen",         "windowWidth",   "windowHeight",     "vsync",
        "masterVolume",     "musicVolume",        "effectsVolume", "mouseSensitivity", "invertY",
        "scopeSensitivity", "gamepadSensitivity", "keyBindings"};
    // Names are checked before values, so a misspelled key is reported instead of being silently
    // replaced by a default.
    for (const auto& item : doc.items()) {
        const std::string& key = item.key();
        if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return key == k; }) ==
            std::end(kKnown)) {
            throw BadValue{key, "is not a setting"};
        }
    }
    DesktopSettings s;
    // Null and absent both leave quality empty. Null must be accepted here because
    // formatDesktopSettings writes it when the player has chosen no preset.
    if (const auto it = doc.find("quality"); it != doc.end() && !it->is_null()) {
        if (!it->is_string()) {
            throw BadValue{"quality", "must be \"Low\", \"Medium\", \"High\" or null"};
        }
        const std::string name = it->get<std::string>();
        for (std::size_t i = 0; i < std::size(kQualityNames); ++i) {
            // The match is exact, including case: "High" is found at index 2 and becomes
            // GraphicsQuality::High, while "high" matches nothing and is refused below.
            if (name == kQualityNames[i]) {
                s.quality = static_cast<GraphicsQuality>(i);
            }
        }
        if (!s.quality) {
            throw BadValue{"quality", eng::cat("\"", name, "\" is not \"Low\", \"Medium\" or \"High\"")};
        }
    }
    s.fullscreen = readBool(doc, "fullscreen", s.fullscreen);
    s.windowWidth = readInt(doc, "windowWidth", s.windowWidth, DesktopSettings::kMinWindowWidth,
                            DesktopSettings::kMaxWindowSide);
    s.windowHeight = readInt(doc, "windowHeight", s.windowHeight, DesktopSettings::kMinWindowHeight,
                             DesktopSettings::kMaxWindowSide);
    s.vsync = readBool(doc, "vsync", s.vsync);
    s.masterVolume = readNumber(doc, "masterVolume", s.masterVolume, 0.0, 1.0);
    s.musicVolume = readNumber(doc, "musicVolume", s.musicVolume, 0.0, 1.0);
    s.effectsVolume = readNumber(doc, "effectsVolume", s.effectsVolume, 0.0, 1.0);
    // The lower limit is above zero, so a file cannot switch mouse look off by setting 0.
    s.mouseSensitivity = readNumber(doc, "mouseSensitivity", s.mouseSensitivity, 0.001, 10.0);
    s.invertY = readBool(doc, "invertY", s.invertY);
    s.scopeSensitivity = readNumber(doc, "scopeSensitivity", s.scopeSensitivity, 0.05, 10.0);
    s.gamepadSensitivity = readNumber(doc, "gamepadSensitivity", s.gamepadSensitivity, 0.05, 10.0);
    if (const auto it = doc.find("keyBindings"); it != doc.end()) {
        s.keyBindings = readKeyBindings(*it);
    }
    return s;
}

// The shortest decimal that reads back as the same float, so the file says 0.1 and not
// 0.10000000149011612.
double decimal(float value) {
    char text[32];
    // Tries 6, 7 and 8 significant digits and stops at the first that survives the round trip. A
    // third as a float fails as 0.333333 and 0.3333333 but passes as 0.33333334. If all three
    // fail, the widened float itself is returned, which is exact.
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        // Read back as the parser does: a double, then narrowed.
        const double read = std::strtod(text, nullptr);
        if (static_cast<float>(read) == value) {
            return read;
        }
    }
    return static_cast<double>(value);
}

} // namespace

std::string desktopSettingsPath(const std::string& configDir) {
    return configDir + "/settings.json";
}

DesktopSettingsParse parseDesktopSettings(std::string_view text, const std::string& path) {
    DesktopSettingsParse result;
    // The false argument turns parse exceptions off, so a syntax error comes back as a discarded
    // value to test for.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        result.error = path + ": is not valid JSON";
        return result;
    }
    // A bare array or number is valid JSON too, but parseObject looks settings up by name and
    // needs an object.
    if (!doc.is_object()) {
        result.error = path + ": must hold a JSON object of settings";
        return result;
    }
    try {
        // When parseObject throws, the assignment does not happen, so settings stays empty and
        // error is filled instead. Callers test settings to tell the two outcomes apart.
        result.settings = parseObject(doc);
    } catch (const BadValue& bad) {
        result.error = eng::cat(path, ": ", bad.key, ": ", bad.why);
    }
    return result;
}

std::string formatDesktopSettings(const DesktopSettings& s) {
    json bindings = json::object();
    for (const eng::ActionInfo& info : eng::actionTable()) {
        json slots = json::array();
        // Every slot is written, with null for an empty one. If empty slots were left out, a key
        // the player had cleared would come back as the default on the next load.
        for (int slot = 0; slot < eng::kBindingSlots; ++slot) {
            const eng::Key key = s.keyBindings.key(info.action, slot);
            slots.push_back(key == eng::Key::None ? json(nullptr) : json(std::string(eng::keyName(key))));
        }
        bindings[std::string(info.name)] = slots;
    }
    // The quality value is used directly as an index into kQualityNames, so it must be one of the
    // three enum values.
    json doc = {
        {"quality", s.quality ? json(kQualityNames[static_cast<std::size_t>(*s.quality)]) : json(nullptr)},
        {"fullscreen", s.fullscreen},
        {"windowWidth", s.windowWidth},
        {"windowHeight", s.windowHeight},
        {"vsync", s.vsync},
        {"masterVolume", decimal(s.masterVolume)},
        {"musicVolume", decimal(s.musicVolume)},
        {"effectsVolume", decimal(s.effectsVolume)},
        {"mouseSensitivity", decimal(s.mouseSensitivity)},
        {"invertY", s.invertY},
        {"scopeSensitivity", decimal(s.scopeSensitivity)},
        {"gamepadSensitivity", decimal(s.gamepadSensitivity)},
        {"keyBindings", bindings},
    };
    return doc.dump(2) + "\n";
}

DesktopSettingsLoad loadDesktopSettings(const std::string& path) {
    DesktopSettingsLoad result;
    std::error_code ec;
    // Counts as missing only when the check itself succeeded. If it failed, for example on a
    // permission error, the code goes on to the read so that the reason gets reported.
    if (!std::filesystem::exists(path, ec) && !ec) {
        result.missing = true;
        return result;
    }
    std::string why;
    const std::optional<std::string> text = eng::readTextFile(path, eng::kMaxDataFileBytes, &why);
    if (!text) {
        // Unreadable is not damaged: the file stays where it is for the player to fix.
        result.error = eng::cat(path, ": ", why, "; the default settings are used");
        return result;
    }
    DesktopSettingsParse parsed = parseDesktopSettings(*text, path);
    if (parsed.settings) {
        result.settings = std::move(*parsed.settings);
        return result;
    }
    const std::string aside = path + ".bad";
    // Moving the damaged file away keeps the player's text from being overwritten by the next
    // save, and the next launch then finds no file and starts quietly with the defaults.
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        result.error = eng::cat(parsed.error, "; it cannot be moved aside (", ec.message(),
                                "); the default settings are used");
    } else {
        result.movedAside = aside;
        result.error =
            eng::cat(parsed.error, "; it was moved to ", aside, " and the default settings are used");
    }
    return result;
}

std::optional<std::string> saveDesktopSettings(const std::string& path, const DesktopSettings& settings) {
    const std::string temp = path + ".tmp";
    std::error_code ec;
    {
        // The inner block closes the stream before the rename, since some platforms refuse to
        // rename an open file. Binary mode keeps the line ends as formatted.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << formatDesktopSettings(settings);
        // Pushes the buffered text out now, so that a full disk shows in the stream state tested
        // next. A failure during the destructor's own flush would go unnoticed.
        out.flush();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return eng::cat(temp, ": cannot be written; the settings are not saved");
        }
    }
    // The temporary file lies in the same directory as the target because a rename does not work
    // across file systems. Until this succeeds, the old settings remain in place.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return eng::cat(path, ": cannot be replaced (", ec.message(), "); the settings are not saved");
    }
    return std::nullopt;
}

GraphicsQuality qualityForRenderer(std::string_view glDescription) {
    // A case-sensitive search for the name anywhere in the description. An empty or unknown
    // description therefore counts as hardware and gets High; Medium is left for the player to
    // choose.
    for (const std::string_view software : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
        if (glDescription.find(software) != std::string_view::npos) {
            return GraphicsQuality::Low;
        }
    }
    return GraphicsQuality::High;
}

} // namespace game
