// FakeNotifications: a local-notification client for tests, in memory, with a clock the test moves.
//
// It records every call as a text line in `calls` ("initialize <channel>", "channel <id>",
// "schedule <id> <title>", "cancel <id>", "cancelAll") and shows nothing by itself: advance(seconds)
// moves the clock and returns the showings that fell due on the way, as the device would have shown
// them. Install it with ScopedService<NotificationClient>. Main thread only.
#pragma once

#include "platform/notifications.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {

class FakeNotifications final : public NotificationClient {
public:
    void initialize(const NotificationChannel& defaultChannel) override;
    bool initialized() const override { return !m_defaultChannel.empty(); }
    void registerChannel(const NotificationChannel& channel) override;
    std::int64_t now() const override { return clock; }
    NotificationId schedule(const Notification& notification) override;
    void cancel(NotificationId id) override;
    void cancelAll() override;
    std::vector<ScheduledNotification> scheduled() const override;

    // Moves the clock forward and returns the showings due on the way, oldest first (a repeating
    // notification once per showing). One-shot notifications that were shown are no longer scheduled.
    std::vector<ScheduledNotification> advance(std::int64_t seconds);

    std::int64_t clock = 1'766'000'000; // Unix seconds
    std::vector<std::string> calls;
    const std::map<std::string, NotificationChannel, std::less<>>& channels() const { return m_channels; }

private:
    std::vector<ScheduledNotification> m_entries;
    std::map<std::string, NotificationChannel, std::less<>> m_channels;
    std::string m_defaultChannel;
    NotificationId m_nextId = 1;
};

} // namespace eng
