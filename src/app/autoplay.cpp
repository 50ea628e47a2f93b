#include "app/autoplay.h"

#include "app/autoplay_drone.h"
#include "app/autoplay_internal.h"
#include "app/autoplay_jeep.h"
#include "app/autoplay_menus.h"
#include "app/autoplay_ui.h"
#include "app/campaign.h"
#include "app/mission_ledger.h"

#include "combat/bullet.h"
#include "combat/bullet_time_controller.h"
#include "combat/player_movement_controller.h"
#include "combat/scope.h"
#include "creatures/creature_behaviour.h"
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
#include "platform/drone_flight.h"
#include "platform/physics_layers.h"
#include "platform/shooter_kit.h"
#include "platform/touch_controls.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace game {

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

// What findObjectsOfType<T>() would give, without walking the scene in every frame: the scene is
// searched again only when objects were made since the last search, and in between the components
// found are kept while they live and their objects are active.
template <class T>
class SceneSearch {
public:
    const std::vector<T*>& active() {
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

private:
    std::uint64_t m_made = ~std::uint64_t{0};
    std::vector<eng::Ref<T>> m_found;
    std::vector<T*> m_active;
};

class AutoplayBot final : public eng::EngineSystem {
public:
    explicit AutoplayBot(AutoplayOptions options)
        : m_options(std::move(options)), m_campaign(m_options.campaign.get()),
          m_menus(m_options.acceptOffers, m_campaign), m_pilot(m_options.stopAt) {}

    void afterLateUpdate() override {
        eng::Input* input = eng::Input::current();
        if (!input || m_quit) {
            return;
        }
        if (m_campaign && stalled(*input)) {
            return;
        }
        if (m_tapper.waitOutAd()) {
            release(*input);
            return;
        }
        GameManager* m = GameManager::instance.get();
        if (!m) {
            m_menus.step(m_tapper); // before the mission: consent, splash, main menu
            return;
        }
        if (m_ledger.watch(*m)) {
            m_after.reset();
        }
        if (watchKillCamera(*m, *input)) {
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
        m_ride.reset();
        m_ledger.forget();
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
        if (m_options.endless) {
            release(input);
            return;
        }
        eng::log::info(eng::cat("autoplay: ", why, "; ending the run"));
        release(input);
        input.injectQuit();
        m_quit = true;
    }

    // The mission's parts the bot looks at in every frame, found once per mission (each is built with the
    // scene): looking through every object for them in each frame took a quarter of a headless run.
    struct MissionParts {
        eng::ObjectId manager;
        eng::Ref<BulletTimeController> killCamera;
        eng::Ref<DroneTutorial> tutorial;
        eng::Ref<eng::TouchControls> controls;
        eng::Ref<eng::DroneFollowCamera> followCamera;
    };
    const MissionParts& partsOf(const GameManager& m) {
        if (m_parts.manager != m.id()) {
            m_parts = {m.id(), eng::findObjectOfType<BulletTimeController>(true),
                       eng::findObjectOfType<DroneTutorial>(true),
                       eng::findObjectOfType<eng::TouchControls>(true),
                       eng::findObjectOfType<eng::DroneFollowCamera>(true)};
        }
        return m_parts;
    }
    // The part while its object is active in the scene, else null.
    template <class T>
    static T* whileActive(const eng::Ref<T>& part) {
        T* t = part.get();
        return t && t->gameObject().activeInHierarchy() ? t : nullptr;
    }

    // The kill camera hides the HUD; the bot waits it out (or stops there for a screenshot).
    bool watchKillCamera(const GameManager& m, eng::Input& input) {
        const BulletTimeController* camera = partsOf(m).killCamera.get();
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

    // A campaign in which no level ended for kCampaignStallSeconds is over: the run ends.
    bool stalled(eng::Input& input) {
        const float now = eng::Time::realtimeSinceStartup();
        if (now - m_lastLevelEnd < kCampaignStallSeconds) {
            return false;
        }
        const GameManager* m = GameManager::instance.get();
        m_campaign->stalled(eng::cat("no level ended for ", kCampaignStallSeconds, " s, in the scene ",
                                     eng::Engine::current().world().activeScene().name(),
                                     m ? eng::cat(" at level ", m->startLevelIndex() + 1) : std::string()));
        quit(input, "the campaign stalled");
        return true;
    }

    // The win or lose panel is up: in a campaign it says what follows (decided once per mission).
    void leaveLevel(GameManager& m, eng::Input& input, bool won) {
        if (!m_campaign) {
            // A win counts once, when its panel first shows: the level also goes on by itself.
            if (!won) {
                quit(input, "mission lost");
            } else if (!m_after && ++m_levelsWon >= m_options.levels) {
                quit(input, "level won");
            } else if (tap(childNamed(m.WinPanel.get(), "NextBtn")) == Tap::Clicked) {
                m_leaving = m.id();
            }
            m_after = AfterLevel::NextLevel;
            return;
        }
        if (!m_after) {
            m_after =
                m_campaign->levelEnded(m_ledger.result(m, won, m_ride.drove()), MissionLedger::levelsOf(m));
            m_lastLevelEnd = eng::Time::realtimeSinceStartup();
        }
        const char* control = "MainMenuBtn";
        switch (*m_after) {
            case AfterLevel::End:
                quit(input, m_campaign->allWon() ? "the campaign is won" : "the campaign is over");
                return;
            case AfterLevel::NextLevel:
                control = "NextBtn";
                break;
            case AfterLevel::Retry:
                control = "RestartBtn";
                break;
            case AfterLevel::NextMode:
                break;
        }
        if (tap(childNamed(won ? m.WinPanel.get() : m.LosePanel.get(), control)) == Tap::Clicked) {
            m_leaving = m.id();
        }
    }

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
        if (active(m.WinPanel) || active(m.LosePanel)) {
            leaveLevel(m, input, active(m.WinPanel));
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
        if (auto* tutorial = whileActive(partsOf(m).tutorial)) {
            tap(findActive(&tutorial->gameObject(), "CloseTutorial"));
            return true;
        }
        // A won level goes on to the next by itself a few seconds later, which an ad on screen can leave
        // no time to refuse: a mission of a mode the campaign is done with is left through the pause menu.
        if (m_campaign && m_campaign->mode() && m.Selected_Mode != *m_campaign->mode()) {
            if (!active(m.PausePanel)) {
                tap(eng::GameObject::find("PauseBtn"));
            } else if (tap(childNamed(m.PausePanel.get(), "MainMenuBtn")) == Tap::Clicked) {
                m_leaving = m.id();
            }
            return true;
        }
        return false;
    }

    // The nearest living creature of the scene's wildlife (no target of the level) within
    // kSelfDefenceDistance, or null.
    eng::GameObject* nearestIntruder(const glm::vec3& eye) {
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

    bool chooseAim(GameManager& m, const glm::vec3& eye, float damage, Aim& aim) {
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
            const MissionParts& parts = partsOf(m);
            const PilotFrame frame =
                m_pilot.fly(m, input, {whileActive(parts.controls), whileActive(parts.followCamera)});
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
        auto* controls = whileActive(partsOf(m).controls);
        auto* weapon = weaponObject ? weaponObject->getComponent<eng::FirstPersonWeapon>() : nullptr;
        eng::Camera* view = weapon ? weapon->viewCamera.get() : nullptr;
        if (!body || !body->activeInHierarchy() || !view || eng::Time::deltaTime() <= 0.0f) {
            release(input);
            return;
        }
        const eng::GunStats* gun = weapon->currentGun();
        const glm::vec3 eye = view->transform().position();
        const glm::vec3 forward = view->transform().forward();
        // The ride comes first; the jeep's controls are the move axes, with the touch controls hidden.
        if (ride(m, input, body, eye, forward)) {
            return;
        }
        if (!controls) {
            release(input);
            return;
        }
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

    // The safari's jeep ride comes first; true while it has the controls.
    bool ride(GameManager& m, eng::Input& input, eng::GameObject* body, const glm::vec3& eye,
              const glm::vec3& forward) {
        RideControls controls;
        if (!m_ride.step(m, eye, forward, controls)) {
            setAxis(input, "Horizontal", m_horizontal, 0.0f);
            return false;
        }
        turn(input, body, controls.turn);
        setAxis(input, "Vertical", m_vertical, controls.vertical);
        setAxis(input, "Horizontal", m_horizontal, controls.horizontal);
        if (controls.tap) {
            tap(controls.tap);
        }
        return true;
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

    AutoplayOptions m_options;
    Campaign* m_campaign; // null outside a campaign; owned by m_options
    float m_vertical = 0.0f;
    float m_horizontal = 0.0f;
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
    MissionParts m_parts;
    SceneSearch<CreatureBehaviour> m_wildlife;
    SceneSearch<DestoryChest> m_chests;
    int m_killCameraFrames = 0;
    std::vector<eng::ObjectId> m_chestsDone; // shot or given up
    eng::ObjectId m_chestAimed;              // the chest the held fire button aims at, if any
    int m_shotsAtPress = 0;
    float m_chestSearch = 0.0f; // seconds spent walking towards an unseen chest
    JeepRide m_ride;
    MissionLedger m_ledger;            // the mission being played, for the campaign's record of it
    std::optional<AfterLevel> m_after; // what follows the mission's end, once it is decided
    float m_lastLevelEnd = 0.0f;       // real seconds
};

} // namespace

void installAutoplay(eng::Engine& engine, AutoplayOptions options) {
    engine.addSystem(std::make_unique<AutoplayBot>(std::move(options)));
}

AutoplayOptions autoplayOptionsFromEnvironment(bool campaign) {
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
    if (campaign) {
        options.campaign = std::make_shared<Campaign>(std::getenv("ZK_AUTOPLAY_LEVELS") ? options.levels : 0);
    }
    return options;
}

} // namespace game
