// PointerCapture: who has the mouse pointer, the aim or the panels.
//
// A scene that aims with the mouse asks for the aim (setAimWanted(true): the player's look rig does at
// its start; a scene that goes takes the wish with it). The pointer is captured — eng::Input's pointer
// lock: hidden, frozen, its motion turning the view, no click reaching the UI — while the aim is
// wanted, no modal panel is shown (ModalPanel) and the player has not freed it by hand. Otherwise it
// is free and shown, its motion never turns the view, and its clicks go to the panels. So a panel
// with controls (briefing, pause, revive, win, loss, a tip, the tutorial, an ad) frees the pointer by
// itself, and closing the last one captures it again for aiming, forgetting any freeing by hand.
//
// By hand: with escapeToggles set (a desktop), Esc frees a captured pointer and captures a free one
// when the aim is wanted and no panel is up; a left click on the view (not on a control) while the
// pointer is freed by hand also captures it, and that click does nothing else.
//
// The decision is made every frame after update, so a panel opened by game code or by a click in this
// frame's input frees the pointer before the frame is drawn. Without a PointerCapture in the engine
// (tests), setAimWanted locks and unlocks the pointer directly. Main thread only; one at a time.
#pragma once

#include "engine/core/engine.h"

namespace eng {

class PointerCapture final : public EngineSystem {
public:
    explicit PointerCapture(bool escapeToggles = false);
    ~PointerCapture() override;
    PointerCapture(const PointerCapture&) = delete;
    PointerCapture& operator=(const PointerCapture&) = delete;

    static PointerCapture* current();

    static void setAimWanted(bool wanted);
    static bool aimWanted();
    // Frees a captured pointer or captures a free one, as Esc does (see above).
    void toggleByHand();
    bool freedByHand() const { return m_freedByHand; }

    void afterUpdate(double dt) override;
    void sceneUnloading(Scene& scene) override;

private:
    void apply();

    bool m_escapeToggles = false;
    bool m_aimWanted = false;
    bool m_freedByHand = false;
    bool m_panelWasShown = false;
};

} // namespace eng
