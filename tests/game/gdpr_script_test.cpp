// The consent step: which calls it makes on each branch and on each kind of error, that it always ends
// in "Splash" (and only once the consent service is done with it), and what it asks the service for.
#include "game/gdpr_script.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "support/fake_services.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace {

using eng::ConsentError;
using eng::ConsentErrorCode;
using eng::ConsentStatus;

// The fake writes the request's parameters into its call list, so comparing with this string also
// checks the age flag, the geography and both device ids.
const std::string kUpdate = "update underAge=0 geography=EEA devices=test-device-1,test-device-2";

// Bases are constructed in this order and destroyed in reverse, so the fake service exists before
// the engine and outlives it.
class GdprScriptTest : public ::testing::Test,
                       protected test_support::FakeConsentService,
                       protected test_support::TestEngine<> {
protected:
    // The script's device ids are set while its scene is built. The other two scenes stay empty
    // because the tests look only at their names.
    GdprScriptTest() {
        engine.scenes().registerScene("Consent", [](eng::Scene&, std::any&) {
            auto* script = eng::GameObject::create("GDPR")->addComponent<game::GDPR_Script>();
            script->testDeviceHashedIds = {"test-device-1", "test-device-2"};
        });
        engine.scenes().registerScene("Splash", [](eng::Scene&, std::any&) {});
        engine.scenes().registerScene("Elsewhere", [](eng::Scene&, std::any&) {});
    }

    // Starts the step and answers every request of `answering` (the fixture's fake unless given), a
    // frame at a time, until a scene replaces it.
    void runConsent(bool online = true, eng::FakeConsent* answering = nullptr) {
        eng::FakeConsent& fake = answering ? *answering : consent;
        // Reachability is set before the scene loads, so that the script finds it in place from
        // its first frame.
        engine.device().setInternetReachableOverride(online);
        engine.scenes().loadScene("Consent");
        engine.runFrame();
        // The limit of 30 frames keeps a step that never ends from hanging the test; the caller's
        // check of the scene name then fails instead.
        for (int frame = 0; frame < 30 && scene() == "Consent"; ++frame) {
            // Answers go out first and the frame follows, so that the script can act on them and a
            // requested scene change can take place.
            fake.deliver();
            engine.runFrame();
        }
    }

    std::string scene() { return engine.world().activeScene().name(); }
};

// The fixed message lets a test rebuild the expected log line from the same error.
ConsentError failure(ConsentErrorCode code) {
    return {code, "scripted failure"};
}

TEST_F(GdprScriptTest, EachBranchMakesItsCallsAndEndsInSplash) {
    struct Case {
        const char* name;
        bool online;
        eng::FakeConsentScript script;
        std::vector<std::string> calls;
    };
    // Each script changes one setting of the default fake, which has a form and requires consent.
    // Without a form the calls stop after "available"; when consent is not needed the form is
    // still loaded, but never shown.
    eng::FakeConsentScript noForm;
    noForm.formAvailable = false;
    eng::FakeConsentScript notRequired;
    notRequired.statusAfterUpdate = ConsentStatus::NotRequired;
    eng::FakeConsentScript answeredBefore;
    answeredBefore.statusAfterUpdate = ConsentStatus::Obtained;
    eng::FakeConsentScript required; // shown, answered, reloaded: no longer required
    const std::vector<Case> cases = {
        {"no network", false, {}, {}},
        {"no form available", true, noForm, {kUpdate, "available"}},
        {"consent not required", true, notRequired, {kUpdate, "available", "load", "status"}},
        {"answered in an earlier run", true, answeredBefore, {kUpdate, "available", "load", "status"}},
        {"required: shown, then reloaded",
         true,
         required,
         {kUpdate, "available", "load", "status", "show", "load", "status"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake per case starts with an empty call list. The scope is declared after it and
        // so ends first, which means the fake is never destroyed while still installed.
        eng::FakeConsent fresh;
        fresh.script = c.script;
        eng::ScopedService<eng::ConsentInformation> scope(fresh);
        // The log capture is shared by all cases, so it is emptied to make the error count belong
        // to this one.
        log.clear();
        runConsent(c.online, &fresh);
        EXPECT_EQ(scene(), "Splash");
        EXPECT_EQ(fresh.calls(), c.calls);
        // Being offline, or having no form, counts as a normal outcome and must not be logged as
        // an error.
        EXPECT_EQ(log.count(eng::log::Level::Error), 0);
    }
}

TEST_F(GdprScriptTest, EveryKindOfErrorAtEveryStepIsLoggedThenSplash) {
    // The script function plants the error at one step, calls lists what may be requested up to
    // and including that step, and logged is the message before the error's description.
    struct Step {
        const char* name;
        void (*script)(eng::FakeConsentScript&, const ConsentError&);
        std::vector<std::string> calls;
        const char* logged;
    };
    const Step steps[] = {
        {"update",
         [](eng::FakeConsentScript& s, const ConsentError& e) { s.updateError = e; },
         {kUpdate},
         "GDPR_Script: consent information update failed: "},
        {"first load",
         [](eng::FakeConsentScript& s, const ConsentError& e) { s.loadErrors = {e}; },
         {kUpdate, "available", "load"},
         "GDPR_Script: consent form load failed: "},
        {"show",
         [](eng::FakeConsentScript& s, const ConsentError& e) { s.showErrors = {e}; },
         {kUpdate, "available", "load", "status", "show"},
         "GDPR_Script: consent form could not be shown: "},
        {"reload after the answer",
         [](eng::FakeConsentScript& s, const ConsentError& e) {
             // Entries are used up load by load: the empty first one lets the initial load
             // succeed, and the error meets the reload.
             s.loadErrors = {std::nullopt, e};
         },
         {kUpdate, "available", "load", "status", "show", "load"},
         "GDPR_Script: consent form load failed: "},
    };
    for (const Step& step : steps) {
        // Each step is tried with every error code, because the way out must not depend on the
        // kind of failure.
        for (ConsentErrorCode code : eng::kConsentErrorCodes) {
            const ConsentError error = failure(code);
            SCOPED_TRACE(std::string(step.name) + " " + std::string(eng::consentErrorCodeName(code)));
            eng::FakeConsent fresh;
            step.script(fresh.script, error);
            eng::ScopedService<eng::ConsentInformation> scope(fresh);
            log.clear();
            runConsent(true, &fresh);
            EXPECT_EQ(scene(), "Splash");
            // The list ends with the failing call, so a step that carried on after its error would
            // be caught here.
            EXPECT_EQ(fresh.calls(), step.calls);
            EXPECT_TRUE(
                log.has(eng::log::Level::Error, std::string(step.logged) + eng::describeConsentError(error)));
        }
    }
}

TEST_F(GdprScriptTest, StaysUntilTheFormIsDismissedAndAsksForTheTestDevicesInTheEea) {
    engine.device().setInternetReachableOverride(true);
    engine.scenes().loadScene("Consent");
    engine.runFrame();
    // The request is asserted first, since the next lines dereference it.
    ASSERT_TRUE(consent.lastRequest());
    EXPECT_FALSE(consent.lastRequest()->tagForUnderAgeOfConsent);
    EXPECT_EQ(consent.lastRequest()->debugSettings.geography, eng::DebugGeography::EEA);
    // Exactly one answer is outstanding at each turn. If none were, the assertion would leave the
    // test instead of looping for ever. The loop ends with "show" requested but not yet answered.
    while (consent.calls().back() != "show") {
        ASSERT_EQ(consent.deliver(), 1u);
        engine.runFrame();
    }
    // Two seconds at 60 frames per second pass with the form open; the one pending answer is its
    // dismissal.
    engine.runFrames(120);
    EXPECT_EQ(scene(), "Consent") << "the form is still on screen";
    EXPECT_EQ(consent.pending(), 1u);
    runConsent();
    EXPECT_EQ(scene(), "Splash");
}

TEST_F(GdprScriptTest, WithoutAServiceTheStepIsLoggedAndSkipped) {
    // This takes away the service that the fixture installed, so the fake receives no calls and
    // runConsent has nothing to deliver.
    eng::CurrentService<eng::ConsentInformation>::set(nullptr);
    runConsent();
    EXPECT_EQ(scene(), "Splash");
    EXPECT_TRUE(log.has(eng::log::Level::Error,
                        "GDPR_Script: no consent service is installed; the consent step is skipped"));
}

// The scene is replaced while the update is still unanswered. The fake then delivers that answer,
// and it must neither request anything further nor load "Splash".
TEST_F(GdprScriptTest, AnAnswerAfterTheSceneIsGoneIsDropped) {
    engine.device().setInternetReachableOverride(true);
    engine.scenes().loadScene("Consent");
    engine.runFrame();
    engine.scenes().loadScene("Elsewhere");
    engine.runFrame();
    // A count of one proves that the late answer really was sent, so the checks below are not
    // passing for lack of one.
    EXPECT_EQ(consent.deliver(), 1u);
    engine.runFrame();
    EXPECT_EQ(scene(), "Elsewhere");
    EXPECT_EQ(consent.calls(), std::vector<std::string>{kUpdate}) << "nothing followed the update";
}

} // namespace
