// Small steps shared by the GameManager's files: acting on designer slots that may be left empty.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_text.h"

#include <string>

namespace game::slots {

// Shows or hides the object in the slot; an empty slot does nothing.
inline void setActive(const eng::Ref<eng::GameObject>& object, bool active) {
    if (eng::GameObject* go = object.get()) {
        go->setActive(active);
    }
}

// Sets the label's text; an empty slot does nothing.
inline void setText(const eng::Ref<eng::Text>& label, std::string text) {
    if (eng::Text* t = label.get()) {
        t->setText(std::move(text));
    }
}

} // namespace game::slots
