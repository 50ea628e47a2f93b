/*
 * Gives touch and driving controls that already exist their look: round translucent discs, gold
 * rings and bold captions. The two public functions pass their widgets to shared helpers, which
 * pass over a null stick part or button, so a partly built set can be dressed too.
 */
#include "content/mission/onscreen_controls_look.h"

#include "content/ui_look.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "platform/touch_controls.h"

namespace game {
namespace {

using eng::AnchorPreset;

// Translucent enough to see the quarry through, solid enough to find with a thumb.
constexpr float kBaseAlpha = 0.55f;

// Replaces the colour's alpha rather than scaling it, and works on a copy, so the shared palette
// colours stay as they are.
glm::vec4 withAlpha(glm::vec4 colour, float alpha) {
    colour.a = alpha;
    return colour;
}

// The object's image becomes a disc of `colour` with a gold ring round it.
void roundControl(eng::GameObject& control, const glm::vec4& colour) {
    // A control without an Image still gets its ring.
    if (auto* image = control.getComponent<eng::Image>()) {
        image->setSprite(ui::paintIcon(ui::Icon::Disc));
        image->setColour(colour);
    }
    ui::picture("Ring", control.transform(), ui::paintIcon(ui::Icon::Ring), AnchorPreset::StretchFull, {0, 0},
                {0, 0}, withAlpha(ui::kCardEdge, 0.85f));
}

// Area and knob are tested separately, so either may be missing. The knob has no ring and is
// denser than the area, 0.8 against 0.4, which keeps it visible on top.
void dressStick(eng::UiRect* area, eng::UiRect* knob) {
    if (area) {
        roundControl(area->gameObject(), withAlpha(ui::kInk, 0.4f));
    }
    if (knob) {
        if (auto* image = knob->getComponent<eng::Image>()) {
            image->setSprite(ui::paintIcon(ui::Icon::Disc));
            image->setColour(withAlpha(ui::kGold, 0.8f));
        }
    }
}

void dressButton(eng::Button* button, const glm::vec4& colour, int captionSize) {
    if (!button) {
        return;
    }
    ui::boldCaption(button->gameObject(), captionSize);
    roundControl(button->gameObject(), colour);
}

} // namespace

void dressTouchControls(eng::TouchControls& controls) {
    dressStick(controls.stickArea.get(), controls.stickKnob.get());
    // Denser than the other buttons, 0.75 against 0.55.
    dressButton(controls.fireButton.get(), withAlpha(ui::kRed, 0.75f), 26);
    dressButton(controls.scopeButton.get(), withAlpha(ui::kInk, kBaseAlpha), 20);
    dressButton(controls.zoomInButton.get(), withAlpha(ui::kInk, kBaseAlpha), 30);
    dressButton(controls.zoomOutButton.get(), withAlpha(ui::kInk, kBaseAlpha), 30);
}

void dressDrivingControls(eng::DrivingControls& controls) {
    dressStick(controls.stickArea.get(), controls.stickKnob.get());
    // The hint is a panel, not a round control: its image keeps its sprite and is only tinted, and
    // a frame replaces the ring.
    if (eng::GameObject* hint = controls.keysHint.get()) {
        if (auto* image = hint->getComponent<eng::Image>()) {
            image->setColour(ui::kInk);
        }
        ui::boldCaption(*hint, 22, ui::kTextMuted);
        ui::frame(hint->transform(), withAlpha(ui::kCardEdge, 0.6f), 2);
    }
}

} // namespace game
