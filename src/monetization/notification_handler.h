// NotificationHandler: brings the player back with one local notification a day after the game was left.
//
// Losing application focus schedules the reminder (below) 24 hours ahead; gaining focus cancels every
// scheduled notification of the game. So nothing is pending while the player is in the game, and after
// the player leaves, exactly the reminders scheduled since the last return are pending (normally one).
// The client is initialised, with the reminder channel as its default, when the component first becomes
// active. Reaches the client through NotificationClient::current(); without one it does nothing. The
// component has no fields; its object is kept alive by whoever creates it. Main thread only.
#pragma once

#include "engine/core/component.h"

#include <cstdint>

namespace game {

class NotificationHandler : public eng::Component {
public:
    static constexpr const char* kTitle = "Unleash Your Inner Hunter!";
    static constexpr const char* kText =
        "Prehistoric Predators Await in Zembrak. Click to Join the Adventure Now!";
    static constexpr const char* kIntentData = "From Notification";
    static constexpr std::int64_t kDelaySeconds = 24 * 3600;
    static constexpr const char* kChannelId = "zembrak_reminders";

protected:
    void awake() override;
    void onApplicationFocus(bool hasFocus) override;
};

} // namespace game
