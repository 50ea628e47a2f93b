/*
 * Keeps one process-wide list of components that hold the gate, and reports the hunt on when that
 * list is empty and no modal panel is up. Entries whose component is gone are pruned by each call
 * before it relies on the list.
 */
#include "platform/hunt_gate.h"

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_modal_panel.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {

std::vector<Ref<Component>>& holders() {
    static std::vector<Ref<Component>> list;
    return list;
}

// Holders are weak: a destroyed one (or one of a replaced scene) no longer holds.
void forgetGone() {
    std::erase_if(holders(), [](const Ref<Component>& h) { return !h; });
}

} // namespace

bool HuntGate::huntOn() {
    return holdCount() == 0 && !ModalPanel::anyShown();
}

void HuntGate::hold(const Component& holder) {
    forgetGone();
    auto* target = const_cast<Component*>(&holder);
    // The list has no duplicates, so a single release ends the hold however often it was taken.
    if (std::none_of(holders().begin(), holders().end(),
                     [&](const Ref<Component>& h) { return h.get() == target; })) {
        holders().emplace_back(target);
    }
}

void HuntGate::release(const Component& holder) {
    std::erase_if(holders(), [&](const Ref<Component>& h) { return !h || h.get() == &holder; });
}

int HuntGate::holdCount() {
    forgetGone();
    return static_cast<int>(holders().size());
}

} // namespace eng
