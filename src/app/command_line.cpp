#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace game {
namespace {

template <class Int>
std::optional<Int> parseInteger(const std::string& text) {
    Int value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseDecimal(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

} // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    using Flag = std::function<void()>;
    using Valued = std::function<std::string(const std::string&)>; // returns an error or ""

    const std::map<std::string, Flag> flags = {
        {"--help", [&] { cl.help = true; }},
        {"-h", [&] { cl.help = true; }},
        {"--headless", [&] { cl.headless = true; }},
        {"--autoplay", [&] { cl.autoplay = true; }},
        {"--notifications", [&] { cl.notifications = true; }},
        {"--version", [&] { cl.version = true; }},
        {"--verbose", [&] { cl.verbose = true; }},
        {"--campaign", [&] { cl.campaign = true; }},
    };
    const std::map<std::string, Valued> valued = {
        {"--scene",
         [&](const std::string& v) -> std::string {
             if (v.empty()) {
                 return "a scene name is needed";
             }
             cl.scene = v;
             return "";
         }},
        {"--level",
         [&](const std::string& v) -> std::string {
             auto n = parseInteger<int>(v);
             if (!n || *n < 0) {
                 return quoted(v) + " is not a level number (0 or more)";
             }
             cl.level = *n;
             return "";
         }},
        {"--frames",
         [&](const std::string& v) -> std::string {
             auto n = parseInteger<std::int64_t>(v);
             if (!n || *n <= 0) {
                 return quoted(v) + " is not a positive whole number";
             }
             cl.frames = *n;
             return "";
         }},
        {"--seconds",
         [&](const std::string& v) -> std::string {
             auto s = parseDecimal(v);
             if (!s || *s <= 0.0 || *s > 1e7) {
                 return quoted(v) + " is not a positive number of seconds";
             }
             cl.seconds = *s;
             return "";
         }},
        {"--fixed-dt",
         [&](const std::string& v) -> std::string {
             auto s = parseDecimal(v);
             // A step much below a tenth of a millisecond would stall the clock rather than advance it.
             if (!s || *s < 1e-4 || *s > 1.0 / 3.0) {
                 return quoted(v) + " is not a frame step in seconds (at least 0.0001, at most 0.333)";
             }
             cl.fixedDt = *s;
             return "";
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             auto n = parseInteger<std::uint64_t>(v);
             if (!n) {
                 return quoted(v) + " is not a whole number of 0 or more";
             }
             cl.seed = *n;
             return "";
         }},
        {"--soak",
         [&](const std::string& v) -> std::string {
             auto n = parseInteger<int>(v);
             if (!n || *n <= 0 || *n > 1000000) {
                 return quoted(v) + " is not a number of missions (1 to 1000000)";
             }
             cl.soak = *n;
             return "";
         }},
        {"--data-dir",
         [&](const std::string& v) -> std::string {
             if (v.empty()) {
                 return "a directory is needed";
             }
             cl.dataDir = v;
             return "";
         }},
        {"--remote-config",
         [&](const std::string& v) -> std::string {
             if (v.empty()) {
                 return "a file is needed";
             }
             cl.remoteConfig = v;
             return "";
         }},
        {"--ads",
         [&](const std::string& v) -> std::string {
             if (v.empty()) {
                 return "a file is needed";
             }
             cl.ads = v;
             return "";
         }},
        {"--screenshot",
         [&](const std::string& v) -> std::string {
             if (v.empty()) {
                 return "a file is needed";
             }
             cl.screenshot = v;
             return "";
         }},
        {"--tap",
         [&](const std::string& v) -> std::string {
             std::size_t start = 0;
             while (start <= v.size()) {
                 const std::size_t comma = std::min(v.find(',', start), v.size());
                 if (comma == start) {
                     return quoted(v) + " is not a list of control names (NAME,NAME,...)";
                 }
                 cl.taps.push_back(v.substr(start, comma - start));
                 start = comma + 1;
             }
             return "";
         }},
        {"--record-audio",
         [&](const std::string& v) -> std::string {
             if (v.empty()) {
                 return "a file is needed";
             }
             cl.recordAudio = v;
             return "";
         }},
        {"--frame-stats",
         [&](const std::string& v) -> std::string {
             if (v.empty()) {
                 return "a file is needed";
             }
             cl.frameStats = v;
             return "";
         }},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        if (auto f = flags.find(arg); f != flags.end()) {
            if (inlineValue) {
                return {std::nullopt, arg + ": takes no value"};
            }
            f->second();
            continue;
        }
        auto v = valued.find(arg);
        if (v == valued.end()) {
            return {std::nullopt, "unknown option " + quoted(arg)};
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return {std::nullopt, arg + ": a value is missing"};
        }
        if (std::string err = v->second(value); !err.empty()) {
            return {std::nullopt, arg + ": " + err};
        }
    }
    if (cl.frames && cl.seconds) {
        return {std::nullopt, "--frames and --seconds: give one of them, not both"};
    }
    // The campaign and the soak start where they must themselves; a scene or level would contradict them.
    if (cl.campaign && !cl.autoplay) {
        return {std::nullopt, "--campaign: the built-in player plays it; give --autoplay too"};
    }
    for (const auto& [given, name] :
         {std::pair{cl.campaign, "--campaign"}, {cl.soak.has_value(), "--soak"}}) {
        if (given && (cl.scene || cl.level)) {
            return {std::nullopt,
                    std::string(name) +
                        ": starts from its own first scene; --scene and --level cannot go with it"};
        }
    }
    if (cl.soak && (cl.frames || cl.seconds)) {
        return {std::nullopt,
                "--soak: each mission has its own length; --frames and --seconds cannot go with it"};
    }
    if (cl.campaign && cl.soak) {
        return {std::nullopt, "--campaign and --soak: give one of them, not both"};
    }
    return {cl, ""};
}

std::string usageText() {
    return R"(usage: zembrak [options]

Zembrak Hunter, a sniper hunting game. Without options it opens a window; on a machine without a
display it runs headless.

  --headless            no window and no sound device; ends with a one-line summary
  --autoplay            the built-in player plays (menus and missions) through the normal controls
  --scene NAME          start in this scene instead of the first one
  --level N             the level to play (0-based) in a mission scene
  --frames N            stop after N frames
  --seconds S           stop after S seconds of real (or, with a fixed step, simulated) time
  --fixed-dt S          feed a fixed frame step of S seconds (default 1/60 when headless)
  --data-dir DIR        saved progress, log, analytics and caches (default: $XDG_DATA_HOME/zembrak-hunter)
  --remote-config FILE  remote configuration to fetch (default: data/remote_config.json)
  --ads FILE            ad network simulation settings (default: data/ads_sim.json)
  --screenshot FILE     write a PNG of the last frame (offscreen when headless)
  --record-audio FILE   record the mixed sound of the run to a WAV file instead of playing it
  --tap NAME[,NAME...]  tap these controls in turn once each is shown (e.g. reach a panel for
                        --screenshot: --scene MainMenu --tap SettingsButton,ControlsButton)
  --frame-stats FILE    write every frame's wall time, scene and draw calls to a CSV file and print
                        each scene's median, 90th percentile and longest frame
  --seed N              seed of the random source (default 1)
  --campaign            with --autoplay: every level of every mode from the first screen, opening
                        the locked modes by their videos; a line per level and a table at the end
  --soak N              play N missions in turn in one process and report memory and open files
  --notifications       print the scheduled reminder notifications and exit
  --verbose             also show the log's information lines on the terminal
  --version             print the version and exit
  --help                this text
)";
}

} // namespace game
