/*
 * Plays a clip when its component is enabled, except in the frame awake() recorded as its
 * creation.
 */
#include "engine/audio/panel_sound.h"

#include "engine/audio/sound_effects.h"
#include "engine/core/time.h"

namespace eng {

void PanelSound::awake() {
    m_createdFrame = Time::frameCount();
}

void PanelSound::onEnable() {
    if (Time::frameCount() != m_createdFrame) {
        sfx::play2D(clip, volume);
    }
}

} // namespace eng
