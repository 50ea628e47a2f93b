// Physics types shared by queries and contact hooks: layer masks, ray-cast hits and collisions.
//
// Layers are the game objects' layers 0–31; a layer mask has bit n set for layer n. Layer 2 is the
// layer that default ray casts skip (the game puts dead creatures there).
#pragma once

#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace eng {

class GameObject;
class Transform;

constexpr int kIgnoreRaycastLayer = 2;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr std::uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

// The mask of one layer, for building masks: layerBit(19) | layerBit(6).
constexpr std::uint32_t layerBit(int layer) {
    return 1u << static_cast<unsigned>(layer);
}

// Whether a query reports trigger colliders.
enum class TriggerInteraction { Ignore, Collide };

// The result of a ray cast or sweep. The raw pointers stay valid until the collider's object is removed
// (end of the frame in which it is destroyed); keep colliderRef to hold on to the hit for longer.
struct RaycastHit {
    glm::vec3 point{0.0f};  // world point of the hit; for sweeps, the contact point on the collider
    glm::vec3 normal{0.0f}; // world surface normal at the hit, facing the query
    float distance = 0.0f;  // metres along the direction from the origin (sweeps: how far the shape moved)
    Collider* collider = nullptr;
    Ref<Collider> colliderRef;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's attachedRigidbody, or null
};

// What onCollisionEnter receives: the collider that was hit and how. Pointers are valid during the call.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Ref<Collider> colliderRef;        // the same, as a handle to keep
    GameObject* gameObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;   // the other collider's attachedRigidbody, or null
    Collider* thisCollider = nullptr; // the receiving object's collider in this contact
    glm::vec3 point{0.0f};            // world contact point (the deepest one of the first touch)
    glm::vec3 normal{0.0f};           // unit normal pointing from the other collider towards this object
    glm::vec3 relativeVelocity{0.0f}; // other's velocity minus this object's, just before the touch (m/s)
};

} // namespace eng
