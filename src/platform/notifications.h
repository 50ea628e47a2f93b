// Notifications: the local-notification client that reminds the player to come back.
//
// The game schedules notifications on the device (title, text, the wall-clock moment they fire, an
// optional repeat interval, the channel they belong to) and cancels them; no server is involved. Times
// are Unix seconds (UTC); now() is the client's clock, so a caller schedules "in 24 hours" as
// now() + 24 * 3600. A notification that comes due is shown by the device whether or not the game runs;
// the client reports what was shown while the game was away when it next starts. Nothing is raised
// back into the game, so every call completes at once; failures (not initialised, an unknown channel,
// storage trouble) are logged and answered with id 0 or ignored.
//
// Implementations: notifications_local/ (a schedule kept as a JSON file in the data directory) and
// fakes/ (in memory, with a settable clock, for tests). The game reaches the installed one through
// NotificationClient::current(). Main thread only.
#pragma once

#include "platform/service.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

using NotificationId = std::int64_t; // 0 = none

// A group of notifications the player can silence as a whole (a channel on Android).
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

struct Notification {
    std::string title;
    std::string text;
    std::int64_t fireTime = 0;       // Unix seconds (UTC) of the first showing
    std::int64_t repeatInterval = 0; // seconds between showings; 0 = shown once
    std::string channelId;           // empty: the default channel given to initialize
    std::string smallIcon;           // empty: the client's default
    std::string largeIcon;           // empty: none
    std::string intentData;          // handed back to the game when the player opens it from this
};

struct ScheduledNotification {
    NotificationId id = 0;
    Notification notification;
};

class NotificationClient {
public:
    virtual ~NotificationClient() = default;

    // The installed client, or null when none is.
    static NotificationClient* current() { return CurrentService<NotificationClient>::get(); }

    // Prepares the client and registers defaultChannel, which notifications without a channel use.
    // Calling it again only registers the channel again.
    virtual void initialize(const NotificationChannel& defaultChannel) = 0;
    virtual bool initialized() const = 0;
    // Adds or replaces a channel. Legal after initialize.
    virtual void registerChannel(const NotificationChannel& channel) = 0;

    // The client's wall clock, Unix seconds.
    virtual std::int64_t now() const = 0;

    // Schedules a notification and returns its id (ids are never reused); 0 when not initialised or the
    // channel is unknown (logged).
    virtual NotificationId schedule(const Notification& notification) = 0;
    // Cancels one scheduled notification; an unknown id does nothing.
    virtual void cancel(NotificationId id) = 0;
    // Cancels every scheduled notification of the game.
    virtual void cancelAll() = 0;
    // What is scheduled now, by fire time, then by id.
    virtual std::vector<ScheduledNotification> scheduled() const = 0;
};

} // namespace eng
