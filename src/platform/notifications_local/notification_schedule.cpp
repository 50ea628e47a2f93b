/*
 * Converts the notification schedule between memory and its JSON file, and works out which entries
 * have come due. Loading passes the file's text to the parser, which fills a schedule of its own
 * and hands it over once every entry has passed, so a caller gets a whole schedule or an error,
 * not a part of one. Saving formats the schedule and swaps the new file in by a rename. The
 * functions share no state: the caller owns the schedule, and has to save it after taking due
 * notifications, or the file still lists them.
 */
#include "platform/notifications_local/notification_schedule.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace eng {
namespace {

using Json = nlohmann::json;

std::string quoted(std::string_view key) {
    return cat("\"", key, "\"");
}

// Reads an integer field in [low, high]; the message says which rule was broken.
bool readInteger(const Json& object, std::string_view key, std::int64_t low, std::int64_t high,
                 std::int64_t& out, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) {
        error = cat(quoted(key), " is missing");
        return false;
    }
    // Holds for signed and unsigned integers alike, but not for 5.0, which JSON reads as a
    // floating-point number.
    if (!it->is_number_integer()) {
        error = cat(quoted(key), " must be an integer from ", low, " to ", high);
        return false;
    }
    // Unsigned JSON numbers above int64 range read back as negative: checked as unsigned first.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
        error = cat(quoted(key), " must be an integer from ", low, " to ", high);
        return false;
    }
    // An unsigned value that gets here is no greater than high, so the conversion keeps it. The
    // cast in the check above needs high not to be negative.
    const std::int64_t value = it->get<std::int64_t>();
    if (value < low || value > high) {
        error = cat(quoted(key), " must be an integer from ", low, " to ", high);
        return false;
    }
    out = value;
    return true;
}

// An absent optional key is a success that leaves out as it was. A key that is present with
// another type, null included, fails even when it is optional.
bool readText(const Json& object, std::string_view key, bool required, std::string& out, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) {
        if (required) {
            error = cat(quoted(key), " is missing");
        }
        return !required;
    }
    if (!it->is_string()) {
        error = cat(quoted(key), " must be a text");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// The chain stops at the first field that fails, so error describes that field. The entry may then
// be half filled and has to be dropped.
bool readEntry(const Json& item, ScheduledNotification& entry, std::string& error) {
    if (!item.is_object()) {
        error = "must be an object";
        return false;
    }
    Notification& n = entry.notification;
    return readInteger(item, "id", 1, INT64_MAX, entry.id, error) &&
           readText(item, "title", true, n.title, error) && readText(item, "text", true, n.text, error) &&
           readInteger(item, "fireTime", 0, kMaxNotificationTime, n.fireTime, error) &&
           readInteger(item, "repeatInterval", 0, kMaxNotificationTime, n.repeatInterval, error) &&
           readText(item, "channel", false, n.channelId, error) &&
           readText(item, "smallIcon", false, n.smallIcon, error) &&
           readText(item, "largeIcon", false, n.largeIcon, error) &&
           readText(item, "intentData", false, n.intentData, error);
}

// Keeps the two largest units and cuts off the rest: 93784 seconds is 1 day, 2 hours, 3 minutes
// and 4 seconds and gives "in 1d 2h", -90 gives "1m 30s ago", and 0 gives "in 0m 0s".
std::string duration(std::int64_t seconds) {
    const bool past = seconds < 0;
    const std::int64_t s = past ? -seconds : seconds;
    const std::string amount = s >= 86400  ? cat(s / 86400, "d ", (s % 86400) / 3600, "h")
                               : s >= 3600 ? cat(s / 3600, "h ", (s % 3600) / 60, "m")
                                           : cat(s / 60, "m ", s % 60, "s");
    return past ? amount + " ago" : "in " + amount;
}

} // namespace

NotificationScheduleParse parseNotificationSchedule(std::string_view text, std::string_view fileName) {
    NotificationScheduleParse result;
    Json root;
    // Malformed text makes the parser throw; catching it here turns it into an ordinary error
    // result.
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        result.error = cat(fileName, ": not valid JSON (", e.what(), ")");
        return result;
    }
    if (!root.is_object()) {
        result.error = cat(fileName, ": must hold a JSON object");
        return result;
    }
    NotificationSchedule schedule;
    std::string error;
    // Read before the list, because each entry's id is checked against it below.
    if (!readInteger(root, "nextId", 1, INT64_MAX, schedule.nextId, error)) {
        result.error = cat(fileName, ": ", error);
        return result;
    }
    const auto list = root.find("notifications");
    // An empty list is accepted and gives a schedule without entries.
    if (list == root.end() || !list->is_array()) {
        result.error = cat(fileName, ": \"notifications\" must be a list");
        return result;
    }
    std::set<NotificationId> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // A fresh entry for each item, so optional texts left out of one item do not carry over
        // from the item before.
        ScheduledNotification entry;
        if (!readEntry((*list)[i], entry, error)) {
            result.error = cat(fileName, ": notification ", i + 1, ": ", error);
            return result;
        }
        if (!ids.insert(entry.id).second) {
            result.error = cat(fileName, ": notification ", i + 1, ": id ", entry.id, " is used twice");
            return result;
        }
        // Later notifications take their ids from nextId on. With nextId 4, an entry with id 4
        // would share its id with the next one scheduled, so it is refused.
        if (entry.id >= schedule.nextId) {
            result.error = cat(fileName, ": notification ", i + 1, ": id ", entry.id,
                               " is not below \"nextId\" ", schedule.nextId);
            return result;
        }
        schedule.entries.push_back(std::move(entry));
    }
    result.schedule = std::move(schedule);
    return result;
}

NotificationScheduleParse loadNotificationSchedule(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // The schedule's own default gives nextId 1 here.
        return {NotificationSchedule{}, {}};
    }
    std::string why;
    const std::optional<std::string> text = readTextFile(path, kMaxDataFileBytes, &why);
    if (!text) {
        return {std::nullopt, cat(path, ": ", why)};
    }
    return parseNotificationSchedule(*text, path);
}

// The ordered JSON type keeps the keys as inserted, where the plain one would sort them by name.
// The names must match those readEntry looks up: a changed required key makes the next load fail,
// and a changed optional one loses its text silently.
std::string formatNotificationSchedule(const NotificationSchedule& schedule) {
    nlohmann::ordered_json root;
    root["nextId"] = schedule.nextId;
    // Set explicitly, since an untouched value would be written as null for an empty schedule, and
    // the parser accepts only a list.
    root["notifications"] = nlohmann::ordered_json::array();
    for (const ScheduledNotification& e : schedule.entries) {
        const Notification& n = e.notification;
        // A braced list of pairs that each begin with a string becomes a JSON object, not a nested
        // array.
        root["notifications"].push_back({{"id", e.id},
                                         {"title", n.title},
                                         {"text", n.text},
                                         {"fireTime", n.fireTime},
                                         {"repeatInterval", n.repeatInterval},
                                         {"channel", n.channelId},
                                         {"smallIcon", n.smallIcon},
                                         {"largeIcon", n.largeIcon},
                                         {"intentData", n.intentData}});
    }
    // Texts come from game code and may hold any bytes; invalid UTF-8 is replaced rather than refused.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool saveNotificationSchedule(const std::string& path, const NotificationSchedule& schedule) {
    const std::string temp = path + ".tmp";
    {
        // The stream has a block of its own so that it is closed before the rename. Truncation
        // discards whatever an interrupted save left in the temporary file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << formatNotificationSchedule(schedule);
        // Pushes the buffered bytes out now, so that a failure such as a full disk shows in the
        // check below and not unseen in the destructor.
        out.flush();
        if (!out) {
            log::error(cat(temp, ": cannot be written; the notification schedule is not saved"));
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        log::error(
            cat(path, ": cannot be replaced (", ec.message(), "); the notification schedule is not saved"));
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// One pass splits the entries into those kept, in their old order, and those due. A repeating
// entry that fired goes into both.
std::vector<NotificationDelivery> takeDueNotifications(NotificationSchedule& schedule, std::int64_t now) {
    // A clock set before 1970 counts as 0 and one past the limit as the limit, which gives the
    // arithmetic below its bounds.
    now = std::clamp<std::int64_t>(now, 0, kMaxNotificationTime);
    std::vector<NotificationDelivery> due;
    std::vector<ScheduledNotification> kept;
    for (ScheduledNotification& e : schedule.entries) {
        Notification& n = e.notification;
        if (n.fireTime > now) {
            kept.push_back(std::move(e));
            continue;
        }
        NotificationDelivery d;
        d.firstTime = n.fireTime;
        if (n.repeatInterval > 0) {
            // now, the fire time and the interval are all within [0, kMaxNotificationTime], so neither
            // the count nor the next fire time can overflow.
            d.count = (now - n.fireTime) / n.repeatInterval + 1;
            // With fire time 100, interval 60 and now 250, the count is 150 / 60 + 1 = 3, for
            // showings at 100, 160 and 220. The last is 220 and the next fire time 280.
            d.lastTime = n.fireTime + (d.count - 1) * n.repeatInterval;
            // Copied before the fire time moves on, so the delivery still shows the time that fell
            // due.
            d.entry = e;
            n.fireTime = d.lastTime + n.repeatInterval;
            kept.push_back(std::move(e));
        } else {
            d.count = 1;
            d.lastTime = n.fireTime;
            d.entry = std::move(e);
        }
        due.push_back(std::move(d));
    }
    // Needed even when nothing was due, because the loop has moved the kept entries out of the old
    // list.
    schedule.entries = std::move(kept);
    std::stable_sort(
        due.begin(), due.end(), [](const NotificationDelivery& a, const NotificationDelivery& b) {
            return a.firstTime != b.firstTime ? a.firstTime < b.firstTime : a.entry.id < b.entry.id;
        });
    return due;
}

std::string utcText(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // Fails when the year does not fit the calendar structure; the plain number of seconds is then
    // returned.
    if (!gmtime_r(&t, &utc)) {
        return cat(unixSeconds, " s");
    }
    char text[64];
    // The structure counts years from 1900 and months from 0, hence the two additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string describeSchedule(const NotificationSchedule& schedule, std::int64_t now) {
    // Sorting pointers leaves the schedule's own order alone and copies no texts. They stay valid
    // because the entries do not change during the call.
    std::vector<const ScheduledNotification*> order;
    for (const ScheduledNotification& e : schedule.entries) {
        order.push_back(&e);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return a->notification.fireTime != b->notification.fireTime
                   ? a->notification.fireTime < b->notification.fireTime
                   : a->id < b->id;
    });
    std::ostringstream out;
    out << order.size() << (order.size() == 1 ? " notification" : " notifications") << " scheduled\n";
    for (const ScheduledNotification* e : order) {
        const Notification& n = e->notification;
        // An entry that is due but not yet taken gives a negative difference, which duration words
        // as "ago".
        out << "  #" << e->id << "  " << utcText(n.fireTime) << " (" << duration(n.fireTime - now) << ")";
        if (n.repeatInterval > 0) {
            out << ", every " << n.repeatInterval << " s";
        }
        out << "  \"" << n.title << "\"  \"" << n.text << "\"";
        if (!n.channelId.empty()) {
            out << "  channel " << n.channelId;
        }
        if (!n.intentData.empty()) {
            out << "  data \"" << n.intentData << "\"";
        }
        out << "\n";
    }
    return out.str();
}

} // namespace eng
