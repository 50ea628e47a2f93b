/*
 * Dresses placeholders with random templates, parenting each copy to its spot first for the
 * placement and to one shared parent afterwards.
 */
#include "dressing/environment_optimizer.h"

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

void environmentOPTIMIZER::start() {
    if (TreeFBX.empty() || Trees.empty()) {
        return;
    }
    const eng::GameObject* first = Trees.front().get();
    // If the first placeholder is empty, home is null and every copy is handed a null parent.
    eng::Ref<eng::Transform> home = first ? first->transform().parent() : nullptr;
    eng::Random& random = eng::Device::current().random();
    for (const eng::Ref<eng::GameObject>& placeholder : Trees) {
        eng::GameObject* spot = placeholder.get();
        if (!spot) {
            continue;
        }
        const eng::Prefab& model =
            TreeFBX[static_cast<std::size_t>(random.range(0, static_cast<int>(TreeFBX.size())))];
        eng::GameObject* copy = model.instantiateUnder(spot->transform());
        if (!copy) {
            continue;
        }
        copy->transform().setLocalPosition(glm::vec3(0.0f));
        // This scale is relative to the placeholder, so a spot scaled by 3 shows its copy at 6.
        copy->transform().setLocalScale(glm::vec3(kPlacedScale));
        copy->transform().setParent(home.get(), true);
        copy->setName("newRock");
    }
}

} // namespace game
