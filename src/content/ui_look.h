// UI look: the game's finished look, shared by the main menu and the mission HUD — the palette, the
// bold face of the UI font, bold labels and control captions, thin frames, framed cards with a bold gold
// title, pictures that let clicks through, the coin badge and the small painted icons both screens use.
// Built on ui_kit.h (which keeps the plain building blocks). Every builder adds objects under `parent`
// and returns the new object (or its label); builders call them on the main thread, inside a scene
// builder. Icon painters are pure CPU work and return a new texture on every call.
#pragma once

#include "content/ui_kit.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace eng {
class Font;
struct FocusStyle;
struct TextureData;
} // namespace eng

namespace game::ui {

using Texture = std::shared_ptr<const eng::TextureData>;

// ---- The palette ----
inline const glm::vec4 kInk{0.04f, 0.06f, 0.05f, 0.9f};      // plates behind HUD readouts, badges
inline const glm::vec4 kCard{0.08f, 0.11f, 0.1f, 0.92f};     // panels and dialogs
inline const glm::vec4 kCardEdge{0.95f, 0.7f, 0.25f, 1.0f};  // the thin frame of a card
inline const glm::vec4& kAmber = kButtonColour;              // ordinary controls, titles of screens
inline const glm::vec4 kGreen{0.2f, 0.62f, 0.32f, 1.0f};     // go on: play, next, continue, resume
inline const glm::vec4 kVideo{0.56f, 0.28f, 0.78f, 1.0f};    // offers paid with a rewarded video
inline const glm::vec4 kDim{0.2f, 0.23f, 0.22f, 0.95f};      // back, decline, secondary controls
inline const glm::vec4 kRed{0.78f, 0.2f, 0.16f, 1.0f};       // danger: exit, health
inline const glm::vec4 kTextMuted{0.78f, 0.8f, 0.74f, 1.0f}; // captions and hints
inline const glm::vec4 kGold{1.0f, 0.82f, 0.3f, 1.0f};       // titles of cards, coins, names

// The keyboard and gamepad focus in the game's look: a gold ring with a warm halo and gold corner marks,
// as a scope's reticle closes on its mark. For eng::UiSystem::setFocusStyle.
eng::FocusStyle focusStyle();

// The bold face next to the default UI font (".ttf" -> "-Bold.ttf"), loaded once; the default font when
// there is no bold face beside it.
std::shared_ptr<eng::Font> boldFont();

// ui::label in the bold face.
eng::Text* boldLabel(const LabelSpec& spec);

// Gives a control made by ui::button (its caption is child 0) a bold caption of `size` pixels.
void boldCaption(eng::GameObject& control, int size, const glm::vec4& colour = glm::vec4(1.0f));

// ui::button with a bold white caption: the look of every control of the menu and the HUD.
eng::GameObject* boldButton(const ButtonSpec& spec, std::function<void()> onClick);

// The same, running op on target while the target is alive (a click after it is gone does nothing).
template <class T>
eng::GameObject* boldButton(const ButtonSpec& spec, eng::Ref<T> target,
                            std::type_identity_t<std::function<void(T&)>> op) {
    return boldButton(spec, eng::whileAlive(target.get(), std::move(op)));
}

// A thin coloured frame inside the edges of parent's rectangle: four boxes named "Frame" appended to
// parent's children (clicks pass through). Call after the parent's other children are made, so their
// positions among the children stay what the game and the built-in player expect.
void frame(eng::Transform& parent, const glm::vec4& colour, float width);

// A picture (an Image showing texture, tinted) that lets clicks through.
eng::GameObject* picture(const char* name, eng::Transform& parent, const Texture& texture,
                         eng::AnchorPreset preset, glm::vec2 pos, glm::vec2 size,
                         const glm::vec4& tint = glm::vec4(1.0f));

// Turns a panel made by ui::panel into a card: the card colour (or `colour`) and its title (child 0)
// bold, gold, of titleSize pixels. The children stay as they are; add the card's frame with
// frame(panel, kCardEdge, 2) once its content is built.
void dressCard(eng::GameObject& panel, int titleSize = 38, const glm::vec4& colour = kCard);

// The coin badge: an ink plate with a faint gold frame, the coin at its left and the amount at its right
// (bold gold, right-aligned, named amountName). Clicks pass through the whole badge. Children in order:
// the four frame sides, "CoinIcon", the amount.
struct CoinBadge {
    eng::GameObject* badge = nullptr;
    eng::Text* amount = nullptr;
};
CoinBadge coinBadge(const char* name, const char* amountName, eng::Transform& parent,
                    eng::AnchorPreset preset, glm::vec2 pos, glm::vec2 size = {210, 56}, int fontSize = 28);

// ---- Painted icons (64 x 64 unless told otherwise, transparent around the shape) ----
enum class Icon {
    Coin,     // gold coin
    Check,    // white tick on a green disc
    Video,    // white screen with a purple play mark
    Heart,    // red heart (health)
    Clock,    // white stopwatch (mission time)
    Dinosaur, // a tyrannosaur's head in profile (dinosaur hunts)
    Stag,     // a stag's head with antlers (animal hunts)
    Disc,     // a plain white disc with a soft edge, to tint for round controls (128 x 128)
    Ring,     // a white ring at the edge of the disc (128 x 128)
};
Texture paintIcon(Icon icon);

} // namespace game::ui
