/*
 * Draws key caps on the get-in and get-out buttons and turns a press of Use into a click on
 * whichever is shown. capControls builds the caps hidden, and writeCaps, run there and on every
 * update, shows, hides or relabels them from the device in use and the current binding. The last
 * state written is remembered in m_capsShown and m_written and decides whether there is work to
 * do.
 */
#include "content/mission/jeep_keys.h"

#include "content/ui_look.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

#include <algorithm>

namespace game {

namespace {

constexpr float kCapHeight = 38.0f;
constexpr float kCapMargin = 12.0f;
constexpr int kCapFontSize = 22;

// Wide enough for "F" and "Y" alike, and wider for a long key name ("Left Shift").
float capWidth(std::string_view label) {
    // "F" needs 13 + 16 = 29 and gets the minimum of 38, a square cap; "Left Shift" has ten
    // characters and gets 146.
    return std::max(kCapHeight, 13.0f * static_cast<float>(label.size()) + 16.0f);
}

// A dark key cap with a gold rim at the control's left; its words are bold.
eng::Text* makeCap(eng::Button& control) {
    // The cap is added behind the caption, which placeCaption looks up as child 0; a cap in that
    // place would be moved instead of the words.
    eng::GameObject* cap = eng::GameObject::create("KeyCap", &control.transform());
    cap->addComponent<eng::UiRect>()->place(eng::AnchorPreset::MiddleLeft, {kCapMargin, 0},
                                            {kCapHeight, kCapHeight});
    // The cap lies on top of the button, so it must let taps through to it.
    cap->addComponent<eng::Image>(ui::kInk)->setRaycastTarget(false);
    ui::frame(cap->transform(), ui::kGold, 2);
    eng::Text* words = ui::boldLabel({.name = "Key",
                                      .parent = cap->transform(),
                                      .text = "",
                                      .fontSize = kCapFontSize,
                                      .preset = eng::AnchorPreset::StretchFull});
    words->setColour(ui::kGold);
    // Hidden at first, in step with m_capsShown starting false.
    cap->setActive(false);
    return words;
}

// The control's caption (its first child) keeps clear of the cap, or spans the control again.
void placeCaption(eng::Button& control, float capWidthNow) {
    eng::GameObject* caption = eng::uiChild(control.gameObject(), 0);
    auto* rect = caption ? caption->getComponent<eng::UiRect>() : nullptr;
    if (!rect) {
        return;
    }
    const float room = capWidthNow > 0.0f ? capWidthNow + kCapMargin : 0.0f;
    // The caption shrinks by the room and its centre moves right by half of it, so the right edge
    // stays put: a 38 wide cap takes 50, which means 50 narrower and 25 to the right.
    rect->place(eng::AnchorPreset::StretchFull, {room * 0.5f, 0}, {-room, 0});
}

} // namespace

void JeepKeys::capControls() {
    if (eng::Button* in = getIn.get(); in && !m_getInCap) {
        m_getInCap = makeCap(*in);
    }
    if (eng::Button* out = getOut.get(); out && !m_getOutCap) {
        m_getOutCap = makeCap(*out);
    }
    writeCaps();
}

eng::Text* JeepKeys::keyCap(const eng::Button& control) const {
    if (getIn.get() == &control) {
        return m_getInCap.get();
    }
    return getOut.get() == &control ? m_getOutCap.get() : nullptr;
}

// Written again only when the label or the device changed, so a steady frame builds no text.
void JeepKeys::writeCaps() {
    const bool shown = eng::Input::deviceInUse() != eng::InputDevice::Touch;
    const std::string_view label = eng::Input::actionLabel(eng::Action::Use);
    // While the caps are hidden the label does not matter, so a rebinding during touch play causes
    // no work; the current label is fetched when they come back.
    if (shown == m_capsShown && (!shown || label == m_written)) {
        return;
    }
    m_capsShown = shown;
    m_written = shown ? label : std::string_view();
    for (auto [cap, control] :
         {std::pair{m_getInCap.get(), getIn.get()}, std::pair{m_getOutCap.get(), getOut.get()}}) {
        if (!cap || !control) {
            continue;
        }
        // The stored reference is the text; the plate that is shown, hidden and resized is its
        // parent.
        eng::GameObject& plate = cap->transform().parent()->gameObject();
        plate.setActive(shown);
        const float width = shown ? capWidth(label) : 0.0f;
        if (shown) {
            cap->setText(std::string(label));
            plate.getComponent<eng::UiRect>()->place(eng::AnchorPreset::MiddleLeft, {kCapMargin, 0},
                                                     {width, kCapHeight});
        }
        placeCaption(*control, width);
    }
}

void JeepKeys::update() {
    // Runs before the early return, so the caps follow a change of device even when Use is not
    // pressed or a panel is up.
    writeCaps();
    if (!eng::Input::getButtonDown("Use") || eng::ModalPanel::anyShown()) {
        return;
    }
    for (eng::Button* control : {getIn.get(), getOut.get()}) {
        if (control && control->isActiveAndEnabled()) {
            control->click();
            // One press clicks one control. A click on get-in may bring up get-out at once, and
            // without this return the same press could click that too.
            return;
        }
    }
}

} // namespace game
