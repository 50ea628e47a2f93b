// LocalNotifications against a scratch data directory and a clock the test moves: the schedule file
// across runs, the report of what came due while the game was away, showings while it runs, and
// malformed schedule files.
#include "platform/notifications_local/local_notifications.h"

#include "engine/log/log.h"
#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using eng::log::Level;
using platform_test::readFile;
using platform_test::ScratchDir;
using platform_test::writeFile;

// Simulates successive runs of the game by creating and destroying clients that share one schedule
// file, while the test moves a clock counted in seconds. Delivery is judged by the captured log
// and the pending list, and persistence by what the next client finds. A further group feeds
// broken files to the same start-up path, and the last test checks the text description and the
// round trip through the file format without a client. Exact times in the expected messages all
// derive from the start value below.
constexpr std::int64_t kStart = 1'766'000'000; // 2025-12-17T19:33:20Z
constexpr std::int64_t kHour = 3600;

class LocalNotificationsTest : public ::testing::Test {
protected:
    // One run of the game: a client on the scratch schedule, initialised with the default channel.
    std::unique_ptr<eng::LocalNotifications> start() {
        // The lambda reads the fixture's clock through this at each call, so changing the member
        // moves time for a client that already exists.
        auto client = std::make_unique<eng::LocalNotifications>(
            eng::LocalNotificationsOptions{path, [this] { return clock; }});
        client->initialize({"daily", "Daily", ""});
        return client;
    }
    // Leaves channelId empty, which makes the client fall back to the channel given to
    // initialize(). A repeat of 0 means the notification fires once.
    static eng::Notification note(std::string title, std::int64_t fireTime, std::int64_t repeat = 0) {
        eng::Notification n;
        n.title = std::move(title);
        n.text = "Come back";
        n.fireTime = fireTime;
        n.repeatInterval = repeat;
        n.intentData = "From Notification";
        return n;
    }

    ScratchDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::string path = dir.file("notifications.json");
    std::int64_t clock = kStart;
    eng::log::LogCapture log;
};

TEST_F(LocalNotificationsTest, TheNextStartReportsWhatCameDueWhileAwayAndKeepsTheRest) {
    {
        // The inner scope ends the first run: the client is destroyed at its closing brace, and
        // only the file carries the schedule on.
        auto run = start();
        EXPECT_EQ(run->schedule(note("Once", kStart + 24 * kHour)), 1);
        EXPECT_EQ(run->schedule(note("Hourly", kStart + kHour, kHour)), 2);
        EXPECT_EQ(run->schedule(note("Later", kStart + 48 * kHour)), 3);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "written through a renamed temporary";
    }
    // At 25.5 hours the hourly one has come due at hours 1 to 25, which is 25 times, the one at
    // hour 24 once, and the one at hour 48 not yet.
    clock = kStart + 25 * kHour + 30 * 60; // away for 25.5 hours
    log.clear();
    auto next = start();
    // Two lines in total, so the 25 repeats are summed up in one message instead of being logged
    // one by one.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.has(Level::Info,
                        "Notification delivered while away: \"Hourly\" - \"Come back\" 25 times, "
                        "first at 2025-12-17T20:33:20Z, last at 2025-12-18T20:33:20Z"));
    EXPECT_TRUE(log.has(
        Level::Info, "Notification delivered while away: \"Once\" - \"Come back\" at 2025-12-18T19:33:20Z"));
    const auto pending = next->scheduled();
    ASSERT_EQ(pending.size(), 2u) << "the delivered one-shot is dropped";
    EXPECT_EQ(pending[0].notification.title, "Hourly");
    // The repeat keeps its original rhythm: the first whole hour after 25.5 is 26, not one hour
    // counted from the restart.
    EXPECT_EQ(pending[0].notification.fireTime, kStart + 26 * kHour) << "moved past now";
    EXPECT_EQ(pending[1].notification.title, "Later");
    EXPECT_EQ(pending[1].notification.channelId, "daily") << "the default channel";
    EXPECT_EQ(pending[1].notification.intentData, "From Notification");
    // Id 1 became free when "Once" was dropped, yet the next id is 4, so the counter has to
    // survive in the file along with the entries.
    EXPECT_EQ(next->schedule(note("New", clock + kHour)), 4) << "ids are never reused";

    // What the second start dropped stays dropped: a third start reports nothing again.
    next.reset();
    log.clear();
    auto third = start();
    EXPECT_EQ(log.lines().size(), 0u);
    // "Hourly", "Later" and "New" remain. The clock has not moved since the second start, so none
    // of them is due.
    EXPECT_EQ(third->scheduled().size(), 3u);
}

TEST_F(LocalNotificationsTest, ShowsWhatComesDueWhileRunningAndCancelsPersist) {
    auto client = start();
    const eng::NotificationId id = client->schedule(note("Soon", kStart + 10));
    client->schedule(note("Kept", kStart + 20));
    client->schedule(note("Cancelled", kStart + 30));
    // The entry added last also fires last, so back() is "Cancelled".
    client->cancel(client->scheduled().back().id);
    // The clock still stands at the start value, ten seconds before the first fire time, so this
    // frame must show nothing.
    client->frameBegin();
    EXPECT_EQ(log.count(Level::Info), 0);
    // Lands between the fire times at 10 and 20 seconds, so exactly one of the two remaining
    // notifications is due.
    clock += 15;
    client->frameBegin();
    // The message gives the planned time, start plus 10 seconds, and not the 19:33:35 at which the
    // frame ran.
    EXPECT_TRUE(log.has(Level::Info, "Notification shown: \"Soon\" - \"Come back\" at 2025-12-17T19:33:30Z"));
    ASSERT_EQ(client->scheduled().size(), 1u);
    EXPECT_NE(client->scheduled()[0].id, id);

    client->cancelAll();
    client.reset();
    // Well past every fire time used here, so an entry left in the file would be reported by the
    // next start.
    clock += 3600;
    log.clear();
    auto next = start();
    EXPECT_TRUE(next->scheduled().empty());
    EXPECT_EQ(log.lines().size(), 0u) << "cancelled notifications are never shown";
}

TEST_F(LocalNotificationsTest, RefusesWhatItCannotSchedule) {
    // Built directly instead of through start(), because the first refusal needs a client that is
    // not yet initialised. An id of 0 signals a refusal.
    eng::LocalNotifications client({path, [this] { return clock; }});
    EXPECT_EQ(client.schedule(note("Early", kStart)), 0);
    EXPECT_TRUE(log.has(Level::Error, "Notification \"Early\" not scheduled: the client is not initialised"));
    client.initialize({"daily", "Daily", ""});
    eng::Notification elsewhere = note("Elsewhere", kStart + 1);
    elsewhere.channelId = "promo";
    EXPECT_EQ(client.schedule(elsewhere), 0);
    EXPECT_TRUE(log.has(Level::Error, "Notification \"Elsewhere\" not scheduled: no channel \"promo\""));
    client.registerChannel({"promo", "Offers", ""});
    // The same notification that was refused above is accepted once its channel exists.
    EXPECT_GT(client.schedule(elsewhere), 0);
    EXPECT_EQ(client.schedule(note("Negative", -5)), 0);
    // Just the accepted "Elsewhere" is pending; the refused attempts left no entry behind.
    EXPECT_EQ(client.scheduled().size(), 1u);
}

struct MalformedCase {
    const char* name;
    const char* text;
    const char* problem; // after "<path>: "
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in its
// output instead of the raw struct.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

// Adding WithParamInterface to the existing fixture gives the parameterised tests the same
// start(), clock and log.
class MalformedSchedule : public LocalNotificationsTest,
                          public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedSchedule, IsReportedMovedAsideAndTreatedAsEmpty) {
    writeFile(path, GetParam().text);
    auto client = start();
    EXPECT_TRUE(log.contains(Level::Error, path + ": " + GetParam().problem)) << log.lines().front().text;
    EXPECT_TRUE(log.contains(Level::Error, "; no notifications are pending"));
    EXPECT_TRUE(client->scheduled().empty());
    EXPECT_EQ(readFile(path + ".bad"), GetParam().text) << "kept for inspection, never deleted";
    // Numbering begins at 1 again, even for cases whose text carried a higher "nextId", so nothing
    // is salvaged from the broken file.
    EXPECT_EQ(client->schedule(note("Fresh", kStart + kHour)), 1);
    // Read back independently of the client, which shows that a valid file has replaced the broken
    // one.
    const auto reread = eng::loadNotificationSchedule(path);
    ASSERT_TRUE(reread.schedule) << reread.error;
    EXPECT_EQ(reread.schedule->entries.size(), 1u);
}

// Messages number entries by position from 1, not by id: in DuplicateId the second entry is
// "notification 2" although its id is 1. The HugeInterval value is 2^64 - 1, which does not fit a
// signed 64-bit integer and must be refused, not wrapped to -1. The closing lambda turns each case
// name into the test name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    LocalNotifications, MalformedSchedule,
    ::testing::Values(
        MalformedCase{"NotJson", "{\"nextId\": 2,", "not valid JSON ("},
        MalformedCase{"NotAnObject", "[1, 2]", "must hold a JSON object"},
        MalformedCase{"NoNextId", R"({"notifications":[]})", "\"nextId\" is missing"},
        MalformedCase{"NoList", R"({"nextId":1,"notifications":{}})", "\"notifications\" must be a list"},
        MalformedCase{
            "NegativeFireTime",
            R"({"nextId":2,"notifications":[{"id":1,"title":"T","text":"X","fireTime":-1,"repeatInterval":0}]})",
            "notification 1: \"fireTime\" must be an integer from 0 to 253402300799"},
        MalformedCase{
            "HugeInterval",
            R"({"nextId":2,"notifications":[{"id":1,"title":"T","text":"X","fireTime":1,"repeatInterval":18446744073709551615}]})",
            "notification 1: \"repeatInterval\" must be an integer from 0 to 253402300799"},
        MalformedCase{
            "TitleNotText",
            R"({"nextId":2,"notifications":[{"id":1,"title":7,"text":"X","fireTime":1,"repeatInterval":0}]})",
            "notification 1: \"title\" must be a text"},
        MalformedCase{
            "DuplicateId",
            R"({"nextId":3,"notifications":[{"id":1,"title":"T","text":"X","fireTime":5,"repeatInterval":0},{"id":1,"title":"T","text":"X","fireTime":5,"repeatInterval":0}]})",
            "notification 2: id 1 is used twice"},
        MalformedCase{
            "IdNotBelowNextId",
            R"({"nextId":1,"notifications":[{"id":1,"title":"T","text":"X","fireTime":5,"repeatInterval":0}]})",
            "notification 1: id 1 is not below \"nextId\" 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotificationSchedule, DescribesPendingNotificationsInFireOrder) {
    eng::NotificationSchedule schedule;
    schedule.nextId = 3;
    // Stored latest first, so the expected text proves that the description sorts by fire time.
    // The offset of two days and 3600 seconds reads "in 2d 1h", and the 90 seconds of the next
    // entry "in 1m 30s".
    schedule.entries.push_back(
        {2, {"Late", "B", kStart + 2 * 86400 + kHour, 0, "daily", "", "", "From Notification"}});
    // Empty channel and data are left out of the described line, as the entry above shows them
    // when set.
    schedule.entries.push_back({1, {"Soon", "A", kStart + 90, kHour, "", "", "", ""}});
    EXPECT_EQ(eng::describeSchedule(schedule, kStart),
              "2 notifications scheduled\n"
              "  #1  2025-12-17T19:34:50Z (in 1m 30s), every 3600 s  \"Soon\"  \"A\"\n"
              "  #2  2025-12-19T20:33:20Z (in 2d 1h)  \"Late\"  \"B\"  channel daily  data \"From "
              "Notification\"\n");
    const auto parsed = eng::parseNotificationSchedule(eng::formatNotificationSchedule(schedule), "f");
    ASSERT_TRUE(parsed.schedule) << parsed.error;
    // Comparing the formatted texts covers every field the format writes, without needing an
    // equality operator on the schedule.
    EXPECT_EQ(eng::formatNotificationSchedule(*parsed.schedule), eng::formatNotificationSchedule(schedule));
}

} // namespace
