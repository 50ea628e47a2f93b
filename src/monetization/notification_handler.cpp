/*
 * Turns focus changes into schedule changes: losing focus adds the reminder and regaining it
 * clears everything pending, with the current client looked up on each call.
 */
#include "monetization/notification_handler.h"

#include "platform/notifications.h"

namespace game {

void NotificationHandler::awake() {
    if (eng::NotificationClient* client = eng::NotificationClient::current()) {
        client->initialize({kChannelId, "Reminders", "A daily invitation back to the hunt"});
    }
}

void NotificationHandler::onApplicationFocus(bool hasFocus) {
    eng::NotificationClient* client = eng::NotificationClient::current();
    if (!client) {
        return;
    }
    if (hasFocus) {
        client->cancelAll();
        return;
    }
    eng::Notification reminder;
    reminder.title = kTitle;
    reminder.text = kText;
    // Due time is counted on the client's own clock, 86400 seconds after focus was lost.
    reminder.fireTime = client->now() + kDelaySeconds;
    reminder.intentData = kIntentData;
    client->schedule(reminder);
}

} // namespace game
