// Fixture for the mission tests: an engine with saved progress in memory and a log capture, and a small
// mission scene built in code — a GameManager with its level list (each level a parent of creatures
// carrying CreatureAI and Damage_Death_Manager), spawn points under one parent (the dead-target
// marker), a player with FirstPersonPlayer, and the HUD labels and panels as plain objects.
#pragma once

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/damage_death_manager.h"
#include "game/game_manager.h"
#include "game/platform_kit_internal.h"
#include "game/saved_progress.h"
#include "platform/fakes/fake_ads_sdk.h"
#include "platform/fakes/fake_analytics.h"
#include "platform/fakes/fake_remote_config.h"
#include "support/fake_services.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace game_test {

// The length of targetsPerLevel sets how many levels, spawn points and level times are built. The
// default is one level with two creatures.
struct MissionSpec {
    game::Mode mode = game::Mode::Dino_Mode;
    std::vector<int> targetsPerLevel{2}; // one entry per level
    int levelTime = 100;                 // seconds, every level
};

class MissionFixture : public ::testing::Test,
                       protected test_support::FakeServices<>,
                       protected test_support::TestEngine<> {
protected:
    // Time scale is global state that a mission may change, so it is reset for whichever test runs
    // next.
    ~MissionFixture() override { eng::Time::setTimeScale(1.0f); }

    // Registers the mode's scene with a builder for spec, loads it and runs its first frame.
    // `extra` runs inside the builder after the manager's slots are filled.
    void startMission(const MissionSpec& spec, std::function<void(game::GameManager&)> extra = {}) {
        // Both are stored before the load because the builder takes them from these members when
        // the scene is built.
        m_spec = spec;
        m_extra = std::move(extra);
        const std::string name(game::modeName(spec.mode));
        // The builder reads the members afresh on each load, so one registration per mode is
        // enough and a test may start several missions with different specs.
        if (!engine.scenes().hasScene(name)) {
            engine.scenes().registerScene(name, [this](eng::Scene&, std::any&) { buildMission(); });
        }
        engine.scenes().loadScene(name);
        engine.runFrame();
    }

    // Valid only after startMission, whose builder creates the manager. EXPECT is used because
    // ASSERT needs a function that returns void.
    game::GameManager& gm() {
        game::GameManager* m = game::GameManager::instance.get();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    // Creature k of level `level` as built (it may since have been detached or destroyed).
    eng::CreatureAI* creature(int level, int k) {
        // An index outside the spec throws from at() instead of reading past the end. The result
        // must not be dereferenced once the creature has been destroyed.
        return creatures.at(static_cast<std::size_t>(level)).at(static_cast<std::size_t>(k)).get();
    }
    // Changes the health only. Run a frame afterwards, or the game will not have reacted to the
    // death.
    void killCreature(int level, int k) { creature(level, k)->health = 0; }
    eng::FirstPersonPlayer& body() { return *gm().player->getComponent<eng::FirstPersonPlayer>(); }

    // An empty or destroyed object counts as hidden. Only the object's own flag is read, so a
    // hidden parent makes no difference.
    static bool shown(const eng::Ref<eng::GameObject>& object) { return object && object->activeSelf(); }
    static std::string label(const eng::Ref<eng::Text>& text) { return text ? text->text() : "<none>"; }

    // Rounds to whole frames at 60 per second: 1.5 seconds run 90 frames.
    void runSeconds(double seconds) { engine.runFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // The outer index is the level and the inner one the build order. These references stay usable
    // after the manager detaches creatures from their level.
    std::vector<std::vector<eng::Ref<eng::CreatureAI>>> creatures;
    std::vector<eng::Ref<eng::GameObject>> levelObjects;

private:
    static eng::Ref<eng::GameObject> object(const char* name, bool active = true) {
        eng::GameObject* go = eng::GameObject::create(name);
        go->setActive(active);
        return go;
    }
    static eng::Ref<eng::Text> text(const char* name) {
        return eng::GameObject::create(name)->addComponent<eng::Text>();
    }

    void buildMission() {
        // A test may load a mission again, and appending to the earlier lists would leave index 0
        // pointing at the previous scene's objects.
        creatures.clear();
        levelObjects.clear();
        auto* m = eng::GameObject::create("GameManager")->addComponent<game::GameManager>();
        m->Selected_Mode = m_spec.mode;
        // Drone_Mode shares the list of Dino_Mode; Animal_Mode and Safari_Mode fill Animal_Levels.
        const bool dinoList = m_spec.mode == game::Mode::Dino_Mode || m_spec.mode == game::Mode::Drone_Mode;
        game::GameManager::ObjectList& levels = dinoList ? m->Dino_Levels : m->Animal_Levels;
        eng::GameObject* spawns = eng::GameObject::create("Spawns");
        for (std::size_t i = 0; i < m_spec.targetsPerLevel.size(); ++i) {
            eng::GameObject* level = eng::GameObject::create("Level " + std::to_string(i));
            // Levels start switched off, so a level found active was turned on by the manager.
            level->setActive(false);
            creatures.emplace_back();
            for (int k = 0; k < m_spec.targetsPerLevel[i]; ++k) {
                eng::GameObject* c =
                    eng::GameObject::create("Creature " + std::to_string(k), &level->transform());
                // Creatures stand 5 units apart along x and 30 ahead on z: creature 2 is at (10,
                // 0, 30) within its level.
                c->transform().setLocalPosition({static_cast<float>(k) * 5.0f, 0.0f, 30.0f});
                auto* ai = c->addComponent<eng::CreatureAI>();
                ai->health = 100;
                c->addComponent<game::Damage_Death_Manager>();
                creatures.back().emplace_back(ai);
            }
            // Level, time and spawn point are added in the same pass, which keeps the manager's
            // three lists equally long and matched by index.
            levels.emplace_back(level);
            levelObjects.emplace_back(level);
            m->LevelTime.push_back(m_spec.levelTime);
            eng::GameObject* spawn =
                eng::GameObject::create("Spawn " + std::to_string(i), &spawns->transform());
            // Starting at i + 1 keeps every spawn off the origin: x is 10 for level 0 and 20 for
            // level 1.
            spawn->transform().setPosition({10.0f * static_cast<float>(i + 1), 0.0f, -5.0f});
            m->playerPosition.emplace_back(&spawn->transform());
        }
        eng::GameObject* player = eng::GameObject::create("Player");
        player->addComponent<eng::FirstPersonPlayer>();
        player->setActive(false);
        m->player = player;
        m->TimeText = text("TimeText");
        m->EnemyCounterText = text("EnemyCounterText");
        m->coins = {text("Coins")};
        m->levelNo = {text("LevelNo"), text("LevelNo2")};
        m->ObjectiveText = text("ObjectiveText");
        m->HealthBar = eng::GameObject::create("HealthBar")->addComponent<eng::Image>();
        // The two result texts are built visible, so a test can see the mission start hide them;
        // the panels below begin hidden for the opposite reason.
        m->WinText = object("WinText");
        m->LoseText = object("LoseText");
        m->PausePanel = object("PausePanel", false);
        m->WinPanel = object("WinPanel", false);
        m->LosePanel = object("LosePanel", false);
        m->RevivePanel = object("RevivePanel", false);
        m->DoubleCoinPanel = object("DoubleCoinPanel", false);
        m->loadingScreen = object("loadingScreen", false);
        m->MainMenuBTN = object("MainMenuBTN", false);
        m->TouchControlsPanel = object("TouchControlsPanel");
        // Calling an empty std::function throws, and most missions pass no callback, hence the
        // check. Running it last lets a callback replace anything set above.
        if (m_extra) {
            m_extra(*m);
        }
    }

    MissionSpec m_spec;
    std::function<void(game::GameManager&)> m_extra;
};

} // namespace game_test
