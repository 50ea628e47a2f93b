/*
 * Checks that readTextFile returns the exact bytes of a regular file within the limit, and
 * otherwise no value plus a reason.
 */
#include "engine/core/text_file.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

TEST(ReadTextFile, ReadsOnlyRegularFilesWithinTheirLimit) {
    test_support::ScratchDir dir("zk_text_file");
    const std::string small = dir.file("small.json");
    // The explicit length of 12 (7 of JSON, the NUL, 4 of tail) keeps the bytes after the NUL,
    // which a plain literal would lose. The limits 12 and 11 then sit on either side of the size.
    test_support::writeFile(small, std::string("{\"a\":1}\0tail", 12));
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const struct {
        const char* name;
        std::string path;
        std::size_t limit;
        std::optional<std::string> bytes;
        std::string why;
    } cases[] = {
        {"whole file, NUL and all", small, 12, std::string("{\"a\":1}\0tail", 12), ""},
        {"one byte over the limit", small, 11, std::nullopt, "is larger than the 11 bytes allowed"},
        {"a directory", dir.path(), 1024, std::nullopt, "is not a regular file"},
        // Opened without waiting for a writer, then refused: the read must not hang.
        {"a FIFO", fifo, 1024, std::nullopt, "is not a regular file"},
        {"missing", dir.file("absent.json"), 1024, std::nullopt,
         "cannot be read (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(eng::readTextFile(c.path, c.limit, &why), c.bytes);
        // On success the reason must stay empty, as it was before the call.
        EXPECT_EQ(why, c.why);
    }
}

} // namespace
