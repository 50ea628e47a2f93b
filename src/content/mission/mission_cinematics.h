// Mission cinematics: the opening sweep rig and the briefing's creature showcase of a mission scene.
//
// buildOpeningSweep makes "NewCutScene" (the pivot, with NewCutScene) > "Cinematic_Camera" (the rig) >
// "CutSceneCamera" (a Camera at depth 5: over the player's view, under the kill camera). It circles
// the level's first target for 5 s and is then destroyed, which gives the screen back to the player's
// camera. Offsets grow with the size of the creature it circles; the level's creatures hold still
// while it runs (NewCutScene::holdTargets). Create it after the GameManager.
//
// buildCreatureShowcase makes a small stage far outside the play area (beyond every camera's far
// clip): one display model per dinosaur level (kind looks from creature_looks.h, no AI, on a layer only
// the showcase camera draws), the "ShowcaseCamera" rendering into a texture for the briefing's picture,
// and CutScenes showing the model of `level` and switching the camera off after 3 s, so the picture
// holds its last frame. Returns that texture. Call inside a scene builder.
#pragma once

#include "game/modes.h"

#include <memory>
#include <vector>

namespace eng {
class GameObject;
struct CreatureKind;
struct TextureData;
} // namespace eng

namespace game {

class NewCutScene;

// focusSize: the size of the creature kind the sweep will circle (1 = about a horse).
NewCutScene* buildOpeningSweep(Mode mode, float focusSize, eng::GameObject* tutorial);

// kinds: the creature kind of each dinosaur level (null entries get no model).
std::shared_ptr<const eng::TextureData>
buildCreatureShowcase(const std::vector<const eng::CreatureKind*>& kinds, int level);

} // namespace game
