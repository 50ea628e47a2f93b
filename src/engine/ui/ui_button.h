// Button: a UI control that runs its bound operations when clicked.
//
// A click is a pointer press and release over the same button: the UiSystem gives a pointer-down to
// the nearest Button at or above the topmost raycast-target graphic under the pointer, and clicks it
// when the same pointer is released while that button is again the one under it (dragging off and
// releasing does nothing; dragging back on before releasing still clicks). Only an active, enabled,
// interactable button clicks; a non-interactable one still takes the press, so nothing below it does.
//
// The button tints its target graphic (by default the first Graphic on its own object, chosen when it
// wakes) with the colour of its state: normal, highlighted (a pointer over it, or the keyboard and
// gamepad focus on it), pressed (held by a pointer that is over it) or disabled (not interactable). The tint
// multiplies the graphic's own colour.
//
// onClick holds operations added by code. They run in the order added, on the main thread, from within
// the pointer-up call (or click()). Bind them by capturing Refs, never raw pointers to scene objects:
//     button->onClick.addListener([menu = eng::Ref<MenuManager>(menu)] { if (menu) menu->ExitButton(); });
// Every click that runs them ticks ("ui_click" of the SoundBank) first. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Graphic;

// An ordered list of operations run together, like a UI event in a scene editor.
class UiEvent {
public:
    using Listener = std::function<void()>;

    void addListener(Listener listener);
    void removeAllListeners() { m_listeners.clear(); }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }
    // Runs every listener added before the call, even if one of them changes the list or destroys the
    // owner of the event.
    void invoke() const;

private:
    std::vector<Listener> m_listeners;
};

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

struct ButtonColours {
    glm::vec4 normal{1.0f};
    glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button final : public Component {
public:
    UiEvent onClick;

    bool interactable() const { return m_interactable; }
    void setInteractable(bool on);
    // A back control: Esc or the gamepad's B clicks the topmost back control shown (see UiSystem).
    bool isBack() const { return m_back; }
    void setBack(bool on) { m_back = on; }

    // The graphic to tint; null means the first Graphic on this object.
    void setTargetGraphic(Graphic* graphic);
    Graphic* targetGraphic() const;
    const ButtonColours& colours() const { return m_colours; }
    void setColours(const ButtonColours& colours);

    ButtonState state() const;
    // Whether the keyboard and gamepad focus is on the button (see UiSystem).
    bool focused() const { return m_focused; }
    // Where the focus starts when the button's panel gets it, ahead of the panel's first control (a
    // question's harmless answer, say).
    bool focusStart() const { return m_focusStart; }
    void setFocusStart(bool on) { m_focusStart = on; }
    // Whether the keys and the pad can reach the button at all (on by default). Off for what is not a
    // control of the game, such as an ad's own click area, which only a deliberate tap should press.
    bool focusable() const { return m_focusable; }
    void setFocusable(bool on) { m_focusable = on; }
    // True in the frame in which a pointer pressed the button, even when it let go in the same frame
    // (a quick tap), so a control that acts while held still acts once.
    bool pressedThisFrame() const;

    // Runs onClick as a person's click would: only when the button is active, enabled and
    // interactable. Returns whether it ran. For the built-in player and tests.
    bool click();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class UiSystem;
    // The UiSystem reports whether some pointer is over the button and whether one holds it there.
    void setPointerState(bool hovered, bool pressed);
    void setFocused(bool on);
    void applyLook();

    bool m_interactable = true;
    bool m_back = false;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_focused = false;
    bool m_focusStart = false;
    bool m_focusable = true;
    std::int64_t m_pressFrame = -1;
    ButtonColours m_colours;
    Ref<Graphic> m_target;
    bool m_targetChosen = false;
};

} // namespace eng
