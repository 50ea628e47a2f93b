// The simulated consent service: the status from the geography, the debug settings and the stored
// answer; the form as a dialog whose two controls store the answer through real hit-testing; delivery at
// a later frame; the injected and natural errors; and a damaged answer file.
#include "platform/consent_sim/consent_sim.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "platform/consent_sim/ui_consent_dialog.h"
#include "platform_test_support.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using eng::ConsentErrorCode;
using eng::ConsentStatus;
using eng::DebugGeography;

// The id that start() gives the simulation; a request counts as coming from a test device when its
// list contains this text.
constexpr const char* kDevice = "this-device";

// Each case drives the simulation through start(), update() and load(), in that order. The helpers
// turn callbacks into return values by running frames until the callback has come, so the tests
// read as straight steps.
class ConsentSimTest : public ::testing::Test {
protected:
    // A fresh launch: a new test engine with a UI and the simulation (the one before, if any, goes
    // first). The answer file in `dir` is what carries over between launches.
    eng::ConsentSim& start(eng::ConsentSimSettings settings, bool online = true) {
        // Cleared first because it points into the engine that the reset on the next line
        // destroys.
        sim = nullptr;
        launch.reset();
        launch.emplace(0.05);
        engine().device().setInternetReachableOverride(online);
        ui = &engine().addSystem(std::make_unique<eng::UiSystem>());
        // The device id and the latency are overwritten whatever the caller set, so a test can
        // only vary the other settings.
        settings.deviceId = kDevice;
        settings.latencySeconds = 0.1;
        // The engine owns the simulation and `sim` only refers to it, valid until the next
        // start().
        sim = &engine().addSystem(std::make_unique<eng::ConsentSim>(
            eng::ConsentSimOptions{std::move(settings), dir.file(eng::kConsentAnswerFile)}));
        return *sim;
    }

    // Usable only after start(), since before that there is no launch to dereference.
    eng::Engine& engine() { return launch->engine; }

    // Requests an update and runs frames until it completes; the error it reported, if any.
    std::optional<eng::ConsentError> update(const eng::ConsentRequestParameters& request = {}) {
        bool done = false;
        std::optional<eng::ConsentError> result;
        sim->requestConsentInfoUpdate(request, [&](std::optional<eng::ConsentError> e) {
            done = true;
            result = std::move(e);
        });
        // Checked before any frame runs: callers may rely on their callback not running while the
        // request call is still on the stack.
        EXPECT_FALSE(done) << "never inside the call";
        // The limit of 20 frames turns a callback that never comes into a failed expectation
        // instead of an endless loop.
        for (int i = 0; i < 20 && !done; ++i) {
            engine().runFrame();
        }
        EXPECT_TRUE(done);
        return result;
    }

    // Returns null when loading fails. The reason goes to `error` if the caller passed one; on
    // success that variable is overwritten with an empty optional, so an older error does not
    // linger.
    std::unique_ptr<eng::ConsentForm> load(std::optional<eng::ConsentError>* error = nullptr) {
        bool done = false;
        std::unique_ptr<eng::ConsentForm> form;
        sim->loadConsentForm([&](std::unique_ptr<eng::ConsentForm> f, std::optional<eng::ConsentError> e) {
            done = true;
            form = std::move(f);
            if (error) {
                *error = std::move(e);
            }
        });
        for (int i = 0; i < 20 && !done; ++i) {
            engine().runFrame();
        }
        EXPECT_TRUE(done);
        return form;
    }

    // The layout is refreshed first so that the rectangle is current even if no frame has run
    // since the control was created.
    glm::vec2 centre(eng::Button* b) {
        ui->refresh();
        return b->getComponent<eng::UiRect>()->rect().center();
    }

    // Declared before `launch`, so it is destroyed after it: members go in reverse order, and the
    // engine and simulation are gone before the directory and the log capture.
    platform_test::ScratchDir dir;
    // The log of every launch of the case.
    eng::log::LogCapture log;
    std::optional<test_support::TestEngine<>> launch;
    eng::UiSystem* ui = nullptr;
    eng::ConsentSim* sim = nullptr;
};

// Each row gets a fresh launch, so the status can only come from that row's settings, request and
// answer file.
TEST_F(ConsentSimTest, StatusFollowsTheGeographyTheDebugSettingsOfATestDeviceAndTheAnswer) {
    struct Case {
        const char* name;
        bool inEea;
        DebugGeography debug;
        bool namesThisDevice;
        bool underAge;
        bool answered;
        ConsentStatus status;
    };
    const Case cases[] = {
        {"outside the EEA", false, DebugGeography::Disabled, false, false, false, ConsentStatus::NotRequired},
        {"in the EEA", true, DebugGeography::Disabled, false, false, false, ConsentStatus::Required},
        {"in the EEA, answered", true, DebugGeography::Disabled, false, false, true, ConsentStatus::Obtained},
        {"debug EEA on a test device", false, DebugGeography::EEA, true, false, false,
         ConsentStatus::Required},
        {"debug EEA elsewhere", false, DebugGeography::EEA, false, false, false, ConsentStatus::NotRequired},
        {"debug not EEA on a test device", true, DebugGeography::NotEEA, true, false, false,
         ConsentStatus::NotRequired},
        {"under age in the EEA", true, DebugGeography::Disabled, false, true, false,
         ConsentStatus::NotRequired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is shared by all rows. Without this, the answer stored for the "answered"
        // row would turn the later "debug EEA on a test device" row from Required into Obtained.
        std::filesystem::remove(dir.file(eng::kConsentAnswerFile));
        if (c.answered) {
            // A refusal is stored on purpose: Obtained means the player has answered, not that the
            // player agreed.
            ASSERT_TRUE(
                eng::saveConsentAnswer(dir.file(eng::kConsentAnswerFile), eng::ConsentAnswer::Declined));
        }
        eng::ConsentSimSettings settings;
        settings.inEea = c.inEea;
        start(settings);
        // Even with an answer already on disk the status stays Unknown until an update has
        // completed.
        EXPECT_EQ(sim->consentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(sim->isConsentFormAvailable());
        eng::ConsentRequestParameters request;
        request.tagForUnderAgeOfConsent = c.underAge;
        request.debugSettings.geography = c.debug;
        // The list is never empty, so the debug geography must be tied to this device's own id and
        // not merely to some id being present.
        request.debugSettings.testDeviceHashedIds = {"someone-else"};
        if (c.namesThisDevice) {
            request.debugSettings.testDeviceHashedIds.push_back(kDevice);
        }
        EXPECT_FALSE(update(request));
        EXPECT_EQ(sim->consentStatus(), c.status);
        // A form is on offer for Obtained as well as Required, so a player who has answered can
        // still open it again.
        EXPECT_EQ(sim->isConsentFormAvailable(), c.status != ConsentStatus::NotRequired);
    }
}

TEST_F(ConsentSimTest, TheDialogsControlsStoreTheAnswerAndEndTheForm) {
    for (bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agree" : "disagree");
        std::filesystem::remove(dir.file(eng::kConsentAnswerFile));
        eng::ConsentSimSettings settings;
        settings.inEea = true;
        start(settings);
        EXPECT_FALSE(update());
        ASSERT_EQ(sim->consentStatus(), ConsentStatus::Required);
        std::unique_ptr<eng::ConsentForm> form = load();
        ASSERT_TRUE(form);
        int dismissed = 0;
        // A counter rather than a flag, so a second dismissal would be noticed too.
        form->show([&](std::optional<eng::ConsentError> e) {
            EXPECT_FALSE(e);
            ++dismissed;
        });
        const eng::UiConsentDialog& dialog = sim->dialog();
        ASSERT_TRUE(dialog.showing());
        ASSERT_TRUE(dialog.agreeButton() && dialog.disagreeButton());
        EXPECT_EQ(dialog.agreeButton()->gameObject().name(), "ConsentAgreeBtn");
        EXPECT_EQ(dialog.disagreeButton()->gameObject().name(), "ConsentDisagreeBtn");
        // The two checks go together: no control reacts at this point, yet the point counts as UI,
        // so the touch does not fall through to the game.
        EXPECT_FALSE(ui->clickAt({6.0f, 6.0f})) << "the backdrop takes the touch and does nothing";
        EXPECT_TRUE(ui->isPointerOverUi({6.0f, 6.0f}));
        engine().runFrames(5);
        EXPECT_EQ(dismissed, 0) << "the form waits for the player";

        // The tap goes through the UI's hit-testing at the middle of the control, so a button that
        // is covered or misplaced would fail here.
        EXPECT_TRUE(ui->clickAt(centre(agree ? dialog.agreeButton() : dialog.disagreeButton())));
        EXPECT_EQ(dismissed, 0) << "not inside the tap";
        // The dismissal is delivered at a later frame, like the other callbacks, so the count may
        // only change once frames have run.
        engine().runFrames(2);
        EXPECT_EQ(dismissed, 1);
        EXPECT_FALSE(dialog.showing());
        EXPECT_EQ(eng::GameObject::find("ConsentDialog"), nullptr);
        EXPECT_FALSE(ui->isPointerOverUi({6.0f, 6.0f})) << "the game gets its touches back";
        // The whole file is compared, including the line break at its end, so a change of format
        // shows up here as well as in the parser's tests.
        EXPECT_EQ(platform_test::readFile(dir.file(eng::kConsentAnswerFile)),
                  agree ? "{\"consent\":\"agreed\"}\n" : "{\"consent\":\"declined\"}\n");
        EXPECT_EQ(sim->consentStatus(), ConsentStatus::Obtained);

        std::optional<eng::ConsentError> again;
        // A form can be shown once. The second show still reports through its callback, at a later
        // frame, and a new form has to be loaded to ask again.
        form->show([&](std::optional<eng::ConsentError> e) { again = std::move(e); });
        engine().runFrame();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->code, ConsentErrorCode::AlreadyUsed);
        EXPECT_TRUE(load()) << "a reload finds the answer";
        EXPECT_EQ(sim->consentStatus(), ConsentStatus::Obtained);
    }
}

TEST_F(ConsentSimTest, TheDialogAnswersByKeysAndByThePad) {
    // The keyboard moves to "Consent" and presses it; the pad presses "Do not consent", where the focus
    // starts.
    for (bool keys : {true, false}) {
        SCOPED_TRACE(keys ? "keys" : "pad");
        std::filesystem::remove(dir.file(eng::kConsentAnswerFile));
        eng::ConsentSimSettings settings;
        settings.inEea = true;
        start(settings);
        // Added to each new launch, because the engine of the pass before, and its input system
        // with it, has been destroyed.
        eng::Input& input = engine().addSystem(std::make_unique<eng::Input>());
        EXPECT_FALSE(update());
        std::unique_ptr<eng::ConsentForm> form = load();
        ASSERT_TRUE(form);
        int dismissed = 0;
        form->show([&](std::optional<eng::ConsentError>) { ++dismissed; });
        engine().runFrame();
        // Press and release are both injected before the frame runs, so even a press shorter than
        // a frame must be noticed. Each tap is seen by the UI before the next one begins.
        const auto tap = [&](auto press) {
            press(true);
            press(false);
            engine().runFrame();
        };
        const auto key = [&](eng::Key k) { tap([&](bool down) { input.injectKey(k, down); }); };
        const auto pad = [&](eng::GamepadButton b) {
            tap([&](bool down) { input.injectGamepadButton(b, down); });
        };
        if (keys) {
            // Nothing is pressed by moving the focus: Tab brings it to the refusing control, Right
            // moves it to the agreeing one, and only Return stores an answer.
            key(eng::Key::Tab);
            EXPECT_EQ(ui->focusedControl(), sim->dialog().disagreeButton());
            key(eng::Key::Right);
            EXPECT_EQ(ui->focusedControl(), sim->dialog().agreeButton());
            key(eng::Key::Return);
        } else {
            // The first pad press only reveals the focus and must not move it. A then presses the
            // control that was shown, which is why this pass stores a refusal.
            pad(eng::GamepadButton::DpadUp);
            EXPECT_EQ(ui->focusedControl(), sim->dialog().disagreeButton())
                << "the first press shows where the focus starts";
            pad(eng::GamepadButton::A);
        }
        engine().runFrames(2);
        EXPECT_EQ(dismissed, 1);
        EXPECT_FALSE(sim->dialog().showing());
        EXPECT_EQ(platform_test::readFile(dir.file(eng::kConsentAnswerFile)),
                  keys ? "{\"consent\":\"agreed\"}\n" : "{\"consent\":\"declined\"}\n");
    }
}

TEST_F(ConsentSimTest, InjectedFailuresOfflineAndEarlyLoadsReportTheirErrors) {
    {
        eng::ConsentSimSettings settings;
        settings.inEea = true;
        settings.failUpdate = ConsentErrorCode::Timeout;
        start(settings);
        std::optional<eng::ConsentError> early;
        // A load before any completed update is refused by itself; the injected failure applies to
        // updates and plays no part here.
        EXPECT_FALSE(load(&early));
        ASSERT_TRUE(early);
        EXPECT_EQ(early->code, ConsentErrorCode::InvalidOperation) << "no update yet";
        const auto e = update();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->code, ConsentErrorCode::Timeout);
        // A failed update leaves the status as it was, here Unknown, instead of guessing one from
        // the geography.
        EXPECT_EQ(sim->consentStatus(), ConsentStatus::Unknown);
    }
    struct Case {
        const char* name;
        // Empty means that the step is not made to fail, so each row has a single cause for its
        // error.
        std::optional<ConsentErrorCode> failLoad, failShow;
        bool online;
        ConsentErrorCode expected;
        const char* step; // "update", "load" or "show"
    };
    const Case cases[] = {
        {"offline", std::nullopt, std::nullopt, false, ConsentErrorCode::Network, "update"},
        {"load fails", ConsentErrorCode::Internal, std::nullopt, true, ConsentErrorCode::Internal, "load"},
        {"show fails", std::nullopt, ConsentErrorCode::Network, true, ConsentErrorCode::Network, "show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ConsentSimSettings settings;
        settings.inEea = true;
        settings.failLoad = c.failLoad;
        settings.failShow = c.failShow;
        start(settings, c.online);
        // The error of the first step that fails is what ends up here. An update error skips the
        // load, and without a form the show is skipped too, so later steps cannot overwrite it.
        std::optional<eng::ConsentError> error = update();
        std::unique_ptr<eng::ConsentForm> form;
        if (!error) {
            form = load(&error);
        }
        if (form) {
            form->show([&](std::optional<eng::ConsentError> e) { error = std::move(e); });
            // A show that is going to fail must not open the dialog even for a moment; its error
            // follows in the next frame.
            EXPECT_FALSE(sim->dialog().showing());
            engine().runFrame();
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.expected);
        EXPECT_EQ(std::string(c.step) == "load", c.failLoad.has_value());
    }
}

TEST_F(ConsentSimTest, ADamagedAnswerIsReportedAndCountsAsNoAnswer) {
    const std::string path = dir.file(eng::kConsentAnswerFile);
    platform_test::writeFile(path, "{\"consent\": \"yes please\"}");
    eng::ConsentSimSettings settings;
    settings.inEea = true;
    start(settings);
    // The damaged file does not fail the update. It is logged and treated as no answer, so the
    // player is asked again.
    EXPECT_FALSE(update());
    EXPECT_EQ(sim->consentStatus(), ConsentStatus::Required);
    EXPECT_TRUE(
        log.contains(eng::log::Level::Error, path + ": \"consent\" must be \"agreed\" or \"declined\""));
    // Reading leaves the damaged file in place; it is moved aside only when a new answer is saved,
    // as checked further down.
    EXPECT_EQ(platform_test::readFile(path), "{\"consent\": \"yes please\"}") << "kept as it was";

    std::unique_ptr<eng::ConsentForm> form = load();
    ASSERT_TRUE(form);
    // No callback is given, so storing the answer must not depend on anyone listening for the
    // dismissal.
    form->show({});
    ASSERT_TRUE(sim->dialog().agreeButton());
    // The control is pressed directly and no frame runs before the files are read: the answer is
    // stored during the click itself, while the dismissal would come later.
    EXPECT_TRUE(sim->dialog().agreeButton()->click());
    EXPECT_EQ(platform_test::readFile(path + ".bad"), "{\"consent\": \"yes please\"}");
    EXPECT_EQ(eng::loadConsentAnswer(path).answer, eng::ConsentAnswer::Agreed);
}

} // namespace
