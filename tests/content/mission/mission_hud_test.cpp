// The mission scenes' briefing and info panels as built from the shipped data: the dinosaur briefing
// with its spoken clip, picture and panels, and the drone tutorial after the opening sweep, driven
// through their controls by name as a player would.
#include "combat/scope_overlay.h"
#include "content/mission/mission_scenes.h"
#include "content/mission/pause_view.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"
#include "game/type_writer.h"
#include "platform/touch_controls.h"

#include "scene_systems.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

// The tests act through click(), which presses a control by its name, and look through topmostAt()
// and drawn(), which read the interface's current draw list. That list shows a change of state
// after the interface has been rebuilt, so run a frame or refresh before asking what is on screen.
class MissionHud : public content_test::MissionSceneFixture {
protected:
    // A null parent or an unknown name gives false instead of a crash, so callers can assert on
    // the result. The named object must carry a Button, because the component is used without a
    // check.
    static bool click(eng::GameObject* parent, const char* name) {
        eng::Transform* control = parent ? parent->transform().find(name) : nullptr;
        return control && control->gameObject().getComponent<eng::Button>()->click();
    }

    // The defaults mean that nothing covers the point. A null texture with a visible colour is a
    // flat box.
    struct Quad {
        const eng::TextureData* texture = nullptr;
        glm::vec4 colour{0.0f};
    };
    // The last visible quad of this frame's draw list that covers a point (draw-list pixels): what a
    // player sees there on top.
    Quad topmostAt(glm::vec2 point) const {
        // The commands are walked in drawing order and a later match overwrites an earlier one, so
        // what remains at the end was painted last and lies on top.
        const eng::DrawList2D& list = ui->drawList();
        Quad top;
        for (const eng::DrawCommand2D& command : list.commands) {
            // Six indices, two triangles, make one quad, and the bound leaves out an incomplete
            // group at the end. With firstIndex 12 and indexCount 12 the loop visits 12 and 18; at
            // 24 the sum 30 exceeds 24 and it stops.
            for (std::uint32_t i = command.firstIndex; i + 6 <= command.firstIndex + command.indexCount;
                 i += 6) {
                // The box starts inside out so that the first corner sets both ends. Corners (10,
                // 20) and (30, 50) give lo (10, 20) and hi (30, 50). A rotated quad counts with
                // its whole bounding box.
                glm::vec2 lo(1e9f), hi(-1e9f);
                for (std::uint32_t k = 0; k < 6; ++k) {
                    const glm::vec2 p = list.vertices[list.indices[i + k]].position;
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                // The first corner's colour stands for the whole quad. Only this vertex alpha is
                // tested, not the texture's, so a picture with see-through pixels still counts as
                // covering the point.
                const glm::vec4 colour = list.vertices[list.indices[i]].colour;
                if (colour.a > 0.05f && point.x >= lo.x && point.x <= hi.x && point.y >= lo.y &&
                    point.y <= hi.y) {
                    top = {command.texture.get(), colour};
                }
            }
        }
        return top;
    }
    // Tells whether the picture is in the draw list at all, not whether something else is painted
    // over it; topmostAt() answers that.
    bool drawn(const eng::TextureData* texture) const {
        for (const eng::DrawCommand2D& command : ui->drawList().commands) {
            if (command.texture.get() == texture && command.indexCount > 0) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(MissionHud, DinoBriefingSpeaksTypesAndFillsOnePanelOfEachKindPerLevel) {
    // Stored before the load because the scene is set up from it. Levels count from zero, so 4 is
    // the fifth level and index 4 picks its clip, picture and detail panel below.
    game::progress::write(game::progress::kDinoLevel, 4);
    game::GameManager& m = load("Dino_Mode");
    ASSERT_EQ(m.ObjectiveClips.size(), 10u);
    EXPECT_EQ(m.dinoDetailPanels.size(), 10u);
    EXPECT_EQ(m.AchievementWallPanels.size(), 10u);
    for (const auto* popup : {&m.Popup1st, &m.Popup6th, &m.Popup10th}) {
        EXPECT_TRUE(*popup && !(*popup)->activeSelf());
    }
    ASSERT_TRUE(m.Level1stCompleted); // four levels won: the briefing offers the list
    EXPECT_NE(m.ObjectivePanel->transform().find("ShowCompletedLevelsButton"), nullptr);

    const float voice = m.ObjectiveClips[4]->length();
    EXPECT_GT(voice, 1.0f);
    EXPECT_LE(voice, 5.0f);
    EXPECT_TRUE(m.ObjectivePanel->activeSelf());
    EXPECT_TRUE(m.DinoImages[4]->activeSelf());
    EXPECT_NE(m.DinoImages[4]->getComponent<eng::Image>()->sprite(), nullptr);
    EXPECT_EQ(m.DinoNameTXT->text(), "TRex");
    const auto* typing = m.ObjectiveText->gameObject().getComponent<game::typeWriterScript>();
    ASSERT_NE(typing, nullptr);
    EXPECT_EQ(typing->writer,
              "Find the TRex Dinosaur, as shown below & kill it. And be carefull, it can attack you back.");

    // The two runs straddle the end of the voice: for a clip of 4 s the button is checked at 3.9
    // s, still hidden, and at 4.1 s, shown.
    engine.runFor(voice - 0.1);
    EXPECT_FALSE(m.ObjectiveContinueBtn->activeSelf());
    engine.runFor(0.2);
    EXPECT_TRUE(m.ObjectiveContinueBtn->activeSelf());
    EXPECT_EQ(m.ObjectiveText->text(), typing->writer); // typed out by the time the voice ends
    ASSERT_TRUE(click(m.ObjectivePanel.get(), "ObjectiveContinueBtn"));
    EXPECT_FALSE(m.ObjectivePanel->activeSelf());
    EXPECT_FALSE(m.DinoImages[4]->activeSelf());

    // The detail panel's reward control leads to the offer.
    m.AchievmentsPanelActive();
    ASSERT_TRUE(m.dinoDetailPanels[4]->activeSelf());
    ASSERT_TRUE(click(m.dinoDetailPanels[4].get(), "OpenDoubleCoinPanel"));
    EXPECT_TRUE(m.DoubleCoinPanel->activeSelf());
    EXPECT_FALSE(m.dinoDetailPanels[4]->activeSelf());
    EXPECT_EQ(log.count(eng::log::Level::Error), 0);
}

TEST_F(MissionHud, DroneTutorialWaitsForThePlayerAfterTheSweepUntilTheFirstWin) {
    game::GameManager& m = load("Drone_Mode");
    ASSERT_TRUE(click(m.ObjectivePanel.get(), "ObjectiveContinueBtn")); // shown at once in this mode
    // The checks fall at 4.9 s and 5.1 s, on both sides of the sweep's end at five seconds. The
    // touch controls are off at both, the second time because the tutorial has come up in their
    // place.
    engine.runFor(4.9);
    EXPECT_FALSE(m.TouchControlsPanel->activeSelf());
    engine.runFor(0.2);
    EXPECT_FALSE(m.TouchControlsPanel->activeSelf());
    eng::Transform* tutorial = m.TouchControlsPanel->transform().parent()->find("Tutorial");
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(tutorial->gameObject().activeSelf());
    // The same control is pressed for each step. The third press must close the tutorial and hand
    // over to the touch controls at once, since no frame runs before the checks.
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(click(&tutorial->gameObject(), "NextStep")) << step;
    }
    EXPECT_FALSE(tutorial->gameObject().activeSelf());
    EXPECT_TRUE(m.TouchControlsPanel->activeSelf());

    // The flag is written directly instead of playing a mission to its win. The scene has to be
    // loaded again to take it up, and from there on the test uses the new manager, not m.
    game::progress::write(game::progress::kTutorialWatched, 1);
    game::GameManager& again = load("Drone_Mode");
    engine.runFor(5.1);
    EXPECT_TRUE(again.TouchControlsPanel->activeSelf());
    EXPECT_FALSE(again.TouchControlsPanel->transform().parent()->find("Tutorial")->gameObject().activeSelf());
}

} // namespace

// This test and those after it stand outside the unnamed namespace but can still use MissionHud,
// whose names stay visible within this source file.
TEST_F(MissionHud, PanelsThatAskForAnAnswerLieOverTheBriefing) {
    game::GameManager& m = load("Dino_Mode");
    ASSERT_TRUE(m.ObjectivePanel->activeSelf());
    m.OpenRevivePanel(); // bitten to death while the briefing is still up
    eng::UiSystem* ui = engine.system<eng::UiSystem>();
    // The panel has just opened and no frame has run, so the refresh brings the layout up to date
    // before the control's rectangle is read. The click point is that rectangle's centre times the
    // interface scale: (640, 360) at scale 1.5 becomes (960, 540).
    ui->refresh();
    eng::Transform* decline = m.RevivePanel->transform().find("DeclineBtn");
    ASSERT_NE(decline, nullptr);
    // A tap on the offer's decline control reaches it, not the briefing beneath.
    EXPECT_TRUE(
        ui->clickAt(decline->gameObject().getComponent<eng::UiRect>()->rect().center() * ui->scale()));
    engine.runFrame();
    EXPECT_FALSE(m.RevivePanel->activeSelf());
}

TEST_F(MissionHud, ScopedTheShotsControlsAndTimerLieOverTheScopeAndTheRestOfTheHudIsHidden) {
    game::GameManager& m = load("Animal_Mode");
    ASSERT_TRUE(click(m.ObjectivePanel.get(), "ObjectiveContinueBtn"));
    engine.runFor(8.0); // past the opening sweep
    auto* touch = eng::findObjectOfType<eng::TouchControls>();
    ASSERT_NE(touch, nullptr);
    input->injectTouch(7, eng::TouchPhase::Began, {640.0f, 400.0f}); // a finger shows the touch controls
    engine.runFrame();
    input->injectTouch(7, eng::TouchPhase::Ended, {640.0f, 400.0f});
    engine.runFrame();
    ASSERT_TRUE(touch->fireButton->isActiveAndEnabled());

    eng::Transform* lens = eng::findObjectOfType<game::ScopeOverlay>(true)->transform().find("Lens");
    eng::Transform* strip = m.TimeText->transform().parent()->find("Compass/CompassStrip");
    ASSERT_TRUE(lens && strip);
    // The texture addresses serve as identities to look for in the draw list, so they are taken
    // once, before the scope changes what is shown.
    const eng::TextureData* lensPicture = lens->gameObject().getComponent<eng::Image>()->sprite().get();
    const eng::TextureData* compassPicture = strip->gameObject().getComponent<eng::Image>()->sprite().get();
    // Remembered because the icon may be on or off in this mission. Closing the scope must bring
    // back that state, not simply switch everything on.
    const bool dinoIcon = m.DinoIcon->activeSelf();
    EXPECT_TRUE(drawn(compassPicture));

    touch->setScoped(true);
    engine.runFrame();
    ASSERT_TRUE(lens->gameObject().activeInHierarchy());
    const auto centre = [](eng::Component* c) { return c->getComponent<eng::UiRect>()->rect().center(); };
    // The scope shows as its lens picture or as a flat, fully opaque black box. The exact colour
    // comparison works because 0 and 1 have exact float values.
    const auto scopePicture = [&](const Quad& top) {
        return top.texture == lensPicture ||
               (!top.texture && top.colour == glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    };
    // The casts give the list one element type; without them the compiler could not deduce it from
    // buttons and a text.
    for (eng::Component* c : {static_cast<eng::Component*>(touch->fireButton.get()),
                              static_cast<eng::Component*>(touch->zoomInButton.get()),
                              static_cast<eng::Component*>(touch->scopeButton.get()),
                              static_cast<eng::Component*>(m.TimeText.get())}) {
        EXPECT_FALSE(scopePicture(topmostAt(centre(c)))) << c->gameObject().name() << " lies under the scope";
    }
    // The compass must be missing from the draw list altogether. For the coins below, it is enough
    // that the scope's picture is what shows at their place.
    EXPECT_FALSE(drawn(compassPicture)) << "the compass is hidden while scoped";
    EXPECT_TRUE(scopePicture(topmostAt(centre(m.coins[0].get())))) << "the coins are hidden";

    touch->setScoped(false);
    engine.runFrame();
    EXPECT_FALSE(lens->gameObject().activeInHierarchy());
    EXPECT_TRUE(drawn(compassPicture)) << "back when the scope goes off";
    EXPECT_EQ(m.DinoIcon->activeSelf(), dinoIcon) << "what the mission hid stays as it was";
}

// Pausing switches the player off, and on foot the player's eye with it: the hunt must stay in sight
// (the view the eye last drew, dimmed) behind the card, on foot and from the drone, and the stand-in must
// step back on resume.
TEST_F(MissionHud, PausedTheHuntStaysInSightDimmedBehindTheCard) {
    // With the tutorial marked as watched, the drone scene goes from the sweep straight to the
    // hunt, so both scenes can be paused in the same way.
    game::progress::write(game::progress::kTutorialWatched, 1);
    for (const char* scene : {"Animal_Mode", "Drone_Mode"}) {
        SCOPED_TRACE(scene);
        game::GameManager& m = load(scene);
        ASSERT_TRUE(click(m.ObjectivePanel.get(), "ObjectiveContinueBtn"));
        engine.runFor(8.0); // past the opening sweep
        // Cameras with a target texture, such as one that draws a map, do not paint the screen and
        // are left out. Comparing the list with a single pointer checks the number of cameras and
        // which one it is in one step.
        const auto screenCameras = [] {
            std::vector<const eng::Camera*> shown;
            for (const eng::Ref<eng::Camera>& c : eng::Camera::all()) {
                if (c && !c->targetTexture) {
                    shown.push_back(c.get());
                }
            }
            return shown;
        };
        const eng::Camera* eye = m.FPS_Camera->getComponent<eng::Camera>();
        ASSERT_EQ(screenCameras(), std::vector<const eng::Camera*>{eye});
        const glm::vec3 seenFrom = eye->transform().position();
        const glm::vec3 seenAlong = eye->transform().forward();

        m.Pause();
        engine.runFrame();
        const std::vector<const eng::Camera*> paused = screenCameras();
        ASSERT_EQ(paused.size(), 1u) << "one camera paints the frozen hunt";
        // The position may differ by less than a millimetre if a unit is a metre, and a dot
        // product above 0.9999 allows about 0.8 degrees between the two directions.
        EXPECT_LT(glm::length(paused[0]->transform().position() - seenFrom), 1e-3f);
        EXPECT_GT(glm::dot(paused[0]->transform().forward(), seenAlong), 0.9999f);
        EXPECT_FLOAT_EQ(paused[0]->fieldOfView(), eye->fieldOfView());
        // A point near the screen's edge, away from the card, where the veil itself is on top. The
        // same point is read again after resuming and must no longer have this colour.
        const Quad corner = topmostAt({20.0f, 700.0f});
        EXPECT_EQ(corner.colour, glm::vec4(0.0f, 0.0f, 0.0f, game::PauseView::kVeilAlpha)) << "dimmed";

        m.Resume();
        engine.runFrame();
        EXPECT_EQ(screenCameras(), std::vector<const eng::Camera*>{eye});
        EXPECT_NE(topmostAt({20.0f, 700.0f}).colour, corner.colour);
    }
}

// The compass strip's letters scroll out at its ends: there the strip lies under a fade in the plate's
// colour, so no letter shows cut through its middle.
TEST_F(MissionHud, TheCompassStripFadesOutAtItsEnds) {
    game::GameManager& m = load("Animal_Mode");
    engine.runFrame();
    eng::Transform* strip = m.TimeText->transform().parent()->find("Compass/CompassStrip");
    ASSERT_NE(strip, nullptr);
    const eng::TextureData* letters = strip->gameObject().getComponent<eng::Image>()->sprite().get();
    const eng::CanvasRect r = strip->gameObject().getComponent<eng::UiRect>()->rect();
    const float middle = r.y + r.height * 0.5f;
    // Both points lie one unit inside the strip. For a strip at x 500 with width 200 they are 501
    // and 699, and the clear point checked at the end is 560.
    for (const float x : {r.x + 1.0f, r.x + r.width - 1.0f}) {
        const Quad top = topmostAt({x, middle});
        EXPECT_NE(top.texture, letters) << "at x " << x;
        EXPECT_NE(top.texture, nullptr) << "a fade, not a flat box, at x " << x;
        // The quad's own colour is opaque, so the fading has to come from its texture.
        EXPECT_EQ(top.colour.a, 1.0f);
    }
    EXPECT_EQ(topmostAt({r.x + r.width * 0.3f, middle}).texture, letters) << "clear away from the ends";
}
