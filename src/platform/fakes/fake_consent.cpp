/*
 * Plays back a test's script as a consent service. Each request adds a line to the call log and
 * puts a closure on a queue, and no completion runs until deliver() empties that queue. Status and
 * form availability therefore change only during delivery: a successful update sets both, a
 * successful show sets the status. Log, queue and counters sit in one state object that the fake
 * owns and its forms reach through weak pointers.
 */
#include "platform/fakes/fake_consent.h"

#include <utility>

namespace eng {

// Shared with the forms, which may outlive the fake.
struct FakeConsentState {
    // Points at the owning fake's script member, so edits made after construction count.
    FakeConsentScript* script = nullptr;
    std::vector<std::string> calls;
    std::optional<ConsentRequestParameters> lastRequest;
    std::vector<std::function<void()>> queue;
    bool formAvailable = false;
    ConsentStatus status = ConsentStatus::Unknown;
    std::size_t loads = 0;
    std::size_t shows = 0;

    // With a list of one error, call 0 gets that error and call 1, past the end, gets nullopt,
    // meaning success.
    static std::optional<ConsentError> outcome(const std::vector<std::optional<ConsentError>>& list,
                                               std::size_t n) {
        return n < list.size() ? list[n] : std::nullopt;
    }
};

namespace {

class FakeConsentForm final : public ConsentForm {
public:
    explicit FakeConsentForm(std::weak_ptr<FakeConsentState> state) : m_state(std::move(state)) {}

    void show(ConsentCompletion onDismissed) override;

private:
    std::weak_ptr<FakeConsentState> m_state;
};

} // namespace

void FakeConsentForm::show(ConsentCompletion onDismissed) {
    const std::shared_ptr<FakeConsentState> state = m_state.lock();
    // A form kept after its fake is gone records nothing and drops onDismissed without running it.
    if (!state) {
        return;
    }
    state->calls.push_back("show");
    std::optional<ConsentError> error = FakeConsentState::outcome(state->script->showErrors, state->shows++);
    // Weak, because the closure is stored in the state's own queue; a shared_ptr there would form
    // a cycle and keep the state alive.
    const std::weak_ptr<FakeConsentState> weak = state;
    state->queue.push_back([weak, error, onDismissed = std::move(onDismissed)] {
        if (const auto s = weak.lock(); s && !error) {
            s->status = s->script->statusAfterAnswer;
        }
        if (onDismissed) {
            onDismissed(error);
        }
    });
}

FakeConsent::FakeConsent() : m_state(std::make_shared<FakeConsentState>()) {
    m_state->script = &script;
}

FakeConsent::~FakeConsent() {
    if (CurrentService<ConsentInformation>::get() == this) {
        CurrentService<ConsentInformation>::set(nullptr);
    }
}

void FakeConsent::requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                           ConsentCompletion onComplete) {
    std::string devices;
    for (const std::string& id : parameters.debugSettings.testDeviceHashedIds) {
        // Ids "a" and "b" give "a,b"; no ids give an empty text.
        devices += (devices.empty() ? "" : ",") + id;
    }
    const char* geography = parameters.debugSettings.geography == DebugGeography::EEA      ? "EEA"
                            : parameters.debugSettings.geography == DebugGeography::NotEEA ? "NotEEA"
                                                                                           : "Disabled";
    m_state->calls.push_back(std::string("update underAge=") +
                             (parameters.tagForUnderAgeOfConsent ? "1" : "0") + " geography=" + geography +
                             " devices=" + devices);
    m_state->lastRequest = parameters;
    // The script is read when the closure runs, so a test can still change the update's outcome
    // before deliver(). After an error the earlier status and availability stay.
    FakeConsentState* s = m_state.get();
    m_state->queue.push_back([s, onComplete = std::move(onComplete)] {
        const std::optional<ConsentError> error = s->script->updateError;
        if (!error) {
            s->formAvailable = s->script->formAvailable;
            s->status = s->script->statusAfterUpdate;
        }
        if (onComplete) {
            onComplete(error);
        }
    });
}

bool FakeConsent::isConsentFormAvailable() const {
    m_state->calls.push_back("available");
    return m_state->formAvailable;
}

void FakeConsent::loadConsentForm(ConsentFormLoadCompletion onLoaded) {
    m_state->calls.push_back("load");
    // Unlike the update's, this outcome is fixed at the call. The counter moves on even after an
    // error, so a retry gets the next entry.
    const std::optional<ConsentError> error = FakeConsentState::outcome(script.loadErrors, m_state->loads++);
    const std::weak_ptr<FakeConsentState> weak = m_state;
    m_state->queue.push_back([weak, error, onLoaded = std::move(onLoaded)] {
        if (!onLoaded) {
            return;
        }
        if (error) {
            onLoaded(nullptr, error);
        } else {
            onLoaded(std::make_unique<FakeConsentForm>(weak), std::nullopt);
        }
    });
}

ConsentStatus FakeConsent::consentStatus() const {
    m_state->calls.push_back("status");
    return m_state->status;
}

const std::vector<std::string>& FakeConsent::calls() const {
    return m_state->calls;
}

const std::optional<ConsentRequestParameters>& FakeConsent::lastRequest() const {
    return m_state->lastRequest;
}

std::size_t FakeConsent::deliver() {
    // Emptying the queue first lets a completion queue more work without disturbing the vector
    // being walked.
    std::vector<std::function<void()>> due = std::exchange(m_state->queue, {});
    for (const std::function<void()>& fn : due) {
        fn();
    }
    return due.size();
}

std::size_t FakeConsent::pending() const {
    return m_state->queue.size();
}

} // namespace eng
