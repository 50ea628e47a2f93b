/*
 * Forwards scene registration and the start scene's name to the proving ground, and sums up a run
 * from that scene's director.
 */
#include "content/content.h"

#include "content/proving_ground.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/nav/nav_system.h"

namespace game {

void registerScenes(eng::SceneManager& scenes) {
    registerProvingGround(scenes);
}

std::string firstScene() {
    return kProvingGroundScene;
}

RunReport reportRun() {
    RunReport report;
    // Without a director in the scene the report keeps its defaults; without a nav system the
    // polygon count reads 0.
    if (auto* director = eng::findObjectOfType<ProvingGroundDirector>()) {
        const eng::NavSystem* nav = eng::Engine::current().system<eng::NavSystem>();
        report.details =
            eng::cat("arrivals=", director->arrivals, " crates_resting=", director->cratesResting(), "/",
                     director->crates.size(), " navmesh_polygons=", nav ? nav->polygonCount() : 0);
    }
    return report;
}

} // namespace game
