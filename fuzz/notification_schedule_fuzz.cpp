// Fuzzes the reminder schedule file parser: any text parses or is refused with the file named.
#include "platform/notifications_local/notification_schedule.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::NotificationScheduleParse parsed = eng::parseNotificationSchedule(text, "notifications.json");
    if (!parsed.schedule && parsed.error.rfind("notifications.json: ", 0) != 0) {
        __builtin_trap(); // a refusal must name the file
    }
    return 0;
}
