// Creature model: the skinned body of a creature on its skeleton, and a whole creature ready to hunt.
//
// buildCreatureModel gives a root object its body: a "Model" child (scaled by the kind's size) that
// holds the skeleton — one scene object per bone, registered with the root's Animator (added if
// missing) — and the SkinnedMeshRenderer of the kind's smooth mesh (creature_body.h); plus the colliders
// the rifle hits: a head sphere on layer 19 and a body box on layer 6, each on its own child. Child
// order under the root: 0 "Model", 1 "HeadCollider", 2 "BodyCollider", then whatever the caller adds.
// spawnCreature makes a complete creature: root with NavMeshAgent, Animator, CreatureAI and the
// ground follower, the model, its ragdoll (creature_ragdoll.h) on the bones, and the floating health
// bar as the last child. Meshes are shared between creatures of one kind, so a herd draws in one
// instanced call. Main thread only.
#pragma once

#include "platform/creature_ai.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace eng {

class Material;
class SkinnedMeshRenderer;
class Transform;

struct CreatureModel {
    GameObject* model = nullptr; // child 0: the skeleton's parent and the skinned renderer's object
    GameObject* headCollider = nullptr;
    GameObject* bodyCollider = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
    std::vector<Transform*> bones; // in the order of the body design
    float height = 0.0f;           // metres from the feet to the top of the head
};

// look: the skin (shared, so re-colouring it re-skins every creature that uses it); null gives a plain
// lit material in the kind's colour.
CreatureModel buildCreatureModel(GameObject& root, const CreatureKind& kind, std::shared_ptr<Material> look);

// A whole creature named after its kind at a world position, optionally under a parent.
CreatureAI* spawnCreature(const CreatureKind& kind, const glm::vec3& position, std::shared_ptr<Material> look,
                          Transform* parent = nullptr);

// Keeps the Animator's ground normal on the ground under the creature (a ray every few tenths of a
// second), so its feet meet slopes.
class CreatureFooting : public Component {
public:
    float interval = 0.25f; // seconds between rays

protected:
    void update() override;

private:
    float m_wait = 0.0f;
};

} // namespace eng
