// The first-person sniper rifle: a procedural low-poly model (stock, receiver, barrel with a muzzle
// brake, scope with its mounts, magazine, bolt handle, trigger guard) merged into one mesh with vertex
// colours, so it costs one draw call. The rifle points along +Z from a pivot at the grip; it is about
// 1.2 m long. Pure CPU work for the mesh; buildRifleModel makes the object (main thread).
#pragma once

#include <glm/glm.hpp>

#include <memory>

namespace eng {
class GameObject;
class Mesh;
class Transform;
} // namespace eng

namespace game {

struct RifleLook {
    glm::vec4 stock{0.35f, 0.22f, 0.12f, 1.0f}; // wood
    glm::vec4 metal{0.12f, 0.12f, 0.13f, 1.0f};
    glm::vec4 scope{0.05f, 0.05f, 0.06f, 1.0f};
    glm::vec4 lens{0.25f, 0.45f, 0.6f, 1.0f};
};

// The merged mesh of the rifle.
std::shared_ptr<eng::Mesh> makeRifleMesh(const RifleLook& look = {});

// An object "RifleModel" under parent (at its local origin) with a MeshRenderer drawing the rifle with
// a shared lit material. It casts no shadow (a first-person model would shade the view).
eng::GameObject* buildRifleModel(eng::Transform* parent, const RifleLook& look = {});

} // namespace game
