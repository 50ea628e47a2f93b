// The menu's overlays off the forward path: the dialogs (not enough coins, leave the hunt, the popups of
// offers), the trophies and the loading screen.
#include "content/menu/main_menu_scene_internal.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/saved_progress.h"

namespace game::menu_scene {

using eng::AnchorPreset;

namespace {

// Makes a titled panel of the given size on the canvas and gives it the card's dress. The caller
// adds the message and buttons, draws the frame and stores the result in the manager; nothing here
// registers the dialog.
eng::GameObject* dialog(const char* name, eng::Transform& canvas, const char* title, glm::vec2 size) {
    eng::GameObject* d = ui::panel(name, canvas, title, size);
    ui::dressCard(*d);
    return d;
}

// Hides the overlay it sits on; overlays have no menu operation of their own to close them.
eng::GameObject* closeControl(eng::GameObject& overlay) {
    // The handler keeps a Ref and asks it for the object at the time of the press. If the overlay
    // is gone by then, get() yields null and the press does nothing.
    const eng::Ref<eng::GameObject> target(&overlay);
    eng::GameObject* close = ui::button({.name = "Close",
                                         .parent = overlay.transform(),
                                         .caption = "\u2715",
                                         .preset = AnchorPreset::TopRight,
                                         .pos = {-12, 12},
                                         .size = {52, 52},
                                         .colour = kDim},
                                        [target] {
                                            if (eng::GameObject* o = target.get()) {
                                                o->setActive(false);
                                            }
                                        });
    close->getComponent<eng::Button>()->setBack(true); // Esc and the gamepad's B close it too
    return close;
}

} // namespace

// Builds four dialogs on the canvas and stores each in its own field of the manager. Two of them,
// the coins dialog and the offer popup, get a close control that hides them directly; the other
// two are left through operations of the manager, so they have no cross in the corner.
void buildDialogs(const Build& b) {
    // Not enough coins: over the gun panel.
    eng::GameObject* less = dialog("LessCoinsPanel", b.canvas, "NOT ENOUGH COINS", {600, 340});
    ui::label({.name = "Message",
               .parent = less->transform(),
               .text = "Hunt to earn more, or grab free coins with a short video.",
               .fontSize = 24,
               .pos = {0, -20},
               .size = {520, 80}})
        ->setColour(kTextMuted);
    // The number after the colon in the name repeats the argument passed to ShowPopUp_Panel;
    // change both together.
    control(b,
            {.name = "ShowPopUp_Panel:0",
             .parent = less->transform(),
             .caption = "\u25B6  FREE COINS",
             .preset = AnchorPreset::BottomCenter,
             .pos = {0, -34},
             .size = {300, 64},
             .colour = kVideo,
             .fontSize = 24},
            [](MenuManager& m) { m.ShowPopUp_Panel(0); });
    // Closing this way merely deactivates the panel: no method of the manager runs, so nothing
    // there is told of it.
    closeControl(*less);
    frame(less->transform(), kCardEdge, 2);
    b.m.LessCoinsPanel = less;

    eng::GameObject* exit = dialog("ExitPanel", b.canvas, "LEAVE THE HUNT?", {600, 320});
    ui::label({.name = "Message",
               .parent = exit->transform(),
               .text = "The beasts will still be out there.",
               .fontSize = 24,
               .pos = {0, -20},
               .size = {520, 60}})
        ->setColour(kTextMuted);
    // Exit and stay are 220 wide and centred 130 to either side, which leaves 40 between them: one
    // spans -240 to -20, the other 20 to 240.
    control(b,
            {.name = "Exit",
             .parent = exit->transform(),
             .caption = "EXIT",
             .preset = AnchorPreset::BottomCenter,
             .pos = {-130, -34},
             .size = {220, 64},
             .colour = kRed},
            [](MenuManager& m) { m.Exit(); });
    eng::Button* stay = control(b,
                                {.name = "MainMenuButton",
                                 .parent = exit->transform(),
                                 .caption = "STAY",
                                 .preset = AnchorPreset::BottomCenter,
                                 .pos = {130, -34},
                                 .size = {220, 64},
                                 .colour = kGreen},
                                [](MenuManager& m) { m.MainMenuButton(); })
                            ->getComponent<eng::Button>();
    stay->setBack(true);       // Esc stays
    stay->setFocusStart(true); // and so does a quick Enter
    frame(exit->transform(), kCardEdge, 2);
    b.m.ExitPanel = exit;

    // The video offer popup: child 2 is its message.
    eng::GameObject* popup = dialog("PopupPanel", b.canvas, "SPECIAL OFFER", {620, 380});
    // The icon has to be made before the message. The message is known by its position among the
    // children, so adding, removing or reordering one ahead of it would make index 2 mean
    // something else.
    picture("Icon", popup->transform(), b.art.video, AnchorPreset::Center, {0, -50}, {84, 84});
    ui::label({.name = "Message",
               .parent = popup->transform(),
               .text = "Watch Video To Get 500 Coins.",
               .fontSize = 28,
               .pos = {0, 34},
               .size = {560, 50}});
    // The button, the close control and the frame come after the message, so they do not shift its
    // index.
    control(b,
            {.name = "WatchVideMethod",
             .parent = popup->transform(),
             .caption = "\u25B6  WATCH",
             .preset = AnchorPreset::BottomCenter,
             .pos = {0, -30},
             .size = {280, 66},
             .colour = kVideo,
             .fontSize = 28},
            [](MenuManager& m) { m.WatchVideMethod(); });
    closeControl(*popup);
    frame(popup->transform(), kCardEdge, 2);
    b.m.PopupPanel = popup;

    eng::GameObject* tips = dialog("Popup1st", b.canvas, "HUNTER'S TIPS", {720, 420});
    // The tips are a single label with line breaks in its text, aligned left so that the bullets
    // line up. A further tip has to fit in the 240 of height.
    ui::label({.name = "Tips",
               .parent = tips->transform(),
               .text = "\u2022 Aim for the head: it drops a beast in one shot.\n"
                       "\u2022 A long last shot plays in slow motion.\n"
                       "\u2022 Animal, safari and drone hunts open with two videos each.\n"
                       "\u2022 Coins buy better rifles in the armory.",
               .fontSize = 24,
               .pos = {0, 10},
               .size = {640, 240},
               .align = eng::TextAlign::MiddleLeft});
    control(b,
            {.name = "PopupHide",
             .parent = tips->transform(),
             .caption = "GOT IT",
             .preset = AnchorPreset::BottomCenter,
             .pos = {0, -28},
             .size = {220, 60},
             .colour = kGreen,
             .fontSize = 24},
            [](MenuManager& m) { m.PopupHide(); })
        ->getComponent<eng::Button>()
        ->setBack(true); // the tips' only way out, for Esc too
    frame(tips->transform(), kCardEdge, 2);
    b.m.Popup1st = tips;
}

// Lays out ten slots, each with a question mark and a hidden medal over the same spot, and gives
// the medals to the manager in the order of their numbers. Showing a medal is then a matter of
// activating one entry of levelCompletedImages.
void buildAchievementsPanel(const Build& b) {
    eng::GameObject* trophies = screen("AchievmentsPanel", b.canvas, 0.6f);
    eng::Transform& tt = trophies->transform();
    heading(tt, "TROPHIES", "A new trophy joins the wall each time you visit.");
    backControl(b, tt, "MainMenuButton", [](MenuManager& m) { m.MainMenuButton(); });
    for (int i = 0; i < 10; ++i) {
        // Five columns and two rows, counted from the middle of the screen. For i = 7 the column
        // is 2 and the row 1, giving x = -440 + 440 = 0 and y = -70 + 240 = 170. The division must
        // stay between integers, or the second row would slant. Slots of 190 by 210 leave 30
        // between neighbours both ways.
        const glm::vec2 pos{-440.0f + static_cast<float>(i % 5) * 220.0f,
                            -70.0f + static_cast<float>(i / 5) * 240.0f};
        eng::GameObject* slot = ui::box("Slot", tt, AnchorPreset::Center, pos, {190, 210}, kCard);
        // The usual edge colour with its alpha lowered to 0.4, for a fainter frame than the
        // dialogs have.
        frame(slot->transform(), {kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.4f}, 2);
        ui::label({.name = "Unknown",
                   .parent = slot->transform(),
                   .text = "?",
                   .fontSize = 72,
                   .pos = {0, -10},
                   .size = {150, 120}})
            ->setColour({1, 1, 1, 0.25f});
        eng::GameObject* medal =
            picture("Medal", slot->transform(), b.art.medal, AnchorPreset::Center, {0, -16}, {130, 130});
        // A child of the medal and not of the slot, so the caption appears and disappears with it.
        // The number shown is one higher than the index: entry 0 reads "TROPHY 1".
        ui::label({.name = "Caption",
                   .parent = medal->transform(),
                   .text = "TROPHY " + std::to_string(i + 1),
                   .fontSize = 20,
                   .preset = AnchorPreset::BottomCenter,
                   .pos = {0, 46},
                   .size = {180, 30}})
            ->setColour(kGold);
        medal->setActive(false);
        // Entry i belongs to slot i because the list is filled in loop order. This appends without
        // clearing, so building the panel twice for the same manager would leave twenty entries.
        b.m.levelCompletedImages.emplace_back(medal);
    }
    b.m.AchievmentsPanel = trophies;
}

// Builds the loading screen hidden and gives the manager the four parts it works with: the bar's
// image, the progress text, the button that starts play and the screen itself.
void buildLoadingScreen(const Build& b) {
    // Fully opaque and stretched over the canvas, so the menu does not show through wherever the
    // art leaves a gap.
    eng::GameObject* s = ui::box("loadingScreen", b.canvas, AnchorPreset::StretchFull, {0, 0}, {0, 0},
                                 {0.02f, 0.02f, 0.03f, 1.0f});
    eng::Transform& t = s->transform();
    picture("Art", t, b.art.loading, AnchorPreset::StretchFull, {0, 0}, {0, 0});
    // A fade 260 tall along the bottom edge, behind the bar, the progress text and the button,
    // which keeps them readable on the art.
    picture("Shade", t, b.art.bottomFade, AnchorPreset::StretchBottom, {0, 0}, {0, 260});
    boldLabel({.name = "Title",
               .parent = t,
               .text = "ZEMBRAK HUNTER",
               .fontSize = 64,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 60},
               .size = {900, 80}})
        ->setColour(kAmber);
    ui::label({.name = "Tip",
               .parent = t,
               .text = "Tip: wind the scope in for long shots \u2014 the last kill plays in slow motion.",
               .fontSize = 22,
               .preset = AnchorPreset::BottomCenter,
               .pos = {0, -236},
               .size = {1000, 34}})
        ->setColour(kTextMuted);
    eng::GameObject* back = ui::box("LoadingBarBack", t, AnchorPreset::BottomCenter, {0, -130}, {760, 30},
                                    {0.05f, 0.05f, 0.05f, 0.9f});
    frame(back->transform(), kCardEdge, 2);
    // Stretched to its back but 8 smaller each way, so 752 by 22 inside 760 by 30, with a rim of 4
    // on each side.
    eng::GameObject* bar =
        ui::box("LoadingBar", back->transform(), AnchorPreset::StretchFull, {0, 0}, {-8, -8}, kAmber);
    auto* fill = bar->getComponent<eng::Image>();
    // Progress is shown by the share of the image that is filled, from 0 to 1, and not by resizing
    // it. It starts at 0 to agree with the text "Loading 0".
    fill->setFillMethod(eng::FillMethod::Horizontal);
    fill->setFillAmount(0.0f);
    fill->setRaycastTarget(false);
    b.m.LoadingBar = fill;
    b.m.LoadingText = boldLabel({.name = "LoadingText",
                                 .parent = t,
                                 .text = "Loading 0",
                                 .fontSize = 30,
                                 .preset = AnchorPreset::BottomCenter,
                                 .pos = {0, -168},
                                 .size = {600, 40}});
    // It is 84 tall and 28 above the bottom edge, so it ends at 112 and clears the bar, which
    // starts at 130. A press calls AllowSceneActivation.
    eng::GameObject* tap = control(b,
                                   {.name = "TapToPlay",
                                    .parent = t,
                                    .caption = "TAP TO PLAY",
                                    .preset = AnchorPreset::BottomCenter,
                                    .pos = {0, -28},
                                    .size = {360, 84},
                                    .colour = kGreen,
                                    .fontSize = 36},
                                   [](MenuManager& m) { m.AllowSceneActivation(); });
    frame(tap->transform(), kGold, 3);
    // Hidden on its own, apart from the screen, so that showing the loading screen does not bring
    // up the button with it. It has to be activated separately.
    tap->setActive(false);
    b.m.TapToPlay = tap;
    s->setActive(false);
    b.m.loadingScreen = s;
}

} // namespace game::menu_scene
