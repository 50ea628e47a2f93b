/*
 * Builds the widget tree of the mission canvas, stores the widgets in the GameManager's slots and
 * binds the buttons to its operations. buildMissionHud runs the helpers in a fixed order that is
 * also the drawing order, from the touch controls at the bottom to the loading screen on top. Two
 * helpers rely on an earlier one: buildDinoClaim hangs its button under the WinText made by
 * buildBanners, and buildBriefing appends to the levelNo list that buildTopBar assigns.
 * Selected_Mode and the dinosaur tables are read while building, so they must be set before the
 * call.
 */
#include "content/mission_hud.h"

#include "content/mission_panels.h"
#include "content/ui_kit.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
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

using ui::box;
using ui::button;
using ui::kButtonColour;
using ui::kDeclineColour;
using ui::kPanelColour;
using ui::label;
using ui::panel;

// Offsets count from the anchored edge with y pointing down, so top-anchored widgets use a
// positive y and bottom-anchored ones a negative y.
void buildTopBar(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref) {
    m.TimeText = label("TimeText", canvas, "0:00", 40, AnchorPreset::TopCenter, {0, 16}, {200, 56});
    // The icon beside it spans x 24 to 80 (24 + 56), so starting at 96 leaves a gap of 16.
    m.EnemyCounterText = label("EnemyCounterText", canvas, "0/0", 32, AnchorPreset::TopLeft, {96, 20},
                               {160, 48}, eng::TextAlign::MiddleLeft);
    m.coins = {label("CoinsText", canvas, "0", 30, AnchorPreset::TopRight, {-120, 20}, {200, 48},
                     eng::TextAlign::MiddleRight)};
    // Both icons share one place and size. Being created second, the deer covers the dinosaur
    // while both are active, so whichever is not wanted has to be switched off through its slot.
    eng::GameObject* dino =
        box("DinoIcon", canvas, AnchorPreset::TopLeft, {24, 20}, {56, 48}, {0.4f, 0.6f, 0.3f, 1});
    eng::GameObject* deer =
        box("deerIcon", canvas, AnchorPreset::TopLeft, {24, 20}, {56, 48}, {0.7f, 0.5f, 0.3f, 1});
    m.DinoIcon = dino;
    m.deerIcon = deer;
    // Assigning a braced list replaces whatever levelNo held, so this label becomes levelNo[0]. It
    // has to run before buildBriefing, which appends its own label; the other way round that one
    // would be lost.
    m.levelNo = {label("LevelNo", canvas, "1", 28, AnchorPreset::TopLeft, {24, 76}, {200, 40},
                       eng::TextAlign::MiddleLeft)};

    eng::GameObject* barBack = box("HealthBarBack", canvas, AnchorPreset::BottomLeft, {24, -24}, {320, 26},
                                   {0.15f, 0.05f, 0.05f, 0.8f});
    // Stretched to the parent with a size change of -6 on each axis, the bar measures 314 x 20
    // inside the 320 x 26 back, a border of 3 on every side.
    eng::GameObject* bar = box("HealthBar", barBack->transform(), AnchorPreset::StretchFull, {0, 0}, {-6, -6},
                               {0.85f, 0.12f, 0.1f, 1.0f});
    auto* fill = bar->getComponent<eng::Image>();
    // Health is shown by how much of the image is drawn, from one side to the other, so the rect
    // keeps its size and the border stays even.
    fill->setFillMethod(eng::FillMethod::Horizontal);
    // The bar lies over the touch controls, so it must not catch presses meant for them.
    fill->setRaycastTarget(false);
    m.HealthBar = fill;

    // The size is set on the finished button because this call leaves it at the default of
    // button(), which is not the 72 x 64 wanted here.
    button("PauseBtn", canvas, "II", AnchorPreset::TopRight, {-20, 16}, ref,
           [](GameManager& g) { g.Pause(); })
        ->getComponent<eng::UiRect>()
        ->setSizeDelta({72, 64});
    // While driving, the get-out control stands in for the hidden touch controls.
    m.CarInBtn =
        button("CarInBtn", canvas, "Get in", AnchorPreset::MiddleRight, {-24, -60}, ref, [](GameManager& g) {
            g.CarIn();
            // CarIn runs first, then the way out is offered. The slot is read at the moment of the
            // press, not at build time: CarOutBtn is still to be created when this handler is
            // made.
            if (g.CarOutBtn) {
                g.CarOutBtn->setActive(true);
            }
        });
    m.CarOutBtn =
        button("CarOutBtn", canvas, "Get out", AnchorPreset::MiddleRight, {-24, 20}, ref, [](GameManager& g) {
            g.CarOut();
            // The button hides itself through the manager's slot, since its own pointer is not
            // known until button() has returned.
            if (g.CarOutBtn) {
                g.CarOutBtn->setActive(false);
            }
        });
    m.CarInBtn->setActive(false);
    m.CarOutBtn->setActive(false);
    // Reward 9 of the rewarded-video table is the gun change.
    button("ChangeGunBtn", canvas, "Next gun", AnchorPreset::MiddleLeft, {24, -120}, ref,
           [](GameManager& g) { g.WatchVideoForGunChange(9); });
    // This HUD control differs only in letter case from the "MainMenuBtn" buttons inside the
    // pause, win and lose panels, so a lookup by name must use the exact spelling.
    m.MainMenuBTN = button("MainMenuBTN", canvas, "Main menu", AnchorPreset::BottomRight, {-24, -24}, ref,
                           [](GameManager& g) { g.MainMenu(); });
    m.MainMenuBTN->setActive(false);
}

// Each banner is an empty rect with the text as its child. The slots hold the parent, so switching
// a slot on or off takes the text along, and with WinText also the claim button.
void buildBanners(GameManager& m, eng::Transform& canvas) {
    eng::GameObject* win = eng::GameObject::create("WinText", &canvas);
    win->addComponent<eng::UiRect>()->place(AnchorPreset::Center, {0, -140}, {800, 100});
    label("Text", win->transform(), "TARGETS DOWN!", 64, AnchorPreset::StretchFull, {0, 0}, {0, 0})
        ->setColour({1.0f, 0.85f, 0.2f, 1.0f});
    eng::GameObject* lose = eng::GameObject::create("LoseText", &canvas);
    lose->addComponent<eng::UiRect>()->place(AnchorPreset::Center, {0, -140}, {800, 100});
    label("Text", lose->transform(), "MISSION FAILED", 64, AnchorPreset::StretchFull, {0, 0}, {0, 0})
        ->setColour({1.0f, 0.3f, 0.25f, 1.0f});
    m.WinText = win;
    m.LoseText = lose;
}

// In the dinosaur mode the double-coin offer waits for the player: this control under the win banner
// opens it (the other modes open it on a timer).
void buildDinoClaim(GameManager& m, const eng::Ref<GameManager>& ref) {
    // Without a WinText there is no parent for the button, so nothing is built. That is why
    // buildBanners has to come first.
    if (m.Selected_Mode != Mode::Dino_Mode || !m.WinText) {
        return;
    }
    // As a child of the banner the button appears and vanishes with it. The positive y moves it
    // down from the banner's bottom edge.
    button("ClaimBtn", m.WinText->transform(), "Collect", AnchorPreset::BottomCenter, {0, 90}, ref,
           [](GameManager& g) { g.OpenDoubleCoinPanel(); });
}

// Creates the modal panels and files each in its slot once its buttons are attached. The button
// handlers capture nothing and work on the manager passed to them, so they hold no pointer to a
// panel.
void buildPanels(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref) {
    eng::GameObject* pause = panel("PausePanel", canvas, "Paused");
    button("ResumeBtn", pause->transform(), "Resume", AnchorPreset::Center, {0, -30}, ref,
           [](GameManager& g) { g.Resume(); });
    button("RestartBtn", pause->transform(), "Restart", AnchorPreset::Center, {-120, 60}, ref,
           [](GameManager& g) { g.Restart(); });
    button("MainMenuBtn", pause->transform(), "Main menu", AnchorPreset::Center, {120, 60}, ref,
           [](GameManager& g) { g.MainMenu(); });
    // The handler does not close the pause panel. The tip popups are built later on the same
    // canvas, so they draw over it, and it is still there when they close. The lose panel works
    // the same way.
    button(
        "PopupShow", pause->transform(), "Hunting tips", AnchorPreset::Center, {0, 140}, ref,
        [](GameManager& g) { g.PopupShow(); }, kDeclineColour);
    m.PausePanel = pause;

    eng::GameObject* win = panel("WinPanel", canvas, "Level complete");
    button("NextBtn", win->transform(), "Next", AnchorPreset::Center, {-120, 60}, ref,
           [](GameManager& g) { g.Next(); });
    button("MainMenuBtn", win->transform(), "Main menu", AnchorPreset::Center, {120, 60}, ref,
           [](GameManager& g) { g.MainMenu(); });
    m.WinPanel = win;

    eng::GameObject* lose = panel("LosePanel", canvas, "Mission failed");
    button("RestartBtn", lose->transform(), "Restart", AnchorPreset::Center, {-120, 60}, ref,
           [](GameManager& g) { g.Restart(); });
    button("MainMenuBtn", lose->transform(), "Main menu", AnchorPreset::Center, {120, 60}, ref,
           [](GameManager& g) { g.MainMenu(); });
    button(
        "PopupShow", lose->transform(), "Hunting tips", AnchorPreset::Center, {0, 140}, ref,
        [](GameManager& g) { g.PopupShow(); }, kDeclineColour);
    m.LosePanel = lose;

    // The 120 seconds are plain text here and again in the "Second chance" tip, so a change of the
    // revive time has to reach both.
    eng::GameObject* revive = panel("RevivePanel", canvas, "Revive for 120 s?");
    // The argument tells WatchVideMethod which offer was taken: 4 for the revival, 2 for the
    // doubled coins.
    button("AcceptBtn", revive->transform(), "Watch video", AnchorPreset::Center, {-120, 60}, ref,
           [](GameManager& g) { g.WatchVideMethod(4); });
    button(
        "DeclineBtn", revive->transform(), "No thanks", AnchorPreset::Center, {120, 60}, ref,
        [](GameManager& g) {
            // The offer is closed before the game is lost, so LoseGame does not begin with the
            // revive panel still up. Declining the double coins keeps the same order, with Win as
            // the second step.
            g.CloseRevivePanel();
            g.LoseGame();
        },
        kDeclineColour);
    m.RevivePanel = revive;

    eng::GameObject* doubled = panel("DoubleCoinPanel", canvas, "Double your coins?");
    button("AcceptBtn", doubled->transform(), "Watch video", AnchorPreset::Center, {-120, 60}, ref,
           [](GameManager& g) { g.WatchVideMethod(2); });
    button(
        "DeclineBtn", doubled->transform(), "No thanks", AnchorPreset::Center, {120, 60}, ref,
        [](GameManager& g) {
            g.CloseDoubleCoin();
            g.Win();
        },
        kDeclineColour);
    m.DoubleCoinPanel = doubled;
}

// The dinosaur briefing: what to do, then who to find — the showcase picture on the left, the facts on
// the right, the continue control once the spoken briefing has ended.
void buildDinoBriefing(GameManager& m, eng::Transform& t, const eng::Ref<GameManager>& ref,
                       const MissionHudData& data) {
    eng::GameObject* frame =
        box("PictureFrame", t, AnchorPreset::TopLeft, {40, 196}, {492, 310}, {0.6f, 0.48f, 0.2f, 1.0f});
    frame->getComponent<eng::Image>()->setRaycastTarget(false);
    // One picture per entry of DinoName, so DinoImages[i] belongs to DinoName[i]. They all use the
    // same showcase sprite, lie on top of each other and start hidden. A white tint leaves the
    // sprite's colours alone; without a sprite the panel colour fills the frame.
    for (std::size_t i = 0; i < m.DinoName.size(); ++i) {
        eng::GameObject* picture = box("DinoImage", frame->transform(), AnchorPreset::StretchFull, {0, 0},
                                       {-12, -12}, data.showcasePicture ? glm::vec4(1) : kPanelColour);
        auto* image = picture->getComponent<eng::Image>();
        image->setSprite(data.showcasePicture);
        image->setRaycastTarget(false);
        picture->setActive(false);
        m.DinoImages.emplace_back(picture);
    }
    // Taken after the loop so that both lists hold the full set. They refer to the same objects,
    // so hiding a picture through one list hides it for the other.
    m.ObjImg = m.DinoImages;
    const glm::vec4 caption{0.62f, 0.7f, 0.64f, 1.0f};
    // The picture frame ends at 532 (40 + 492), and a value 460 wide ends at 1080, inside the
    // panel's 1120.
    const float x = 620.0f;
    struct Row {
        const char* caption;
        const char* name;
        // Points at the manager's own field, so the loop below can fill four different slots with
        // the same code.
        eng::Ref<eng::Text>* slot;
        int size;
    };
    const Row rows[] = {{"HUNT THE", "DinoNameTXT", &m.DinoNameTXT, 44},
                        {"SAY IT", "NamePronTXT", &m.NamePronTXT, 28},
                        {"LIVED IN THE", "DinoPeriodTXT", &m.DinoPeriodTXT, 28},
                        {"LENGTH", "DinoLengthTXT", &m.DinoLengthTXT, 28}};
    float y = 196.0f;
    for (const Row& r : rows) {
        label("Caption", t, r.caption, 18, AnchorPreset::TopLeft, {x, y}, {440, 24},
              eng::TextAlign::MiddleLeft)
            ->setColour(caption);
        // The box grows with the font: size 44 gives a height of 60, size 28 gives 44.
        const float h = static_cast<float>(r.size) + 16.0f;
        eng::Text* value = label(r.name, t, "", r.size, AnchorPreset::TopLeft, {x, y + 24}, {460, h},
                                 eng::TextAlign::MiddleLeft);
        // The row is recognised by the address of its slot, so the gold highlight stays with the
        // name even if the rows are reordered.
        if (r.slot == &m.DinoNameTXT) {
            value->setColour({1.0f, 0.85f, 0.2f, 1.0f});
        }
        *r.slot = value;
        // Caption, value and a gap of 10 make up a row. From 196 the next rows start at 290, 368
        // and 446, and the last value ends at 514, close to the picture's lower edge at 506.
        y += 24.0f + h + 10.0f;
    }
    // Under the continue control: shows while the voice speaks, covered once the control appears.
    label("ListenHint", t, "Listening...", 22, AnchorPreset::BottomCenter, {0, -46}, {200, 30})
        ->setColour(caption);
    // Asked once, while building: a first level completed later does not add the button to this
    // briefing.
    if (m.CheckFirstLevelCompleted()) {
        button("ShowCompletedLevelsButton", t, "My hunts", AnchorPreset::BottomLeft, {40, -30}, ref,
               [](GameManager& g) { g.ShowCompletedLevelsButton(); }, kDeclineColour, {180, 56});
    }
}

void buildBriefing(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                   const MissionHudData& data) {
    const bool dino = m.Selected_Mode == Mode::Dino_Mode;
    eng::GameObject* brief =
        panel("ObjectivePanel", canvas, "Objective", dino ? glm::vec2(1120, 620) : glm::vec2(820, 380));
    // Below the timer and the kill counter, which keep running during the briefing.
    brief->getComponent<eng::UiRect>()->setAnchoredPosition({0, 40});
    eng::Transform& t = brief->transform();
    // Both widths leave 40 on each side of the panel. In the dinosaur layout the text ends at 176
    // (96 + 80), just above the picture that starts at 196.
    m.ObjectiveText = label("ObjectiveText", t, "", 26, AnchorPreset::TopCenter, {0, 96},
                            {dino ? 1040.0f : 740.0f, dino ? 80.0f : 120.0f});
    // The objective types itself out behind a blinking-free cursor.
    auto* typing = m.ObjectiveText->gameObject().addComponent<typeWriterScript>();
    typing->delayBeforeStart = 0.3f;
    typing->timeBtwChars = 0.015f; // one letter a frame at 60 Hz
    typing->leadingChar.assign(1, '_');
    typing->leadingCharBeforeDelay = true;
    label("LevelCaption", t, "LEVEL", 18, AnchorPreset::TopRight, {-110, 40}, {80, 30},
          eng::TextAlign::MiddleRight)
        ->setColour({0.62f, 0.7f, 0.64f, 1.0f});
    // Becomes levelNo[1]. The caption's right edge lies 110 from the panel's edge and this box
    // begins at 104 (40 + 64), so the two read as one line.
    m.levelNo.push_back(label("LevelNo", t, "1", 30, AnchorPreset::TopRight, {-40, 38}, {64, 34},
                              eng::TextAlign::MiddleLeft));
    if (dino) {
        buildDinoBriefing(m, t, ref, data);
        auto* voice = brief->addComponent<eng::AudioSource>();
        // Activating the panel must not start the voice by itself; playback is left to whoever
        // uses ObjectiveAudio.
        voice->setPlayOnAwake(false);
        m.ObjectiveAudio = voice;
    }
    m.ObjectiveClips = data.objectiveClips;
    eng::GameObject* go = button("ObjectiveContinueBtn", t, "Continue", AnchorPreset::BottomCenter, {0, -30},
                                 ref, [](GameManager& g) {
                                     // ObjectivePanel is filled only at the end of this function,
                                     // so the handler looks it up when pressed.
                                     if (g.ObjectivePanel) {
                                         g.ObjectivePanel->setActive(false);
                                     }
                                 });
    // The dinosaur mission shows the control when the spoken briefing ends; the others at once.
    go->setActive(!dino);
    m.ObjectiveContinueBtn = go;
    brief->addComponent<ObjectivePanelAD>();
    // In the dinosaur mode the panel and its continue control are both hidden, so showing the
    // panel does not yet show the control; each needs its own activation.
    brief->setActive(!dino);
    m.ObjectivePanel = brief;
}

} // namespace

// Returns the parts that have no slot in the manager: tutorial is set in the drone mode only and
// otherwise keeps the default of MissionHud.
MissionHud buildMissionHud(GameManager& manager, const MissionHudData& data) {
    const eng::Ref<GameManager> ref(&manager);
    eng::GameObject* canvasObject = eng::GameObject::create("MissionCanvas");
    canvasObject->addComponent<eng::Canvas>();
    eng::Transform& canvas = canvasObject->transform();

    // Children draw in order: later ones cover earlier ones.
    manager.TouchControlsPanel = &eng::TouchControls::build(canvas)->panel();
    buildTopBar(manager, canvas, ref);
    buildBanners(manager, canvas);
    buildDinoClaim(manager, ref);
    if (manager.Selected_Mode == Mode::Dino_Mode) {
        // Under the offer and the win panel: the timers bring them up whatever the player is doing.
        buildDinoInfoPanels(manager, canvas, ref, data.levelFacts);
    }
    buildPanels(manager, canvas, ref);
    buildBriefing(manager, canvas, ref, data);
    MissionHud hud;
    // Built after the briefing because its "My hunts" button leads here, and the list has to cover
    // that panel.
    if (manager.Selected_Mode == Mode::Dino_Mode) {
        buildCompletedHunts(manager, canvas, ref);
    }
    // The briefing is active from the start in this mode, so the tutorial must be created after it
    // to lie on top.
    if (manager.Selected_Mode == Mode::Drone_Mode) {
        hud.tutorial = buildDroneTutorial(canvas);
    }
    // Tips can be opened from the pause and lose panels, so they are created after both.
    buildTipPopups(manager, canvas, ref);

    // Created last to cover every other widget of the canvas while it is shown.
    eng::GameObject* loading =
        box("loadingScreen", canvas, AnchorPreset::StretchFull, {0, 0}, {0, 0}, {0.02f, 0.03f, 0.02f, 1.0f});
    label("Text", loading->transform(), "Loading...", 48, AnchorPreset::StretchFull, {0, 0}, {0, 0});
    loading->setActive(false);
    manager.loadingScreen = loading;
    return hud;
}

} // namespace game
