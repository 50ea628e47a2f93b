/*
 * Builds the stable texts that go into saved-progress keys; changing their form would cut players
 * off from flags already saved.
 */
#include "menu/gun_description.h"

#include "engine/core/game_object.h"

namespace game {

std::string GunDescription::skinTextureText(int j) const {
    if (j < 0 || j >= static_cast<int>(SkinName.size())) {
        return {};
    }
    return SkinName[static_cast<std::size_t>(j)] + " (Texture2D)";
}

std::string gunObjectText(const eng::GameObject& gunObject) {
    return gunObject.toString();
}

} // namespace game
