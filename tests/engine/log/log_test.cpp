#include "engine/log/log.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& path) {
    std::istringstream in(test_support::readFile(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Every line of the file has its time stamp and level; the text itself stays as the game wrote it.
TEST(LogFile, StampsEachLineAndKeepsHeaderNotesPlain) {
    test_support::ScratchDir dir("zk_log");
    const std::string path = dir.file("zembrak.log");
    eng::log::setEcho(false, false);
    ASSERT_TRUE(eng::log::openFile(path));
    eng::log::fileNote("=== Zembrak Hunter, started today");
    eng::log::info("Loading the interstitial ad.");
    eng::log::error("Banner view failed to load an ad with error : No fill.");
    eng::log::closeFile();
    eng::log::setEcho(true, true);

    const std::vector<std::string> lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "=== Zembrak Hunter, started today");
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} ([IE]) (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, stamped)) << lines[1];
    EXPECT_EQ(m[1], "I");
    EXPECT_EQ(m[2], "Loading the interstitial ad.");
    ASSERT_TRUE(std::regex_match(lines[2], m, stamped)) << lines[2];
    EXPECT_EQ(m[1], "E");
    EXPECT_EQ(m[2], "Banner view failed to load an ad with error : No fill.");
}

// A log that reaches its size moves to .1, the one before to .2, and the oldest goes; a run that
// opens a log already at its size starts a fresh one.
TEST(LogFile, RotatesAtItsSizeKeepingTwoOlderFiles) {
    test_support::ScratchDir dir("zk_log");
    const std::string path = dir.file("zembrak.log");
    eng::log::setEcho(false, false);
    constexpr std::size_t kLimit = 200;
    ASSERT_TRUE(eng::log::openFile(path, kLimit));
    for (int i = 0; i < 30; ++i) {
        eng::log::info("line " + std::to_string(i) + " of the run, long enough to fill the file");
    }
    eng::log::closeFile();
    eng::log::setEcho(true, true);

    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::exists(path + ".1"));
    ASSERT_TRUE(fs::exists(path + ".2"));
    EXPECT_FALSE(fs::exists(path + ".3"));
    for (const std::string& file : {path, path + ".1", path + ".2"}) {
        // A file may pass the limit by the one line that crossed it.
        EXPECT_LT(fs::file_size(file), kLimit + 120) << file;
    }
    EXPECT_NE(test_support::readFile(path).find("line 29 of the run"), std::string::npos);
    EXPECT_EQ(test_support::readFile(path + ".2").find("line 0 of"), std::string::npos)
        << "the oldest lines were dropped";

    const std::string previous = test_support::readFile(path + ".1");
    test_support::writeFile(path, std::string(kLimit, 'x'));
    ASSERT_TRUE(eng::log::openFile(path, kLimit));
    eng::log::closeFile();
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(test_support::readFile(path + ".1"), std::string(kLimit, 'x'));
    EXPECT_EQ(test_support::readFile(path + ".2"), previous);
}

} // namespace
