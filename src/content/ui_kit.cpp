/*
 * Builds canvas objects by layering: a box is a UI object with an image, a button is a box with a
 * label and a click listener, and a panel is a box with a title and modal behaviour. Labels are
 * added as the first child, and the styling code finds them by that position.
 */
#include "content/ui_kit.h"

#include "engine/audio/panel_sound.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_modal_panel.h"

namespace game::ui {

eng::GameObject* box(const char* name, eng::Transform& parent, eng::AnchorPreset preset, glm::vec2 pos,
                     glm::vec2 size, const glm::vec4& colour) {
    eng::GameObject* go = eng::createUiObject(name, &parent, preset, pos, size);
    go->addComponent<eng::Image>(colour);
    return go;
}

eng::Text* label(const LabelSpec& spec) {
    eng::GameObject* go =
        eng::createUiObject(spec.name.c_str(), &spec.parent, spec.preset, spec.pos, spec.size);
    auto* t = go->addComponent<eng::Text>(spec.text, spec.fontSize);
    t->setAlignment(spec.align);
    // Text covering a button would otherwise take the click meant for the box beneath it.
    t->setRaycastTarget(false);
    return t;
}

eng::GameObject* button(const ButtonSpec& spec, std::function<void()> onClick) {
    eng::GameObject* go = box(spec.name.c_str(), spec.parent, spec.preset, spec.pos, spec.size, spec.colour);
    // The size stays zero, which for a stretching preset means no margins, so the caption fills
    // the whole button.
    label({.name = "Label",
           .parent = go->transform(),
           .text = spec.caption,
           .fontSize = spec.fontSize,
           .preset = eng::AnchorPreset::StretchFull});
    go->addComponent<eng::Button>()->onClick.addListener(std::move(onClick));
    return go;
}

eng::GameObject* panel(const char* name, eng::Transform& canvas, const char* title, glm::vec2 size) {
    eng::GameObject* go = box(name, canvas, eng::AnchorPreset::Center, {0, 0}, size, kPanelColour);
    // Must stay the first child, since dressCard() looks for the title at index 0. A 640-wide
    // panel gets a 600-wide title.
    label({.name = "Title",
           .parent = go->transform(),
           .text = title,
           .fontSize = 44,
           .preset = eng::AnchorPreset::TopCenter,
           .pos = {0, 30},
           .size = {size.x - 40, 70}});
    // A shown panel takes the player's hands: it frees the pointer and holds the hunt.
    go->addComponent<eng::ModalPanel>();
    go->addComponent<eng::PanelSound>();
    go->setActive(false);
    return go;
}

} // namespace game::ui
