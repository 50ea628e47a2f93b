// Input through the injection path (the same path SDL events take); SDL video is never started here.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using eng::GamepadAxis;
using eng::Input;
using eng::Key;
using eng::TouchPhase;

// Events go in through the instance, are taken up by a frame, and are read back through the static
// functions; a test therefore runs a frame between injecting and checking.
class InputTest : public ::testing::Test, protected test_support::BareEngine<Input> {
protected:
    void frame() { engine.runFrame(); }

    Input& input = system<Input>();
};

TEST_F(InputTest, MoveAxesFromKeys) {
    struct Case {
        std::initializer_list<Key> keys;
        float horizontal, vertical;
    };
    // Opposite keys cancel to 0, and two keys for the same direction count once: D with Right
    // gives 1, not 2.
    const Case cases[] = {
        {{Key::A, Key::D}, 0.0f, 0.0f},
        {{Key::W}, 0.0f, 1.0f},
        {{Key::A}, -1.0f, 0.0f},
        {{Key::Left, Key::S}, -1.0f, -1.0f},
        {{Key::D, Key::Right}, 1.0f, 0.0f},
        {{Key::Up, Key::Down}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(eng::keyName(*c.keys.begin())));
        for (Key k : c.keys) {
            input.injectKey(k, true);
        }
        frame();
        EXPECT_EQ(Input::getAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::getAxisRaw("Vertical"), c.vertical);
        // Each case lets go of its keys and must return to 0, or they would leak into the next
        // case.
        for (Key k : c.keys) {
            input.injectKey(k, false);
        }
        frame();
        EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
        EXPECT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
    }
}

TEST_F(InputTest, SmoothedMoveAxisEasesIn) {
    input.injectKey(Key::D, true);
    frame();
    // The axis moves by 3 per second, so one frame of 1/60 s takes it from 0 to 0.05.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 3.0f / 60.0f, 1e-5f);
    // At 0.05 a frame the axis reaches 1 after 20 frames in all; the rest show that it stops
    // there.
    engine.runFrames(30);
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
    // Release and opposite press fall in the same frame, so the axis has no frame at rest in which
    // to ease back.
    input.injectKey(Key::D, false);
    input.injectKey(Key::A, true);
    frame();
    // Starting from 1.0, easing alone would give 0.95; the value drops to 0 first and then takes
    // one step to -0.05.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -3.0f / 60.0f, 1e-5f) << "snaps through 0 on reversal";
}

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    input.injectKey(Key::Space, true);
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::Space));
    EXPECT_TRUE(Input::getKey(Key::Space));
    EXPECT_TRUE(Input::anyKeyDown());
    // A frame without new events ends the down edge while the key itself stays held.
    frame();
    EXPECT_FALSE(Input::getKeyDown(Key::Space));
    EXPECT_TRUE(Input::getKey(Key::Space));
    input.injectKey(Key::Space, false);
    frame();
    EXPECT_TRUE(Input::getKeyUp(Key::Space));
    EXPECT_FALSE(Input::getKey(Key::Space));
    frame();
    EXPECT_FALSE(Input::getKeyUp(Key::Space));

    // A tap inside one frame is still seen.
    input.injectKey(Key::E, true);
    // Both events come before the frame, so the key's final state is up and only the edges can
    // tell that it was pressed.
    input.injectKey(Key::E, false);
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::E));
    EXPECT_TRUE(Input::getKeyUp(Key::E));
    EXPECT_FALSE(Input::getKey(Key::E));
}

TEST_F(InputTest, MouseLookSmoothsAndDecays) {
    // Needed for the mouse to turn the look at all; a free pointer leaves these axes at 0.
    Input::setPointerLocked(true);
    const int n = Input::kMouseSmoothingFrames;
    input.injectMouseMove(10.0f, -4.0f);
    frame();
    // 10 pixels give 1.0, a sensitivity of 0.1 per pixel; the raw axis skips the smoothing.
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 1.0f);
    // The smoothed axis is the mean over n frames: one frame of 1.0 and the others still at 0.
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 1.0f / n);
    // Starts at 1 because one moving frame has already run; after n of them the mean equals the
    // raw value.
    for (int i = 1; i < n; ++i) {
        input.injectMouseMove(10.0f, -4.0f);
        frame();
    }
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 0.4f) << "moving up looks up";
    // The delta stays in pixels with the screen's sign, where up is negative, unlike the axis
    // above.
    EXPECT_EQ(Input::mouseDelta(), glm::vec2(10.0f, -4.0f));

    float previous = Input::getAxis("Mouse X");
    // Each still frame pushes one moving frame out of the mean, so n - 1 of them lower it step by
    // step without reaching 0.
    for (int i = 1; i < n; ++i) {
        frame();
        EXPECT_LT(Input::getAxis("Mouse X"), previous);
        EXPECT_GT(Input::getAxis("Mouse X"), 0.0f);
        previous = Input::getAxis("Mouse X");
    }
    frame();
    // The nth still frame empties the window. The comparison is exact, so the smoothing may leave
    // no rounding residue that would make the view drift.
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::getAxis("Mouse Y"), 0.0f);
}

TEST_F(InputTest, InvertYTurnsTheMouseAndTheRightStick) {
    Input::setPointerLocked(true);
    Input::setInvertY(true);
    input.injectGamepadConnected(true);
    input.injectMouseMove(10.0f, -4.0f); // up
    frame();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 1.0f) << "X stays as it is";
    // Without the inversion, -4 pixels would read as +0.4.
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse Y"), -0.4f) << "moving up looks down";
    input.injectGamepadAxis(GamepadAxis::RightY, -1.0f); // stick up (the hardware's +y is down)
    frame();
    // Pixels per second times a frame of 1/60 s times the sensitivity; the stick looks up, so the
    // inverted value is negative.
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse Y"),
                    -Input::kGamepadLookPixelsPerSecond / 60.0f * Input::kDefaultMouseSensitivity);
    Input::setInvertY(false);
    // The stick is still held up, so this frame alone shows that the setting takes effect at once
    // and turns the sign back.
    frame();
    EXPECT_GT(Input::getAxisRaw("Mouse Y"), 0.0f);
}

TEST_F(InputTest, InjectedAxisHoldsUntilChanged) {
    input.injectAxis("Horizontal", 0.5f);
    // The pointer is not locked in this test, so an injected look value gets through where real
    // mouse motion would not.
    input.injectAxis("Mouse X", -0.25f);
    engine.runFrames(10);
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.5f);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.5f);
    EXPECT_EQ(Input::getAxis("Mouse X"), -0.25f);
    input.injectKey(Key::D, true);
    frame();
    // The held 0.5 plus 1 from the key would be 1.5, which is cut to 1.
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1.0f) << "adds to the keys, clamped";
    input.injectKey(Key::D, false);
    // An injected value has no release of its own; setting it to 0 is what removes it.
    input.injectAxis("Horizontal", 0.0f);
    frame();
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);

    // Emptied so that the count below covers only the unknown name, which is used twice, once to
    // inject and once to read, for a single error.
    log.clear();
    input.injectAxis("Strafe", 1.0f);
    EXPECT_EQ(Input::getAxis("Strafe"), 0.0f);
    EXPECT_EQ(log.count(eng::log::Level::Error), 1) << "reported once per name";
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "\"Strafe\""));
}

TEST_F(InputTest, VirtualButtonsCombineMouseAndTriggers) {
    input.injectMouseButton(0, true);
    frame();
    EXPECT_FALSE(Input::getButton("Fire")) << "a free pointer's click belongs to the panels";
    // The release needs its own frame before the pointer is locked, so that the next press gives a
    // fresh down edge.
    input.injectMouseButton(0, false);
    frame();
    Input::setPointerLocked(true);
    input.injectMouseButton(0, true);
    frame();
    EXPECT_TRUE(Input::getButton("Fire"));
    EXPECT_TRUE(Input::getButtonDown("Fire"));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_FALSE(Input::getButton("Scope"));
    frame();
    EXPECT_TRUE(Input::getButton("Fire"));
    EXPECT_FALSE(Input::getButtonDown("Fire"));
    // The left button goes up and the right one down in the same frame, and each virtual button
    // must follow its own source.
    input.injectMouseButton(0, false);
    input.injectMouseButton(1, true);
    frame();
    EXPECT_TRUE(Input::getButtonUp("Fire"));
    EXPECT_TRUE(Input::getButton("Scope"));
    input.injectMouseButton(1, false);

    input.injectGamepadConnected(true);
    // 0.3 and 0.8 lie on either side of the threshold at which a trigger counts as pressed.
    input.injectGamepadAxis(GamepadAxis::RightTrigger, 0.3f);
    frame();
    EXPECT_FALSE(Input::getButton("Fire")) << "a light touch on the trigger does not fire";
    input.injectGamepadAxis(GamepadAxis::RightTrigger, 0.8f);
    input.injectGamepadAxis(GamepadAxis::LeftTrigger, 1.0f);
    frame();
    EXPECT_TRUE(Input::getButtonDown("Fire"));
    EXPECT_TRUE(Input::getButton("Scope"));
    // No trigger release is injected: the right trigger still stood at 0.8, and losing the pad
    // alone has to let go of the button.
    input.injectGamepadConnected(false);
    frame();
    EXPECT_FALSE(Input::getButton("Fire")) << "an unplugged pad lets go";
}

// A quick click, a touchpad tap, a flick of a key, a button or a trigger: the press and the release
// land between two frames, and that frame still shows both edges of the source and of its virtual
// button, with nothing held; the next frame shows none.
TEST_F(InputTest, APressAndReleaseWithinOneFrameShowsBothEdges) {
    struct Case {
        const char* what;
        std::function<void(Input&, bool)> press;
        // Edges and held state of the source itself, read through the static functions. The
        // trigger rows have no query for a release, so their up returns true and the release is
        // checked through the virtual button instead.
        std::function<bool()> down, up, held;
        const char* button; // the virtual button it drives, or null
    };
    using eng::GamepadButton;
    const Case cases[] = {
        {"left mouse button", [](Input& in, bool d) { in.injectMouseButton(0, d); },
         [] { return Input::getMouseButtonDown(0); }, [] { return Input::getMouseButtonUp(0); },
         [] { return Input::getMouseButton(0); }, "Fire"},
        {"right mouse button", [](Input& in, bool d) { in.injectMouseButton(1, d); },
         [] { return Input::getMouseButtonDown(1); }, [] { return Input::getMouseButtonUp(1); },
         [] { return Input::getMouseButton(1); }, "Scope"},
        {"Escape", [](Input& in, bool d) { in.injectKey(Key::Escape, d); },
         [] { return Input::getKeyDown(Key::Escape); }, [] { return Input::getKeyUp(Key::Escape); },
         [] { return Input::getKey(Key::Escape); }, "Cancel"},
        {"gamepad A", [](Input& in, bool d) { in.injectGamepadButton(GamepadButton::A, d); },
         [] { return Input::gamepadButtonDown(GamepadButton::A); },
         [] { return Input::gamepadButtonUp(GamepadButton::A); },
         [] { return Input::gamepadButton(GamepadButton::A); }, "Submit"},
        {"right trigger",
         [](Input& in, bool d) { in.injectGamepadAxis(GamepadAxis::RightTrigger, d ? 1.0f : 0.0f); },
         [] { return Input::gamepadTriggerDown(GamepadAxis::RightTrigger); }, [] { return true; },
         [] { return Input::gamepadAxis(GamepadAxis::RightTrigger) > Input::kTriggerThreshold; }, "Fire"},
        {"left trigger",
         [](Input& in, bool d) { in.injectGamepadAxis(GamepadAxis::LeftTrigger, d ? 1.0f : 0.0f); },
         [] { return Input::gamepadTriggerDown(GamepadAxis::LeftTrigger); }, [] { return true; },
         [] { return Input::gamepadAxis(GamepadAxis::LeftTrigger) > Input::kTriggerThreshold; }, "Scope"},
    };
    // Both are needed before the loop: the pad rows want a connected pad, and the mouse rows drive
    // their virtual buttons only while the pointer is locked.
    input.injectGamepadConnected(true);
    Input::setPointerLocked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.press(input, true);
        // No frame runs between press and release, so the final state is up before anything is
        // read.
        c.press(input, false);
        frame();
        EXPECT_TRUE(c.down());
        EXPECT_TRUE(c.up());
        EXPECT_FALSE(c.held());
        EXPECT_TRUE(Input::getButtonDown(c.button));
        EXPECT_TRUE(Input::getButtonUp(c.button));
        EXPECT_FALSE(Input::getButton(c.button));
        // The source's up edge is not checked again here, because the trigger rows would still
        // answer true.
        frame();
        EXPECT_FALSE(c.down());
        EXPECT_FALSE(Input::getButtonDown(c.button));
        EXPECT_FALSE(Input::getButtonUp(c.button));
    }

    // A finger that lands and lifts between two frames: seen once, as begun and ended.
    input.injectTouch(4, TouchPhase::Began, {30.0f, 40.0f});
    input.injectTouch(4, TouchPhase::Ended, {30.0f, 40.0f});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The phase holds just the latest event, so the separate flag is what tells that the touch
    // also began in this frame.
    EXPECT_TRUE(Input::getTouch(0).began);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The pointer is the panels' while it is free: moving it moves the cursor, not the view.
TEST_F(InputTest, AFreePointerNeverTurnsTheLook) {
    // Runs for as many frames as the smoothing window, so that motion kept by mistake would have
    // time to show.
    for (int i = 0; i < Input::kMouseSmoothingFrames; ++i) {
        input.injectMouseMove(25.0f, 10.0f);
        input.injectMousePosition(100.0f + 25.0f * static_cast<float>(i), 50.0f);
        frame();
        EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
        EXPECT_EQ(Input::getAxisRaw("Mouse Y"), 0.0f);
    }
    // The loop ran 3 times, so the last position was 100 + 25 * 2 = 150.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(150.0f, 50.0f));
    Input::setPointerLocked(true);
    input.injectMouseMove(25.0f, 10.0f);
    frame();
    // 25 pixels at 0.1 give 2.5, from this frame's motion alone; nothing moved while the pointer
    // was free is carried over.
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 2.5f);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(150.0f, 50.0f)) << "a captured pointer stays put";
}

TEST_F(InputTest, SticksHaveADeadZone) {
    struct Case {
        float stick, axis;
    };
    input.injectGamepadConnected(true);
    // Values up to 0.2 read as 0, and the rest is stretched over the full range: (0.6 - 0.2) / (1
    // - 0.2) = 0.5. The output thus starts from 0 at the edge and still reaches 1.
    for (Case c :
         {Case{0.1f, 0.0f}, Case{-0.2f, 0.0f}, Case{0.6f, 0.5f}, Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
        SCOPED_TRACE(c.stick);
        input.injectGamepadAxis(GamepadAxis::LeftX, c.stick);
        // Negated so that one expected value serves both axes.
        input.injectGamepadAxis(GamepadAxis::LeftY, -c.stick); // the hardware's +y is down
        frame();
        EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), c.axis);
        EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), c.axis);
    }
    input.injectGamepadAxis(GamepadAxis::RightX, 1.0f);
    frame();
    // The smoothed axis has the full value after a single frame, so the stick is not averaged as
    // mouse motion is.
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"),
                    Input::kGamepadLookPixelsPerSecond / 60.0f * Input::kDefaultMouseSensitivity);
}

// Records the callbacks in the order they arrive, so that a test can check order and repeats
// together.
class FocusProbe : public eng::Component {
public:
    std::vector<std::string> events;

protected:
    void onApplicationFocus(bool hasFocus) override { events.push_back(hasFocus ? "focus" : "blur"); }
    void onApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
};

TEST_F(InputTest, WindowEventsReachComponentsThroughTheEngine) {
    auto* probe = eng::GameObject::create("probe")->addComponent<FocusProbe>();
    input.injectKey(Key::W, true);
    input.injectMouseButton(0, true);
    frame();
    input.injectFocus(false);
    // Repeats the state already reported; the list below must still hold a single "blur".
    input.injectFocus(false);
    input.injectMinimized(true);
    frame();
    EXPECT_EQ(probe->events, (std::vector<std::string>{"blur", "pause"}));
    EXPECT_FALSE(Input::getKey(Key::W)) << "nothing stays held without focus";
    // No key release was injected: losing the focus lets go of the key and gives the up edge, so
    // code waiting for a release still sees one.
    EXPECT_TRUE(Input::getKeyUp(Key::W));
    EXPECT_FALSE(Input::getButton("Fire"));
    input.injectMinimized(false);
    input.injectFocus(true);
    frame();
    // Callbacks follow the order of injection, here the restore before the focus.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    EXPECT_FALSE(Input::quitRequested());
    input.injectQuit();
    frame();
    EXPECT_TRUE(Input::quitRequested());
    // A further frame shows that the request is not an edge like a key press; it lasts until it is
    // cleared.
    frame();
    EXPECT_TRUE(Input::quitRequested()) << "stays until cleared";
    Input::clearQuitRequest();
    EXPECT_FALSE(Input::quitRequested());
}

TEST_F(InputTest, ProgramCallbacksSeePointersResizesAndFullscreen) {
    std::vector<std::string> calls;
    // Builds a callback that writes its label, position and pointer id as one line. It holds the
    // list by reference, so the list must outlive the callbacks' use.
    auto record = [&](const char* what) {
        return [&calls, what](float x, float y, std::int64_t id) {
            calls.push_back(eng::cat(what, " ", x, ",", y, " #", id));
        };
    };
    input.onPointerDown = record("down");
    input.onPointerMove = record("move");
    input.onPointerUp = record("up");
    int toggles = 0;
    input.onToggleFullscreen = [&] { ++toggles; };
    input.onResize = [&](int w, int h) { calls.push_back(eng::cat("resize ", w, "x", h)); };

    input.injectMousePosition(100.0f, 50.0f);
    input.injectMouseButton(0, true);
    input.injectMouseButton(0, false);
    // Leaves no entry in the list below: only button 0 acts as a pointer.
    input.injectMouseButton(1, true); // scope, not a pointer
    input.injectTouch(3, TouchPhase::Began, {10.0f, 20.0f});
    input.injectResize(800, 600);
    frame();
    // The mouse reports id -1 and a finger its own id, which keeps them apart; entries come in the
    // order of injection.
    EXPECT_EQ(calls, (std::vector<std::string>{"move 100,50 #-1", "down 100,50 #-1", "up 100,50 #-1",
                                               "down 10,20 #3", "resize 800x600"}));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100.0f, 50.0f));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);

    calls.clear();
    input.injectTouch(3, TouchPhase::Moved, {15.0f, 20.0f});
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    // From x 10 to x 15 since the last frame.
    EXPECT_EQ(Input::getTouch(0).deltaPosition, glm::vec2(5.0f, 0.0f));
    // A finger that sends nothing becomes Stationary and makes no move call, which is why the list
    // below has a single move.
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    input.injectTouch(3, TouchPhase::Ended, {15.0f, 20.0f});
    // The ended touch stays readable for this one frame and is dropped in the next.
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"move 15,20 #3", "up 15,20 #3"}));

    calls.clear();
    Input::setPointerLocked(true);
    EXPECT_TRUE(Input::pointerLocked());
    input.injectMousePosition(5.0f, 5.0f);
    input.injectMouseButton(0, true);
    input.injectKey(Key::F11, true);
    input.injectKey(Key::LeftAlt, true);
    input.injectKey(Key::Return, true);
    frame();
    EXPECT_TRUE(calls.empty()) << "a locked mouse is aiming, not pointing";
    EXPECT_TRUE(Input::getButton("Fire"));
    // F11 gives one toggle and Return with Alt held gives the other.
    EXPECT_EQ(toggles, 2);
}

TEST_F(InputTest, AxesAndButtonsFollowTheBindings) {
    using eng::Action;
    // Starts from the default bindings, so what is not rebound below keeps its keys.
    eng::KeyBindings bindings;
    // Slot 0 is the main key and slot 1 the alternative, so W goes while Up stays.
    bindings.bind(Action::MoveForward, 0, Key::I);
    bindings.bind(Action::Fire, 1, Key::F);
    bindings.bind(Action::Climb, 0, Key::R);
    // The edits above touch a local object; this call is what makes the input system use them.
    Input::setKeyBindings(bindings);

    // Each row names either an axis or a button and leaves the other null, and the loop picks its
    // check by that.
    struct Case {
        Key key;
        const char* axis;
        float value;
        const char* button;
    };
    const Case cases[] = {
        {Key::I, "Vertical", 1.0f, nullptr},  {Key::W, "Vertical", 0.0f, nullptr}, // no longer bound
        {Key::Up, "Vertical", 1.0f, nullptr}, // the untouched alternative
        {Key::F, nullptr, 0.0f, "Fire"},      // a key fires whether or not the pointer is locked
        {Key::R, nullptr, 0.0f, "Climb"},     {Key::E, nullptr, 0.0f, "Climb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(eng::keyName(c.key)));
        input.injectKey(c.key, true);
        frame();
        if (c.axis) {
            EXPECT_EQ(Input::getAxisRaw(c.axis), c.value);
        } else {
            EXPECT_TRUE(Input::getButtonDown(c.button));
        }
        // Released with a frame of its own, so that the next key starts from rest and gets its own
        // down edge.
        input.injectKey(c.key, false);
        frame();
    }
    input.injectKey(Key::Space, true);
    frame();
    EXPECT_FALSE(Input::getButton("Climb")) << "Space gave way to R";
    // Reports the key pressed in this frame even though no action checked here uses it any more,
    // as a screen that asks for a new key needs.
    EXPECT_EQ(Input::firstKeyDown(), Key::Space);
    input.injectKey(Key::Space, false);
    input.injectMouseButton(1, true);
    frame();
    EXPECT_EQ(Input::firstKeyDown(), Key::MouseRight) << "a mouse button is a key for a binding";
    EXPECT_TRUE(Input::getKey(Key::MouseRight));
    // The right button is still held, but without a new press there is nothing to report.
    frame();
    EXPECT_EQ(Input::firstKeyDown(), Key::None);
}

// A prompt names the control under the player's hands: the last press decides the device, a finger
// wins a frame that also has a mouse button, and the keys' names follow the live bindings.
TEST_F(InputTest, PromptsNameTheControlOfTheDeviceInUse) {
    using eng::Action;
    using eng::GamepadButton;
    using eng::InputDevice;
    // The state before any input has arrived.
    EXPECT_EQ(Input::deviceInUse(), InputDevice::KeysAndMouse);
    EXPECT_EQ(Input::actionLabel(Action::Use), "F");
    EXPECT_EQ(Input::actionLabel(Action::MoveForward), "W");

    struct Step {
        const char* name;
        std::function<void()> press;
        InputDevice device;
        const char* use;
        const char* forward;
    };
    // The rows build on each other, as nothing is released between them. Mouse motion leaves the
    // pad in use, and the stick still pushed over at 0.95 does not win the device back from the
    // mouse button that follows.
    const Step steps[] = {
        {"pad button", [&] { input.injectGamepadButton(GamepadButton::Y, true); }, InputDevice::Gamepad, "Y",
         "Left Stick"},
        {"mouse motion alone", [&] { input.injectMouseMove(40.0f, 0.0f); }, InputDevice::Gamepad, "Y",
         "Left Stick"},
        {"a key", [&] { input.injectKey(Key::S, true); }, InputDevice::KeysAndMouse, "F", "W"},
        {"a stick pushed over", [&] { input.injectGamepadAxis(GamepadAxis::LeftX, 0.9f); },
         InputDevice::Gamepad, "Y", "Left Stick"},
        {"the stick held on", [&] { input.injectGamepadAxis(GamepadAxis::LeftX, 0.95f); },
         InputDevice::Gamepad, "Y", "Left Stick"},
        {"a mouse button", [&] { input.injectMouseButton(0, true); }, InputDevice::KeysAndMouse, "F", "W"},
        {"finger and its mouse click",
         [&] {
             input.injectTouch(4, TouchPhase::Began, {10.0f, 10.0f});
             // The button is still down from the row before, so it must go up first for the second
             // call to count as a new press.
             input.injectMouseButton(0, false);
             input.injectMouseButton(0, true);
         },
         InputDevice::Touch, "F", "W"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.press();
        frame();
        EXPECT_EQ(Input::deviceInUse(), step.device);
        EXPECT_EQ(Input::actionLabel(Action::Use), step.use);
        EXPECT_EQ(Input::actionLabel(Action::MoveForward), step.forward);
    }

    // Back on the keys, a rebound action is named by its new key, and an empty main slot by the other.
    input.injectKey(Key::S, false);
    input.injectKey(Key::S, true);
    frame();
    eng::KeyBindings bindings;
    bindings.bind(Action::Use, 0, Key::G);
    // Clears the main slot only, so the label falls back to the alternative, Up.
    bindings.bind(Action::MoveForward, 0, Key::None);
    Input::setKeyBindings(bindings);
    // No frame has run since the bindings were set: labels are looked up when asked for.
    EXPECT_EQ(Input::actionLabel(Action::Use), "G");
    EXPECT_EQ(Input::actionLabel(Action::MoveForward), "Up");
}

// Uses no fixture, so no input system exists here; the static reads must answer with rest values
// instead of failing.
TEST(InputWithoutSystem, ReadsAreNeutral) {
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::getKey(Key::W));
    EXPECT_FALSE(Input::getButton("Fire"));
    EXPECT_EQ(Input::touchCount(), 0);
    // With no system to hold the state, the request has no effect and the pointer still reads as
    // free.
    Input::setPointerLocked(true);
    EXPECT_FALSE(Input::pointerLocked());
}

} // namespace
