// zembrak-navmeshes DATA_DIR OUT_DIR: bakes the navmesh of every world the mission scenes can prepare
// from DATA_DIR/levels.json into OUT_DIR, in the navmesh cache's own files, which the game then reads
// as its shipped navmeshes. Each world is prepared by the function the mission scenes call, so the
// bake holds the navmesh of the very input a mission builds from. A file an earlier bake left for an
// input still asked for is read back and kept; files of inputs no longer asked for are removed.
// OUT_DIR/index.txt, written last, names each world's file (and is the build's mark of a finished bake).
#include "content/mission/level_data.h"
#include "content/mission/mission_world.h"
#include "content/mission/world/world_map.h"
#include "engine/core/parallel_for.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_cache.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kBakeThreads = 4;

// Removes the navmeshes of earlier bakes that no world asks for now, and any half-written file.
void removeStaleFiles(const fs::path& dir, const std::set<std::string>& baked) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        const bool navmesh =
            name.starts_with("navmesh-") && (name.ends_with(".bin") || name.ends_with(".tmp"));
        if (navmesh && !baked.contains(name)) {
            fs::remove(e.path(), ec);
        }
    }
}

bool writeIndex(const fs::path& dir, const std::string& text) {
    const fs::path index = dir / "index.txt";
    const fs::path temp = dir / "index.txt.tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, index, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zembrak-navmeshes DATA_DIR OUT_DIR\n");
        return 2;
    }
    const std::string levelsFile = std::string(argv[1]) + "/levels.json";
    const fs::path out = argv[2];
    eng::log::setEcho(false); // errors still reach the terminal

    std::string error;
    const std::optional<game::LevelCatalogue> levels = game::loadLevels(levelsFile, {}, error);
    if (!levels) {
        std::fprintf(stderr, "zembrak-navmeshes: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec || !fs::is_directory(out)) {
        std::fprintf(stderr, "zembrak-navmeshes: cannot make the directory %s: %s\n", out.c_str(),
                     ec ? ec.message().c_str() : "not a directory");
        return 1;
    }
    // Every file of the bake stays: the directory holds exactly the worlds asked for.
    eng::setNavMeshCacheDirectory(out.string(), std::numeric_limits<std::size_t>::max());

    const auto start = std::chrono::steady_clock::now();
    const std::vector<game::MissionWorld> worlds = game::everyMissionWorld(*levels);
    // A few worlds at a time: the build runs beside other jobs, and each navmesh build has its own workers.
    std::vector<eng::NavCacheReport> reports(worlds.size());
    std::vector<std::string> failures(worlds.size());
    eng::parallelFor(
        worlds.size(),
        [&](std::size_t i) {
            const game::PreparedWorld prepared = game::prepareWorldMap(worlds[i].request);
            reports[i] = prepared.navMeshSource;
            if (!prepared.navMesh.ok()) {
                failures[i] = prepared.navMesh.error;
            } else if (prepared.navMeshSource.file.empty()) {
                failures[i] = "the navmesh could not be written";
            }
        },
        kBakeThreads);
    std::set<std::string> baked;
    std::string index;
    int built = 0;
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        if (!failures[i].empty()) {
            std::fprintf(stderr, "zembrak-navmeshes: %s: %s\n", worlds[i].label.c_str(), failures[i].c_str());
            return 1;
        }
        built += reports[i].outcome == eng::NavCacheOutcome::Built;
        const std::string name = fs::path(reports[i].file).filename().string();
        baked.insert(name);
        index += name + " " + worlds[i].label + "\n";
    }
    removeStaleFiles(out, baked);
    if (!writeIndex(out, index)) {
        std::fprintf(stderr, "zembrak-navmeshes: cannot write %s\n", (out / "index.txt").c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("zembrak-navmeshes: %zu navmeshes in %s (%d built, %zu kept from the last bake) in %.1f s\n",
                baked.size(), out.c_str(), built, baked.size() - static_cast<std::size_t>(built), seconds);
    return 0;
}
