// UI kit: the few building blocks every scene's canvas is made of — a coloured box, a label, a button
// bound to an operation of a live component, and a titled panel that starts hidden, in plain colours.
// The finished look the menu and the mission HUD dress these blocks in (palette, bold captions, frames,
// cards, icons) is ui_look.h. Call inside a scene builder; every function returns the new object (or
// its label) under `parent`.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <type_traits>

namespace game::ui {

inline const glm::vec4 kPanelColour{0.05f, 0.07f, 0.06f, 0.86f};
inline const glm::vec4 kButtonColour{0.86f, 0.56f, 0.12f, 1.0f};
inline const glm::vec4 kDeclineColour{0.45f, 0.45f, 0.45f, 1.0f};
inline const glm::vec2 kButtonSize{220.0f, 64.0f};

eng::GameObject* box(const char* name, eng::Transform& parent, eng::AnchorPreset preset, glm::vec2 pos,
                     glm::vec2 size, const glm::vec4& colour);

// A label that lets clicks through to what lies below it.
eng::Text* label(const char* name, eng::Transform& parent, std::string text, int size,
                 eng::AnchorPreset preset, glm::vec2 pos, glm::vec2 extent,
                 eng::TextAlign align = eng::TextAlign::MiddleCenter);

// A box with a centred caption (child "Label") whose click runs onClick.
eng::GameObject* button(const char* name, eng::Transform& parent, const std::string& caption,
                        eng::AnchorPreset preset, glm::vec2 pos, std::function<void()> onClick,
                        const glm::vec4& colour = kButtonColour, glm::vec2 size = kButtonSize);

// The same, running op on target while the target is alive (a click after it is gone does nothing).
template <class T>
eng::GameObject* button(const char* name, eng::Transform& parent, const std::string& caption,
                        eng::AnchorPreset preset, glm::vec2 pos, eng::Ref<T> target,
                        std::type_identity_t<std::function<void(T&)>> op,
                        const glm::vec4& colour = kButtonColour, glm::vec2 size = kButtonSize) {
    return button(
        name, parent, caption, preset, pos,
        [target, op = std::move(op)] {
            if (T* t = target.get()) {
                op(*t);
            }
        },
        colour, size);
}

// A centred, hidden panel with a title label (child "Title"); a modal panel (eng::ModalPanel) while shown.
eng::GameObject* panel(const char* name, eng::Transform& canvas, const char* title,
                       glm::vec2 size = {640, 400});

} // namespace game::ui
