/*
 * Leaves one object active in each list whose mode is on, then switches the camera off through a
 * timed call.
 */
#include "game/cut_scenes.h"

#include "engine/core/game_object.h"

namespace game {
namespace {

void showOnly(const std::vector<eng::Ref<eng::GameObject>>& list, int index) {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        // An empty slot is skipped but still counts, so index remains the position in the list.
        if (eng::GameObject* go = list[static_cast<std::size_t>(i)].get()) {
            go->setActive(i == index);
        }
    }
}

} // namespace

void CutScenes::start() {
    if (Dino_Mode) {
        showOnly(Dinos, dino_Number);
    }
    if (Animal_Mode) {
        showOnly(Animals, Animal_Number);
    }
    invoke("CutScene_object", kShowSeconds, &CutScenes::CutScene_object);
}

void CutScenes::CutScene_object() {
    if (eng::GameObject* camera = Camera_.get()) {
        camera->setActive(false);
    }
}

} // namespace game
