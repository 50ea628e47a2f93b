#include "app/game_app.h"

#include "app/autoplay.h"
#include "app/data_dir.h"
#include "app/engine_setup.h"
#include "app/scenes.h"
#include "content/creature_looks.h"
#include "content/menu/menu_stage.h"
#include "engine/core/engine.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "game/progress_notice.h"
#include "monetization/monetization_install.h"
#include "platform/ads_sim/ui_ad_overlay.h"
#include "rewards/reward_tables.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace game {
namespace {

constexpr double kDefaultHeadlessSeconds = 20.0;
constexpr double kAutoplaySeconds = 240.0; // the bot ends its run itself; this bounds a stuck one
constexpr int kStatusDataDirInUse = 3;

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        out += (out.empty() ? "" : ", ") + n;
    }
    return out;
}

} // namespace

int runGame(const CommandLine& given) {
    // A plain start on a machine without a display becomes the headless demo: the built-in player goes
    // from the first screen through the menu into the next dinosaur level, and the run prints its summary.
    CommandLine options = given;
    const bool demo = !given.headless && !hasDisplay() && !given.scene && !given.autoplay;
    if (demo) {
        options.autoplay = true;
    }
    const std::string dataDir = options.dataDir.value_or(defaultDataDir());
    if (auto error = ensureDirectory(dataDir)) {
        std::fprintf(stderr, "zembrak: %s\n", error->c_str());
        return 1;
    }
    if (options.notifications) {
        std::fputs(describeNotificationSchedule(dataDir).c_str(), stdout);
        return 0;
    }
    // A file named on the command line that cannot be read is the caller's mistake: say which option.
    for (const auto& [option, path] :
         {std::pair{"--remote-config", options.remoteConfig}, {"--ads", options.ads}}) {
        std::string why;
        if (path && !eng::readTextFile(*path, eng::kMaxDataFileBytes, &why)) {
            std::fprintf(stderr, "zembrak: %s: %s %s\n", option, path->c_str(), why.c_str());
            return 2;
        }
    }
    // Two copies on one data directory would overwrite each other's progress without a word.
    DataDirLock dataDirLock;
    if (auto error = dataDirLock.acquire(dataDir)) {
        std::fprintf(stderr, "zembrak: %s\n", error->c_str());
        return kStatusDataDirInUse;
    }
    eng::log::openFile(dataDir + "/zembrak.log");

    // Saved progress: a damaged file is moved aside by the store itself; if no file can be had at
    // all the game still runs, on progress that lasts for this run only.
    eng::SqlitePrefs::OpenResult prefs = eng::SqlitePrefs::open(dataDir + "/prefs.sqlite");
    if (prefs.store) {
        eng::Prefs::setStore(prefs.store.get());
    } else {
        eng::log::error(eng::cat("saved progress: ", prefs.error, "; this run's progress will not be kept"));
    }

    const bool headless = options.headless || !hasDisplay();
    if (demo) {
        eng::log::info("zembrak: no display; the built-in player plays the headless demo");
    }
    eng::EngineOptions engineOptions;
    engineOptions.fixedRealStep = options.fixedDt.value_or(headless ? 1.0 / 60.0 : 0.0);
    engineOptions.seed = options.seed.value_or(1);
    int status = 0;
    {
        eng::Engine engine(engineOptions);
        EngineSetup setup(engine, {.headless = headless, .screenshot = options.screenshot.has_value()});
        registerScenes(engine.scenes(), designerDataDir());
        // The player hears once, on screen, when this run's progress will not be kept.
        if (!prefs.notice.empty()) {
            ProgressNotice::show(prefs.notice);
        }
        if (prefs.store) {
            prefs.store->setSaveTroubleHandler(
                [](const std::string& notice) { ProgressNotice::show(notice); });
        }

        MonetizationConfig monetization;
        monetization.dataDir = dataDir;
        monetization.remoteConfigPath =
            options.remoteConfig.value_or(designerDataDir() + "/remote_config.json");
        monetization.adsSettingsPath = options.ads.value_or(designerDataDir() + "/ads_sim.json");
        monetization.headless = headless;
        monetization.seed = options.seed;
        if (!headless) {
            monetization.overlay = std::make_unique<eng::UiAdOverlay>();
        }
        installMonetization(std::move(monetization));
        if (options.autoplay) {
            installAutoplay(engine, autoplayOptionsFromEnvironment());
        }
        installRewardTables();

        const std::string start = options.scene.value_or(firstScene());
        if (!engine.scenes().hasScene(start)) {
            std::fprintf(stderr, "zembrak: --scene: unknown scene \"%s\"; the scenes are: %s\n",
                         start.c_str(), joinNames(engine.scenes().sceneNames()).c_str());
            status = 2;
        } else {
            if (options.level && !selectLevel(start, *options.level)) {
                eng::log::error(
                    eng::cat("--level: ", start, " is not a mission scene; the level is ignored"));
            }
            const int coinsBefore = eng::Prefs::getInt("Coins", 0);
            engine.scenes().loadScene(start);

            // --seconds counts real time (simulated real time with a fixed step); a headless run
            // without a limit stops after kDefaultHeadlessSeconds (kAutoplaySeconds with the bot).
            std::optional<double> secondsLimit = options.seconds;
            if (!options.frames && !secondsLimit && headless) {
                secondsLimit = options.autoplay ? kAutoplaySeconds : kDefaultHeadlessSeconds;
            }
            std::int64_t frames = 0;
            setup.runLoop(
                [&] {
                    if (engine.device().quitRequested()) {
                        return true;
                    }
                    if (options.frames) {
                        return frames >= *options.frames;
                    }
                    return secondsLimit && engine.clock().realtimeSinceStartup() >= *secondsLimit - 1e-6;
                },
                frames);

            if (options.screenshot && !setup.saveScreenshot(*options.screenshot)) {
                std::fprintf(stderr, "zembrak: --screenshot: %s was not written (see the log)\n",
                             options.screenshot->c_str());
                status = 1;
            }
            const RunReport report = reportRun();
            const int coinsAfter = eng::Prefs::getInt("Coins", 0);
            std::printf(
                "zembrak: scene=%s level=%s outcome=%s kills=%d coins=%d->%d frames=%lld seconds=%.2f%s%s\n",
                engine.world().activeScene().name().c_str(), report.level.c_str(), report.outcome.c_str(),
                report.kills, coinsBefore, coinsAfter, static_cast<long long>(frames),
                engine.clock().realtimeSinceStartup(), report.details.empty() ? "" : " ",
                report.details.c_str());
            std::fflush(stdout);
        }
    }
    if (prefs.store) {
        prefs.store->setSaveTroubleHandler({}); // the notice needs the engine
    }
    // The run-wide creature and gun materials outlive every scene; they go with the engine.
    releaseCreatureLooks();
    releaseGunLooks();
    eng::Prefs::setStore(nullptr);
    eng::log::closeFile();
    return status;
}

} // namespace game
