// Notification schedule: the file in which the local notification client keeps what is scheduled, and
// the arithmetic of which notifications have come due.
//
// The file ("notifications.json" in the data directory) is a JSON object:
//
//   {
//     "nextId": 4,                      positive integer, the id the next notification gets
//     "notifications": [                each scheduled notification:
//       {"id": 3, "title": "...", "text": "...",
//        "fireTime": 1766547120,        Unix seconds (UTC), 0..kMaxNotificationTime
//        "repeatInterval": 0,           seconds, 0 (once) ..kMaxNotificationTime
//        "channel": "", "smallIcon": "", "largeIcon": "", "intentData": "..."}   optional texts
//     ]
//   }
//
// It is written whole to a temporary file beside it and renamed over the old one, so a run killed
// mid-write leaves the previous schedule. Parse messages name the file and the offending entry, e.g.
//   notifications.json: notification 2: "fireTime" must be an integer from 0 to 253402300799
#pragma once

#include "platform/notifications.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr const char* kNotificationScheduleFile = "notifications.json";
// 9999-12-31 23:59:59 UTC: fire times and intervals beyond it are refused, which also keeps the due
// arithmetic far from overflow.
inline constexpr std::int64_t kMaxNotificationTime = 253402300799;

struct NotificationSchedule {
    NotificationId nextId = 1;
    std::vector<ScheduledNotification> entries; // in the order they were scheduled
};

struct NotificationScheduleParse {
    std::optional<NotificationSchedule> schedule; // set on success
    std::string error;                            // set on failure: "<fileName>: <problem>"
};

// Parses the text of a schedule file; fileName is used only in messages. Never throws.
NotificationScheduleParse parseNotificationSchedule(std::string_view text, std::string_view fileName);
// Reads and parses the file at path; a file that does not exist is an empty schedule.
NotificationScheduleParse loadNotificationSchedule(const std::string& path);
// The file text of a schedule.
std::string formatNotificationSchedule(const NotificationSchedule& schedule);
// Writes the schedule atomically (temporary file + rename). On failure logs an error naming the file and
// returns false; the old file is then unchanged.
bool saveNotificationSchedule(const std::string& path, const NotificationSchedule& schedule);

// One notification's showings that fell due: `count` showings from firstTime to lastTime.
struct NotificationDelivery {
    ScheduledNotification entry;
    std::int64_t count = 0;
    std::int64_t firstTime = 0;
    std::int64_t lastTime = 0;
};

// Takes every showing due at or before now out of the schedule: a one-shot notification that fired is
// removed, a repeating one moves on to its first showing after now. Returns the deliveries by first
// showing, then by id.
std::vector<NotificationDelivery> takeDueNotifications(NotificationSchedule& schedule, std::int64_t now);

// "2026-12-24T03:32:00Z".
std::string utcText(std::int64_t unixSeconds);
// The schedule as lines for people (the program's --notifications option), times relative to now.
std::string describeSchedule(const NotificationSchedule& schedule, std::int64_t now);

} // namespace eng
