#include "app/autoplay_hunter.h"

#include "app/autoplay.h"
#include "app/autoplay_internal.h"

#include "combat/player_movement_controller.h"
#include "combat/scope.h"
#include "creatures/creature_behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/game_manager.h"
#include "game/treasure_chest.h"
#include "platform/creature_ai.h"
#include "platform/physics_layers.h"
#include "platform/shooter_kit.h"
#include "platform/touch_controls.h"

#include <algorithm>
#include <cmath>

namespace game::autoplay {
namespace {

constexpr float kTurnGain = 0.5f;          // share of the aim error turned per frame
constexpr float kMaxTurnPerFrame = 6.0f;   // degrees
constexpr float kScopeWithin = 20.0f;      // degrees of aim error within which the scope goes on
constexpr float kChestSightRange = 120.0f; // metres
constexpr float kChestSearchSeconds = 25.0f;

} // namespace

template <class T>
const std::vector<T*>& SceneSearch<T>::active() {
    if (m_made != eng::Object::madeCount()) {
        m_made = eng::Object::madeCount();
        m_found.clear();
        for (T* t : eng::findObjectsOfType<T>(true)) {
            m_found.emplace_back(t);
        }
    }
    m_active.clear();
    for (const eng::Ref<T>& found : m_found) {
        if (T* t = found.get(); t && t->gameObject().activeInHierarchy()) {
            m_active.push_back(t);
        }
    }
    return m_active;
}

// The nearest living creature of the scene's wildlife (no target of the level) within
// kSelfDefenceDistance, or null.
eng::GameObject* Hunter::nearestIntruder(const glm::vec3& eye) {
    eng::GameObject* best = nullptr;
    float bestDistance = kSelfDefenceDistance;
    for (const CreatureBehaviour* creature : m_wildlife.active()) {
        eng::GameObject& root = creature->gameObject();
        const float d = glm::distance(eye, root.transform().position());
        if (!creature->dead() && d < bestDistance) {
            best = &root;
            bestDistance = d;
        }
    }
    return best;
}

bool Hunter::chooseAim(GameManager& m, const glm::vec3& eye, float damage, Aim& aim) {
    std::vector<TargetView> views;
    std::vector<eng::GameObject*> roots;
    int living = 0;
    for (const auto& slot : m.targets()) {
        eng::GameObject* target = slot.get();
        const bool alive = GameManager::isLivingTarget(target);
        living += alive ? 1 : 0;
        views.push_back({target ? target->transform().position() : glm::vec3(0.0f), alive});
        roots.push_back(target);
    }
    // A creature that is no target but comes this close means to bite: it is shot first.
    if (eng::GameObject* biter = nearestIntruder(eye)) {
        aim = {biter, aimPoint(*biter, eng::layers::kCreatureBody), true, false, false};
        return true;
    }
    const int pick = nearestLiving(eye, views);
    const float nearest =
        pick >= 0 ? glm::distance(eye, views[static_cast<std::size_t>(pick)].position) : 1.0e9f;
    // The chest: shot when it is in sight and no target is close; its marker shows where it is, so
    // while it is nearer than any target the bot walks towards it for a while.
    if (nearest > kComfortDistance) {
        for (DestoryChest* chest : m_chests.active()) {
            eng::GameObject& root = chest->gameObject();
            if (std::find(m_chestsDone.begin(), m_chestsDone.end(), root.id()) != m_chestsDone.end()) {
                continue;
            }
            const glm::vec3 at = aimPoint(root, eng::layers::kChest);
            const float d = glm::distance(eye, at);
            const bool seen = d < kChestSightRange && rayMeets(eye, glm::normalize(at - eye), d + 2.0f, root);
            if (!seen && d < nearest) {
                m_chestSearch += eng::Time::deltaTime();
                if (m_chestSearch > kChestSearchSeconds) {
                    m_chestsDone.push_back(root.id()); // out of reach: back to the hunt
                    continue;
                }
            }
            if (seen || d < nearest) {
                aim = {&root, at, false, false, false};
                return true;
            }
        }
    }
    if (pick < 0) {
        return false;
    }
    eng::GameObject* root = roots[static_cast<std::size_t>(pick)];
    const auto* ai = root->getComponent<eng::CreatureAI>();
    aim = {root, aimPoint(*root, eng::layers::kCreatureBody), true, damage >= static_cast<float>(ai->health),
           living == 1};
    return true;
}

HuntFrame Hunter::play(GameManager& m, eng::Input& input, const eng::TouchControls* controls,
                       UiTapper& tapper) {
    eng::GameObject* body = m.player.get();
    eng::GameObject* weaponObject = m.FPS_Weapon.get();
    auto* weapon = weaponObject ? weaponObject->getComponent<eng::FirstPersonWeapon>() : nullptr;
    eng::Camera* view = weapon ? weapon->viewCamera.get() : nullptr;
    if (!body || !body->activeInHierarchy() || !view || eng::Time::deltaTime() <= 0.0f) {
        release(input);
        return HuntFrame::Played;
    }
    const eng::GunStats* gun = weapon->currentGun();
    const glm::vec3 eye = view->transform().position();
    const glm::vec3 forward = view->transform().forward();
    // The ride comes first; the jeep's controls are the move axes, with the touch controls hidden.
    if (ride(m, input, tapper, body, eye, forward)) {
        return HuntFrame::Played;
    }
    // Hidden controls (win, loss, driving) read neutral: nothing to do until they come back.
    if (!controls) {
        release(input);
        return HuntFrame::Played;
    }
    Aim aim;
    if (!gun || !chooseAim(m, eye, gun->damage, aim)) {
        release(input);
        return HuntFrame::Played;
    }
    const float distance = glm::distance(eye, aim.point);
    const glm::vec2 error = aimError(eye, forward, aim.point);
    turn(input, body, error);

    const bool visible = rayMeets(eye, glm::normalize(aim.point - eye), distance + 2.0f, *aim.root);
    setAxis(input, "Vertical", m_vertical,
            aim.creature ? strideFor(distance, visible) : (visible ? 0.0f : 1.0f));

    const auto* scope = view->getComponent<Scope>();
    const bool wantScope = std::abs(error.x) < kScopeWithin;
    // A press and its release go in two frames, or the virtual button would not see the press.
    if (m_scopeDown) {
        input.injectMouseButton(1, false);
        m_scopeDown = false;
    } else if (scope && scope->scoped() != wantScope && m_scopeSettle <= 0) {
        input.injectMouseButton(1, true);
        m_scopeDown = true;
        m_scopeSettle = 10; // frames for the toggle to show before trying again
    }
    --m_scopeSettle;
    bool zoomed = false;
    if (scope && scope->scoped()) {
        const float wanted = std::clamp(glm::degrees(2.0f * std::atan(4.0f / std::max(distance, 1.0f))),
                                        scope->minScopeFOV, scope->maxScopeFOV);
        const float fov = view->fieldOfView();
        if (fov > wanted + 1.0f) {
            input.injectWheel(2.0f);
        } else if (fov < wanted - 3.0f) {
            input.injectWheel(-1.0f);
        }
        zoomed = fov <= wanted + 1.0f;
    }

    if (m_fireDown) {
        input.injectMouseButton(0, false);
        m_fireDown = false;
        // A chest is left alone once a shot really went off at it (the opening takes 1.7 s).
        if (m_chestAimed.valid() && weapon->shotsFired() > m_shotsAtPress) {
            m_chestsDone.push_back(m_chestAimed);
        }
        return HuntFrame::Played;
    }
    // The kill camera measures from the muzzle to where the shot lands, which on a big creature is
    // well short of its middle: the distance that counts is the reticle ray's.
    float hitDistance = distance;
    const bool onTarget = rayMeets(eye, forward, gun->range, *aim.root, &hitDistance);
    if (!mayFire(onTarget, aim.lethal, aim.last, hitDistance) || weapon->reloading()) {
        return HuntFrame::Played;
    }
    if (m_stopAt == "scope") {
        return zoomed ? HuntFrame::ScopeScreenshot : HuntFrame::Played;
    }
    input.injectMouseButton(0, true);
    m_fireDown = true;
    m_shotsAtPress = weapon->shotsFired();
    m_chestAimed = aim.creature ? eng::ObjectId{} : aim.root->id();
    return HuntFrame::Played;
}

// The safari's jeep ride comes first; true while it has the controls.
bool Hunter::ride(GameManager& m, eng::Input& input, UiTapper& tapper, eng::GameObject* body,
                  const glm::vec3& eye, const glm::vec3& forward) {
    RideControls controls;
    if (!m_ride.step(m, eye, forward, controls)) {
        setAxis(input, "Horizontal", m_horizontal, 0.0f);
        return false;
    }
    turn(input, body, controls.turn);
    setAxis(input, "Vertical", m_vertical, controls.vertical);
    setAxis(input, "Horizontal", m_horizontal, controls.horizontal);
    if (controls.tap) {
        tapper.tap(controls.tap);
    }
    return true;
}

void Hunter::turn(eng::Input& input, eng::GameObject* body, const glm::vec2& error) {
    // Degrees the look turns per unit of axis, as the rig computes it.
    float degreesPerUnit = 100.0f * PlayerMovementController::kLookReferenceFrame;
    if (const auto* look = body->getComponent<PlayerMovementController>()) {
        degreesPerUnit = look->degreesPerLookUnit();
    }
    if (degreesPerUnit <= 0.0f) {
        return;
    }
    const glm::vec2 step = glm::clamp(error * kTurnGain, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    setAxis(input, "Mouse X", m_lookX, step.x / degreesPerUnit);
    setAxis(input, "Mouse Y", m_lookY, step.y / degreesPerUnit);
}

void Hunter::release(eng::Input& input) {
    setAxis(input, "Vertical", m_vertical, 0.0f);
    setAxis(input, "Horizontal", m_horizontal, 0.0f);
    setAxis(input, "Mouse X", m_lookX, 0.0f);
    setAxis(input, "Mouse Y", m_lookY, 0.0f);
    if (m_fireDown) {
        input.injectMouseButton(0, false);
        m_fireDown = false;
    }
    if (m_scopeDown) {
        input.injectMouseButton(1, false);
        m_scopeDown = false;
    }
}

void Hunter::forget() {
    m_chestSearch = 0.0f;
    m_chestsDone.clear();
    m_ride.reset();
}

} // namespace game::autoplay
