/*
 * Settles the pointer lock from a wish for the aim, a freeing by hand and whether a modal panel is
 * shown. The static calls go through the one current instance. Each change of state ends in
 * apply(), which works the lock out afresh, so no path sets it piecemeal.
 */
#include "engine/ui/ui_pointer_capture.h"

#include "engine/input/input.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_system.h"

#include <cassert>

namespace eng {

namespace {

PointerCapture* g_current = nullptr;

bool clickedOnTheView() {
    if (!Input::getMouseButtonDown(0)) {
        return false;
    }
    // With no engine or no UiSystem, nothing can cover the view, so the press counts as one on it.
    UiSystem* ui = Engine::exists() ? Engine::current().system<UiSystem>() : nullptr;
    return !ui || !ui->isPointerOverUi(Input::mousePosition());
}

} // namespace

PointerCapture::PointerCapture(bool escapeToggles) : m_escapeToggles(escapeToggles) {
    assert(!g_current && "one PointerCapture at a time");
    g_current = this;
}

PointerCapture::~PointerCapture() {
    g_current = nullptr;
}

PointerCapture* PointerCapture::current() {
    return g_current;
}

void PointerCapture::setAimWanted(bool wanted) {
    if (!g_current) {
        Input::setPointerLocked(wanted);
        return;
    }
    g_current->m_aimWanted = wanted;
    if (!wanted) {
        g_current->m_freedByHand = false;
    }
    g_current->apply();
}

bool PointerCapture::aimWanted() {
    return g_current ? g_current->m_aimWanted : Input::pointerLocked();
}

void PointerCapture::toggleByHand() {
    if (Input::pointerLocked()) {
        m_freedByHand = true;
    } else if (!ModalPanel::anyShown()) {
        m_freedByHand = false;
    }
    apply();
}

void PointerCapture::afterUpdate(double /*dt*/) {
    const bool panel = ModalPanel::anyShown();
    if (m_panelWasShown && !panel) {
        m_freedByHand = false; // the last panel closed: back to aiming
    }
    // Stored before the Escape branch returns, so that the closing of the last panel is seen in
    // exactly one frame.
    m_panelWasShown = panel;
    if (m_escapeToggles && Input::getKeyDown(Key::Escape)) {
        // toggleByHand() applies the lock itself, and returning here keeps a click in the same
        // frame from undoing the toggle.
        toggleByHand();
        return;
    }
    if (m_freedByHand && m_aimWanted && !panel && clickedOnTheView()) {
        m_freedByHand = false;
    }
    apply();
}

void PointerCapture::sceneUnloading(Scene& /*scene*/) {
    m_aimWanted = false;
    m_freedByHand = false;
    m_panelWasShown = false;
    apply();
}

void PointerCapture::apply() {
    Input::setPointerLocked(m_aimWanted && !m_freedByHand && !ModalPanel::anyShown());
}

} // namespace eng
