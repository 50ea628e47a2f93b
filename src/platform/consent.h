// Consent: the ads SDK's consent-form service, which asks players in regions with privacy rules
// (the European Economic Area) whether their data may be used for personalised ads.
//
// The game uses five operations: request an update of the consent information, ask whether a consent
// form is available, load the form, read the consent status, and show the loaded form. The information
// (status and form availability) is what the last successful update found; before the first one the
// status is Unknown and no form is available. Every completion arrives as a callback on the main thread
// at a later frame, never inside the call that asked for it (fakes used in tests deliver when the test
// says so). Errors are values in the callback, never thrown.
//
// Implementations: consent_sim/ (a local simulation with a real on-screen dialog) and fakes/ (scripted,
// for tests). The game reaches the installed one through ConsentInformation::current().
#pragma once

#include "platform/service.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Unknown: no update has succeeded yet. Required: the form must be shown before personalised ads.
// NotRequired: the device is outside the regions that need consent. Obtained: the player has answered.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// A geography forced for testing: Disabled uses where the device really is.
enum class DebugGeography { Disabled, EEA, NotEEA };

// "Unknown", "NotRequired", "Required", "Obtained".
inline std::string_view consentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
        case ConsentStatus::Unknown:
            break;
    }
    return "Unknown";
}

// Debug settings take effect only on a test device: one whose hashed identifier is listed here.
struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

// What went wrong. Internal: the SDK failed. Network: the consent server could not be reached.
// InvalidOperation: the call was not legal now (e.g. loading a form before an update found one).
// Timeout: no answer in time. AlreadyUsed: a form is shown at most once.
enum class ConsentErrorCode { Internal, Network, InvalidOperation, Timeout, AlreadyUsed };

inline constexpr ConsentErrorCode kConsentErrorCodes[] = {
    ConsentErrorCode::Internal, ConsentErrorCode::Network, ConsentErrorCode::InvalidOperation,
    ConsentErrorCode::Timeout, ConsentErrorCode::AlreadyUsed};

// "internal", "network", "invalid_operation", "timeout", "already_used" (also the settings' names).
inline std::string_view consentErrorCodeName(ConsentErrorCode code) {
    switch (code) {
        case ConsentErrorCode::Network:
            return "network";
        case ConsentErrorCode::InvalidOperation:
            return "invalid_operation";
        case ConsentErrorCode::Timeout:
            return "timeout";
        case ConsentErrorCode::AlreadyUsed:
            return "already_used";
        case ConsentErrorCode::Internal:
            break;
    }
    return "internal";
}

inline std::optional<ConsentErrorCode> consentErrorCodeFromName(std::string_view name) {
    for (ConsentErrorCode code : kConsentErrorCodes) {
        if (consentErrorCodeName(code) == name) {
            return code;
        }
    }
    return std::nullopt;
}

struct ConsentError {
    ConsentErrorCode code = ConsentErrorCode::Internal;
    std::string message; // human-readable, e.g. "The consent server cannot be reached."
};

// "<code>: <message>", for log lines.
inline std::string describeConsentError(const ConsentError& error) {
    return std::string(consentErrorCodeName(error.code)) + ": " + error.message;
}

// Completion of an update or of showing a form: no error on success.
using ConsentCompletion = std::function<void(std::optional<ConsentError> error)>;

// A loaded consent form, owned by whoever received it. A form can be shown once; the completion runs
// when the player has answered and the form is gone from the screen (no error), or with the error when
// it cannot be shown. Destroying a form that is on screen leaves the dialog up for the player to answer;
// the completion of a destroyed form is dropped.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    virtual void show(ConsentCompletion onDismissed) = 0;
};

// Completion of a form load: the form, or null and the error.
using ConsentFormLoadCompletion =
    std::function<void(std::unique_ptr<ConsentForm> form, std::optional<ConsentError> error)>;

class ConsentInformation {
public:
    virtual ~ConsentInformation() = default;

    // The installed service, or null when none is.
    static ConsentInformation* current() { return CurrentService<ConsentInformation>::get(); }

    // Asks the consent server what this player needs; onComplete reports the outcome. On success the
    // status and the form availability below are those of this update.
    virtual void requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          ConsentCompletion onComplete) = 0;
    // Whether the last successful update found a form to show.
    virtual bool isConsentFormAvailable() const = 0;
    // Loads the form; fails with InvalidOperation when no form is available. Loading also refreshes
    // the status (an answer given on a form shown before counts).
    virtual void loadConsentForm(ConsentFormLoadCompletion onLoaded) = 0;
    virtual ConsentStatus consentStatus() const = 0;
};

} // namespace eng
