/*
 * Runs the chest from the hit to its removal as a chain of timed calls. ChestRewardGet pays and
 * schedules OpenAnim and ChestOpend; ChestOpend then looks for DestoryChest on the parent, which
 * removes the whole object after a further delay.
 */
#include "game/treasure_chest.h"

#include "engine/anim/animator.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/game_object.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"

namespace game {

namespace {

void setEffect(const std::vector<eng::Ref<eng::GameObject>>& effects, std::size_t index, bool on) {
    // Lists shorter than three entries and empty references both pass through here without effect.
    if (index < effects.size()) {
        if (eng::GameObject* e = effects[index].get()) {
            e->setActive(on);
        }
    }
}

} // namespace

void BoxEffects::start() {
    setEffect(listOfEffects, 0, true);
}

void BoxEffects::ChestRewardGet() {
    if (m_opened) {
        return;
    }
    // Set before anything else, so a second call can neither pay again nor schedule the steps
    // twice.
    m_opened = true;
    if (eng::Animator* anim = ChestAnim.get()) {
        anim->setBool("ChestOpen", true);
    }
    invoke("OpenAnim", 0.2f, &BoxEffects::OpenAnim);
    // Heard from the sniper's distance too: the latch and the lid are the player's reward.
    eng::sfx::playAt("chest_open", transform().position(), {.volume = 0.9f, .minDistance = 25.0f});
    progress::add(progress::kCoins, GetRewardAmount);
    invoke("ChestOpend", 1.5f, &BoxEffects::ChestOpend);
}

void BoxEffects::OpenAnim() {
    setEffect(listOfEffects, 0, false);
    setEffect(listOfEffects, 1, true);
}

void BoxEffects::ChestOpend() {
    eng::sfx::play2D("coin", 0.8f);
    if (eng::GameObject* box = ChestBox.get()) {
        box->setActive(false);
    }
    setEffect(listOfEffects, 2, true);
    eng::Transform* parent = transform().parent();
    // A chest without a parent, or whose parent lacks DestoryChest, stays in the scene with only
    // its box hidden.
    if (auto* root = parent ? parent->getComponent<DestoryChest>() : nullptr) {
        root->DestoryChestBox();
    }
}

void DestoryChest::DestoryChestBox() {
    invoke("ChestBox", 0.2f, &DestoryChest::ChestBox);
}

void DestoryChest::ChestBox() {
    eng::destroy(&gameObject());
}

void DestoryChest::update() {
    eng::Transform* icon = TreasureIcon.get();
    const GameManager* gm = GameManager::instance.get();
    // Looked up anew each frame, so the icon simply keeps its last direction while there is no
    // manager or player.
    eng::GameObject* player = gm ? gm->player.get() : nullptr;
    if (icon && player) {
        icon->lookAt(player->transform());
    }
}

} // namespace game
