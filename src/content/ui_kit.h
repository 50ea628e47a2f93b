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
inline const glm::vec4 kButtonColour{0.93f, 0.6f, 0.13f, 1.0f}; // amber: ordinary controls
inline const glm::vec2 kButtonSize{220.0f, 64.0f};

eng::GameObject* box(const char* name, eng::Transform& parent, eng::AnchorPreset preset, glm::vec2 pos,
                     glm::vec2 size, const glm::vec4& colour);

// Where a label stands and what it says, every field by name:
//   label({.name = "Title", .parent = card, .text = "DAILY CHEST", .fontSize = 40, .size = {560, 56}})
// name and parent must be given. pos and size are in canvas units from the preset's anchor (a stretching
// preset takes size as the margins); fontSize is the text's height in pixels.
struct LabelSpec {
    std::string name;
    eng::Transform& parent;
    std::string text{};
    int fontSize = 26;
    eng::AnchorPreset preset = eng::AnchorPreset::Center;
    glm::vec2 pos{0.0f};
    glm::vec2 size{0.0f};
    eng::TextAlign align = eng::TextAlign::MiddleCenter;
};

// A label that lets clicks through to what lies below it.
eng::Text* label(const LabelSpec& spec);

// Where a control stands and how it looks, every field by name:
//   button({.name = "ResumeBtn", .parent = card, .caption = "RESUME", .pos = {0, -30}}, ref, op)
// name (the game and the built-in player find controls by it) and parent must be given; the caption may
// be left empty for a control that shows pictures. pos and size are in canvas units from the preset's
// anchor; fontSize is the caption's height in pixels.
struct ButtonSpec {
    std::string name;
    eng::Transform& parent;
    std::string caption{};
    eng::AnchorPreset preset = eng::AnchorPreset::Center;
    glm::vec2 pos{0.0f};
    glm::vec2 size = kButtonSize;
    glm::vec4 colour = kButtonColour;
    int fontSize = 26;
};

// A box with a centred caption (child "Label") whose click runs onClick.
eng::GameObject* button(const ButtonSpec& spec, std::function<void()> onClick);

// The same, running op on target while the target is alive (a click after it is gone does nothing).
template <class T>
eng::GameObject* button(const ButtonSpec& spec, eng::Ref<T> target,
                        std::type_identity_t<std::function<void(T&)>> op) {
    return button(spec, eng::whileAlive(target.get(), std::move(op)));
}

// A centred, hidden panel with a title label (child "Title"); a modal panel (eng::ModalPanel) while shown.
eng::GameObject* panel(const char* name, eng::Transform& canvas, const char* title,
                       glm::vec2 size = {640, 400});

} // namespace game::ui
