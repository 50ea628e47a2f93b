// Saved progress: the cost of one committed write to the file store, of a read from its in-memory
// copy, and of opening a store of typical size at start-up.
//
// A committed write waits for the disk (fsync), so every rate here comes from wall-clock time: the CPU
// time of a write is a small part of it. The stores are made on a real disk, never on a tmpfs where
// fsync costs nothing: under $XDG_CACHE_HOME when it is set, else beside this program in the build
// tree. A scratch folder on a tmpfs skips the benchmarks with an error that says so.
#include "engine/log/log.h"
#include "engine/prefs/sqlite_prefs.h"

#include <benchmark/benchmark.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kTypicalEntries = 100;
constexpr long kTmpfsMagic = 0x01021994; // statfs f_type of a tmpfs

// Where the scratch stores go: $XDG_CACHE_HOME/zembrak-bench, or the folder of this program.
std::filesystem::path scratchRoot() {
    std::error_code ec;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
        return std::filesystem::path(cache) / "zembrak-bench";
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : self.parent_path();
}

// A scratch directory for one benchmark, removed afterwards; empty path() if it could not be made.
class BenchDir {
public:
    BenchDir() {
        std::error_code ec;
        const std::filesystem::path root = scratchRoot();
        std::filesystem::create_directories(root, ec);
        std::string pattern = (root / "zk_prefs_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~BenchDir() {
        if (!m_path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_path, ec);
        }
    }
    std::string file() const { return m_path + "/prefs.sqlite"; }
    // Why the directory cannot measure a disk write, or empty when it can.
    std::string fault() const {
        if (m_path.empty()) {
            return "cannot make a scratch folder under " + scratchRoot().string();
        }
        struct statfs fs {};
        if (::statfs(m_path.c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == kTmpfsMagic) {
            return m_path + " is on a tmpfs, where a committed write never reaches a disk: set "
                            "XDG_CACHE_HOME to a folder on a disk";
        }
        return {};
    }

private:
    std::string m_path;
};

std::vector<std::string> typicalKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kTypicalEntries; ++i) {
        keys.push_back("WatchVRGPGun" + std::to_string(i) + " (GameObject)");
    }
    return keys;
}

std::unique_ptr<eng::SqlitePrefs> openFilled(const std::string& path, const std::vector<std::string>& keys) {
    eng::log::setEcho(false, true);
    auto store = eng::SqlitePrefs::open(path).store;
    if (store) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i % 2 == 0) {
                store->setInt(keys[i], static_cast<int>(i));
            } else {
                store->setString(keys[i], "Snow");
            }
        }
    }
    return store;
}

// The store in dir, filled with keys; null after skipping the benchmark with the reason when dir cannot
// measure a disk write or the store does not open.
std::unique_ptr<eng::SqlitePrefs> openFilledOrSkip(benchmark::State& state, const BenchDir& dir,
                                                   const std::vector<std::string>& keys) {
    if (const std::string fault = dir.fault(); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return nullptr;
    }
    auto store = openFilled(dir.file(), keys);
    if (!store) {
        state.SkipWithError("cannot open the store");
    }
    return store;
}

void BM_FileSetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = openFilledOrSkip(state, dir, typicalKeys());
    if (!store) {
        return;
    }
    int coins = 0;
    for (auto _ : state) {
        store->setInt("Coins", ++coins);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FileSetString(benchmark::State& state) {
    BenchDir dir;
    auto store = openFilledOrSkip(state, dir, typicalKeys());
    if (!store) {
        return;
    }
    const std::string values[] = {"638400000000000000", "638400000000000001"};
    std::size_t i = 0;
    for (auto _ : state) {
        store->setString("LastIn", values[++i % 2]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileSetString)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FileGetInt(benchmark::State& state) {
    BenchDir dir;
    const std::vector<std::string> keys = typicalKeys();
    auto store = openFilledOrSkip(state, dir, keys);
    if (!store) {
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getInt(keys[i], -1));
        i = (i + 2) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileGetInt)->UseRealTime();

void BM_FileGetString(benchmark::State& state) {
    BenchDir dir;
    const std::vector<std::string> keys = typicalKeys();
    auto store = openFilledOrSkip(state, dir, keys);
    if (!store) {
        return;
    }
    std::size_t i = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getString(keys[i]));
        i = (i + 2) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileGetString)->UseRealTime();

void BM_FileOpen(benchmark::State& state) {
    BenchDir dir;
    if (!openFilledOrSkip(state, dir, typicalKeys())) {
        return;
    }
    for (auto _ : state) {
        auto store = eng::SqlitePrefs::open(dir.file()).store;
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_FileOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
