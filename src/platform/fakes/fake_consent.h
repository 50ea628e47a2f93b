// FakeConsent: a scripted consent service for tests.
//
// The test sets the outcome of each step in `script` and the fake records every call the game makes as
// a text line in `calls`:
//   "update underAge=<0|1> geography=<Disabled|EEA|NotEEA> devices=<id,id,...>"
//   "available", "load", "status", "show"
// Completions are queued, as the real service delivers them at a later frame; deliver() runs the ones
// queued so far (those they queue in turn wait for the next deliver). Install it with
// ScopedService<ConsentInformation>. Main thread only.
#pragma once

#include "platform/consent.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct FakeConsentState;

struct FakeConsentScript {
    // The update's outcome: an error, or success with the availability and status below.
    std::optional<ConsentError> updateError;
    bool formAvailable = true;
    ConsentStatus statusAfterUpdate = ConsentStatus::Required;
    // The outcome of the n-th load and the n-th show (0 = first); past the end of a list the step
    // succeeds. A successful show stands for the player answering: the status becomes statusAfterAnswer.
    std::vector<std::optional<ConsentError>> loadErrors;
    std::vector<std::optional<ConsentError>> showErrors;
    ConsentStatus statusAfterAnswer = ConsentStatus::Obtained;
};

class FakeConsent final : public ConsentInformation {
public:
    FakeConsent();
    ~FakeConsent() override;
    FakeConsent(const FakeConsent&) = delete;
    FakeConsent& operator=(const FakeConsent&) = delete;

    void requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  ConsentCompletion onComplete) override;
    bool isConsentFormAvailable() const override;
    void loadConsentForm(ConsentFormLoadCompletion onLoaded) override;
    ConsentStatus consentStatus() const override;

    FakeConsentScript script;

    // Every call so far, oldest first (see the top of this file).
    const std::vector<std::string>& calls() const;
    // The parameters of the last update request.
    const std::optional<ConsentRequestParameters>& lastRequest() const;
    // Runs the completions queued so far; returns how many ran.
    std::size_t deliver();
    std::size_t pending() const;

private:
    std::shared_ptr<FakeConsentState> m_state;
};

} // namespace eng
