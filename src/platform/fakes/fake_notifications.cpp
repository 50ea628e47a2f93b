/*
 * Keeps channels and scheduled entries in memory and works out showings by arithmetic on a
 * settable clock. A channel must be known before schedule() accepts an entry for it, and
 * initialize() must have set a default channel with a non-empty id. Entries stay in scheduling
 * order; scheduled() sorts a copy.
 */
#include "platform/fakes/fake_notifications.h"

#include <algorithm>

namespace eng {

void FakeNotifications::initialize(const NotificationChannel& defaultChannel) {
    calls.push_back("initialize " + defaultChannel.id);
    m_channels[defaultChannel.id] = defaultChannel;
    m_defaultChannel = defaultChannel.id;
}

void FakeNotifications::registerChannel(const NotificationChannel& channel) {
    calls.push_back("channel " + channel.id);
    m_channels[channel.id] = channel;
}

NotificationId FakeNotifications::schedule(const Notification& notification) {
    // A refused request is recorded too, but uses up no id.
    if (!initialized() || (!notification.channelId.empty() && !m_channels.contains(notification.channelId))) {
        calls.push_back("schedule refused " + notification.title);
        return 0;
    }
    ScheduledNotification entry{m_nextId++, notification};
    if (entry.notification.channelId.empty()) {
        // The default is filled in now, so a later initialize() with another channel does not move
        // this entry.
        entry.notification.channelId = m_defaultChannel;
    }
    calls.push_back("schedule " + std::to_string(entry.id) + " " + notification.title);
    m_entries.push_back(std::move(entry));
    return m_entries.back().id;
}

void FakeNotifications::cancel(NotificationId id) {
    calls.push_back("cancel " + std::to_string(id));
    std::erase_if(m_entries, [id](const auto& e) { return e.id == id; });
}

void FakeNotifications::cancelAll() {
    calls.push_back("cancelAll");
    m_entries.clear();
}

std::vector<ScheduledNotification> FakeNotifications::scheduled() const {
    std::vector<ScheduledNotification> out = m_entries;
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.notification.fireTime != b.notification.fireTime
                   ? a.notification.fireTime < b.notification.fireTime
                   : a.id < b.id;
    });
    return out;
}

std::vector<ScheduledNotification> FakeNotifications::advance(std::int64_t seconds) {
    clock += seconds;
    std::vector<ScheduledNotification> shown;
    for (ScheduledNotification& e : m_entries) {
        Notification& n = e.notification;
        // One long step can yield several showings. With fireTime 105, repeatInterval 10 and the
        // clock moved from 100 to 130, the copies carry 105, 115 and 125, and the entry is left at
        // 135. Copying before the addition gives each showing its own time.
        while (n.fireTime <= clock) {
            shown.push_back(e);
            if (n.repeatInterval <= 0) {
                break;
            }
            n.fireTime += n.repeatInterval;
        }
    }
    std::erase_if(m_entries, [this](const auto& e) {
        return e.notification.repeatInterval <= 0 && e.notification.fireTime <= clock;
    });
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a.notification.fireTime < b.notification.fireTime;
    });
    return shown;
}

} // namespace eng
