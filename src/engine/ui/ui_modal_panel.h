// ModalPanel: marks a UI panel that asks for the player's attention and hands (briefing, pause, win,
// an ad, a dialog...). While an object carrying it is active in the hierarchy, the panel counts as
// shown: the pointer is freed for it (PointerCapture) and the game may hold its world still. Hiding or
// destroying the object ends it. Put it on the panel's root object; a panel without controls (a banner
// that only informs) should not carry one. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace eng {

class ModalPanel final : public Component {
public:
    // True while any modal panel of the live scenes is active and enabled.
    static bool anyShown();
    // How many are, for diagnostics and tests.
    static int shownCount();

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
