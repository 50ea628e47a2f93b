/*
 * Plays the consent service on the device, with a queue of timed callbacks and a single dialog.
 * Requests only post work with a due time, and frameBegin() delivers it, so without that call no
 * completion arrives. An update sets the status and the form availability, a load depends on that
 * availability and hands out a form, and the player's answer to the form is saved and makes the
 * status Obtained. The service owns the shared state; forms and queued callbacks hold it weakly
 * and do nothing once it is gone.
 */
#include "platform/consent_sim/consent_sim.h"

#include "engine/log/log.h"
#include "platform/consent_sim/ui_consent_dialog.h"

#include <algorithm>

namespace eng {

// Kept apart from ConsentSim so that forms and callbacks can watch its lifetime through weak
// pointers.
struct ConsentSimState {
    explicit ConsentSimState(ConsentSimOptions o) : options(std::move(o)) {}

    ConsentSimOptions options;
    MainThreadQueue queue;
    UiConsentDialog dialog;
    ConsentStatus status = ConsentStatus::Unknown;
    bool formAvailable = false;

    // The stored answer; a damaged file is reported and counts as none.
    std::optional<ConsentAnswer> storedAnswer() const {
        // Read from the file at each call, not cached, so an answer saved since the last update is
        // found.
        const ConsentAnswerResult read = loadConsentAnswer(options.answerPath);
        if (!read.answer && !read.missing) {
            log::error(cat(read.error, "; it counts as no answer, so consent is asked again"));
        }
        return read.answer;
    }
};

namespace {

// Without an engine the time reads 0, so a due time is then just the latency.
double now() {
    return Engine::exists() ? Engine::current().clock().realtimeSinceStartup() : 0.0;
}

ConsentError injected(ConsentErrorCode code, std::string_view step) {
    return {code, cat("simulated failure of the ", step, " (set in the consent settings' \"fail\")")};
}

// A named empty optional rather than std::nullopt: GCC 12 at -O3 reports the temporary as maybe
// uninitialized where it is moved into the completion.
const std::optional<ConsentError> kNoError;

// May outlive the service, in which case show() does nothing and its completion does not run. The
// m_alive token lets queued work notice that the form itself was destroyed.
class SimConsentForm final : public ConsentForm {
public:
    explicit SimConsentForm(std::weak_ptr<ConsentSimState> state) : m_state(std::move(state)) {}

    void show(ConsentCompletion onDismissed) override {
        const std::shared_ptr<ConsentSimState> state = m_state.lock();
        if (!state) {
            return;
        }
        // The completion is dropped once this form is destroyed.
        const std::weak_ptr<int> alive = m_alive;
        // The token is tested when the completion is delivered, not when it is posted, so a form
        // destroyed in between stays silent. An empty completion is accepted.
        auto finish = [alive,
                       onDismissed = std::move(onDismissed)](const std::optional<ConsentError>& error) {
            if (!alive.expired() && onDismissed) {
                onDismissed(error);
            }
        };
        std::optional<ConsentError> error;
        // The order decides which error is reported: a used form gives AlreadyUsed even when a
        // show failure is set.
        if (m_used) {
            error = ConsentError{ConsentErrorCode::AlreadyUsed, "This consent form has already been shown."};
        } else if (state->options.settings.failShow) {
            error = injected(*state->options.settings.failShow, "form show");
        } else if (state->dialog.showing()) {
            error = ConsentError{ConsentErrorCode::InvalidOperation, "Another consent form is on screen."};
        }
        // A failed attempt uses the form up too: after InvalidOperation, a second show() reports
        // AlreadyUsed and a new form has to be loaded.
        m_used = true;
        if (error) {
            // Posted even though the error is known already, because completions must not run
            // inside the call.
            state->queue.post(now(), [finish, error] { finish(error); });
            return;
        }
        // The dialog is part of the state, so a strong pointer in its callback would make the
        // state keep itself alive.
        const std::weak_ptr<ConsentSimState> weak = state;
        state->dialog.show([weak, finish](bool agreed) {
            const std::shared_ptr<ConsentSimState> s = weak.lock();
            if (!s) {
                return;
            }
            // Saved whether or not the form still exists, since finish() guards only the
            // completion. Later updates and loads look for the answer in this file.
            saveConsentAnswer(s->options.answerPath,
                              agreed ? ConsentAnswer::Agreed : ConsentAnswer::Declined);
            log::info(cat("Consent form answered: ", agreed ? "consent given" : "consent refused"));
            s->status = ConsentStatus::Obtained;
            // Hidden before the completion is posted, so a completion that shows another form does
            // not find this dialog in the way.
            s->dialog.hide();
            s->queue.post(now(), [finish] { finish(kNoError); });
        });
    }

private:
    std::weak_ptr<ConsentSimState> m_state;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_used = false;
};

} // namespace

ConsentSim::ConsentSim(ConsentSimOptions options)
    : m_state(std::make_shared<ConsentSimState>(std::move(options))) {}

ConsentSim::~ConsentSim() {
    // A service installed in the meantime is left in place; only this one is taken out.
    if (CurrentService<ConsentInformation>::get() == this) {
        CurrentService<ConsentInformation>::set(nullptr);
    }
}

void ConsentSim::requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          ConsentCompletion onComplete) {
    const ConsentSimSettings& s = m_state->options.settings;
    // Decided when asked, as the request leaves the device then.
    const bool online = !Engine::exists() || Engine::current().device().internetReachable();
    const std::vector<std::string>& tests = parameters.debugSettings.testDeviceHashedIds;
    const bool testDevice = std::find(tests.begin(), tests.end(), s.deviceId) != tests.end();
    // The forced geography counts only if this device is listed. With inEea false and EEA forced,
    // a listed device is treated as inside and an unlisted one as outside.
    const DebugGeography debug = testDevice ? parameters.debugSettings.geography : DebugGeography::Disabled;
    const bool inEea = debug == DebugGeography::Disabled ? s.inEea : debug == DebugGeography::EEA;
    const bool underAge = parameters.tagForUnderAgeOfConsent;

    const std::weak_ptr<ConsentSimState> weak = m_state;
    m_state->queue.post(
        now() + s.latencySeconds, [weak, online, inEea, underAge, onComplete = std::move(onComplete)] {
            const std::shared_ptr<ConsentSimState> state = weak.lock();
            if (!state) {
                return;
            }
            std::optional<ConsentError> error;
            // A set failure wins over being offline. Both error cases leave the status and the
            // availability of the last successful update untouched.
            if (const auto fail = state->options.settings.failUpdate) {
                error = injected(*fail, "consent information update");
            } else if (!online) {
                error = ConsentError{ConsentErrorCode::Network, "The consent server cannot be reached."};
            } else if (!inEea || underAge) {
                state->formAvailable = false;
                state->status = ConsentStatus::NotRequired;
            } else {
                state->formAvailable = true;
                // Inside the region the form stays available after an answer, so it can be shown
                // again; only the status tells whether one is stored.
                state->status = state->storedAnswer() ? ConsentStatus::Obtained : ConsentStatus::Required;
            }
            if (onComplete) {
                // Called last, so that the completion already reads the new status and
                // availability.
                onComplete(std::move(error));
            }
        });
}

bool ConsentSim::isConsentFormAvailable() const {
    return m_state->formAvailable;
}

void ConsentSim::loadConsentForm(ConsentFormLoadCompletion onLoaded) {
    const std::weak_ptr<ConsentSimState> weak = m_state;
    // Availability is checked when the load is delivered, so an update that completes during the
    // latency still counts.
    m_state->queue.post(now() + m_state->options.settings.latencySeconds,
                        [weak, onLoaded = std::move(onLoaded)] {
                            const std::shared_ptr<ConsentSimState> state = weak.lock();
                            if (!state || !onLoaded) {
                                return;
                            }
                            if (const auto fail = state->options.settings.failLoad) {
                                onLoaded(nullptr, injected(*fail, "form load"));
                            } else if (!state->formAvailable) {
                                onLoaded(nullptr, ConsentError{ConsentErrorCode::InvalidOperation,
                                                               "No consent form is available; request a "
                                                               "consent information update first."});
                            } else {
                                // Only raises the status: without a stored answer it stays as the
                                // update left it.
                                if (state->storedAnswer()) {
                                    state->status = ConsentStatus::Obtained;
                                }
                                onLoaded(std::make_unique<SimConsentForm>(weak), std::nullopt);
                            }
                        });
}

ConsentStatus ConsentSim::consentStatus() const {
    return m_state->status;
}

// Has to run every frame; it is the only place where queued completions are delivered.
void ConsentSim::frameBegin() {
    m_state->queue.deliver(now());
}

// Refers into the shared state, as dialog() does, so the reference must not be kept beyond the
// service's life.
const ConsentSimSettings& ConsentSim::settings() const {
    return m_state->options.settings;
}

const UiConsentDialog& ConsentSim::dialog() const {
    return m_state->dialog;
}

} // namespace eng
