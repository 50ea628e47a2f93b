/*
 * Walks the player through the ads consent step as a chain of callbacks and ends by loading the
 * next scene. Control runs from start to OnConsentInfoUpdated, LoadConsentForm, OnLoadConsentForm
 * and OnShowForm, which goes back to LoadConsentForm. A handler that gets an error or has nothing
 * to show leaves the chain through loadSplash, and _consentForm is the one piece of state carried
 * between steps.
 */
#include "game/gdpr_script.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace game {

void GDPR_Script::start() {
    if (!eng::Device::current().internetReachable()) {
        loadSplash();
        return;
    }
    eng::ConsentInformation* consent = eng::ConsentInformation::current();
    if (!consent) {
        eng::log::error("GDPR_Script: no consent service is installed; the consent step is skipped");
        loadSplash();
        return;
    }
    eng::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings.geography = eng::DebugGeography::EEA;
    request.debugSettings.testDeviceHashedIds = testDeviceHashedIds;
    // The answer may arrive after this object is gone, so the callback holds a Ref and tests it
    // before the call.
    consent->requestConsentInfoUpdate(request, [self = eng::Ref<GDPR_Script>(this)](auto error) {
        if (GDPR_Script* s = self.get()) {
            s->OnConsentInfoUpdated(std::move(error));
        }
    });
}

void GDPR_Script::OnConsentInfoUpdated(std::optional<eng::ConsentError> error) {
    if (error) {
        eng::log::error(
            eng::cat("GDPR_Script: consent information update failed: ", eng::describeConsentError(*error)));
        loadSplash();
        return;
    }
    eng::ConsentInformation* consent = eng::ConsentInformation::current();
    if (consent && consent->isConsentFormAvailable()) {
        LoadConsentForm();
    } else {
        loadSplash();
    }
}

void GDPR_Script::LoadConsentForm() {
    eng::ConsentInformation* consent = eng::ConsentInformation::current();
    if (!consent) {
        loadSplash();
        return;
    }
    consent->loadConsentForm([self = eng::Ref<GDPR_Script>(this)](auto form, auto error) {
        if (GDPR_Script* s = self.get()) {
            s->OnLoadConsentForm(std::move(form), std::move(error));
        }
    });
}

void GDPR_Script::OnLoadConsentForm(std::unique_ptr<eng::ConsentForm> form,
                                    std::optional<eng::ConsentError> error) {
    if (error) {
        eng::log::error(
            eng::cat("GDPR_Script: consent form load failed: ", eng::describeConsentError(*error)));
        loadSplash();
        return;
    }
    // The member keeps the form alive while it is on screen, since the parameter dies when this
    // function returns and show reports back through a callback. A second load replaces, and so
    // destroys, the earlier form.
    _consentForm = std::move(form);
    eng::ConsentInformation* consent = eng::ConsentInformation::current();
    if (_consentForm && consent && consent->consentStatus() == eng::ConsentStatus::Required) {
        _consentForm->show([self = eng::Ref<GDPR_Script>(this)](auto showError) {
            if (GDPR_Script* s = self.get()) {
                s->OnShowForm(std::move(showError));
            }
        });
        return;
    }
    loadSplash();
}

void GDPR_Script::OnShowForm(std::optional<eng::ConsentError> error) {
    if (error) {
        eng::log::error(
            eng::cat("GDPR_Script: consent form could not be shown: ", eng::describeConsentError(*error)));
        loadSplash();
        return;
    }
    // The status is tested only in OnLoadConsentForm, so the step ends by going through a load
    // again: a status still Required shows the form once more, any other loads the splash.
    LoadConsentForm();
}

void GDPR_Script::loadSplash() {
    eng::Engine::current().scenes().loadScene(kNextScene);
}

} // namespace game
