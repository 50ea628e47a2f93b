/*
 * Forwards the program's scene requests to the content modules that own the scenes, and turns the
 * state of the active one into a RunReport. Registration passes the scene manager to each module
 * in turn; level choice and level count go straight to the mission module. reportRun looks for a
 * mission first and for a proving ground director second, so one summary serves both.
 */
#include "app/scenes.h"

#include "content/creature_lineup.h"
#include "content/menu/boot_scenes.h"
#include "content/menu/main_menu_scene.h"
#include "content/mission/mission_scenes.h"
#include "content/proving_ground.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/nav/nav_system.h"

namespace game {

void registerScenes(eng::SceneManager& scenes, const std::string& dataDir) {
    registerBootScenes(scenes, dataDir); // "Boot", "Consent", "Splash"
    registerMainMenuScene(scenes, dataDir);
    registerMissionScenes(scenes, dataDir);
    registerProvingGround(scenes);
    registerCreatureLineup(scenes, dataDir);
}

bool selectLevel(const std::string& sceneName, int level) {
    return selectMissionLevel(sceneName, level);
}

int levelCount(const std::string& sceneName) {
    return missionLevelCount(sceneName);
}

std::string firstScene() {
    return "Boot";
}

RunReport reportRun() {
    RunReport report;
    // An empty level name means that no mission is reporting, so control falls through to the test
    // range.
    if (const MissionReport mission = missionReport(); !mission.level.empty()) {
        report.level = mission.level;
        report.outcome = mission.outcome;
        report.kills = mission.kills;
        report.details = eng::cat(
            "targets=", mission.targets, " hp=", mission.hitPoints, " damage_taken=", mission.damageTaken,
            " time_left=", mission.timeLeft, " level_coins=", mission.levelCoins,
            " kill_camera=", mission.killCameraPlayed ? "played" : "none", " wildlife=", mission.wildlife,
            " wildlife_noticed=", mission.wildlifeNoticed, " wildlife_bites=", mission.wildlifeBites,
            " wildlife_damage=", mission.wildlifeDamage);
        return report;
    }
    // Only details is filled in here: level stays "-" and outcome "none", as they also do when
    // there is no director.
    if (auto* director = eng::findObjectOfType<ProvingGroundDirector>()) {
        const eng::NavSystem* nav = eng::Engine::current().system<eng::NavSystem>();
        report.details =
            eng::cat("arrivals=", director->arrivals, " crates_resting=", director->cratesResting(), "/",
                     director->crates.size(), " navmesh_polygons=", nav ? nav->polygonCount() : 0);
    }
    return report;
}

} // namespace game
