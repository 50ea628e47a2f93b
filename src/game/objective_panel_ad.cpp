/*
 * Turns the closing of the briefing panel into the steps that begin play, with the start sound on
 * a delay.
 */
#include "game/objective_panel_ad.h"

#include "game/game_manager.h"
#include "monetization/adsmanager.h"

namespace game {

void ObjectivePanelAD::onDisable() {
    if (GameManager* m = GameManager::instance.get()) {
        m->ObjImgTermination();
    }
    invoke("StartAudio", kStartAudioDelay, &ObjectivePanelAD::StartAudio);
    if (Adsmanager* ads = Adsmanager::instance.get()) {
        ads->RectangleBannerHide();
    }
}

void ObjectivePanelAD::StartAudio() {
    // Looked up again, since the manager may have gone during the delay.
    if (GameManager* m = GameManager::instance.get()) {
        m->AudioCheck();
    }
}

} // namespace game
