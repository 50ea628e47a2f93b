/*
 * Keeps the notification schedule in memory, writes it to a file after each change and reports due
 * entries as log lines. The constructor loads the schedule and at once delivers what fell due in
 * the meantime; after that frameBegin() does the same check against the clock. Both go through
 * deliverDue(), which takes the due entries out of the schedule and saves what is left. With an
 * empty schedule path nothing is written.
 */
#include "platform/notifications_local/local_notifications.h"

#include "engine/log/log.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace eng {
namespace {

// Wall-clock time rather than a steady clock, since fire times are Unix seconds and must still
// mean the same in a later run.
std::int64_t systemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

std::string describeDelivery(const NotificationDelivery& delivery, std::string_view prefix) {
    const Notification& n = delivery.entry.notification;
    std::string line = cat(prefix, ": \"", n.title, "\" - \"", n.text, "\"");
    // A single showing gives one time; a count of 3 gives "3 times, first at ..., last at ...", so
    // repeats missed during a long absence take one line.
    if (delivery.count == 1) {
        return cat(line, " at ", utcText(delivery.firstTime));
    }
    return cat(line, " ", delivery.count, " times, first at ", utcText(delivery.firstTime), ", last at ",
               utcText(delivery.lastTime));
}

LocalNotifications::LocalNotifications(LocalNotificationsOptions options) : m_options(std::move(options)) {
    if (!m_options.clock) {
        m_options.clock = systemSeconds;
    }
    NotificationScheduleParse parse = loadNotificationSchedule(m_options.schedulePath);
    if (parse.schedule) {
        m_schedule = std::move(*parse.schedule);
    } else {
        // Kept for whoever wants to look at it; a fresh schedule replaces it from the next change on.
        const std::string aside = m_options.schedulePath + ".bad";
        std::error_code ec;
        // The error_code overload does not throw, and the log mentions the move only if it worked.
        // Either way the client starts with no entries.
        std::filesystem::rename(m_options.schedulePath, aside, ec);
        log::error(cat(parse.error, "; no notifications are pending",
                       ec ? std::string() : cat(" (the file was moved to ", aside, ")")));
    }
    // Must come last: it needs both the clock and the loaded schedule.
    deliverDue("Notification delivered while away");
}

LocalNotifications::~LocalNotifications() {
    // Uninstalls only itself, so a client installed in its place stays.
    if (CurrentService<NotificationClient>::get() == this) {
        CurrentService<NotificationClient>::set(nullptr);
    }
}

void LocalNotifications::initialize(const NotificationChannel& defaultChannel) {
    // Channels go only into m_channels, which save() does not write, so the game registers them
    // again at each start.
    registerChannel(defaultChannel);
    m_defaultChannel = defaultChannel.id;
}

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
    m_channels[channel.id] = channel;
}

std::int64_t LocalNotifications::now() const {
    return m_options.clock();
}

NotificationId LocalNotifications::schedule(const Notification& notification) {
    if (!initialized()) {
        log::error(
            cat("Notification \"", notification.title, "\" not scheduled: the client is not initialised"));
        return 0;
    }
    if (!notification.channelId.empty() && !m_channels.contains(notification.channelId)) {
        log::error(cat("Notification \"", notification.title, "\" not scheduled: no channel \"",
                       notification.channelId, "\""));
        return 0;
    }
    // Both limits are inclusive and zero passes. A fire time already in the past is accepted too,
    // and comes due at the next frameBegin().
    if (notification.fireTime < 0 || notification.fireTime > kMaxNotificationTime ||
        notification.repeatInterval < 0 || notification.repeatInterval > kMaxNotificationTime) {
        log::error(cat("Notification \"", notification.title, "\" not scheduled: fire time ",
                       notification.fireTime, " or repeat interval ", notification.repeatInterval,
                       " is out of range"));
        return 0;
    }
    // The id is taken only after all the checks, so a refused notification uses none up.
    ScheduledNotification entry{m_schedule.nextId++, notification};
    if (entry.notification.channelId.empty()) {
        entry.notification.channelId = m_defaultChannel;
    }
    m_schedule.entries.push_back(std::move(entry));
    save();
    return m_schedule.entries.back().id;
}

void LocalNotifications::cancel(NotificationId id) {
    const auto removed = std::erase_if(m_schedule.entries, [id](const auto& e) { return e.id == id; });
    // An unknown id changes nothing, so the file is not rewritten.
    if (removed > 0) {
        save();
    }
}

void LocalNotifications::cancelAll() {
    if (!m_schedule.entries.empty()) {
        m_schedule.entries.clear();
        save();
    }
}

std::vector<ScheduledNotification> LocalNotifications::scheduled() const {
    std::vector<ScheduledNotification> out = m_schedule.entries;
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        // Equal fire times fall back to the id: ids 1, 2 and 3 firing at 50, 20 and 50 come out as
        // 2, 1, 3.
        return a.notification.fireTime != b.notification.fireTime
                   ? a.notification.fireTime < b.notification.fireTime
                   : a.id < b.id;
    });
    return out;
}

void LocalNotifications::frameBegin() {
    deliverDue("Notification shown");
}

void LocalNotifications::deliverDue(const char* prefix) {
    // Checked first so that a frame with nothing due costs no allocation.
    const std::int64_t t = now();
    if (std::none_of(m_schedule.entries.begin(), m_schedule.entries.end(),
                     [t](const auto& e) { return e.notification.fireTime <= t; })) {
        return;
    }
    const std::vector<NotificationDelivery> due = takeDueNotifications(m_schedule, t);
    for (const NotificationDelivery& d : due) {
        log::info(describeDelivery(d, prefix));
    }
    if (!due.empty()) {
        // Taking the due entries changed the schedule; without this save the next start would load
        // and report them again.
        save();
    }
}

void LocalNotifications::save() {
    if (!m_options.schedulePath.empty()) {
        saveNotificationSchedule(m_options.schedulePath, m_schedule);
    }
}

} // namespace eng
