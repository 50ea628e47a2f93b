/*
 * Turns a button's interaction flags into a tint and runs its listeners on a click. Changes to
 * interactability, colours, target, pointer state or focus end in applyLook(), which asks state()
 * for the look and targetGraphic() for what to tint. click() checks that the button may act, plays
 * the sound and then invokes onClick.
 */
#include "engine/ui/ui_button.h"

#include "engine/audio/sound_effects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui_graphic.h"

namespace eng {

void UiEvent::addListener(Listener listener) {
    // Calling an empty std::function throws, so one is never stored.
    if (listener) {
        m_listeners.push_back(std::move(listener));
    }
}

void UiEvent::invoke() const {
    // A listener may clear this list or destroy the button that owns it, so run from a copy.
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener& listener : listeners) {
        listener();
    }
}

void Button::setInteractable(bool on) {
    m_interactable = on;
    applyLook();
}

void Button::setTargetGraphic(Graphic* graphic) {
    // The tint multiplies the graphic's colour, so white gives the old target its own colour back.
    if (Graphic* old = m_target.get(); old && old != graphic) {
        old->setTint(glm::vec4(1.0f));
    }
    m_target = Ref<Graphic>(graphic);
    m_targetChosen = graphic != nullptr;
    applyLook();
}

// Until a target is chosen, the lookup runs on each call, so a Graphic added after awake() is
// still found.
Graphic* Button::targetGraphic() const {
    if (!m_targetChosen) {
        return gameObject().getComponent<Graphic>();
    }
    return m_target.get();
}

void Button::setColours(const ButtonColours& colours) {
    m_colours = colours;
    applyLook();
}

// Earlier tests win: a button both pressed and hovered is Pressed, and a non-interactable one is
// Disabled whatever the pointer does.
ButtonState Button::state() const {
    if (!m_interactable) {
        return ButtonState::Disabled;
    }
    if (m_pressed) {
        return ButtonState::Pressed;
    }
    return m_hovered || m_focused ? ButtonState::Highlighted : ButtonState::Normal;
}

bool Button::pressedThisFrame() const {
    return m_pressFrame >= 0 && Engine::exists() && m_pressFrame == Time::frameCount();
}

bool Button::click() {
    if (!isActiveAndEnabled() || !m_interactable) {
        return false;
    }
    // The tick comes first: a click that loads another scene still sounds.
    sfx::play2D("ui_click", 0.7f);
    // A listener may destroy this button, so no member is touched after this call.
    onClick.invoke();
    return true;
}

void Button::awake() {
    if (!m_targetChosen) {
        m_target = Ref<Graphic>(gameObject().getComponent<Graphic>());
        m_targetChosen = static_cast<bool>(m_target);
    }
}

void Button::onEnable() {
    applyLook();
}

void Button::onDisable() {
    // The focus flag is left alone; it changes through setFocused().
    m_hovered = m_pressed = false;
    applyLook();
}

void Button::setPointerState(bool hovered, bool pressed) {
    // Records the start of a press, not the hold: pressed in frame 10 and still held in 11, the
    // stored frame stays 10.
    if (pressed && !m_pressed && Engine::exists()) {
        m_pressFrame = Time::frameCount();
    }
    if (hovered != m_hovered || pressed != m_pressed) {
        m_hovered = hovered;
        m_pressed = pressed;
        applyLook();
    }
}

void Button::setFocused(bool on) {
    if (on != m_focused) {
        m_focused = on;
        applyLook();
    }
}

void Button::applyLook() {
    Graphic* target = targetGraphic();
    if (!target) {
        return;
    }
    switch (state()) {
        case ButtonState::Normal:
            target->setTint(m_colours.normal);
            break;
        case ButtonState::Highlighted:
            target->setTint(m_colours.highlighted);
            break;
        case ButtonState::Pressed:
            target->setTint(m_colours.pressed);
            break;
        case ButtonState::Disabled:
            target->setTint(m_colours.disabled);
            break;
    }
}

} // namespace eng
