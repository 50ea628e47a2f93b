#include "platform/creature_ai.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/json_record_reader.h"

#include <nlohmann/json.hpp>

#include <set>

namespace eng {

namespace {

using nlohmann::json;

// A creature kind's record, with the kind-specific keys on top of the common ones.
class KindReader : public JsonRecordReader {
public:
    using JsonRecordReader::JsonRecordReader;

    bool positive(const char* key, float& out) { return number(key, out, 0.0, true, "a positive number"); }
    bool nonNegative(const char* key, float& out) { return number(key, out, 0.0, false, "a number >= 0"); }
    bool positiveInt(const char* key, int& out) {
        return integer(key, out, 1, 1'000'000, "a positive integer");
    }
    bool shape(CreatureShape& out) {
        const json* v = find("shape");
        if (v && v->is_string() && v->get<std::string>() == "biped") {
            out = CreatureShape::Biped;
            return true;
        }
        if (v && v->is_string() && v->get<std::string>() == "quadruped") {
            out = CreatureShape::Quadruped;
            return true;
        }
        return fail("shape", "\"biped\" or \"quadruped\"");
    }
    bool colour(glm::vec3& out) {
        const json* v = find("colour");
        if (!v || !v->is_array() || v->size() != 3) {
            return fail("colour", "a list of three numbers in [0, 1]");
        }
        for (int i = 0; i < 3; ++i) {
            const json& c = (*v)[static_cast<std::size_t>(i)];
            if (!c.is_number() || c.get<double>() < 0.0 || c.get<double>() > 1.0) {
                return fail("colour", "a list of three numbers in [0, 1]");
            }
            out[i] = c.get<float>();
        }
        return true;
    }
};

} // namespace

std::optional<std::vector<CreatureKind>> parseCreatureKinds(const std::string& text,
                                                            const std::string& fileName, std::string& error) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = cat(fileName, ": not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("creatures") || !doc["creatures"].is_array() ||
        doc["creatures"].empty()) {
        error = cat(fileName, ": \"creatures\" must be a non-empty list");
        return std::nullopt;
    }
    std::vector<CreatureKind> kinds;
    std::set<std::string> names;
    int index = 0;
    for (const json& k : doc["creatures"]) {
        ++index;
        if (!k.is_object()) {
            error = cat(fileName, ": creature ", index, ": must be an object");
            return std::nullopt;
        }
        CreatureKind kind;
        auto name = k.find("name");
        if (name == k.end() || !name->is_string() || name->get<std::string>().empty()) {
            error = cat(fileName, ": creature ", index, ": \"name\" must be a non-empty text");
            return std::nullopt;
        }
        kind.name = name->get<std::string>();
        KindReader r(k, cat(fileName, ": creature ", index, " (", kind.name, "): "), error);
        const bool ok = r.boolean("aggressive", kind.aggressive) && r.shape(kind.shape) &&
                        r.positiveInt("health", kind.health) && r.positive("walkSpeed", kind.walkSpeed) &&
                        r.positive("runSpeed", kind.runSpeed) && r.positive("sightRange", kind.sightRange) &&
                        r.positive("attackRange", kind.attackRange) &&
                        r.nonNegative("attackDamage", kind.attackDamage) &&
                        r.positive("attackInterval", kind.attackInterval) && r.positive("size", kind.size) &&
                        r.colour(kind.colour);
        if (!ok) {
            return std::nullopt;
        }
        if (!names.insert(kind.name).second) {
            r.fail("name", "unique");
            return std::nullopt;
        }
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

std::optional<std::vector<CreatureKind>> loadCreatureKinds(const std::string& path, std::string& error) {
    return loadDataFile(path, error, [](const std::string& text, const std::string& file, std::string& err) {
        return parseCreatureKinds(text, file, err);
    });
}

const CreatureKind* findCreatureKind(const std::vector<CreatureKind>& kinds, const std::string& name) {
    for (const CreatureKind& k : kinds) {
        if (k.name == name) {
            return &k;
        }
    }
    return nullptr;
}

} // namespace eng
