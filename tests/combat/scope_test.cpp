/*
 * Drives a real engine frame by frame to check a scoped rifle's zoom, look, walking and overlay,
 * and inspects the generated reticle texture and rifle mesh directly. The fixture builds a camera
 * rig carrying the scope, and tests add a player, the overlay or touch controls as they need them.
 * Input goes in through the engine's input system, some frames run, and the outcome is read from
 * the camera, the movement controller or the rigid body. An injected axis stays held over the
 * frames that follow, so the frame count decides how far a value travels.
 */
#include "combat/player_movement_controller.h"
#include "combat/rifle_model.h"
#include "combat/scope.h"
#include "combat/scope_overlay.h"
#include "combat_fixture.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "platform/touch_controls.h"

namespace combat_test {
namespace {

class ScopeView : public CombatFixture {
protected:
    // The zoom range of 10 to 60 degrees spans 50, and the speed of 60 degrees a second makes one
    // unit of input worth one degree at the default step. The expected numbers in the tests rest
    // on these values. The closing frame lets the rig go through one update before a test touches
    // it.
    explicit ScopeView(double frameStep = 1.0 / 60.0) : CombatFixture(frameStep) {
        input = &engine.addSystem(std::make_unique<eng::Input>());
        eng::GameObject* rig = eng::GameObject::create("ScopeRig");
        rig->addComponent<eng::Animator>();
        camera = rig->addComponent<eng::Camera>();
        camera->setFieldOfView(60.0f);
        scope = rig->addComponent<game::Scope>();
        scope->scopeCamera = camera;
        scope->minScopeFOV = 10.0f;
        scope->maxScopeFOV = 60.0f;
        scope->scopeFOVChangeSpeed = 60.0f;
        engine.runFrame();
    }

    // Builds the player without running a frame, so a test can still change fields before the
    // controller first updates. The controller's rb is not set here and should be read only after
    // frames have run. Gravity is off, which keeps the vertical velocity at zero with no floor in
    // the scene.
    game::PlayerMovementController& makePlayer(float yaw = 0.0f) {
        eng::GameObject* player = eng::GameObject::create("Player");
        player->transform().setEulerAngles({0.0f, yaw, 0.0f});
        player->addComponent<eng::Rigidbody>()->setUseGravity(false);
        eng::GameObject* pitch = eng::GameObject::create("RifleParent", &player->transform());
        auto* move = player->addComponent<game::PlayerMovementController>();
        move->scope = scope;
        move->rifleTransformParent = &pitch->transform();
        move->minMouseSensivity = 0.25f;
        move->maxMouseSensivity = 1.0f;
        move->rotationSpeed = 100.0f;
        return *move;
    }

    // Borrowed pointer: the engine owns the input system that addSystem took over.
    eng::Input* input = nullptr;
    eng::Ref<eng::Camera> camera;
    eng::Ref<game::Scope> scope;
};

TEST_F(ScopeView, ZoomStaysWithinItsBounds) {
    scope->ChangeScopeFOV(-1000.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 10.0f);
    EXPECT_FLOAT_EQ(scope->GetZoomPrc(), 0.0f);
    scope->ChangeScopeFOV(1000.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.0f);
    scope->ChangeScopeFOV(-1.0f); // one frame of input: 1/60 s x 60 degrees
    EXPECT_NEAR(camera->fieldOfView(), 59.0f, 1e-4f);
    // Zoom is the position within the range: (59 - 10) / (60 - 10) = 49/50, so 0 is the narrowest
    // view and 1 the widest.
    EXPECT_NEAR(scope->GetZoomPrc(), 49.0f / 50.0f, 1e-5f);
    scope->ResetScopeFOV();
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.0f);
}

TEST_F(ScopeView, LookSlowsDownAsTheZoomGrows) {
    game::PlayerMovementController& move = makePlayer();
    // Sensitivity follows the field of view linearly: 35 degrees is halfway through 10 to 60,
    // giving 0.25 + 0.5 x (1.0 - 0.25) = 0.625. Only the first pair names its type, and the others
    // take it from there.
    for (const auto& [fov, sensitivity] : {std::pair{10.0f, 0.25f}, {35.0f, 0.625f}, {60.0f, 1.0f}}) {
        camera->setFieldOfView(fov);
        engine.runFrame();
        EXPECT_NEAR(move.mouseSensivity, sensitivity, 1e-5f) << "fov " << fov;
    }
    // The player's scope sensitivity scales the look on top, only while scoped.
    eng::Input::setScopeSensitivity(0.5f);
    engine.runFrame();
    // The loop left the view at 60 degrees, so the base sensitivity is 1.0 here and becomes 1.0 x
    // 0.5 once scoped.
    EXPECT_NEAR(move.mouseSensivity, 1.0f, 1e-5f) << "not scoped";
    scope->SetScopeFlag(true);
    engine.runFrame();
    EXPECT_NEAR(move.mouseSensivity, 0.5f, 1e-5f);
}

TEST_F(ScopeView, PitchStopsAtNinetyDegrees) {
    game::PlayerMovementController& move = makePlayer();
    input->injectAxis("Mouse Y", 1.0f);
    engine.runFrames(300);
    EXPECT_FLOAT_EQ(move.currentRotationX, -90.0f);
    input->injectAxis("Mouse Y", -1.0f);
    // Twice the frames of the first run, because the pitch now has to cross 180 degrees, from -90
    // to 90, instead of 90.
    engine.runFrames(600);
    EXPECT_FLOAT_EQ(move.currentRotationX, 90.0f);
    // Positive pitch looks down, so at 90 degrees the rifle parent's forward points straight along
    // negative y.
    EXPECT_NEAR(move.rifleTransformParent->forward().y, -1.0f, 1e-4f);
    EXPECT_TRUE(eng::Input::pointerLocked());
}

// The mouse turns the view by how far it moves, the stick by how long it is held, at any frame rate.
class LookAtAFrameRate : public ScopeView, public ::testing::WithParamInterface<double> {
protected:
    // GetParam is static, so it can be called here, before the parameter interface base has been
    // constructed.
    LookAtAFrameRate() : ScopeView(1.0 / GetParam()) {}
};

TEST_P(LookAtAFrameRate, MouseTurnsByItsMotionAndTheStickByItsTime) {
    game::PlayerMovementController& move = makePlayer();
    engine.runFrame();
    // The motion below is meant for a locked pointer, so the test stops here if the first frame
    // did not lock it.
    ASSERT_TRUE(eng::Input::pointerLocked());
    // The 60 is a fixed divisor and not the frame rate under test, so the same mouse motion must
    // give the same angle at 20 and at 144 frames a second.
    const float perUnit = 100.0f / 60.0f; // rotationSpeed 100 at full sensitivity
    const float perPixel = eng::Input::kDefaultMouseSensitivity * perUnit;
    for (int i = 0; i < 10; ++i) { // 200 pixels right, 50 down, in ten motions a frame apart
        input->injectMouseMove(20.0f, 5.0f);
        engine.runFrame();
    }
    engine.runFrames(eng::Input::kMouseSmoothingFrames); // the smoothing lets the last motion out
    EXPECT_NEAR(move.currentRotationY, 200.0f * perPixel, 1e-3f);
    EXPECT_NEAR(move.currentRotationX, 50.0f * perPixel, 1e-3f);

    // A second of full right stick, counted in frames of this rate.
    const float yaw = move.currentRotationY;
    input->injectGamepadConnected(true);
    input->injectGamepadAxis(eng::GamepadAxis::RightX, 1.0f);
    // One second is as many frames as the rate: 20 at 20 frames a second, 144 at 144. A turn
    // counted per frame instead of by time would differ about sevenfold between the two.
    engine.runFrames(static_cast<int>(std::lround(GetParam())));
    input->injectGamepadAxis(eng::GamepadAxis::RightX, 0.0f);
    engine.runFrame();
    EXPECT_NEAR(move.currentRotationY - yaw,
                eng::Input::kGamepadLookPixelsPerSecond * eng::Input::kDefaultMouseSensitivity * perUnit,
                0.5f);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, LookAtAFrameRate, ::testing::Values(20.0, 144.0));

TEST_F(ScopeView, WalkPushesAlongTheRigOnTheGround) {
    engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    // A yaw of 90 degrees turns forward from +z to +x, so walking forward must show up as x
    // velocity with z near zero.
    game::PlayerMovementController& move = makePlayer(90.0f);
    move.moveSpeed = 500.0f;
    input->injectAxis("Vertical", 1.0f);
    engine.runFrames(30);
    const glm::vec3 velocity = move.rb->velocity();
    EXPECT_GT(velocity.x, 1.0f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(velocity.y, 0.0f);
}

TEST_F(ScopeView, ScopeShowsTheOverlayInPlaceOfTheRifle) {
    game::ScopeOverlay* overlay = game::ScopeOverlay::build();
    ASSERT_EQ(overlay->transform().childCount(), 3);
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    // The scope gets the overlay and the rifle model to swap, while the overlay gets the camera
    // whose visible area is checked below.
    scope->overlay = &overlay->gameObject();
    overlay->view = camera;
    scope->rifleModel = game::buildRifleModel(&scope->transform());

    eng::GameObject* canvas = eng::GameObject::create("Canvas");
    canvas->addComponent<eng::Canvas>();
    auto* controls = eng::TouchControls::build(canvas->transform());
    auto* link = eng::GameObject::create("ScopeControls")->addComponent<game::ScopeControls>();
    link->scope = scope;
    link->controls = controls;

    // The test never sets the scope flag itself: the state is set on the touch controls, and
    // ScopeControls has to carry it to the scope within one frame.
    controls->setScoped(true);
    engine.runFrame();
    EXPECT_TRUE(scope->animator->getBool("Scope"));
    EXPECT_TRUE(overlay->gameObject().activeSelf());
    EXPECT_FALSE(scope->rifleModel->activeSelf());
    // The view is drawn only inside the lens, a square of the screen's height in its middle.
    const glm::vec4 lens = camera->visibleRect;
    // The rect is in fractions of the screen. On 1280 x 720 a square of full height is 720 / 1280
    // = 0.5625 wide, leaving (1 - 0.5625) / 2 = 0.21875 on either side.
    EXPECT_NEAR(lens.x, (1.0f - 720.0f / 1280.0f) * 0.5f, 1e-4f);
    EXPECT_NEAR(lens.z, 720.0f / 1280.0f, 1e-4f);
    EXPECT_EQ(lens.y, 0.0f);
    EXPECT_EQ(lens.w, 1.0f);
    // Zoomed in before leaving the scope, so that the 60 degrees checked below can only come from
    // a reset.
    camera->setFieldOfView(20.0f);
    controls->setScoped(false);
    engine.runFrame();
    EXPECT_FALSE(scope->animator->getBool("Scope"));
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    EXPECT_TRUE(scope->rifleModel->activeSelf());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.0f);
    EXPECT_EQ(camera->visibleRect, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

// A banner's band shrinks the game's canvases; the scope's view mask must still cover the whole
// screen, with its lens on the screen's centre (the rifle's aim), not on the centre of what is left.
TEST_F(ScopeView, OverlayCoversTheWholeScreenWithABannerBandShown) {
    eng::UiSystem& ui = engine.addSystem(std::make_unique<eng::UiSystem>());
    ui.setScreenSize(1280, 720);
    // The band is reserved on one side only, which moves the centre of the remaining area away
    // from the screen's centre. Equal bands would hide a lens centred on the wrong one.
    ui.setReservedBands(90.0f, 0.0f);
    game::ScopeOverlay* overlay = game::ScopeOverlay::build();
    overlay->gameObject().setActive(true);
    engine.runFrame();
    ui.refresh();
    // Dividing pixels by the scale gives canvas units, the units the image rects are compared in.
    const glm::vec2 screen = glm::vec2(ui.screenSize()) / ui.scale();
    // A child that is not found gives a default rect instead of a null dereference, so the test
    // goes on to its checks.
    auto rectOf = [&](const char* name) {
        eng::Transform* t = overlay->transform().find(name);
        return t ? t->gameObject().getComponent<eng::Image>()->rect() : eng::CanvasRect{};
    };
    const eng::CanvasRect lens = rectOf("Lens"), left = rectOf("MaskLeft"), right = rectOf("MaskRight");
    EXPECT_NEAR(lens.center().x, screen.x * 0.5f, 0.5f);
    EXPECT_NEAR(lens.center().y, screen.y * 0.5f, 0.5f);
    EXPECT_NEAR(lens.height, screen.y, 0.5f);
    EXPECT_LE(left.x, 0.0f);
    // The masks may overlap the lens but must not leave a gap beside it, hence inequalities and
    // not exact edges.
    EXPECT_GE(left.x + left.width, lens.x);
    EXPECT_LE(right.x, lens.x + lens.width);
    EXPECT_GE(right.x + right.width, screen.x);
    for (const eng::CanvasRect& r : {left, right}) {
        EXPECT_LE(r.y, 0.0f);
        EXPECT_GE(r.y + r.height, screen.y);
    }
}

TEST(ScopeReticle, ClearLensWithCrosshairAndBlackRim) {
    const auto tex = game::makeScopeReticleTexture(256);
    // Texels are four bytes each, stored row by row, with red at offset 0 and alpha at offset 3.
    // The centre is (128, 128), so the corner lies about 181 texels out, beyond the 128 of the
    // half width, and (170, 170) about 59 out, well inside.
    auto at = [&](int x, int y) { return &tex->rgba[static_cast<std::size_t>((y * 256 + x) * 4)]; };
    EXPECT_EQ(at(0, 0)[3], 255); // corner: beyond the rim
    EXPECT_EQ(at(0, 0)[0], 0);
    EXPECT_GT(at(128, 128)[0], 200); // red centre dot
    EXPECT_EQ(at(170, 170)[3], 0);   // clear lens between the lines
    EXPECT_GT(at(160, 128)[3], 200); // the thin horizontal line
    EXPECT_GT(at(128, 20)[3], 200);  // the thick post near the rim
}

TEST(RifleModel, PointsForwardAndIsOneMesh) {
    const auto mesh = game::makeRifleMesh();
    EXPECT_GT(mesh->triangleCount(), 100u);
    // Colours pair with positions by index, one for each vertex.
    EXPECT_EQ(mesh->colours.size(), mesh->positions.size());
    const eng::Bounds& b = mesh->bounds();
    EXPECT_GT(b.max.z, 0.8f); // muzzle ahead of the grip
    EXPECT_LT(b.min.z, -0.4f);
    EXPECT_LT(b.max.x - b.min.x, 0.15f);
}

} // namespace
} // namespace combat_test
