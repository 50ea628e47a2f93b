// PhysicsWorld: the engine system that simulates rigid bodies, answers ray casts, sweeps and overlaps,
// and delivers trigger and collision hooks. Install it once per engine:
//
//     engine.addSystem(std::make_unique<eng::PhysicsWorld>());
//
// At every fixed step (after the components' fixedUpdate) it pushes transforms that game code moved into
// the simulation, steps it by exactly the fixed dt (gravity (0, -9.81, 0)), writes the dynamic bodies'
// poses back to their transforms, then calls the contact hooks:
//   onTriggerEnter(other)      once when a trigger and another collider start overlapping, on the
//                              components of both objects; at least one side must have a Rigidbody
//                              (kinematic counts). Leaving and coming back fires again.
//   onCollisionEnter(collision) once when two non-trigger colliders start touching, on both objects;
//                              at least one of them must be on a dynamic body.
// Hooks go to every component of the collider's object that is not being destroyed (disabled components
// included). Events are collected first and delivered afterwards, so a hook may destroy objects freely.
//
// Queries see the world as of the first query of the frame (moves made by code before it are picked up
// then; call syncTransforms() to pick up later ones). A query that starts inside a collider does not
// report that collider. Main thread only; queries must not be made from inside another query.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/geometry.h"
#include "engine/physics/physics_types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

struct PhysicsWorldImpl;

class PhysicsWorld final : public EngineSystem {
public:
    // Colliders and rigidbodies already enabled in the engine's scenes join at once.
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The installed world, or null when none is alive.
    static PhysicsWorld* current();

    // Queries never reach further than this (metres); larger distances are clamped.
    static constexpr float kMaxQueryDistance = 100000.0f;

    // A box moved through the world by boxCast: where it starts (its centre), its half size and
    // orientation, the way it goes (need not be normalised; zero finds nothing) and how far, and what it
    // may touch.
    struct BoxSweep {
        glm::vec3 center{0.0f};
        glm::vec3 halfExtents{0.5f};
        glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        float maxDistance = kMaxQueryDistance;
        std::uint32_t layerMask = kDefaultRaycastLayers;
        TriggerInteraction triggers = TriggerInteraction::Ignore;
    };

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    // The layer-collision matrix (symmetric, all pairs on by default). Layers in [0, 31]. Pairs that are
    // off neither collide nor report triggers; queries use their own masks instead.
    void setLayersCollide(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // Pushes every transform moved by code into the world now (normally done lazily, see above).
    void syncTransforms();

    // ---- ray casts. direction need not be normalised (a zero direction finds nothing).
    // Closest hit along the ray within maxDistance, on the layers of layerMask.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 TriggerInteraction triggers = TriggerInteraction::Ignore);
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kMaxQueryDistance,
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 TriggerInteraction triggers = TriggerInteraction::Ignore);
    // Every collider the ray crosses (its first hit on each), nearest first. Replaces the contents of
    // hits and returns their number.
    int raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   std::vector<RaycastHit>& hits, std::uint32_t layerMask = kDefaultRaycastLayers,
                   TriggerInteraction triggers = TriggerInteraction::Ignore);

    // ---- sweeps: the first collider that a shape moving from its start along direction would touch.
    // Colliders that already overlap the shape at its start are not reported (use the overlaps).
    bool boxCast(const BoxSweep& sweep, RaycastHit& hit);
    bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    RaycastHit& hit, std::uint32_t layerMask = kDefaultRaycastLayers,
                    TriggerInteraction triggers = TriggerInteraction::Ignore);

    // ---- overlaps: the colliders that intersect a box or sphere, each once, in no particular order.
    // The fill variants replace the contents of out and return the count; pointers are valid as long
    // as RaycastHit's are.
    int overlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                   std::vector<Collider*>& out, std::uint32_t layerMask = kAllLayers,
                   TriggerInteraction triggers = TriggerInteraction::Ignore);
    std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                      std::uint32_t layerMask = kAllLayers,
                                      TriggerInteraction triggers = TriggerInteraction::Ignore);
    bool checkBox(const glm::vec3& center, const glm::vec3& halfExtents,
                  const glm::quat& orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                  std::uint32_t layerMask = kDefaultRaycastLayers,
                  TriggerInteraction triggers = TriggerInteraction::Ignore);
    int overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                      std::uint32_t layerMask = kAllLayers,
                      TriggerInteraction triggers = TriggerInteraction::Ignore);
    bool checkSphere(const glm::vec3& center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers,
                     TriggerInteraction triggers = TriggerInteraction::Ignore);

    // World-space triangles of every enabled, non-trigger static collider (no Rigidbody, or a kinematic
    // one) on the layers of layerMask, appended to out: boxes as 12 triangles, spheres and capsules as
    // coarse meshes, mesh and heightfield colliders as their triangles. Every triangle faces outwards
    // (cross(v1 - v0, v2 - v0) points out of the front, so floors face up). Transforms moved by code are
    // synced first.
    void collectStaticGeometry(std::uint32_t layerMask, TriangleSoup& out) const;

    // Number of collision objects in the simulation (one per body or static collider), for tests.
    std::size_t objectCount() const;

    // EngineSystem
    void frameBegin() override;
    void fixedStep(double dt) override;

private:
    std::unique_ptr<PhysicsWorldImpl> m_impl;
};

} // namespace eng
