/*
 * Schedules one timed call that replaces the boot title card with the next scene.
 */
#include "game/loading.h"

#include "engine/core/engine.h"

namespace game {

void Loading::start() {
    invoke("LoadScene", kDelaySeconds, &Loading::LoadScene);
}

void Loading::LoadScene() {
    eng::Engine::current().scenes().loadScene(kNextBuildIndex);
}

} // namespace game
