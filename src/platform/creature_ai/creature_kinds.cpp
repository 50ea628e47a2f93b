/*
 * Reads creature kinds from data text or a data file and finds them by name. Loading hands the
 * file's text to the parser, so both routes apply the same checks. The result is all or nothing:
 * one bad record discards the whole list.
 */
#include "platform/creature_ai.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/data_reader.h"

#include <set>

namespace eng {

namespace {

// The message passed to the shape check in readKind spells out these words again, so change both
// together.
constexpr std::pair<std::string_view, CreatureShape> kShapes[] = {{"biped", CreatureShape::Biped},
                                                                  {"quadruped", CreatureShape::Quadruped}};

// The chain stops at the first field that fails, leaving the rest of kind at its defaults; the
// caller then drops it. Damage may be zero, while speeds, ranges, interval and size must be above
// it.
bool readKind(DataRecord& r, CreatureKind& kind) {
    return r.boolean("aggressive", kind.aggressive) &&
           r.choice("shape", kind.shape, kShapes, "\"biped\" or \"quadruped\"") &&
           r.integer("health", kind.health, 1, 1'000'000, "a positive integer") &&
           r.positive("walkSpeed", kind.walkSpeed) && r.positive("runSpeed", kind.runSpeed) &&
           r.positive("sightRange", kind.sightRange) && r.positive("attackRange", kind.attackRange) &&
           r.nonNegative("attackDamage", kind.attackDamage) &&
           r.positive("attackInterval", kind.attackInterval) && r.positive("size", kind.size) &&
           r.colour("colour", kind.colour, "a list of three numbers in [0, 1]");
}

} // namespace

std::optional<std::vector<CreatureKind>> parseCreatureKinds(const std::string& text,
                                                            const std::string& fileName, std::string& error) {
    std::vector<CreatureKind> kinds;
    std::set<std::string> names;
    const bool ok = readDataFile(text, fileName, error, [&](DataRecord& top) {
        return top.records("creatures", 1, kMaxCreatureKinds,
                           cat("a list of 1 to ", kMaxCreatureKinds, " creature kinds"), "creature",
                           [&](DataRecord& r, std::size_t) {
                               CreatureKind kind;
                               if (!r.text("name", kind.name)) {
                                   return false;
                               }
                               r.identify(kind.name);
                               if (!readKind(r, kind)) {
                                   return false;
                               }
                               // Names must differ because the body mesh and plain skin caches use
                               // them as keys. The check comes before the move below, which takes
                               // the name out of kind.
                               if (!names.insert(kind.name).second) {
                                   return r.fail("name", "unique");
                               }
                               kinds.push_back(std::move(kind));
                               return true;
                           });
    });
    return ok ? std::optional(std::move(kinds)) : std::nullopt;
}

std::optional<std::vector<CreatureKind>> loadCreatureKinds(const std::string& path, std::string& error) {
    return loadDataFile(path, error, [](const std::string& text, const std::string& file, std::string& err) {
        return parseCreatureKinds(text, file, err);
    });
}

// Names must match exactly, including case. The pointer refers into the caller's vector, so it
// lasts only until that vector is changed or destroyed; an unknown name gives null.
const CreatureKind* findCreatureKind(const std::vector<CreatureKind>& kinds, const std::string& name) {
    for (const CreatureKind& k : kinds) {
        if (k.name == name) {
            return &k;
        }
    }
    return nullptr;
}

} // namespace eng
