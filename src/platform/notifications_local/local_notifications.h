// LocalNotifications: the local-notification client of the desktop build, with its schedule in a file.
//
// Every change (schedule, cancel) is written at once to the schedule file (notification_schedule.h), so
// what is pending survives the run, as notifications handed to a phone's system do. At construction the
// client reads the file and logs every notification that came due while the game was not running, as
// the device would have shown it — one line per notification, repeats counted:
//   Notification delivered while away: "<title>" - "<text>" at 2026-12-24T03:32:00Z
//   Notification delivered while away: "<title>" - "<text>" 3 times, first at <time>, last at <time>
// then removes the one-shot notifications it reported and moves repeating ones past now. While the game
// runs, a notification that comes due is shown the same way at the input stage of the frame
// ("Notification shown: ..."). A schedule file that cannot be read or parsed is reported (naming the
// file and the problem), moved aside to "<file>.bad" and treated as empty.
//
// It is an engine system: add it to the engine and install it as the current NotificationClient. Main
// thread only.
#pragma once

#include "engine/core/engine.h"
#include "platform/notifications.h"
#include "platform/notifications_local/notification_schedule.h"

#include <functional>
#include <map>
#include <string>

namespace eng {

struct LocalNotificationsOptions {
    std::string schedulePath; // e.g. "<data dir>/notifications.json"
    // Unix seconds; by default the system clock.
    std::function<std::int64_t()> clock;
};

class LocalNotifications final : public NotificationClient, public EngineSystem {
public:
    explicit LocalNotifications(LocalNotificationsOptions options);
    // Uninstalls itself if it is the current client. The schedule file stays as last written.
    ~LocalNotifications() override;

    void initialize(const NotificationChannel& defaultChannel) override;
    bool initialized() const override { return !m_defaultChannel.empty(); }
    void registerChannel(const NotificationChannel& channel) override;
    std::int64_t now() const override;
    NotificationId schedule(const Notification& notification) override;
    void cancel(NotificationId id) override;
    void cancelAll() override;
    std::vector<ScheduledNotification> scheduled() const override;

    void frameBegin() override;

    // Registered channels by id.
    const std::map<std::string, NotificationChannel, std::less<>>& channels() const { return m_channels; }

private:
    // Logs and removes what is due; saves when something changed.
    void deliverDue(const char* prefix);
    void save();

    LocalNotificationsOptions m_options;
    NotificationSchedule m_schedule;
    std::map<std::string, NotificationChannel, std::less<>> m_channels;
    std::string m_defaultChannel;
};

// The log line for one delivery, with the given prefix ("Notification shown").
std::string describeDelivery(const NotificationDelivery& delivery, std::string_view prefix);

} // namespace eng
