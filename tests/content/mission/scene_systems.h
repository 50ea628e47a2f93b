// The engine systems the game's scenes run with in the content tests, headless: input, audio on the
// silent device, physics, navigation, UI and the pointer's capture — what the program adds, less the window
// and the renderer.
#pragma once

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_pointer_capture.h"
#include "engine/ui/ui_system.h"

#include <memory>

namespace content_test {

// Audio plays on the silent device unless the test asks to record it.
inline void addSceneSystems(eng::Engine& engine, eng::AudioSystemOptions audio = {.nullDevice = true}) {
    engine.addSystem(std::make_unique<eng::Input>());
    engine.addSystem(std::make_unique<eng::AudioSystem>(audio));
    engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    engine.addSystem(std::make_unique<eng::NavSystem>());
    engine.addSystem(std::make_unique<eng::UiSystem>());
    engine.addSystem(std::make_unique<eng::PointerCapture>());
}

} // namespace content_test
