#include "engine/ui/ui_modal_panel.h"

#include "engine/core/ref.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {

// Refs, not a counter: a scene that is thrown away whole still leaves the list right.
std::vector<Ref<ModalPanel>>& shownPanels() {
    static std::vector<Ref<ModalPanel>> panels;
    return panels;
}

void forgetGone() {
    std::erase_if(shownPanels(), [](const Ref<ModalPanel>& p) { return !p || !p->isActiveAndEnabled(); });
}

} // namespace

bool ModalPanel::anyShown() {
    return shownCount() > 0;
}

int ModalPanel::shownCount() {
    forgetGone();
    return static_cast<int>(shownPanels().size());
}

void ModalPanel::onEnable() {
    forgetGone();
    shownPanels().emplace_back(this);
}

void ModalPanel::onDisable() {
    std::erase_if(shownPanels(), [this](const Ref<ModalPanel>& p) { return p.get() == this || !p; });
}

} // namespace eng
