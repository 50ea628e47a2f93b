#include "app/autoplay.h"

#include "app/autoplay_drone.h"
#include "app/autoplay_hunter.h"
#include "app/autoplay_menus.h"
#include "app/autoplay_ui.h"
#include "app/campaign.h"
#include "app/mission_ledger.h"

#include "combat/bullet.h"
#include "combat/bullet_time_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "game/drone_tutorial.h"
#include "game/game_manager.h"
#include "platform/camera_rig.h"
#include "platform/drone_flight.h"
#include "platform/touch_controls.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace game {

namespace {

using namespace autoplay;

constexpr int kKillCameraFramesBeforeStop = 20;

bool active(const eng::Ref<eng::GameObject>& object) {
    return object && object->activeInHierarchy();
}

class AutoplayBot final : public eng::EngineSystem {
public:
    explicit AutoplayBot(AutoplayOptions options)
        : m_options(std::move(options)), m_campaign(m_options.campaign.get()),
          m_menus(m_options.acceptOffers, m_campaign), m_pilot(m_options.stopAt), m_hunter(m_options.stopAt) {
    }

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
        m_hunter.forget();
        m_ledger.forget();
    }

private:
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
                m_campaign->levelEnded(m_ledger.result(m, won, m_hunter.drove()), MissionLedger::levelsOf(m));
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

    void play(GameManager& m, eng::Input& input) {
        // A player who flies is the drone: the pilot steers it; on foot the hunter plays.
        const MissionParts& parts = partsOf(m);
        if (const ModeInfo* info = modeInfo(m.Selected_Mode); info && info->flies) {
            const PilotFrame frame =
                m_pilot.fly(m, input, {whileActive(parts.controls), whileActive(parts.followCamera)});
            if (frame == PilotFrame::Screenshot) {
                quit(input, eng::cat("the drone's ", m_options.stopAt, " shot is in view").c_str());
            }
            if (frame != PilotFrame::NoDrone) {
                return;
            }
        }
        if (m_hunter.play(m, input, whileActive(parts.controls), m_tapper) == HuntFrame::ScopeScreenshot) {
            quit(input, "the target sits in the zoomed scope's crosshair");
        }
    }

    void release(eng::Input& input) {
        m_pilot.release(input);
        m_hunter.release(input);
    }

    AutoplayOptions m_options;
    Campaign* m_campaign; // null outside a campaign; owned by m_options
    UiTapper m_tapper;
    MenuWalker m_menus;
    DronePilot m_pilot;
    Hunter m_hunter;
    bool m_quit = false;
    int m_levelsWon = 0;
    eng::ObjectId m_leaving; // the manager of the level left through Next
    MissionParts m_parts;
    int m_killCameraFrames = 0;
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
