// Saved progress: the cost of one committed write to the file store, of a read from its in-memory
// copy, and of opening a store of typical size at start-up.
#include "engine/log/log.h"
#include "engine/prefs/sqlite_prefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kTypicalEntries = 100;

// A scratch directory for one benchmark, removed afterwards.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zk_prefs_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file() const { return m_path + "/prefs.sqlite"; }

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

void BM_FileSetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = openFilled(dir.file(), typicalKeys());
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int coins = 0;
    for (auto _ : state) {
        store->setInt("Coins", ++coins);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileSetInt)->Unit(benchmark::kMicrosecond);

void BM_FileSetString(benchmark::State& state) {
    BenchDir dir;
    auto store = openFilled(dir.file(), typicalKeys());
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const std::string values[] = {"638400000000000000", "638400000000000001"};
    std::size_t i = 0;
    for (auto _ : state) {
        store->setString("LastIn", values[++i % 2]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileSetString)->Unit(benchmark::kMicrosecond);

void BM_FileGetInt(benchmark::State& state) {
    BenchDir dir;
    const std::vector<std::string> keys = typicalKeys();
    auto store = openFilled(dir.file(), keys);
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getInt(keys[i], -1));
        i = (i + 2) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileGetInt);

void BM_FileGetString(benchmark::State& state) {
    BenchDir dir;
    const std::vector<std::string> keys = typicalKeys();
    auto store = openFilled(dir.file(), keys);
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::size_t i = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getString(keys[i]));
        i = (i + 2) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileGetString);

void BM_FileOpen(benchmark::State& state) {
    BenchDir dir;
    if (!openFilled(dir.file(), typicalKeys())) {
        state.SkipWithError("cannot open the store");
        return;
    }
    for (auto _ : state) {
        auto store = eng::SqlitePrefs::open(dir.file()).store;
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_FileOpen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
