#include "content/ui_kit.h"

#include "engine/audio/panel_sound.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_modal_panel.h"

namespace game::ui {

eng::GameObject* box(const char* name, eng::Transform& parent, eng::AnchorPreset preset, glm::vec2 pos,
                     glm::vec2 size, const glm::vec4& colour) {
    eng::GameObject* go = eng::GameObject::create(name, &parent);
    go->addComponent<eng::UiRect>()->place(preset, pos, size);
    go->addComponent<eng::Image>(colour);
    return go;
}

eng::Text* label(const char* name, eng::Transform& parent, std::string text, int size,
                 eng::AnchorPreset preset, glm::vec2 pos, glm::vec2 extent, eng::TextAlign align) {
    eng::GameObject* go = eng::GameObject::create(name, &parent);
    go->addComponent<eng::UiRect>()->place(preset, pos, extent);
    auto* t = go->addComponent<eng::Text>(std::move(text), size);
    t->setAlignment(align);
    t->setRaycastTarget(false);
    return t;
}

eng::GameObject* button(const char* name, eng::Transform& parent, const std::string& caption,
                        eng::AnchorPreset preset, glm::vec2 pos, std::function<void()> onClick,
                        const glm::vec4& colour, glm::vec2 size) {
    eng::GameObject* go = box(name, parent, preset, pos, size, colour);
    label("Label", go->transform(), caption, 26, eng::AnchorPreset::StretchFull, {0, 0}, {0, 0});
    go->addComponent<eng::Button>()->onClick.addListener(std::move(onClick));
    return go;
}

eng::GameObject* panel(const char* name, eng::Transform& canvas, const char* title, glm::vec2 size) {
    eng::GameObject* go = box(name, canvas, eng::AnchorPreset::Center, {0, 0}, size, kPanelColour);
    label("Title", go->transform(), title, 44, eng::AnchorPreset::TopCenter, {0, 30}, {size.x - 40, 70});
    // A shown panel takes the player's hands: it frees the pointer and holds the hunt.
    go->addComponent<eng::ModalPanel>();
    go->addComponent<eng::PanelSound>();
    go->setActive(false);
    return go;
}

} // namespace game::ui
