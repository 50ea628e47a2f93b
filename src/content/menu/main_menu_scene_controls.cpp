// The Controls panel, opened from the settings: volumes, look sensitivities and inverted look on the
// left, the keys of every action on the right, and the prompt that waits for a new key.
#include "content/menu/main_menu_scene_internal.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "menu/controls_menu.h"

#include <cctype>
#include <string>

namespace game::menu_scene {

using eng::AnchorPreset;

namespace {

using Setting = ControlsMenu::Setting;

// Finds the text drawn on a control by taking the Text of its first child, so it relies on the
// caption being the child at index 0. Gives null for a null control, for one without children and
// for a first child that carries no Text. The columns below use it to hand the menu a reference to
// a button's own caption.
eng::Text* captionOf(eng::GameObject* control) {
    eng::Transform* first =
        control && control->transform().childCount() > 0 ? control->transform().child(0) : nullptr;
    return first ? first->gameObject().getComponent<eng::Text>() : nullptr;
}

// Left column: a row per stepped setting (caption, -, value, +) and the inverted look's toggle.
void buildLookColumn(eng::Transform& card, ControlsMenu& menu, const eng::Ref<ControlsMenu>& ref) {
    // The heading starts at 74 and is 34 tall, so it ends at 108, just above the first row at 112.
    // The key column's heading uses the same height, which keeps both columns level.
    boldLabel({.name = "SoundAndLook",
               .parent = card,
               .text = "SOUND AND LOOK",
               .fontSize = 24,
               .preset = AnchorPreset::TopLeft,
               .pos = {40, 74},
               .size = {500, 34},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kGold);
    // The bound is inclusive on purpose: indices below kSettingCount are stepped settings, and the
    // one extra pass, where i equals kSettingCount, makes the inverted look's row.
    for (int i = 0; i <= ControlsMenu::kSettingCount; ++i) {
        // Rows are 57 apart and 47 tall, leaving a gap of 10: row 0 starts at 112, row 1 at 169,
        // row 2 at 226.
        const float y = 112.0f + static_cast<float>(i) * 57.0f;
        const bool invert = i == ControlsMenu::kSettingCount;
        // On the extra pass this value names no setting. It is not used there: the caption takes
        // the other branch, and the continue below comes before the lambdas that capture it.
        const auto setting = static_cast<Setting>(i);
        const std::string caption =
            invert ? "INVERT LOOK" : std::string(ControlsMenu::settingCaption(setting));
        boldLabel({.name = "Setting",
                   .parent = card,
                   .text = caption,
                   .fontSize = 19,
                   .preset = AnchorPreset::TopLeft,
                   .pos = {40, y},
                   .size = {280, 47},
                   .align = eng::TextAlign::MiddleLeft});
        if (invert) {
            // The toggle is 236 wide, from 326 to 562, which is the span the minus button, the
            // value plate and the plus button fill together in the rows above.
            eng::GameObject* toggle = ui::boldButton({.name = "InvertY",
                                                      .parent = card,
                                                      .caption = "OFF",
                                                      .preset = AnchorPreset::TopLeft,
                                                      .pos = {326, y},
                                                      .size = {236, 47},
                                                      .colour = kDim,
                                                      .fontSize = 20},
                                                     ref, [](ControlsMenu& c) { c.ToggleInvertY(); });
            // The toggle has no value plate, so its own caption doubles as the readout and the
            // menu gets a reference to that.
            menu.invertYValue = eng::Ref<eng::Text>(captionOf(toggle));
            // Skipping the rest also keeps the extra index away from menu.values, which is written
            // for the stepped settings alone.
            continue;
        }
        // The row's index and the direction make up the object names: row 2 gets "Step:2:-1" and
        // "Step:2:1".
        const std::string name = eng::cat("Step:", i);
        // The handler copies the setting, since the loop's variable is gone by the time of a
        // press. The menu itself arrives as the argument, by way of ref.
        ui::boldButton({.name = name + ":-1",
                        .parent = card,
                        .caption = "\u2212",
                        .preset = AnchorPreset::TopLeft,
                        .pos = {326, y},
                        .size = {56, 47},
                        .colour = kDim},
                       ref, [setting](ControlsMenu& c) { c.Step(setting, -1); });
        // Six units separate the three parts: the minus button ends at 382, the plate runs from
        // 388 to 500 and the plus button starts at 506. Changing one width means moving its
        // neighbours.
        eng::GameObject* plate = ui::box("Value", card, AnchorPreset::TopLeft, {388, y}, {112, 47}, kInk);
        // The plate is a readout, so it stays out of the pointer's way.
        plate->getComponent<eng::Image>()->setRaycastTarget(false);
        // The text starts empty and is stored under the setting's index, so the order of values
        // must match the order of Setting.
        menu.values[static_cast<std::size_t>(i)] =
            eng::Ref<eng::Text>(boldLabel({.name = "Text",
                                           .parent = plate->transform(),
                                           .text = "",
                                           .fontSize = 21,
                                           .preset = AnchorPreset::StretchFull}));
        ui::boldButton({.name = name + ":1",
                        .parent = card,
                        .caption = "+",
                        .preset = AnchorPreset::TopLeft,
                        .pos = {506, y},
                        .size = {56, 47},
                        .colour = kDim},
                       ref, [setting](ControlsMenu& c) { c.Step(setting, 1); });
    }
}

// Right column: each action with its main key and its alternative; a press starts the rebinding.
void buildKeyColumn(eng::Transform& card, ControlsMenu& menu, const eng::Ref<ControlsMenu>& ref) {
    boldLabel({.name = "Keys",
               .parent = card,
               .text = "KEYS",
               .fontSize = 24,
               .preset = AnchorPreset::TopLeft,
               .pos = {604, 74},
               .size = {200, 34},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kGold);
    // The two headers sit at 826 and 986 and are 150 wide, the same places and width the key
    // buttons below get from their slot number. Move them together.
    ui::label({.name = "MainHeader",
               .parent = card,
               .text = "main",
               .fontSize = 17,
               .preset = AnchorPreset::TopLeft,
               .pos = {826, 74},
               .size = {150, 34}})
        ->setColour(kTextMuted);
    ui::label({.name = "AlternativeHeader",
               .parent = card,
               .text = "alternative",
               .fontSize = 17,
               .preset = AnchorPreset::TopLeft,
               .pos = {986, 74},
               .size = {150, 34}})
        ->setColour(kTextMuted);
    // A row's place comes from the action's numeric value and not from its position in the table.
    // The same number indexes keyCaptions, so it must stay within that array, and two actions
    // sharing a value would share a row.
    for (const eng::ActionInfo& info : eng::actionTable()) {
        const int a = static_cast<int>(info.action);
        // Nine rows above the panel's bottom controls.
        const float y = 112.0f + static_cast<float>(a) * 45.0f;
        std::string caption(info.label);
        for (char& c : caption) {
            // The cast to unsigned char matters: toupper is undefined for negative values other
            // than EOF, which a plain char can hold for bytes beyond ASCII.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        boldLabel({.name = "Action",
                   .parent = card,
                   .text = caption,
                   .fontSize = 19,
                   .preset = AnchorPreset::TopLeft,
                   .pos = {604, y},
                   .size = {220, 40},
                   .align = eng::TextAlign::MiddleLeft});
        for (int slot = 0; slot < eng::kBindingSlots; ++slot) {
            // A copy for the handler to capture, so that it does not depend on the loop's
            // reference into the table.
            const eng::Action action = info.action;
            const std::string name = eng::cat("Rebind:", info.name, ":", slot);
            // Slot 0 is the main key, amber at 826; slot 1 is the alternative, dim at 986. No
            // caption is given here: the button's Text goes to the menu through keyCaptions, under
            // the action and the slot.
            eng::GameObject* key =
                ui::boldButton({.name = name,
                                .parent = card,
                                .preset = AnchorPreset::TopLeft,
                                .pos = {826.0f + static_cast<float>(slot) * 160.0f, y},
                                .size = {150, 40},
                                .colour = slot == 0 ? kAmber : kDim,
                                .fontSize = 19},
                               ref, [action, slot](ControlsMenu& c) { c.StartRebind(action, slot); });
            menu.keyCaptions[static_cast<std::size_t>(a)][static_cast<std::size_t>(slot)] =
                eng::Ref<eng::Text>(captionOf(key));
        }
    }
}

// The veil over the whole panel while a rebinding waits: it takes the pointer, so the click that
// names a mouse button presses nothing beneath.
void buildPrompt(eng::Transform& panel, ControlsMenu& menu) {
    eng::GameObject* veil = ui::box("RebindPrompt", panel, AnchorPreset::StretchFull, {0, 0}, {0, 0},
                                    {0.01f, 0.02f, 0.02f, 0.72f});
    // Takes the card's colour but forces its alpha to 1, so the panel under the veil does not show
    // through the prompt.
    eng::GameObject* card = ui::box("Card", veil->transform(), AnchorPreset::Center, {0, 0}, {620, 220},
                                    glm::vec4(glm::vec3(kCard), 1.0f));
    eng::Transform& t = card->transform();
    boldLabel({.name = "Title",
               .parent = t,
               .text = "PRESS A KEY",
               .fontSize = 40,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 26},
               .size = {560, 52}})
        ->setColour(kGold);
    // Left empty here and handed to the menu, because what it says depends on the rebinding under
    // way.
    menu.promptText = eng::Ref<eng::Text>(boldLabel({.name = "For",
                                                     .parent = t,
                                                     .text = "",
                                                     .fontSize = 24,
                                                     .preset = AnchorPreset::TopCenter,
                                                     .pos = {0, 88},
                                                     .size = {580, 40}}));
    ui::label({.name = "Hint",
               .parent = t,
               .text = "or a mouse button  \u2022  Esc cancels",
               .fontSize = 19,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 144},
               .size = {580, 34}})
        ->setColour(kTextMuted);
    frame(t, kCardEdge, 2);
    // The veil holds the whole prompt, so this one switch hides the card and its texts too; the
    // menu gets the veil as its handle.
    veil->setActive(false);
    menu.prompt = eng::Ref<eng::GameObject>(veil);
}

} // namespace

// Needs the settings panel to be built and stored in the manager already. Without it the function
// returns early, and the settings card gets no CONTROLS button either, so no control is left that
// leads nowhere.
void buildControlsPanel(const Build& b, eng::Transform& settingsCard) {
    eng::GameObject* settings = b.m.SettingsPanel.get();
    if (!settings) {
        return;
    }
    // Over the settings, inside their panel: the settings' unsaved choices stay as they were, and
    // leaving the settings closes it too.
    eng::GameObject* p = screen("ControlsPanel", settings->transform(), 0.82f, false);
    // The component comes before the columns, which write their text references into it and bind
    // their buttons to it through ref.
    auto* menu = p->addComponent<ControlsMenu>();
    const eng::Ref<ControlsMenu> ref(menu);
    // Opaque: it lies over the settings card, whose captions would read through a see-through one.
    eng::GameObject* card = ui::box("Card", p->transform(), AnchorPreset::Center, {0, 44}, {1180, 610},
                                    glm::vec4(glm::vec3(kCard), 1.0f));
    eng::Transform& t = card->transform();
    boldLabel({.name = "Title",
               .parent = t,
               .text = "CONTROLS",
               .fontSize = 44,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 14},
               .size = {600, 56}})
        ->setColour(kGold);
    buildLookColumn(t, *menu, ref);
    buildKeyColumn(t, *menu, ref);
    // The notice fits between the bottom buttons: centred on a card 1180 wide, its 620 run from
    // 280 to 900, while the left button ends at 260 and the right one starts at 920. Wrapping
    // keeps a longer message inside that width.
    eng::Text* notice = ui::label({.name = "Notice",
                                   .parent = t,
                                   .text = "",
                                   .fontSize = 19,
                                   .preset = AnchorPreset::BottomCenter,
                                   .pos = {0, -24},
                                   .size = {620, 56}});
    notice->setWrap(true);
    notice->setColour(kGold);
    menu->notice = eng::Ref<eng::Text>(notice);
    eng::GameObject* back = ui::boldButton({.name = "CloseControls",
                                            .parent = t,
                                            .caption = kBackCaption,
                                            .preset = AnchorPreset::BottomLeft,
                                            .pos = {40, -24},
                                            .size = {220, 56},
                                            .colour = kDim,
                                            .fontSize = 24},
                                           ref, [](ControlsMenu& c) { c.Close(); });
    // Marks this as the button that Esc and the gamepad's B press.
    back->getComponent<eng::Button>()->setBack(true);
    ui::boldButton({.name = "ResetControls",
                    .parent = t,
                    .caption = "DEFAULTS",
                    .preset = AnchorPreset::BottomRight,
                    .pos = {-40, -24},
                    .size = {220, 56},
                    .colour = kDim,
                    .fontSize = 24},
                   ref, [](ControlsMenu& c) { c.ResetControls(); });
    frame(t, kCardEdge, 2);
    // Parented to the panel and not to the card, so that the veil stretches over the whole panel
    // instead of the card's 1180 by 610.
    buildPrompt(p->transform(), *menu);

    // The settings' way in.
    ui::boldButton({.name = "ControlsButton",
                    .parent = settingsCard,
                    .caption = "CONTROLS",
                    .preset = AnchorPreset::BottomCenter,
                    .pos = {0, -30},
                    .size = {220, 64}},
                   ref, [](ControlsMenu& c) { c.Open(); });
}

} // namespace game::menu_scene
