#include "app/game_app.h"

#include "app/autoplay.h"
#include "app/campaign.h"
#include "app/control_taps.h"
#include "app/data_dir.h"
#include "app/engine_setup.h"
#include "app/fixed_view.h"
#include "app/frame_stats.h"
#include "app/run_start.h"
#include "app/scenes.h"
#include "app/soak.h"
#include "app/ui_dump.h"
#include "app/window_settings.h"
#include "content/creature_looks.h"
#include "content/menu/boot_scenes.h"
#include "content/menu/main_menu_scene.h"
#include "content/menu/menu_stage.h"
#include "content/menu_stage_paint.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "game/load_main_menu.h"
#include "menu/desktop_settings.h"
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
constexpr double kAutoplaySeconds = 240.0;   // the bot ends its run itself; this bounds a stuck one
constexpr double kCampaignSeconds = 36000.0; // the campaign ends itself, a stall included; a backstop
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

// A plain start without a display becomes the headless demo, in which the built-in player goes from the
// first screen through the menu into the next dinosaur level.
bool playsHeadlessDemo(const CommandLine& given) {
    return !given.headless && !hasDisplay() && !given.scene && !given.autoplay;
}

// The options as the run uses them.
CommandLine effectiveOptions(const CommandLine& given) {
    CommandLine options = given;
    if (playsHeadlessDemo(given)) {
        options.autoplay = true;
    }
    return options;
}

// Returns the campaign the bot plays, if --campaign asked for one.
std::shared_ptr<autoplay::Campaign> installServices(eng::Engine& engine, const CommandLine& options,
                                                    const std::string& dataDir, const std::string& cacheDir,
                                                    const std::string& gameData, bool headless) {
    MonetizationConfig monetization;
    monetization.dataDir = dataDir;
    monetization.cacheDir = cacheDir;
    monetization.remoteConfigPath = options.remoteConfig.value_or(gameData + "/remote_config.json");
    monetization.adsSettingsPath = options.ads.value_or(gameData + "/ads_sim.json");
    monetization.headless = headless;
    monetization.seed = options.seed;
    if (!headless) {
        monetization.overlay = std::make_unique<eng::UiAdOverlay>();
    }
    installMonetization(std::move(monetization));
    std::shared_ptr<autoplay::Campaign> campaign;
    if (options.autoplay) {
        AutoplayOptions autoplay = autoplayOptionsFromEnvironment(options.campaign);
        autoplay.endless = options.soak.has_value();
        campaign = autoplay.campaign;
        installAutoplay(engine, std::move(autoplay));
    }
    installUiDumpFromEnvironment(engine);
    if (!options.taps.empty()) {
        engine.addSystem(std::make_unique<ControlTaps>(options.taps));
    }
    if (options.view) {
        engine.addSystem(std::make_unique<FixedView>(*options.view));
    }
    installRewardTables();
    return campaign;
}

// Loads the first scene and runs frames until the run's limit, the player quitting or the bot ending;
// then the screenshot, the sound recording and the summary line. Returns the exit status.
int playScenes(eng::Engine& engine, EngineSetup& setup, const CommandLine& options, bool headless,
               const autoplay::Campaign* campaign) {
    const std::string start = options.scene.value_or(firstScene());
    if (!engine.scenes().hasScene(start)) {
        std::fprintf(stderr, "zembrak: --scene: unknown scene \"%s\"; the scenes are: %s\n", start.c_str(),
                     joinNames(engine.scenes().sceneNames()).c_str());
        return 2;
    }
    if (options.level) {
        const int levels = levelCount(start);
        if (levels > 0 && *options.level >= levels) {
            std::fprintf(stderr, "zembrak: --level: %d is not a level of %s, whose levels are 0 to %d\n",
                         *options.level, start.c_str(), levels - 1);
            return 2;
        }
        if (!selectLevel(start, *options.level)) {
            eng::log::error(eng::cat("--level: ", start, " is not a mission scene; the level is ignored"));
        }
    }
    const int coinsBefore = eng::Prefs::getInt("Coins", 0);
    engine.scenes().loadScene(start);

    // --seconds counts real time (simulated real time with a fixed step); a headless run without a
    // limit stops after kDefaultHeadlessSeconds (kAutoplaySeconds with the bot).
    std::optional<double> secondsLimit = options.seconds;
    if (!options.frames && !secondsLimit && headless) {
        secondsLimit = campaign           ? kCampaignSeconds
                       : options.autoplay ? kAutoplaySeconds
                                          : kDefaultHeadlessSeconds;
    }
    std::int64_t frames = 0;
    std::optional<FrameStats> frameStats;
    if (options.frameStats) {
        frameStats.emplace();
    }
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
        frames, frameStats ? &*frameStats : nullptr);

    int status = 0;
    if (frameStats) {
        std::string error;
        if (!frameStats->writeCsv(*options.frameStats, error)) {
            std::fprintf(stderr, "zembrak: --frame-stats: %s\n", error.c_str());
            status = 1;
        }
        const std::string summary = frameStats->describe(LoadMainMenu::kMenuScene);
        std::fputs(summary.c_str(), stdout);
        eng::log::fileNote(summary);
    }
    if (options.screenshot && !setup.saveScreenshot(*options.screenshot)) {
        std::fprintf(stderr, "zembrak: --screenshot: %s was not written (see the log)\n",
                     options.screenshot->c_str());
        status = 1;
    }
    if (options.recordAudio && !setup.saveRecording(*options.recordAudio)) {
        std::fprintf(stderr, "zembrak: --record-audio: %s was not written (see the log)\n",
                     options.recordAudio->c_str());
        status = 1;
    }
    // A campaign's table, and its verdict in the status: every level of every mode won, or not.
    if (campaign) {
        std::fputs(campaign->table().c_str(), stdout);
        if (!campaign->allWon()) {
            status = 1;
        }
    }
    const RunReport report = reportRun();
    const int coinsAfter = eng::Prefs::getInt("Coins", 0);
    std::printf("zembrak: scene=%s level=%s outcome=%s kills=%d coins=%d->%d frames=%lld seconds=%.2f%s%s\n",
                engine.world().activeScene().name().c_str(), report.level.c_str(), report.outcome.c_str(),
                report.kills, coinsBefore, coinsAfter, static_cast<long long>(frames),
                engine.clock().realtimeSinceStartup(), report.details.empty() ? "" : " ",
                report.details.c_str());
    std::fflush(stdout);
    return status;
}

// Said on the terminal too: a person who typed the play command must know why no window opens.
void sayHeadlessDemo(const CommandLine& options) {
    constexpr const char* kDemo = "zembrak: no display; the built-in player plays the headless demo";
    eng::log::info(kDemo);
    if (!options.verbose) {
        std::fprintf(stderr, "%s\n", kDemo);
    }
}

eng::EngineOptions engineOptions(const CommandLine& options, bool headless) {
    eng::EngineOptions engine;
    engine.fixedRealStep = options.fixedDt.value_or(headless ? 1.0 / 60.0 : 0.0);
    engine.seed = options.seed.value_or(1);
    return engine;
}

void reportWindowFailure() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr,
                 "zembrak: cannot open a window with OpenGL on display %s (the log says why); "
                 "--headless plays without one\n",
                 x11 && *x11 ? x11
                 : wayland   ? wayland
                             : "(none)");
}

// The engine's whole life: the window (or none), the player's settings, the scenes and services, the
// frames until the run ends. Returns the exit status.
int runEngine(const CommandLine& options, const RunPlaces& places, bool headless,
              eng::SqlitePrefs::OpenResult& prefs) {
    // The player's desktop settings shape a windowed run only: headless runs (the demo, tests,
    // screenshots) play the same on every machine.
    const DesktopSettings desktop = headless ? DesktopSettings{} : loadPlayerSettings();
    // A run that never draws (headless without a screenshot) paints no pictures: only their sizes count.
    paint::setPixelsWanted(!headless || options.screenshot.has_value());
    // The menu's pictures take a few hundred milliseconds of painting: a run on its way to the menu
    // has them painted on other cores while its window opens and the first screens show.
    const std::string first = options.scene.value_or(firstScene());
    if (!options.soak && leadsToMainMenu(first)) {
        if (first != LoadMainMenu::kMenuScene) {
            paintBootPicturesAhead();
        }
        prepareMainMenuAhead(places.gameData);
    }
    eng::Engine engine(engineOptions(options, headless));
    EngineSetup setup(engine, {.headless = headless,
                               .screenshot = options.screenshot.has_value(),
                               .recordAudio = options.recordAudio.has_value(),
                               .windowWidth = desktop.windowWidth,
                               .windowHeight = desktop.windowHeight,
                               .fullscreen = desktop.fullscreen,
                               .vsync = desktop.vsync});
    installPlayerSettings(desktop, headless);
    if (setup.windowFailed()) {
        reportWindowFailure();
        return 1;
    }
    if (!headless) {
        applyQuality(setup);
        setup.warmUpRenderer();
    }
    registerScenes(engine.scenes(), places.gameData);
    tellAboutSavedProgress(prefs);
    const auto campaign =
        installServices(engine, options, places.dataDir, places.cacheDir, places.gameData, headless);
    const int status = options.soak ? runSoak(engine, setup, *options.soak)
                                    : playScenes(engine, setup, options, headless, campaign.get());
    keepWindowState(setup);
    return status;
}

// What outlives the engine goes after it: the save-trouble notice, the run-wide looks, the store, the log.
void endRun(eng::SqlitePrefs::OpenResult& prefs) {
    if (prefs.store) {
        prefs.store->setSaveTroubleHandler({}); // the notice needs the engine
    }
    // The run-wide creature and gun materials outlive every scene; they go with the engine.
    waitForMainMenuAhead();
    releaseCreatureLooks();
    releaseGunLooks();
    eng::Prefs::setStore(nullptr);
    eng::log::closeFile();
    eng::log::setEcho(true, true);
}

} // namespace

int runGame(const CommandLine& given) {
    const CommandLine options = effectiveOptions(given);
    // The terminal shows what needs attention; the log file keeps everything.
    eng::log::setEcho(options.verbose, true);
    const RunPlaces places = runPlaces(options);
    if (options.notifications) {
        return printNotificationSchedule(options, places.dataDir);
    }
    if (const std::optional<StartFailure> failure = checkRunFiles(options, places)) {
        std::fprintf(stderr, "zembrak: %s\n", failure->message.c_str());
        return failure->status;
    }
    // Two copies on one data directory would overwrite each other's progress without a word.
    DataDirLock dataDirLock;
    if (auto error = dataDirLock.acquire(places.dataDir)) {
        std::fprintf(stderr, "zembrak: %s\n", error->c_str());
        return kStatusDataDirInUse;
    }
    openRunFiles(places);
    eng::SqlitePrefs::OpenResult prefs = openSavedProgress(places.dataDir);
    const bool headless = options.headless || !hasDisplay();
    if (playsHeadlessDemo(given)) {
        sayHeadlessDemo(options);
    }
    const int status = runEngine(options, places, headless, prefs);
    endRun(prefs);
    return status;
}

} // namespace game
