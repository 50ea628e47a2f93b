// ObjectivePanelAD: sits on the briefing panel and reacts to the panel closing. When the panel is
// deactivated it hides the briefing pictures (GameManager::ObjImgTermination), schedules StartAudio
// 2 s later (a timed call: it fires although the panel is now inactive) and asks Adsmanager to hide the
// rectangle banner shown over the briefing. StartAudio plays the game-start sound (GameManager::
// AudioCheck). A missing GameManager or Adsmanager instance skips its step. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace game {

class ObjectivePanelAD : public eng::Component {
public:
    static constexpr float kStartAudioDelay = 2.0f; // seconds of scaled time

    void StartAudio();

protected:
    void onDisable() override;
};

} // namespace game
