// ConsentSim: the ads SDK's consent service as a local simulation, with a real dialog for the form.
//
// Consent is required while the device is in the European Economic Area and no answer is stored. The
// device's geography comes from the settings (consent_settings.h), unless the request's debug settings
// name this device (the settings' deviceId) as a test device: then their debug geography counts. A
// player tagged as under the age of consent gets no form (ads for them are never personalised), and
// neither does a device without a network connection, whose update fails with a network error.
//
// An update and a form load complete after the settings' latency of real time; the status and the form
// availability change when an update completes. A loaded form shows the UiConsentDialog; the player's
// tap stores the answer in the answer file (consent.json in the data directory), the dialog goes, and
// the form's completion follows at a later frame. The answer is read again at every update and load, so
// deleting the file asks again; a damaged file is reported (naming it) and counts as no answer, and is
// moved aside rather than overwritten when the next answer is stored. The settings' "fail" entries make
// a step fail with the error of their choice.
//
// ConsentSim is an engine system: add it to the engine and install it as the current
// ConsentInformation. Callbacks are queued and delivered at the input stage (frameBegin) of a later
// frame. Forms that outlive the simulation stop reporting. Main thread only.
#pragma once

#include "engine/core/engine.h"
#include "platform/consent.h"
#include "platform/consent_sim/consent_settings.h"

#include <memory>
#include <string>

namespace eng {

class UiConsentDialog;
struct ConsentSimState;

struct ConsentSimOptions {
    ConsentSimSettings settings;
    std::string answerPath; // where the answer is kept, e.g. <dataDir>/consent.json
};

// The answer file's name in the data directory.
inline constexpr const char* kConsentAnswerFile = "consent.json";

class ConsentSim final : public ConsentInformation, public EngineSystem {
public:
    explicit ConsentSim(ConsentSimOptions options);
    // Uninstalls itself if it is the current ConsentInformation; takes a shown dialog down.
    ~ConsentSim() override;

    void requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  ConsentCompletion onComplete) override;
    bool isConsentFormAvailable() const override;
    void loadConsentForm(ConsentFormLoadCompletion onLoaded) override;
    ConsentStatus consentStatus() const override;

    void frameBegin() override;

    // --- For the built-in player and tests.
    const ConsentSimSettings& settings() const;
    // The dialog (its controls are null while no form is shown).
    const UiConsentDialog& dialog() const;

private:
    std::shared_ptr<ConsentSimState> m_state;
};

} // namespace eng
