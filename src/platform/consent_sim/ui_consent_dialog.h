// UiConsentDialog: the simulated consent form on screen, drawn with the engine's UI on a keep-alive
// canvas above everything else (the ads overlay included).
//
// The dialog darkens the whole screen (so touches do not reach the game below), and shows a card with a
// title, a short text on personalised ads and two controls, "ConsentAgreeBtn" and "ConsentDisagreeBtn".
// Its objects exist while it is shown, headless too, so the built-in player taps it like a person would;
// they live under the root "ConsentDialog", which survives scene loads, and are removed when it is
// hidden. Main thread only; needs a UiSystem on the engine to be drawn and touched.
#pragma once

#include "engine/core/ref.h"

#include <functional>
#include <memory>

namespace eng {

class Button;
class GameObject;

class UiConsentDialog {
public:
    // Above the ads overlay (1000) and every game canvas.
    static constexpr int kSortOrder = 1100;

    UiConsentDialog() = default;
    // Removes the dialog's objects if they still exist; a control touched afterwards does nothing.
    ~UiConsentDialog();
    UiConsentDialog(const UiConsentDialog&) = delete;
    UiConsentDialog& operator=(const UiConsentDialog&) = delete;

    // Puts the dialog on screen; onAnswer(agreed) runs once, from the control's click, when the player
    // taps one of the two controls. Showing again while shown replaces the handler.
    void show(std::function<void(bool agreed)> onAnswer);
    // Takes the dialog off screen (its objects go at the end of the frame).
    void hide();
    bool showing() const;

    // For the built-in player and tests: the dialog's root and its controls, or null when not shown.
    GameObject* root() const;
    Button* agreeButton() const;
    Button* disagreeButton() const;

private:
    void build();

    // Listeners hold this weakly, so a tap after the dialog is gone does nothing.
    std::shared_ptr<std::function<void(bool)>> m_onAnswer;
    Ref<GameObject> m_root;
    Ref<Button> m_agree;
    Ref<Button> m_disagree;
};

} // namespace eng
