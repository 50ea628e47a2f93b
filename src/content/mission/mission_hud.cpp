/*
 * Builds the mission's screen under one canvas and hands its parts to the GameManager.
 * buildMissionHud is the entry point and calls the other builders in drawing order, because a
 * later child covers an earlier one. The builders store what they make in the manager's fields,
 * and the buttons call back into the manager through a shared Ref, so this code keeps no game
 * state of its own. The selected mode is read during building and decides which extra panels
 * exist, so it must be set beforehand.
 */
#include "content/mission/mission_hud.h"
#include "content/mission/mission_hud_internal.h"

#include "content/menu_stage_paint.h"
#include "content/mission/mission_panels.h"
#include "content/mission/onscreen_controls_look.h"
#include "content/ui_look.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/game_manager.h"
#include "game/objective_panel_ad.h"
#include "game/type_writer.h"
#include "platform/touch_controls.h"

#include <functional>
#include <string>

namespace game {
namespace {

using eng::AnchorPreset;

using mission_hud::card;
using mission_hud::finishCard;
using ui::boldButton;
using ui::boldLabel;
using ui::box;
using ui::frame;
using ui::Icon;
using ui::kAmber;
using ui::kCard;
using ui::kCardEdge;
using ui::kDim;
using ui::kGold;
using ui::kGreen;
using ui::kInk;
using ui::kTextMuted;
using ui::kVideo;
using ui::label;
using ui::paintIcon;
using ui::panel;

const glm::vec4 kFaintGold{kGold.r, kGold.g, kGold.b, 0.55f};

// A dark plate behind a HUD readout, framed faintly so it holds together over a bright sky.
eng::GameObject* plate(const char* name, eng::Transform& canvas, AnchorPreset preset, glm::vec2 pos,
                       glm::vec2 size, const glm::vec4& edge = kFaintGold) {
    eng::GameObject* go = box(name, canvas, preset, pos, size, kInk);
    // A plate is for show and must not swallow presses meant for the controls beneath it.
    go->getComponent<eng::Image>()->setRaycastTarget(false);
    frame(go->transform(), edge, 2);
    return go;
}

// An icon inside a control, left of its caption (the caption moves right to make room).
void iconInControl(eng::GameObject& control, Icon icon, float size) {
    // Relies on the caption being the button's first child, so nothing may be inserted before it.
    // The caption gives up size + 12 on its left side: with a size of 40 it shifts by 26 and
    // narrows by 52, so it begins at 52, just where the icon, placed from 12 to 52, ends.
    if (auto* caption = eng::uiChild(control, 0)) {
        caption->getComponent<eng::UiRect>()->place(AnchorPreset::StretchFull, {size * 0.5f + 6.0f, 0},
                                                    {-(size + 12.0f), 0});
    }
    ui::picture("Icon", control.transform(), paintIcon(icon), AnchorPreset::MiddleLeft, {12, 0},
                {size, size});
}

// Lighter at the top, darker at the bottom: tinted, it gives the health fill some depth.
std::shared_ptr<const eng::TextureData> barShading() {
    paint::Canvas c(4, 32);
    // The shading stays white and grey so that the hue comes from the image's own red. A coloured
    // gradient here would mix with that tint.
    c.verticalGradient({1, 1, 1, 1}, {0.55f, 0.55f, 0.55f, 1});
    c.fillRect({0, 3}, {4, 9}, {1, 1, 1, 0.35f});
    return c.toTexture();
}

// The text is a sibling of the plate, not its child, so moving one means moving the other.
// Measured from the middle, the plate spans -106 to 106, the clock -90 to -52 and the text -48 to
// 96, which leaves the digits clear of the icon.
void buildTimer(GameManager& m, eng::Transform& canvas) {
    eng::GameObject* timer =
        plate("TimerPlate", canvas, AnchorPreset::TopCenter, {0, 12}, {212, 64}, kCardEdge);
    ui::picture("ClockIcon", timer->transform(), paintIcon(Icon::Clock), AnchorPreset::MiddleLeft, {16, 0},
                {38, 38});
    m.TimeText = boldLabel({.name = "TimeText",
                            .parent = canvas,
                            .text = "0:00",
                            .fontSize = 40,
                            .preset = AnchorPreset::TopCenter,
                            .pos = {24, 12},
                            .size = {144, 64}});
}

// Lays out the heart, the dark back and the red fill so that they do not collide. From the back's
// left edge the heart covers -24 to 24, and the fill, 270 wide after the inset, runs from 26 to
// 296 of 300. A larger heart needs a larger offset and inset for the fill.
void buildHealthBar(GameManager& m, eng::Transform& canvas) {
    // The bar's parent is what the cut scenes hide and show: the heart and the frame go with it.
    eng::GameObject* back =
        box("HealthBarBack", canvas, AnchorPreset::BottomLeft, {58, -24}, {300, 30}, kInk);
    back->getComponent<eng::Image>()->setRaycastTarget(false);
    eng::GameObject* bar = box("HealthBar", back->transform(), AnchorPreset::StretchFull, {11, 0}, {-30, -8},
                               {0.9f, 0.16f, 0.12f, 1.0f});
    auto* fill = bar->getComponent<eng::Image>();
    fill->setSprite(barShading());
    // With a horizontal fill the bar shortens by drawing less of the image, so its rectangle and
    // the frame around it keep their size.
    fill->setFillMethod(eng::FillMethod::Horizontal);
    fill->setRaycastTarget(false);
    // The manager gets the fill, not the back: this is the image whose fill shows the health, and
    // its parent is reached from it.
    m.HealthBar = fill;
    frame(back->transform(), kFaintGold, 2);
    ui::picture("HeartIcon", back->transform(), paintIcon(Icon::Heart), AnchorPreset::MiddleLeft, {-24, 0},
                {48, 48});
}

// Builds the readouts and controls that stay on screen during play. It assigns the coins and
// levelNo lists afresh, so builders that add further labels to them have to run later.
void buildTopBar(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref) {
    buildTimer(m, canvas);
    plate("HuntPlate", canvas, AnchorPreset::TopLeft, {20, 14}, {212, 66});
    m.EnemyCounterText = boldLabel({.name = "EnemyCounterText",
                                    .parent = canvas,
                                    .text = "0/0",
                                    .fontSize = 34,
                                    .preset = AnchorPreset::TopLeft,
                                    .pos = {94, 14},
                                    .size = {130, 66},
                                    .align = eng::TextAlign::MiddleLeft});
    m.coins = {
        ui::coinBadge("CoinBadge", "CoinsText", canvas, AnchorPreset::TopRight, {-100, 16}, {200, 60}, 30)
            .amount};
    // The mission shows the icon of its mode's quarry beside the kill counter.
    m.DinoIcon =
        ui::picture("DinoIcon", canvas, paintIcon(Icon::Dinosaur), AnchorPreset::TopLeft, {30, 21}, {54, 54});
    // Shares the exact place of the dinosaur icon. Both are created here whatever the mode, and
    // they overlap until one of them is hidden.
    m.deerIcon =
        ui::picture("deerIcon", canvas, paintIcon(Icon::Stag), AnchorPreset::TopLeft, {30, 21}, {54, 54});
    eng::GameObject* level = plate("LevelPlate", canvas, AnchorPreset::TopLeft, {20, 88}, {140, 36});
    boldLabel({.name = "LevelCaption",
               .parent = level->transform(),
               .text = "LEVEL",
               .fontSize = 16,
               .preset = AnchorPreset::MiddleLeft,
               .pos = {14, 0},
               .size = {60, 30},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kTextMuted);
    // Starts the list with this label; the briefing later appends its own. That is why this is an
    // assignment here and a push_back there.
    m.levelNo = {boldLabel({.name = "LevelNo",
                            .parent = canvas,
                            .text = "1",
                            .fontSize = 24,
                            .preset = AnchorPreset::TopLeft,
                            .pos = {98, 88},
                            .size = {56, 36},
                            .align = eng::TextAlign::MiddleLeft})};
    m.levelNo.front()->setColour(kGold);

    buildHealthBar(m, canvas);

    // A round control: the white disc tinted dark, a gold ring over it.
    eng::GameObject* pause = boldButton({.name = "PauseBtn",
                                         .parent = canvas,
                                         .caption = "II",
                                         .preset = AnchorPreset::TopRight,
                                         .pos = {-20, 14},
                                         .size = {64, 64},
                                         .colour = kInk,
                                         .fontSize = 28},
                                        ref, [](GameManager& g) { g.Pause(); });
    pause->getComponent<eng::Image>()->setSprite(paintIcon(Icon::Disc));
    ui::picture("Ring", pause->transform(), paintIcon(Icon::Ring), AnchorPreset::StretchFull, {0, 0}, {0, 0},
                kCardEdge);
    // While driving, the get-out control stands in for the hidden touch controls. Both sit left of the
    // zoom controls.
    m.CarInBtn = boldButton({.name = "CarInBtn",
                             .parent = canvas,
                             .caption = "GET IN",
                             .preset = AnchorPreset::MiddleRight,
                             .pos = {-170, -40},
                             .size = {200, 60},
                             .colour = kGreen,
                             .fontSize = 24},
                            ref, [](GameManager& g) {
                                g.CarIn();
                                // CarOutBtn is looked up when the button is pressed, because it is
                                // created only after this handler. The null check covers a press
                                // with no such button present.
                                if (g.CarOutBtn) {
                                    g.CarOutBtn->setActive(true);
                                }
                            });
    m.CarOutBtn = boldButton({.name = "CarOutBtn",
                              .parent = canvas,
                              .caption = "GET OUT",
                              .preset = AnchorPreset::MiddleRight,
                              .pos = {-170, 30},
                              .size = {200, 60},
                              .fontSize = 24},
                             ref, [](GameManager& g) {
                                 g.CarOut();
                                 // Undoes what the GET IN handler did, so the get-out control
                                 // shows just between the two presses.
                                 if (g.CarOutBtn) {
                                     g.CarOutBtn->setActive(false);
                                 }
                             });
    frame(m.CarInBtn->transform(), kGold, 2);
    // Both start hidden: GET IN has to be shown from outside this function, and GET OUT is then
    // shown by the press on GET IN.
    m.CarInBtn->setActive(false);
    m.CarOutBtn->setActive(false);
    // Reward 9 of the rewarded-video table is the gun change.
    eng::GameObject* gun = boldButton({.name = "ChangeGunBtn",
                                       .parent = canvas,
                                       .caption = "NEXT GUN",
                                       .preset = AnchorPreset::MiddleLeft,
                                       .pos = {20, -110},
                                       .size = {212, 60},
                                       .colour = kVideo,
                                       .fontSize = 22},
                                      ref, [](GameManager& g) { g.WatchVideoForGunChange(9); });
    // The icon goes in before the gold frame, so the frame is drawn over it at the edges.
    iconInControl(*gun, Icon::Video, 38);
    frame(gun->transform(), kGold, 2);
    m.MainMenuBTN = boldButton({.name = "MainMenuBTN",
                                .parent = canvas,
                                .caption = "MAIN MENU",
                                .preset = AnchorPreset::BottomRight,
                                .pos = {-24, -24},
                                .size = {220, 60},
                                .colour = kDim,
                                .fontSize = 24},
                               ref, [](GameManager& g) { g.MainMenu(); });
    // This is a separate control from the main menu buttons inside the cards, and it stays hidden
    // until it is activated through the manager.
    m.MainMenuBTN->setActive(false);
}

// A banner across the middle of the screen: bold words on a dark ribbon. The ribbon's gold edges are
// added by finishBanners, after the claim control.
eng::GameObject* banner(const char* name, eng::Transform& canvas, const char* words,
                        const glm::vec4& colour) {
    eng::GameObject* go = eng::GameObject::create(name, &canvas);
    // Vertical positions grow downwards, so -140 lifts the banner above the middle of the screen.
    // The same holds for bottom anchors, where a negative value moves a control up from the edge.
    go->addComponent<eng::UiRect>()->place(AnchorPreset::Center, {0, -140}, {820, 110});
    // A banner has nothing to press by itself, so its ribbon lets presses through.
    go->addComponent<eng::Image>(kInk)->setRaycastTarget(false);
    boldLabel({.name = "Text",
               .parent = go->transform(),
               .text = words,
               .fontSize = 62,
               .preset = AnchorPreset::StretchFull})
        ->setColour(colour);
    return go;
}

// Stores both banners in the manager, where buildDinoClaim and finishBanners pick them up. It
// therefore has to run before either of them.
void buildBanners(GameManager& m, eng::Transform& canvas) {
    m.WinText = banner("WinText", canvas, "TARGETS DOWN!", kGold);
    m.LoseText = banner("LoseText", canvas, "MISSION FAILED", {1.0f, 0.36f, 0.3f, 1.0f});
}

void finishBanners(GameManager& m) {
    frame(m.WinText->transform(), kCardEdge, 3);
    frame(m.LoseText->transform(), {0.9f, 0.3f, 0.25f, 1.0f}, 3);
}

// In the dinosaur mode the double-coin offer waits for the player: this control under the win banner
// opens it (the other modes open it on a timer).
void buildDinoClaim(GameManager& m, const eng::Ref<GameManager>& ref) {
    const ModeInfo* info = modeInfo(m.Selected_Mode);
    // Leaves the banner without a button when the mode has no entry, when its win leads somewhere
    // other than the achievement panels, or when there is no win banner to hang the button on.
    if (!info || info->winFollowUp != WinFollowUp::AchievementPanels || !m.WinText) {
        return;
    }
    // The positive offset from the bottom anchor places the button below the banner: its lower
    // edge is 96 under the ribbon's and, at 68 high, its top is 28 under it, leaving a clear gap.
    eng::GameObject* claim = boldButton({.name = "ClaimBtn",
                                         .parent = m.WinText->transform(),
                                         .caption = "COLLECT",
                                         .preset = AnchorPreset::BottomCenter,
                                         .pos = {0, 96},
                                         .size = {260, 68},
                                         .colour = kGreen,
                                         .fontSize = 30},
                                        ref, [](GameManager& g) { g.OpenDoubleCoinPanel(); });
    iconInControl(*claim, Icon::Coin, 40);
    frame(claim->transform(), kGold, 2);
    m.WinText->addComponent<eng::ModalPanel>(); // with a control to press, the banner wants the pointer
}

// A line of muted text in a card, between its title and its controls.
void message(eng::Transform& card, const char* text, float y) {
    label({.name = "Message", .parent = card, .text = text, .fontSize = 22, .pos = {0, y}, .size = {600, 60}})
        ->setColour(kTextMuted);
}

// The two answers of a video offer: watch (purple, the video mark) or decline (dim).
void offerAnswers(eng::Transform& t, const eng::Ref<GameManager>& ref, int reward,
                  std::function<void(GameManager&)> decline) {
    // The reward number is captured by value, since the handler is called long after this function
    // has returned. It selects what the video pays out, so each offer must pass its own number.
    eng::GameObject* accept = boldButton({.name = "AcceptBtn",
                                          .parent = t,
                                          .caption = "WATCH",
                                          .pos = {-130, 124},
                                          .size = {240, 68},
                                          .colour = kVideo},
                                         ref, [reward](GameManager& g) { g.WatchVideMethod(reward); });
    iconInControl(*accept, Icon::Video, 40);
    frame(accept->transform(), kGold, 2);
    // What declining does differs between offers, so the caller supplies it. It is moved into the
    // button as this is its last use.
    boldButton({.name = "DeclineBtn",
                .parent = t,
                .caption = "NO THANKS",
                .pos = {130, 124},
                .size = {220, 60},
                .colour = kDim,
                .fontSize = 22},
               ref, std::move(decline));
}

// Builds the pause, win, lose, revive and double-coin cards. Each follows the same order: card for
// the background and title, then the contents, then finishCard for the edge, and last the
// manager's field. Being called late in buildMissionHud puts these cards above the briefing and
// the readouts.
void buildPanels(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref) {
    eng::GameObject* pause = card("PausePanel", canvas, "PAUSED");
    boldButton({.name = "ResumeBtn",
                .parent = pause->transform(),
                .caption = "RESUME",
                .pos = {0, -30},
                .size = {464, 68},
                .colour = kGreen,
                .fontSize = 30},
               ref, [](GameManager& g) { g.Resume(); });
    boldButton({.name = "RestartBtn",
                .parent = pause->transform(),
                .caption = "RESTART",
                .pos = {-122, 60},
                .size = {220, 60},
                .fontSize = 24},
               ref, [](GameManager& g) { g.Restart(); });
    boldButton({.name = "MainMenuBtn",
                .parent = pause->transform(),
                .caption = "MAIN MENU",
                .pos = {122, 60},
                .size = {220, 60},
                .colour = kDim,
                .fontSize = 24},
               ref, [](GameManager& g) { g.MainMenu(); });
    // Opens the tips from within the pause card. The tips are built after these cards, so they
    // appear over it and not behind it.
    boldButton({.name = "PopupShow",
                .parent = pause->transform(),
                .caption = "?  HUNTING TIPS",
                .pos = {0, 140},
                .size = {464, 52},
                .colour = kDim,
                .fontSize = 20},
               ref, [](GameManager& g) { g.PopupShow(); });
    finishCard(*pause);
    m.PausePanel = pause;

    eng::GameObject* win = card("WinPanel", canvas, "LEVEL COMPLETE");
    boldButton({.name = "NextBtn",
                .parent = win->transform(),
                .caption = "NEXT  \u25B6",
                .pos = {-122, 120},
                .size = {220, 68},
                .colour = kGreen,
                .fontSize = 28},
               ref, [](GameManager& g) { g.Next(); });
    boldButton({.name = "MainMenuBtn",
                .parent = win->transform(),
                .caption = "MAIN MENU",
                .pos = {122, 120},
                .size = {220, 60},
                .colour = kDim,
                .fontSize = 24},
               ref, [](GameManager& g) { g.MainMenu(); });
    // The check mark is centred 54 above the middle and 80 high, so it ends at -14. The message,
    // 60 high around 30, starts at 0, and the buttons follow below it.
    ui::picture("Medal", win->transform(), paintIcon(Icon::Check), AnchorPreset::Center, {0, -54}, {80, 80});
    message(win->transform(), "Well hunted! The next beast is waiting.", 30);
    finishCard(*win);
    m.WinPanel = win;

    eng::GameObject* lose = card("LosePanel", canvas, "MISSION FAILED");
    boldButton({.name = "RestartBtn",
                .parent = lose->transform(),
                .caption = "RESTART",
                .pos = {-122, 40},
                .size = {220, 68},
                .colour = kGreen,
                .fontSize = 28},
               ref, [](GameManager& g) { g.Restart(); });
    boldButton({.name = "MainMenuBtn",
                .parent = lose->transform(),
                .caption = "MAIN MENU",
                .pos = {122, 40},
                .size = {220, 60},
                .colour = kDim,
                .fontSize = 24},
               ref, [](GameManager& g) { g.MainMenu(); });
    // The same tips as on the pause card, offered here because a lost hunt can end without the
    // player having paused.
    boldButton({.name = "PopupShow",
                .parent = lose->transform(),
                .caption = "?  HUNTING TIPS",
                .pos = {0, 128},
                .size = {464, 52},
                .colour = kDim,
                .fontSize = 20},
               ref, [](GameManager& g) { g.PopupShow(); });
    message(lose->transform(), "The hunt got the better of you this time.", -40);
    finishCard(*lose);
    m.LosePanel = lose;

    eng::GameObject* revive = card("RevivePanel", canvas, "SECOND CHANCE?");
    // Number 4 is the revive reward. Declining must do two things: close this card, then carry on
    // to the loss. With just the first call the player would be left with no offer and no result.
    offerAnswers(revive->transform(), ref, 4, [](GameManager& g) {
        g.CloseRevivePanel();
        g.LoseGame();
    });
    ui::picture("Heart", revive->transform(), paintIcon(Icon::Heart), AnchorPreset::Center, {0, -62},
                {72, 72});
    // The 120 is part of the text and is not read from a value, so it must be changed by hand
    // together with the time that the revive gives.
    message(revive->transform(), "Watch a short video to get back up with 120 more seconds.", 20);
    finishCard(*revive);
    m.RevivePanel = revive;

    eng::GameObject* doubled = card("DoubleCoinPanel", canvas, "DOUBLE YOUR COINS?");
    // Number 2 is the double-coin reward. Declining closes the offer and goes on to Win, so
    // refusing the video still completes the level.
    offerAnswers(doubled->transform(), ref, 2, [](GameManager& g) {
        g.CloseDoubleCoin();
        g.Win();
    });
    ui::picture("Coin", doubled->transform(), paintIcon(Icon::Coin), AnchorPreset::Center, {-36, -62},
                {72, 72});
    // Sits beside the coin to read as one sign: the coin spans -72 to 0 and this label -1 to 89,
    // both at the same height.
    boldLabel({.name = "Times",
               .parent = doubled->transform(),
               .text = "x2",
               .fontSize = 48,
               .pos = {44, -62},
               .size = {90, 72}})
        ->setColour(kGold);
    message(doubled->transform(), "Watch a short video to collect this level's coins twice.", 20);
    finishCard(*doubled);
    m.DoubleCoinPanel = doubled;
}

} // namespace

namespace mission_hud {

// Common start of the mission's cards, shared with the briefing. It adds the panel, its title and
// the dressing but no edge, so a caller must finish with finishCard once its contents are in.
eng::GameObject* card(const char* name, eng::Transform& canvas, const char* title, glm::vec2 size,
                      const glm::vec4& colour) {
    eng::GameObject* go = ui::panel(name, canvas, title, size);
    ui::dressCard(*go, 40, colour);
    return go;
}

// Kept apart from card because the edge has to be the last child: drawn any earlier, it would be
// covered by contents that reach the border.
void finishCard(eng::GameObject& card) {
    ui::frame(card.transform(), ui::kCardEdge, 2);
}

} // namespace mission_hud

// Creates the canvas, fills it from back to front and returns what the scene builder needs beyond
// the manager's fields. The manager must already have its mode selected, since a later change of
// mode would not add or remove panels.
MissionHud buildMissionHud(GameManager& manager, const MissionHudData& data) {
    const eng::Ref<GameManager> ref(&manager);
    eng::GameObject* canvasObject = eng::GameObject::create("MissionCanvas");
    canvasObject->addComponent<eng::Canvas>();
    eng::Transform& canvas = canvasObject->transform();

    // Children draw in order: later ones cover earlier ones.
    eng::TouchControls* touch = eng::TouchControls::build(canvas);
    // The touch controls are built first and so lie under all that follows; a button or card on
    // top of them is drawn over them.
    dressTouchControls(*touch);
    manager.TouchControlsPanel = &touch->panel();
    buildTopBar(manager, canvas, ref);
    // These three calls depend on their order: the banners must exist before the claim button can
    // hang on one, and the edges go on after that button.
    buildBanners(manager, canvas);
    buildDinoClaim(manager, ref);
    finishBanners(manager);
    const ModeInfo* info = modeInfo(manager.Selected_Mode);
    if (info && info->creatureFacts) {
        // Under the offer and the win panel: the timers bring them up whatever the player is doing.
        buildDinoInfoPanels(manager, canvas, ref, data.levelFacts);
    }
    // The briefing lies under the pause, revive and end panels: a player bitten or pausing while it is
    // still up must see the panel that asks for an answer.
    mission_hud::buildBriefing(manager, canvas, ref, data);
    buildPanels(manager, canvas, ref);
    MissionHud hud;
    // Built after the cards because its button is on the briefing, and the list has to open above
    // it. The same mode test created the info panels earlier, further down in the stack.
    if (info && info->creatureFacts) {
        buildCompletedHunts(manager, canvas, ref);
    }
    if (info && info->tutorialUntilFirstWin) {
        // Set just for modes that teach until the first win; in other modes the field keeps its
        // default, so a caller has to allow for that.
        hud.tutorial = buildDroneTutorial(canvas);
    }
    // Comes after the pause and lose cards, which both have a button that opens these tips.
    buildTipPopups(manager, canvas, ref);

    // Added last and opaque across the whole canvas, so once shown it covers every other part of
    // the HUD. Anything that should be hidden while loading must be built before it.
    eng::GameObject* loading =
        box("loadingScreen", canvas, AnchorPreset::StretchFull, {0, 0}, {0, 0}, {0.02f, 0.03f, 0.02f, 1.0f});
    boldLabel({.name = "Text",
               .parent = loading->transform(),
               .text = "LOADING...",
               .fontSize = 48,
               .preset = AnchorPreset::StretchFull})
        ->setColour(kAmber);
    // Starts hidden, or it would cover the mission from the first frame; the manager receives it
    // to show it when a scene change begins.
    loading->setActive(false);
    manager.loadingScreen = loading;
    return hud;
}

} // namespace game
