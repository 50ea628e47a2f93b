// The built-in player's way through the screens before a mission. It agrees to the consent form when
// one is shown, answers the daily chest, waits out the title, the splash and the loading bars, and walks the
// main menu's forward path: guns (equips the shown gun when it is owned, else goes back to gun 0, which
// always is), creature look, character, weather ("Sunny"), environment ("Forest"), the dinosaur mode and its
// highest unlocked level, then "Tap To Play". In a campaign it enters the campaign's mode instead — a
// locked one is opened first by its watch-video control, as often as the mode needs — and starts the
// campaign's next level of it. Every frame it decides afresh from what is visible, so an ad or
// an unexpected panel only delays it (an overlay is closed, another panel is left through its
// "MainMenuButton"). It taps
// controls by the names the scenes give them and never calls a menu operation. Main thread only.
#pragma once

#include "engine/core/ref.h"

namespace eng {
class GameObject;
}

namespace game {
class MenuManager;
}

namespace game::autoplay {

class Campaign;
class UiTapper;

class MenuWalker {
public:
    // acceptOffers: claim the daily chest's video instead of putting it off. campaign (may be null;
    // must outlive the walker): where to go instead of the next dinosaur level.
    explicit MenuWalker(bool acceptOffers, const Campaign* campaign = nullptr)
        : m_acceptOffers(acceptOffers), m_campaign(campaign) {}

    // One frame's decision; false when neither the consent form nor the main menu is on screen.
    bool step(UiTapper& tapper);

private:
    // The consent form's agree control while the form is on screen, else null.
    static eng::GameObject* shownConsentAgree();
    // The daily chest's popup of this main menu, looked up once per menu scene; null when it has none.
    eng::GameObject* welcomePopUp(MenuManager& menu);

    bool m_acceptOffers;
    const Campaign* m_campaign;
    eng::Ref<MenuManager> m_popUpMenu; // the menu m_popUp was looked up in
    eng::Ref<eng::GameObject> m_popUp;
};

} // namespace game::autoplay
