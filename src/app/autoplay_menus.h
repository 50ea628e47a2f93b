// The built-in player's way through the screens before a mission. It agrees to the consent form when
// one is shown, answers the daily chest, waits out the title, the splash and the loading bars, and walks the
// main menu's forward path: guns (equips the shown gun when it is owned, else goes back to gun 0, which
// always is), creature look, character, weather ("Sunny"), environment ("Forest"), the dinosaur mode and its
// highest unlocked level, then "Tap To Play". Every frame it decides afresh from what is visible, so an ad or
// an unexpected panel only delays it (an overlay is closed, another panel is left through its
// "MainMenuButton"). It taps
// controls by the names the scenes give them and never calls a menu operation. Main thread only.
#pragma once

namespace game::autoplay {

class UiTapper;

class MenuWalker {
public:
    // acceptOffers: claim the daily chest's video instead of putting it off.
    explicit MenuWalker(bool acceptOffers) : m_acceptOffers(acceptOffers) {}

    // One frame's decision; false when neither the consent form nor the main menu is on screen.
    bool step(UiTapper& tapper);

private:
    bool m_acceptOffers;
};

} // namespace game::autoplay
