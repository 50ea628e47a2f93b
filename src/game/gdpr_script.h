// GDPR_Script: the consent step before the splash. When its scene starts it asks the ads SDK's consent
// service (eng::ConsentInformation) whether the player must be asked about personalised ads, shows the
// consent form while the service says consent is required, and then loads the scene "Splash".
//
// The sequence: no network (eng::Device reachability) → "Splash" at once. Otherwise an update is
// requested, not tagged as under the age of consent, with debug settings that name testDeviceHashedIds
// as test devices and set the debug geography to the EEA. An update error is logged, then "Splash"; no
// form available → "Splash". Otherwise the form is loaded (a load error is logged, then "Splash"); when
// the status is Required it is shown, else "Splash". When the form is dismissed without error it is
// loaded again (which finds consent no longer required and goes on to "Splash"); a show error is logged,
// then "Splash". Without an installed consent service the step is logged and skipped.
//
// Callbacks reach the component through a Ref, so a scene replaced while the service is busy simply
// drops them. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "platform/consent.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class GDPR_Script : public eng::Component {
public:
    // The scene the step hands over to.
    static constexpr const char* kNextScene = "Splash";

    // The loaded consent form, null before one is loaded.
    std::unique_ptr<eng::ConsentForm> _consentForm;
    // Designer data: the test devices named in the request's debug settings.
    std::vector<std::string> testDeviceHashedIds;

    // Step 4: loads the consent form.
    void LoadConsentForm();

protected:
    void start() override;

private:
    void OnConsentInfoUpdated(std::optional<eng::ConsentError> error);
    void OnLoadConsentForm(std::unique_ptr<eng::ConsentForm> form, std::optional<eng::ConsentError> error);
    void OnShowForm(std::optional<eng::ConsentError> error);
    void loadSplash();
};

} // namespace game
