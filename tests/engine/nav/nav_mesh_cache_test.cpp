#include "engine/nav/nav_mesh_cache.h"

#include "engine/log/log.h"
#include "nav_test_support.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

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

// The cache pointed at a scratch directory for one test.
struct CacheIn {
    test_support::ScratchDir dir{"zk_navcache"};
    CacheIn() { eng::setNavMeshCacheDirectory(dir.path()); }
    ~CacheIn() { eng::setNavMeshCacheDirectory(""); }

    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            out.push_back(e.path());
        }
        return out;
    }
};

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

eng::NavCacheOutcome buildInto(eng::NavMeshData& out, const eng::TriangleSoup& soup,
                               const eng::NavMeshBuildSettings& settings = testSettings()) {
    eng::NavCacheOutcome outcome{};
    out = eng::buildNavMeshCached(soup, {}, settings, {}, &outcome);
    return outcome;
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
    moved.vertices.back().y += 0.5f;
    EXPECT_EQ(buildInto(got, moved), eng::NavCacheOutcome::Built);
    std::vector<std::uint8_t> wet(level.triangleCount(), 0);
    wet[0] = 1;
    eng::NavCacheOutcome outcome{};
    got = eng::buildNavMeshCached(level, wet, testSettings(), {}, &outcome);
    EXPECT_EQ(outcome, eng::NavCacheOutcome::Built);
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
        void (*apply)(const fs::path&);
    };
    const Damage damages[] = {
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"one byte changed",
         [](const fs::path& p) {
             std::string bytes = test_support::readFile(p.string());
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
    eng::setNavMeshCacheDirectory(dir.file("missing"));
    eng::log::LogCapture log;
    eng::NavMeshData got;
    EXPECT_EQ(buildInto(got, yard()), eng::NavCacheOutcome::Built);
    EXPECT_TRUE(got.ok()) << got.error;
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "cannot be written"));
    eng::setNavMeshCacheDirectory("");
}
