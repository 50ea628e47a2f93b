/*
 * Checks where a cached navmesh build gets its result: from the player's cache, from a shipped
 * directory, or from a new build that is then kept. Both directories are global settings, so small
 * scope types point them at scratch directories and reset them at the end of a scope. The tests
 * build the same level repeatedly, change or damage something in between, and compare the reported
 * outcome, the files on disk, the log and the data with a fresh uncached build.
 */
#include "engine/nav/nav_mesh_cache.h"

#include "engine/log/log.h"
#include "nav_test_support.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace navtest;

namespace {

namespace fs = std::filesystem;

// A floor with a block on it: a few tiles, a hole in the walkable area.
eng::TriangleSoup yard() {
    eng::TriangleSoup s;
    addFloor(s, 0, 0, 40, 30);
    addBox(s, {12, 0, 10}, {16, 3, 14});
    return s;
}

// The listing order is unspecified, so callers take front() just where a single file is expected.
// A directory that does not exist makes the iterator throw.
std::vector<fs::path> filesIn(const std::string& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        out.push_back(e.path());
    }
    return out;
}

// The cache pointed at a scratch directory for one test.
struct CacheIn {
    test_support::ScratchDir dir{"zk_navcache"};
    CacheIn() { eng::setNavMeshCacheDirectory(dir.path()); }
    // The destructor body runs before the member dir is destroyed, so the global setting is reset
    // while the scratch directory object still exists.
    ~CacheIn() { eng::setNavMeshCacheDirectory(""); }

    std::vector<fs::path> files() const { return filesIn(dir.path()); }
};

// A shipped directory for one test, filled by building into it as a bake does.
struct ShippedIn {
    test_support::ScratchDir dir{"zk_navshipped"};
    ~ShippedIn() { eng::setShippedNavMeshDirectory(""); }

    // Fills the directory through the ordinary cache path, by making it the cache directory for
    // one build. The file therefore gets the name and format that a later lookup expects, provided
    // that lookup uses the same soup, no flags and testSettings(). The earlier cache directory is
    // put back afterwards, and the shipped setting stays untouched until use() is called.
    void bake(const eng::TriangleSoup& soup) {
        const std::string cache = eng::navMeshCacheDirectory();
        eng::setNavMeshCacheDirectory(dir.path());
        ASSERT_TRUE(eng::buildNavMeshCached(soup, {}, testSettings()).ok());
        eng::setNavMeshCacheDirectory(cache);
    }
    void use() const { eng::setShippedNavMeshDirectory(dir.path()); }
    std::vector<fs::path> files() const { return filesIn(dir.path()); }
};

// The floating point fields are compared exactly, without a tolerance, because a navmesh read from
// disk must equal the built one and not merely resemble it.
void expectSame(const eng::NavMeshData& a, const eng::NavMeshData& b) {
    EXPECT_TRUE(a.tiles == b.tiles);
    EXPECT_EQ(a.polygonCount, b.polygonCount);
    EXPECT_EQ(a.maxTiles, b.maxTiles);
    EXPECT_EQ(a.maxPolysPerTile, b.maxPolysPerTile);
    EXPECT_EQ(a.origin, b.origin);
    EXPECT_EQ(a.boundsMin, b.boundsMin);
    EXPECT_EQ(a.boundsMax, b.boundsMax);
    EXPECT_EQ(a.tileWorldSize, b.tileWorldSize);
    EXPECT_EQ(a.agentRadius, b.agentRadius);
    EXPECT_EQ(a.agentHeight, b.agentHeight);
    EXPECT_EQ(a.agentMaxClimb, b.agentMaxClimb);
}

// Returns the outcome and hands the navmesh out through `out`, so one line of a test can check
// where the data came from and the next what it holds. A failed build also has an outcome, so
// success must be read from out.ok().
eng::NavCacheOutcome buildInto(eng::NavMeshData& out, const eng::TriangleSoup& soup,
                               const eng::NavMeshBuildSettings& settings = testSettings()) {
    eng::NavCacheReport report;
    out = eng::buildNavMeshCached(soup, {}, settings, {}, &report);
    return report.outcome;
}

} // namespace

TEST(NavMeshCache, KeepsABuildAndGivesItBackByteForByteUntilAnInputChanges) {
    const eng::TriangleSoup level = yard();
    const eng::NavMeshData fresh = eng::buildNavMesh(level, testSettings());
    ASSERT_TRUE(fresh.ok()) << fresh.error;

    eng::NavMeshData got;
    EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Built) << "no directory, nothing kept";
    expectSame(got, fresh);

    CacheIn cache;
    EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Built);
    ASSERT_EQ(cache.files().size(), 1u);
    EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Reused);
    expectSame(got, fresh);

    // A setting, a moved vertex or a flag: each is a new navmesh.
    eng::NavMeshBuildSettings wider = testSettings();
    wider.agentRadius += 0.1f;
    EXPECT_EQ(buildInto(got, level, wider), eng::NavCacheOutcome::Built);
    eng::TriangleSoup moved = level;
    // The last vertex is a top corner of the block, raised here from y = 3 to 3.5. Corners are not
    // shared between triangles, so this alters a single triangle, and that is enough to need a new
    // build.
    moved.vertices.back().y += 0.5f;
    EXPECT_EQ(buildInto(got, moved), eng::NavCacheOutcome::Built);
    // One flag per triangle: 2 for the floor and 12 for the block make 14, of which the first is
    // set.
    std::vector<std::uint8_t> wet(level.triangleCount(), 0);
    wet[0] = 1;
    eng::NavCacheReport report;
    got = eng::buildNavMeshCached(level, wet, testSettings(), {}, &report);
    EXPECT_EQ(report.outcome, eng::NavCacheOutcome::Built);
    EXPECT_TRUE(fs::is_regular_file(report.file)) << report.file;
    // One file for the first build and one for each of the three changed inputs; earlier files
    // stay in place.
    EXPECT_EQ(cache.files().size(), 4u);

    // The thread count only changes how fast it is built.
    eng::NavMeshBuildSettings serial = testSettings();
    serial.workerThreads = 1;
    EXPECT_EQ(buildInto(got, level, serial), eng::NavCacheOutcome::Reused);

    // A failed build is not kept.
    EXPECT_EQ(buildInto(got, eng::TriangleSoup{}), eng::NavCacheOutcome::Built);
    EXPECT_FALSE(got.ok());
    EXPECT_EQ(cache.files().size(), 4u);
}

TEST(NavMeshCache, ADamagedFileIsReportedAndBuiltAnew) {
    const eng::TriangleSoup level = yard();
    const eng::NavMeshData fresh = eng::buildNavMesh(level, testSettings());
    struct Damage {
        const char* name;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*apply)(const fs::path&);
    };
    const Damage damages[] = {
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"one byte changed",
         [](const fs::path& p) {
             std::string bytes = test_support::readFile(p.string());
             // The exclusive or is certain to change the byte while the file size stays the same,
             // so the length alone cannot reveal this damage.
             bytes[bytes.size() - 7] ^= 0x20;
             test_support::writeFile(p.string(), bytes);
         }},
        {"not a navmesh",
         [](const fs::path& p) { test_support::writeFile(p.string(), std::string(4096, 'x')); }},
        {"empty", [](const fs::path& p) { test_support::writeFile(p.string(), ""); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        CacheIn cache;
        eng::NavMeshData got;
        buildInto(got, level);
        ASSERT_EQ(cache.files().size(), 1u);
        const fs::path file = cache.files().front();
        damage.apply(file);

        // Capturing starts after the first build and the damage, so the lines checked below come
        // from the lookups that follow.
        eng::log::LogCapture log;
        EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Built);
        expectSame(got, fresh);
        EXPECT_TRUE(log.contains(eng::log::Level::Error, file.string()));
        EXPECT_TRUE(log.contains(eng::log::Level::Error, "built anew"));
        EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Reused) << "the file was written over";
    }
}

TEST(NavMeshCache, ADirectoryThatCannotBeWrittenIsReportedAndTheBuildIsUsed) {
    test_support::ScratchDir dir{"zk_navcache"};
    // The path lies inside the scratch directory but is not created, so storing the file must fail
    // while the build itself goes on.
    eng::setNavMeshCacheDirectory(dir.file("missing"));
    eng::log::LogCapture log;
    eng::NavMeshData got;
    EXPECT_EQ(buildInto(got, yard()), eng::NavCacheOutcome::Built);
    EXPECT_TRUE(got.ok()) << got.error;
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "cannot be written"));
    eng::setNavMeshCacheDirectory("");
}

TEST(NavMeshCache, AShippedNavMeshIsReadAfterThePlayersCacheAndNeverWritten) {
    const eng::TriangleSoup level = yard();
    const eng::NavMeshData fresh = eng::buildNavMesh(level, testSettings());
    ShippedIn shipped;
    shipped.bake(level);
    ASSERT_EQ(shipped.files().size(), 1u);
    // Kept for the comparison at the end of the test, which covers the lookups in all the blocks
    // between.
    const std::string bytes = test_support::readFile(shipped.files().front().string());
    shipped.use();

    eng::NavMeshData got;
    {
        SCOPED_TRACE("no player's cache");
        EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Shipped);
        expectSame(got, fresh);
    }
    {
        SCOPED_TRACE("an empty player's cache stays empty");
        CacheIn cache;
        eng::NavCacheReport report;
        got = eng::buildNavMeshCached(level, {}, testSettings(), {}, &report);
        EXPECT_EQ(report.outcome, eng::NavCacheOutcome::Shipped);
        EXPECT_EQ(report.file, shipped.files().front().string());
        expectSame(got, fresh);
        // A navmesh found in the shipped directory is not copied into the player's cache.
        EXPECT_TRUE(cache.files().empty());
    }
    {
        SCOPED_TRACE("the player's cache comes first");
        CacheIn cache;
        // The shipped setting is cleared for this one build. Otherwise the lookup would end at the
        // shipped file, as in the block above, and the player's cache would stay empty.
        eng::setShippedNavMeshDirectory("");
        buildInto(got, level);
        shipped.use();
        EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Reused);
        expectSame(got, fresh);
    }
    {
        SCOPED_TRACE("a damaged file of the player's cache is reported and removed");
        CacheIn cache;
        eng::setShippedNavMeshDirectory("");
        buildInto(got, level);
        const fs::path file = cache.files().front();
        test_support::writeFile(file.string(), "x");
        shipped.use();
        eng::log::LogCapture log;
        EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Shipped);
        expectSame(got, fresh);
        EXPECT_TRUE(log.contains(eng::log::Level::Error,
                                 file.string() + ": is too short for a navmesh; it is not used"));
        // The shipped file answers the request, so nothing is built and nothing takes the place of
        // the removed file. Without a shipped file, the damaged one is replaced by a new build.
        EXPECT_TRUE(cache.files().empty());
    }
    EXPECT_EQ(shipped.files().size(), 1u);
    EXPECT_EQ(test_support::readFile(shipped.files().front().string()), bytes)
        << "a shipped file was written";
}

TEST(NavMeshCache, AShippedDirectoryWithoutASoundNavMeshCostsABuildKeptInThePlayersCache) {
    const eng::TriangleSoup level = yard();
    const eng::NavMeshData fresh = eng::buildNavMesh(level, testSettings());
    eng::TriangleSoup other = level;
    other.vertices.back().y += 0.5f;
    struct Case {
        const char* name;
        void (*spoil)(ShippedIn&, const eng::TriangleSoup& level, const eng::TriangleSoup& other);
        // A directory without a match is an ordinary case and is logged as Info; a file that
        // matches but is damaged is an Error.
        eng::log::Level level;
        const char* line;
    };
    const Case cases[] = {
        {"empty", [](ShippedIn&, const eng::TriangleSoup&, const eng::TriangleSoup&) {},
         eng::log::Level::Info, "holds no navmesh made from this input"},
        {"baked from another input",
         [](ShippedIn& s, const eng::TriangleSoup&, const eng::TriangleSoup& o) { s.bake(o); },
         eng::log::Level::Info, "holds no navmesh made from this input"},
        {"damaged",
         [](ShippedIn& s, const eng::TriangleSoup& l, const eng::TriangleSoup&) {
             s.bake(l);
             const fs::path file = s.files().front();
             std::string bytes = test_support::readFile(file.string());
             bytes[bytes.size() / 2] ^= 0x01;
             test_support::writeFile(file.string(), bytes);
         },
         eng::log::Level::Error,
         "is damaged (its checksum or size does not match); the navmesh is built anew"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShippedIn shipped;
        c.spoil(shipped, level, other);
        // Counted after spoiling: 0 for the empty directory, 1 for the other two cases.
        const std::size_t shippedFiles = shipped.files().size();
        shipped.use();
        CacheIn cache;

        eng::log::LogCapture log;
        eng::NavMeshData got;
        EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Built);
        expectSame(got, fresh);
        // Level, text and directory must all be found in the same log line; separate lines that
        // each hold one of them do not count.
        const bool logged = std::any_of(log.lines().begin(), log.lines().end(), [&](const auto& line) {
            return line.level == c.level && line.text.find(c.line) != std::string::npos &&
                   line.text.find(shipped.dir.path()) != std::string::npos;
        });
        EXPECT_TRUE(logged) << "no log line naming " << shipped.dir.path() << " and saying: " << c.line;
        EXPECT_EQ(cache.files().size(), 1u) << "the build is kept in the player's cache";
        EXPECT_EQ(shipped.files().size(), shippedFiles) << "nothing is written into the shipped directory";
        // The shipped directory is still spoiled, so this result has to come from the file the
        // build has just stored.
        EXPECT_EQ(buildInto(got, level), eng::NavCacheOutcome::Reused);
    }
}
