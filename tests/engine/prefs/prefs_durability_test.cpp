// A writer process is killed at random moments; the file must stay sound and keep every write that the
// writer saw complete.
#include "engine/log/log.h"
#include "engine/prefs/sqlite_prefs.h"
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kKey = "Coins";
constexpr int kRounds = 20;

// The child: increments the entry forever, reporting each value on fd once setInt has returned.
[[noreturn]] void runWriter(const std::string& path, int fd) {
    eng::log::setEcho(false, false);
    eng::SqlitePrefs::OpenResult opened = eng::SqlitePrefs::open(path);
    if (!opened.store || !opened.movedAsidePath.empty()) {
        ::_exit(2);
    }
    for (;;) {
        const int value = opened.store->getInt(kKey) + 1;
        opened.store->setInt(kKey, value);
        if (opened.store->unsavedCount() != 0) {
            ::_exit(3);
        }
        if (::write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
            ::_exit(4);
        }
    }
}

std::vector<int> readReports(int fd) {
    std::vector<char> bytes;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::vector<int> values(bytes.size() / sizeof(int));
    if (!values.empty()) {
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(int));
    }
    return values;
}

TEST(SqlitePrefsDurability, KilledWriterKeepsEveryCompletedWrite) {
    prefs_test::ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayMs(3, 50);

    int stored = 0;
    int reportedWrites = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // No store is open in this process while forking: an SQLite connection must not cross a fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            runWriter(path, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::vector<int> reports = readReports(fds[0]);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer exited on its own with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        for (std::size_t i = 0; i < reports.size(); ++i) {
            ASSERT_EQ(reports[i], stored + 1 + static_cast<int>(i))
                << "the writer did not continue from the file";
        }
        const int lastReported = reports.empty() ? stored : reports.back();
        reportedWrites += static_cast<int>(reports.size());

        ASSERT_EQ(prefs_test::RawDb(path).integrity(), "ok");
        eng::SqlitePrefs::OpenResult reopened = eng::SqlitePrefs::open(path);
        ASSERT_TRUE(reopened.store) << reopened.error;
        ASSERT_EQ(reopened.movedAsidePath, "");
        stored = reopened.store->getInt(kKey);
        // The kill may land after a write committed but before it was reported: at most one more.
        ASSERT_GE(stored, lastReported);
        ASSERT_LE(stored, lastReported + 1);
    }
    EXPECT_GT(reportedWrites, 0);
}

} // namespace
