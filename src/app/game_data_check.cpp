#include "app/game_data_check.h"

#include "content/menu/menu_data.h"
#include "content/mission/level_data.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/creature_ai.h"
#include "platform/shooter_kit.h"

#include <vector>

namespace game {

std::optional<std::string> checkGameData(const std::string& dir) {
    // A file that is not there says where the game looked, and how to point it elsewhere.
    for (const char* name : {"levels.json", "creatures.json", "guns.json", "characters.json"}) {
        const std::string path = dir + "/" + name;
        std::string why;
        if (!eng::readTextFile(path, eng::kMaxDataFileBytes, &why)) {
            return eng::cat("the game data ", path, " ", why,
                            "; set ZEMBRAK_DATA to the folder that holds the game's data");
        }
    }
    std::string error;
    const auto kinds = eng::loadCreatureKinds(dir + "/creatures.json", error);
    if (!kinds) {
        return error;
    }
    std::vector<std::string> names;
    for (const eng::CreatureKind& kind : *kinds) {
        names.push_back(kind.name);
    }
    if (!loadLevels(dir + "/levels.json", names, error) || !eng::loadGuns(dir + "/guns.json", error) ||
        !loadMenuGuns(dir + "/guns.json", error) || !loadCharacters(dir + "/characters.json", error)) {
        return error;
    }
    return std::nullopt;
}

} // namespace game
