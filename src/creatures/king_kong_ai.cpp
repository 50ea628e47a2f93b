/*
 * Hides the ape's state objects at death through the shared hideLookObjects.
 */
#include "creatures/king_kong_ai.h"

namespace game {

void KingKongAI::beforeDeathReward() {
    hideLookObjects(footStep.get(), Attack.get(), idle.get());
}

} // namespace game
