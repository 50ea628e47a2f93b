// Creature model: the procedural low-poly body of a hunted creature, and a whole creature ready to hunt.
//
// buildCreatureModel gives a root object its look from primitive meshes — body, head, legs and tail,
// two legs and little arms for a biped, four legs for a quadruped — scaled by the kind's size, with the
// limbs registered with the root's Animator (added if missing), and the colliders the rifle hits: a
// head sphere on layer 19 and a body box on layer 6, each on its own child. Child order under the root:
// 0 "Model" (the posed meshes), 1 "HeadCollider", 2 "BodyCollider", then whatever the caller adds.
// spawnCreature makes a complete creature: root with NavMeshAgent, Animator and CreatureAI, the model,
// and the floating health bar as the last child. Meshes are shared between creatures of one shape, so
// a herd draws in a few instanced calls. Main thread only.
#pragma once

#include "platform/creature_ai.h"

#include <glm/glm.hpp>

#include <memory>

namespace eng {

class Material;
class Transform;

constexpr int kCreatureHeadLayer = 19;
constexpr int kCreatureBodyLayer = 6;

struct CreatureModel {
    GameObject* model = nullptr; // child 0, the Animator's Root limb
    GameObject* headCollider = nullptr;
    GameObject* bodyCollider = nullptr;
    float height = 0.0f; // metres from the feet to the top of the head
};

// look: the skin (shared, so re-colouring it re-skins every creature that uses it); null gives a plain
// lit material in the kind's colour.
CreatureModel buildCreatureModel(GameObject& root, const CreatureKind& kind, std::shared_ptr<Material> look);

// A whole creature named after its kind at a world position, optionally under a parent.
CreatureAI* spawnCreature(const CreatureKind& kind, const glm::vec3& position, std::shared_ptr<Material> look,
                          Transform* parent = nullptr);

} // namespace eng
