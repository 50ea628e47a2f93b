#include "content/mission/jeep_keys.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_modal_panel.h"

namespace game {

void JeepKeys::update() {
    if (!eng::Input::getButtonDown("Use") || eng::ModalPanel::anyShown()) {
        return;
    }
    for (eng::Button* control : {getIn.get(), getOut.get()}) {
        if (control && control->isActiveAndEnabled()) {
            control->click();
            return;
        }
    }
}

} // namespace game
