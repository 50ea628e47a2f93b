#include "app/game_data_check.h"

#include "content/menu/menu_data.h"
#include "content/mission/level_data.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/creature_ai.h"
#include "platform/shooter_kit.h"

#include <map>
#include <vector>

namespace game {

std::optional<std::string> checkGameData(const std::string& dir) {
    // A file that is not there says where the game looked, and how to point it elsewhere.
    std::map<std::string, std::string> texts;
    for (const char* name : {"levels.json", "creatures.json", "guns.json", "characters.json"}) {
        const std::string path = dir + "/" + name;
        std::string why;
        std::optional<std::string> text = eng::readTextFile(path, eng::kMaxDataFileBytes, &why);
        if (!text) {
            return eng::cat("the game data ", path, " ", why,
                            "; set ZEMBRAK_DATA to the folder that holds the game's data");
        }
        texts.emplace(name, std::move(*text));
    }
    // The parsers the loaders run, without the loaders' log lines: the caller reports the one message.
    std::string error;
    const auto kinds = eng::parseCreatureKinds(texts["creatures.json"], dir + "/creatures.json", error);
    if (!kinds) {
        return error;
    }
    std::vector<std::string> names;
    for (const eng::CreatureKind& kind : *kinds) {
        names.push_back(kind.name);
    }
    const std::string guns = dir + "/guns.json";
    if (!parseLevels(texts["levels.json"], dir + "/levels.json", names, error) ||
        !eng::parseGuns(texts["guns.json"], guns, error) || !parseMenuGuns(texts["guns.json"], guns, error) ||
        !parseCharacters(texts["characters.json"], dir + "/characters.json", error)) {
        return error;
    }
    return std::nullopt;
}

} // namespace game
