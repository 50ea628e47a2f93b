// GunDescription: the designer data of one gun model on the main menu's gun stage — its name, price,
// identifier, skins and the four statistics the gun panel shows as bars. The scene builder fills every
// field; the menu only reads them, except `isPurchased`, which Buy sets (nothing else reads it).
//
// The skins live in the gun's shared materials: putting skin j on the gun sets GunTexture[j] as the
// main texture of every material in Body and Mag, so every model drawn with those materials shows it
// until the program quits.
#pragma once

#include "engine/core/component.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Material;
struct TextureData;
} // namespace eng

namespace game {

class GunDescription : public eng::Component {
public:
    using Texture = std::shared_ptr<const eng::TextureData>;

    std::string GunName;
    bool isPurchased = false;
    int GunID = 0; // the gun's position in MenuManager::Guns (0-based); also its "ActiveWeapon" value
    int Price = 0; // coins
    std::vector<Texture> GunTexture;     // skins; entry 0 is the default skin
    std::vector<Texture> SkinBtnTexture; // picture of each skin for the skin buttons
    std::vector<std::string> SkinName;   // stable skin names; also the text form of GunTexture[j]
    std::vector<Texture> SkinBtnBlack;   // darkened picture shown over a locked skin button
    std::vector<std::shared_ptr<eng::Material>> Body, Mag;             // the materials that receive the skin
    float range = 0.0f, damage = 0.0f, reload = 0.0f, magazine = 0.0f; // 0..100, bar = value / 100

    // The stable text form of skin texture j in the skin's owned-flag key: "<SkinName[j]> (Texture2D)".
    // Empty when j is out of range.
    std::string skinTextureText(int j) const;
};

// The stable text form of a gun's menu object in the watched-video key: "<object name> (GameObject)".
std::string gunObjectText(const eng::GameObject& gunObject);

} // namespace game
