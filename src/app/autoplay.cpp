#include "app/autoplay.h"

#include "app/autoplay_drone.h"
#include "app/autoplay_menus.h"
#include "app/autoplay_ui.h"

#include "combat/bullet.h"
#include "combat/bullet_time_controller.h"
#include "combat/player_movement_controller.h"
#include "combat/scope.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/drone_tutorial.h"
#include "game/game_manager.h"
#include "game/treasure_chest.h"
#include "platform/camera_rig.h"
#include "platform/creature_ai.h"
#include "platform/physics_layers.h"
#include "platform/shooter_kit.h"
#include "platform/touch_controls.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace game {

namespace autoplay {

int nearestLiving(const glm::vec3& from, const std::vector<TargetView>& targets) {
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
        const TargetView& t = targets[static_cast<std::size_t>(i)];
        const float d = glm::distance(from, t.position);
        if (t.alive && (best < 0 || d < bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

float strideFor(float distance, bool visible) {
    if (distance < kComfortDistance) {
        return -1.0f;
    }
    return visible ? 0.0f : 1.0f;
}

bool mayFire(bool reticleOnTarget, bool lethal, bool lastTarget, float distance) {
    const bool killShotTooNear = lethal && lastTarget && distance <= kKeepAwayDistance;
    return reticleOnTarget && (!killShotTooNear || distance < kSelfDefenceDistance);
}

glm::vec2 aimError(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& point) {
    const glm::vec3 to = point - eye;
    const float yawTo = glm::degrees(std::atan2(to.x, to.z));
    const float yawNow = glm::degrees(std::atan2(forward.x, forward.z));
    const float pitchTo = glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z))));
    const float pitchNow = glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
    float yaw = std::fmod(yawTo - yawNow + 540.0f, 360.0f) - 180.0f;
    return {yaw, pitchTo - pitchNow};
}

} // namespace autoplay

namespace {

using namespace autoplay;

constexpr float kTurnGain = 0.5f;        // share of the aim error turned per frame
constexpr float kMaxTurnPerFrame = 6.0f; // degrees
constexpr float kScopeWithin = 20.0f;    // degrees of aim error within which the scope goes on
constexpr int kKillCameraFramesBeforeStop = 20;
constexpr float kChestSightRange = 120.0f; // metres
constexpr float kChestSearchSeconds = 25.0f;

bool active(const eng::Ref<eng::GameObject>& object) {
    return object && object->activeInHierarchy();
}

// The first collider on `layer` under root (the body of a creature, say), or null.
const eng::Collider* colliderOnLayer(eng::GameObject& root, int layer) {
    for (const eng::Collider* c : root.getComponentsInChildren<eng::Collider>()) {
        if (c->gameObject().layer() == layer) {
            return c;
        }
    }
    return nullptr;
}

// Where to aim at root: the middle of its collider on `layer`, else a metre above its feet.
glm::vec3 aimPoint(eng::GameObject& root, int layer) {
    if (const eng::Collider* c = colliderOnLayer(root, layer)) {
        return c->transform().transformPoint(c->center());
    }
    return root.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

// Whether the first thing a ray from eye along dir meets belongs to root's hierarchy; if so, how far
// away it met it (metres) goes to `at`.
bool rayMeets(const glm::vec3& eye, const glm::vec3& dir, float range, eng::GameObject& root,
              float* at = nullptr) {
    eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
    eng::RaycastHit hit;
    if (!physics || !physics->raycast(eye, dir, range, hit) || !hit.gameObject ||
        hit.gameObject->transform().root() != &root.transform()) {
        return false;
    }
    if (at) {
        *at = hit.distance;
    }
    return true;
}

class AutoplayBot final : public eng::EngineSystem {
public:
    explicit AutoplayBot(AutoplayOptions options)
        : m_options(std::move(options)), m_menus(m_options.acceptOffers), m_pilot(m_options.stopAt) {}

    void afterLateUpdate() override {
        eng::Input* input = eng::Input::current();
        if (!input || m_quit) {
            return;
        }
        GameManager* m = GameManager::instance.get();
        if (!m) {
            m_menus.step(m_tapper); // before the mission: consent, splash, main menu
            return;
        }
        if (watchKillCamera(*input)) {
            return;
        }
        if (handlePanels(*m, *input)) {
            release(*input);
            return;
        }
        play(*m, *input);
    }

    void sceneUnloading(eng::Scene&) override {
        if (eng::Input* input = eng::Input::current()) {
            release(*input);
        }
        m_chestSearch = 0.0f;
        m_chestsDone.clear();
    }

private:
    struct Aim {
        eng::GameObject* root = nullptr;
        glm::vec3 point{0.0f};
        bool creature = false;
        bool lethal = false;
        bool last = false;
    };

    void quit(eng::Input& input, const char* why) {
        eng::log::info(eng::cat("autoplay: ", why, "; ending the run"));
        release(input);
        input.injectQuit();
        m_quit = true;
    }

    // The kill camera hides the HUD; the bot waits it out (or stops there for a screenshot).
    bool watchKillCamera(eng::Input& input) {
        const auto* camera = eng::findObjectOfType<BulletTimeController>(true);
        const eng::CameraBrain* brain = camera ? camera->cameraBrain.get() : nullptr;
        if (!brain || !brain->gameObject().activeInHierarchy()) {
            m_killCameraFrames = 0;
            return false;
        }
        release(input);
        if (m_options.stopAt == "kill_camera" && camera->activeBullet && !camera->isLastCameraActive &&
            ++m_killCameraFrames >= kKillCameraFramesBeforeStop) {
            quit(input, "the kill camera rides with the bullet");
        }
        return true;
    }

    Tap tap(eng::GameObject* control) { return m_tapper.tap(control); }

    // Returns true while a panel has the bot's attention.
    bool handlePanels(GameManager& m, eng::Input& input) {
        if (m_leaving == m.id()) {
            return true; // Next was pressed; the level reloads shortly
        }
        const char* offer = m_options.acceptOffers ? "AcceptBtn" : "DeclineBtn";
        if (active(m.RevivePanel)) {
            tap(childNamed(m.RevivePanel.get(), offer));
            return true;
        }
        if (active(m.DoubleCoinPanel)) {
            tap(childNamed(m.DoubleCoinPanel.get(), offer));
            return true;
        }
        if (active(m.WinPanel)) {
            if (tap(childNamed(m.WinPanel.get(), "NextBtn")) == Tap::Clicked) {
                m_leaving = m.id();
                if (++m_levelsWon >= m_options.levels) {
                    quit(input, "level won and Next pressed");
                }
            }
            return true;
        }
        if (active(m.LosePanel)) {
            quit(input, "mission lost");
            return true;
        }
        if (active(m.WinText)) {
            tap(childNamed(m.WinText.get(), "ClaimBtn"));
            return true; // the win is in; the offers follow
        }
        if (active(m.ObjectivePanel)) {
            tap(m.ObjectiveContinueBtn.get());
            return true;
        }
        // The drone tutorial stands in for the controls until the first drone win; the bot skips it.
        if (auto* tutorial = eng::findObjectOfType<DroneTutorial>()) {
            tap(findActive(&tutorial->gameObject(), "CloseTutorial"));
            return true;
        }
        return false;
    }

    bool chooseAim(GameManager& m, const glm::vec3& eye, float damage, Aim& aim) {
        std::vector<TargetView> views;
        std::vector<eng::GameObject*> roots;
        int living = 0;
        for (const auto& slot : m.targets()) {
            eng::GameObject* target = slot.get();
            const auto* ai = target ? target->getComponent<eng::CreatureAI>() : nullptr;
            const bool alive = ai && ai->health > 0 && target->activeInHierarchy();
            living += alive ? 1 : 0;
            views.push_back({target ? target->transform().position() : glm::vec3(0.0f), alive});
            roots.push_back(target);
        }
        const int pick = nearestLiving(eye, views);
        const float nearest =
            pick >= 0 ? glm::distance(eye, views[static_cast<std::size_t>(pick)].position) : 1.0e9f;
        // The chest: shot when it is in sight and no target is close; its marker shows where it is, so
        // while it is nearer than any target the bot walks towards it for a while.
        if (nearest > kComfortDistance) {
            for (DestoryChest* chest : eng::findObjectsOfType<DestoryChest>()) {
                eng::GameObject& root = chest->gameObject();
                if (std::find(m_chestsDone.begin(), m_chestsDone.end(), root.id()) != m_chestsDone.end()) {
                    continue;
                }
                const glm::vec3 at = aimPoint(root, eng::layers::kChest);
                const float d = glm::distance(eye, at);
                const bool seen =
                    d < kChestSightRange && rayMeets(eye, glm::normalize(at - eye), d + 2.0f, root);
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
        aim = {root, aimPoint(*root, eng::layers::kCreatureBody), true,
               damage >= static_cast<float>(ai->health), living == 1};
        return true;
    }

    void play(GameManager& m, eng::Input& input) {
        // A player who flies is the drone: the pilot steers it; on foot the hunter below plays.
        if (const ModeInfo* info = modeInfo(m.Selected_Mode); info && info->flies) {
            const PilotFrame frame = m_pilot.fly(m, input);
            if (frame == PilotFrame::Screenshot) {
                quit(input, eng::cat("the drone's ", m_options.stopAt, " shot is in view").c_str());
            }
            if (frame != PilotFrame::NoDrone) {
                return;
            }
        }
        eng::GameObject* body = m.player.get();
        eng::GameObject* weaponObject = m.FPS_Weapon.get();
        // Hidden controls (win, loss, driving) read neutral: nothing to do until they come back.
        auto* controls = eng::findObjectOfType<eng::TouchControls>();
        auto* weapon = weaponObject ? weaponObject->getComponent<eng::FirstPersonWeapon>() : nullptr;
        eng::Camera* view = weapon ? weapon->viewCamera.get() : nullptr;
        if (!body || !body->activeInHierarchy() || !controls || !view || eng::Time::deltaTime() <= 0.0f) {
            release(input);
            return;
        }
        const eng::GunStats* gun = weapon->currentGun();
        const glm::vec3 eye = view->transform().position();
        const glm::vec3 forward = view->transform().forward();
        Aim aim;
        if (!gun || !chooseAim(m, eye, gun->damage, aim)) {
            release(input);
            return;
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
            return;
        }
        // The kill camera measures from the muzzle to where the shot lands, which on a big creature is
        // well short of its middle: the distance that counts is the reticle ray's.
        float hitDistance = distance;
        const bool onTarget = rayMeets(eye, forward, gun->range, *aim.root, &hitDistance);
        if (!mayFire(onTarget, aim.lethal, aim.last, hitDistance) || weapon->reloading()) {
            return;
        }
        if (m_options.stopAt == "scope") {
            if (zoomed) {
                quit(input, "the target sits in the zoomed scope's crosshair");
            }
            return;
        }
        input.injectMouseButton(0, true);
        m_fireDown = true;
        m_shotsAtPress = weapon->shotsFired();
        m_chestAimed = aim.creature ? eng::ObjectId{} : aim.root->id();
    }

    void turn(eng::Input& input, eng::GameObject* body, const glm::vec2& error) {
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

    void setAxis(eng::Input& input, const char* name, float& last, float value) {
        if (value != last) {
            input.injectAxis(name, value);
            last = value;
        }
    }

    void release(eng::Input& input) {
        m_pilot.release(input);
        setAxis(input, "Vertical", m_vertical, 0.0f);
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

    AutoplayOptions m_options;
    float m_vertical = 0.0f;
    float m_lookX = 0.0f;
    float m_lookY = 0.0f;
    bool m_fireDown = false;
    bool m_scopeDown = false;
    int m_scopeSettle = 0;
    UiTapper m_tapper;
    MenuWalker m_menus;
    DronePilot m_pilot;
    bool m_quit = false;
    int m_levelsWon = 0;
    eng::ObjectId m_leaving; // the manager of the level left through Next
    int m_killCameraFrames = 0;
    std::vector<eng::ObjectId> m_chestsDone; // shot or given up
    eng::ObjectId m_chestAimed;              // the chest the held fire button aims at, if any
    int m_shotsAtPress = 0;
    float m_chestSearch = 0.0f; // seconds spent walking towards an unseen chest
};

} // namespace

void installAutoplay(eng::Engine& engine, AutoplayOptions options) {
    engine.addSystem(std::make_unique<AutoplayBot>(std::move(options)));
}

AutoplayOptions autoplayOptionsFromEnvironment() {
    AutoplayOptions options;
    if (const char* accept = std::getenv("ZK_AUTOPLAY_ACCEPT")) {
        options.acceptOffers = std::string_view(accept) == "1";
    }
    if (const char* levels = std::getenv("ZK_AUTOPLAY_LEVELS")) {
        const int n = std::atoi(levels);
        if (n >= 1) {
            options.levels = n;
        } else {
            eng::log::error(
                eng::cat("ZK_AUTOPLAY_LEVELS: \"", levels, "\" is not a positive number; playing 1"));
        }
    }
    if (const char* stop = std::getenv("ZK_AUTOPLAY_STOP")) {
        options.stopAt = stop;
        if (options.stopAt != "scope" && options.stopAt != "kill_camera" && options.stopAt != "crosshair" &&
            options.stopAt != "drone") {
            eng::log::error(eng::cat("ZK_AUTOPLAY_STOP: \"", stop,
                                     "\" is not scope, kill_camera, crosshair or drone; ignored"));
            options.stopAt.clear();
        }
    }
    return options;
}

} // namespace game
