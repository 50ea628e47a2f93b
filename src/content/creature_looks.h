// Creature looks: one shared material per creature kind, kept for the whole run, and the two looks
// (plain and armoured) as one texture per material. Every mission spawns its creatures with these
// materials and the main menu's look panel swaps their main textures, so the look chosen in the menu
// shows on the creatures of every mission loaded afterwards until the program quits (a new launch starts
// plain). Textures are procedural. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Material;
struct CreatureKind;
struct TextureData;
} // namespace eng

namespace game {

struct CreatureLooks {
    std::vector<std::shared_ptr<eng::Material>> dinoMaterials, animalMaterials;  // aggressive / passive kinds
    std::vector<std::shared_ptr<const eng::TextureData>> plainDino, plainAnimal; // same order
    std::vector<std::shared_ptr<const eng::TextureData>> armouredDino, armouredAnimal; // same order
};

// The shared material of a kind, made on first use with the plain look. The same kind name always gives
// the same material.
std::shared_ptr<eng::Material> creatureLookMaterial(const eng::CreatureKind& kind);

// The materials and textures of all kinds in the list (dinosaurs are the aggressive kinds, animals the
// passive ones), for the menu's look panel.
CreatureLooks creatureLooks(const std::vector<eng::CreatureKind>& kinds);

// Drops the materials (at program end, before the renderer goes, and between tests).
void releaseCreatureLooks();

} // namespace game
