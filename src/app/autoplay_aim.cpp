/*
 * Works out the bot's aiming and walking decisions from plain numbers, and tests them against the
 * scene's colliders. A target's aim point becomes a yaw and pitch error, which a caller scales and
 * sends on as look axes through setAxis. Nothing here keeps state between frames: the last axis
 * values belong to the caller.
 */
#include "app/autoplay.h"
#include "app/autoplay_internal.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace game::autoplay {

int nearestLiving(const glm::vec3& from, const std::vector<TargetView>& targets) {
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
        const TargetView& t = targets[static_cast<std::size_t>(i)];
        const float d = glm::distance(from, t.position);
        // The strict comparison keeps the lower index when two living targets are equally near.
        if (t.alive && (best < 0 || d < bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

float strideFor(float distance, bool visible) {
    // Distance is tested before sight, so a hidden target at 30 m still makes the bot back away.
    if (distance < kComfortDistance) {
        return -1.0f;
    }
    return visible ? 0.0f : 1.0f;
}

bool mayFire(bool reticleOnTarget, bool lethal, bool lastTarget, float distance) {
    // A lethal last shot is held from 12 m up to and including 28 m; at 10 m self-defence lets it
    // go.
    const bool killShotTooNear = lethal && lastTarget && distance <= kKeepAwayDistance;
    return reticleOnTarget && (!killShotTooNear || distance < kSelfDefenceDistance);
}

glm::vec2 aimError(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& point) {
    const glm::vec3 to = point - eye;
    const float yawTo = glm::degrees(std::atan2(to.x, to.z));
    const float yawNow = glm::degrees(std::atan2(forward.x, forward.z));
    const float pitchTo = glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z))));
    // Rounding can push a unit vector's y just past 1, where asin would give NaN.
    const float pitchNow = glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
    // Adding 540 keeps fmod's argument positive, so the turn takes the short way round: from 170
    // to -170 degrees, -340 + 540 = 200, less 180 is 20 to the right.
    float yaw = std::fmod(yawTo - yawNow + 540.0f, 360.0f) - 180.0f;
    return {yaw, pitchTo - pitchNow};
}

namespace {

// The first collider on `layer` under root (the body of a creature, say), or null.
const eng::Collider* colliderOnLayer(eng::GameObject& root, int layer) {
    for (const eng::Collider* c : root.getComponentsInChildren<eng::Collider>()) {
        if (c->gameObject().layer() == layer) {
            return c;
        }
    }
    return nullptr;
}

} // namespace

glm::vec3 aimPoint(eng::GameObject& root, int layer) {
    if (const eng::Collider* c = colliderOnLayer(root, layer)) {
        return c->transform().transformPoint(c->center());
    }
    return root.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

bool rayMeets(const glm::vec3& eye, const glm::vec3& dir, float range, eng::GameObject& root, float* at) {
    eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
    eng::RaycastHit hit;
    // Only the first hit counts, so an obstacle in front of the target makes this false.
    if (!physics || !physics->raycast(eye, dir, range, hit) || !hit.gameObject) {
        return false;
    }
    // Targets stand at the scene's root; the wildlife stands under a root of its own.
    eng::Transform& met = hit.gameObject->transform();
    if (met.root() != &root.transform() && !met.isChildOf(root.transform())) {
        return false;
    }
    if (at) {
        *at = hit.distance;
    }
    return true;
}

// Injects only on a change, so `last` must start at the value the axis really has and be kept for
// that axis alone.
void setAxis(eng::Input& input, const char* name, float& last, float value) {
    if (value != last) {
        input.injectAxis(name, value);
        last = value;
    }
}

} // namespace game::autoplay
