/*
 * Turns the argument list into a CommandLine or a single error message. A table maps option names
 * to small functions that write straight into the CommandLine being built; the reader walks the
 * arguments and calls them, and the clashes between options are checked last, so the order of the
 * arguments does not matter there. The first error stops the work. A new option needs an entry in
 * the table and, by hand, a line in the usage text.
 */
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
    // The whole text must be the number: "12x" stops at the x and is refused, as are "+5", " 5"
    // and a value too large for Int. For an unsigned type "-1" is refused too, not wrapped round.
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
    // from_chars reads "inf" and "nan" as valid numbers, so they have to be refused separately;
    // "1e3" and "0.5" pass.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

using Flag = std::function<void()>;
using Valued = std::function<std::string(const std::string&)>; // returns an error or ""

// The functions hold references to the CommandLine they fill, so the table may be used only while
// that object lives.
struct OptionTable {
    std::map<std::string, Flag> flags;
    std::map<std::string, Valued> valued;
};

// A text option; an empty value is refused with need ("a file is needed").
Valued textOption(std::optional<std::string>& field, const char* need) {
    // field is held by reference and need as a bare pointer, so both must outlive the returned
    // function; the callers pass string literals for need.
    return [&field, need](const std::string& v) -> std::string {
        if (v.empty()) {
            return need;
        }
        field = v;
        return "";
    };
}

// A number option: parse reads the value (nothing when it is no number of the kind), ok says whether
// it is in range; a value that fails either is refused as `"<value>" <what>`.
template <class T, class Parse, class InRange>
Valued numberOption(std::optional<T>& field, Parse parse, InRange ok, const char* what) {
    return [&field, parse, ok, what](const std::string& v) -> std::string {
        const auto n = parse(v);
        // ok runs only when parse gave a value. On a refusal the field keeps what it had; on
        // success it is overwritten, so "--level 1 --level 2" ends with 2.
        if (!n || !ok(*n)) {
            return quoted(v) + " " + what;
        }
        field = *n;
        return "";
    };
}

// Stage 1: every option, with what it sets in cl.
OptionTable optionTable(CommandLine& cl) {
    // The functions refer to the caller's CommandLine and to nothing local, which is why the table
    // can be returned.
    OptionTable t;
    t.flags = {
        {"--help", [&] { cl.help = true; }},
        {"-h", [&] { cl.help = true; }},
        {"--headless", [&] { cl.headless = true; }},
        {"--autoplay", [&] { cl.autoplay = true; }},
        {"--notifications", [&] { cl.notifications = true; }},
        {"--version", [&] { cl.version = true; }},
        {"--verbose", [&] { cl.verbose = true; }},
        {"--campaign", [&] { cl.campaign = true; }},
    };
    // Each number option pairs a parser with a range test, and the limits written with <= or >=
    // are themselves accepted. For --fixed-dt the upper limit is a full third, so 0.3333 passes
    // and 0.334 does not.
    t.valued = {
        {"--scene", textOption(cl.scene, "a scene name is needed")},
        {"--level",
         numberOption(
             cl.level, parseInteger<int>, [](int n) { return n >= 0; }, "is not a level number (0 or more)")},
        {"--frames", numberOption(
                         cl.frames, parseInteger<std::int64_t>, [](std::int64_t n) { return n > 0; },
                         "is not a positive whole number")},
        {"--seconds", numberOption(
                          cl.seconds, parseDecimal, [](double s) { return s > 0.0 && s <= 1e7; },
                          "is not a positive number of seconds")},
        // A step much below a tenth of a millisecond would stall the clock rather than advance it.
        {"--fixed-dt", numberOption(
                           cl.fixedDt, parseDecimal, [](double s) { return s >= 1e-4 && s <= 1.0 / 3.0; },
                           "is not a frame step in seconds (at least 0.0001, at most 0.333)")},
        {"--seed", numberOption(
                       cl.seed, parseInteger<std::uint64_t>, [](std::uint64_t) { return true; },
                       "is not a whole number of 0 or more")},
        {"--soak", numberOption(
                       cl.soak, parseInteger<int>, [](int n) { return n > 0 && n <= 1000000; },
                       "is not a number of missions (1 to 1000000)")},
        {"--data-dir", textOption(cl.dataDir, "a directory is needed")},
        {"--remote-config", textOption(cl.remoteConfig, "a file is needed")},
        {"--ads", textOption(cl.ads, "a file is needed")},
        {"--screenshot", textOption(cl.screenshot, "a file is needed")},
        {"--tap",
         [&](const std::string& v) -> std::string {
             std::size_t start = 0;
             // With "A,B" the first pass takes "A" and moves start to 2, the second takes "B" and
             // moves it to 4, past the size of 3. The <= matters for "A,": start equals the size,
             // one more pass runs, finds an empty name and refuses the list. An empty value is
             // refused the same way.
             while (start <= v.size()) {
                 const std::size_t comma = std::min(v.find(',', start), v.size());
                 if (comma == start) {
                     return quoted(v) + " is not a list of control names (NAME,NAME,...)";
                 }
                 // Names are appended, so a repeated --tap extends the list where other options
                 // replace their value. A list refused halfway leaves its first names in cl, which
                 // parseCommandLine then drops.
                 cl.taps.push_back(v.substr(start, comma - start));
                 start = comma + 1;
             }
             return "";
         }},
        {"--view",
         [&](const std::string& v) -> std::string {
             // Six numbers: the eye's x, z and height above the ground, then the target's.
             float n[6];
             std::size_t start = 0;
             for (int i = 0; i < 6; ++i) {
                 const std::size_t comma = std::min(v.find(',', start), v.size());
                 const auto number = parseDecimal(v.substr(start, comma - start));
                 const bool last = i == 5;
                 // The text must end exactly at the sixth number. Five numbers reach the end at i
                 // = 4 and are refused; a seventh leaves a comma after i = 5 and is refused as
                 // well. This also keeps start within the text, as substr throws when it begins
                 // beyond the end.
                 if (!number || std::abs(*number) > 1e5 || (comma == v.size()) != last) {
                     return quoted(v) +
                            " is not a view (EYE_X,EYE_Z,EYE_HEIGHT,AT_X,AT_Z,AT_HEIGHT in metres)";
                 }
                 n[i] = static_cast<float>(*number);
                 start = comma + 1;
             }
             cl.view = ViewSpec{{n[0], n[1], n[2]}, {n[3], n[4], n[5]}};
             return "";
         }},
        {"--record-audio", textOption(cl.recordAudio, "a file is needed")},
        {"--frame-stats", textOption(cl.frameStats, "a file is needed")},
    };
    return t;
}

// Stage 2: the arguments in order, each a flag or an option with its value (`--x=v` or `--x v`);
// returns the first error, or "".
std::string readOptions(const std::vector<std::string>& args, const OptionTable& table) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // The split is at the first '=', so "--scene=a=b" gives the value "a=b". An argument
        // without the leading "--" is left whole, which makes "-h=1" an unknown option.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        if (auto f = table.flags.find(arg); f != table.flags.end()) {
            if (inlineValue) {
                return arg + ": takes no value";
            }
            f->second();
            continue;
        }
        auto v = table.valued.find(arg);
        if (v == table.valued.end()) {
            return "unknown option " + quoted(arg);
        }
        std::string value;
        // An empty inline value, as in "--scene=", counts as given and goes to the option's own
        // check; it does not fall through to the next argument.
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like: "--level -1" thus reaches the
            // range check, and "--scene --headless" asks for a scene named "--headless". Advancing
            // i keeps the value from being read as an option.
            value = args[++i];
        } else {
            return arg + ": a value is missing";
        }
        if (std::string err = v->second(value); !err.empty()) {
            return arg + ": " + err;
        }
    }
    return "";
}

// Stage 3: the options that cannot go together; returns the first clash, or "".
std::string checkCombinations(const CommandLine& cl) {
    if (cl.frames && cl.seconds) {
        return "--frames and --seconds: give one of them, not both";
    }
    // The campaign and the soak start where they must themselves; a scene or level would contradict them.
    if (cl.campaign && !cl.autoplay) {
        return "--campaign: the built-in player plays it; give --autoplay too";
    }
    for (const auto& [given, name] :
         {std::pair{cl.campaign, "--campaign"}, {cl.soak.has_value(), "--soak"}}) {
        // This asks whether the options were given, not what they hold, so "--level 0" clashes
        // too.
        if (given && (cl.scene || cl.level)) {
            return std::string(name) +
                   ": starts from its own first scene; --scene and --level cannot go with it";
        }
    }
    if (cl.soak && (cl.frames || cl.seconds)) {
        return "--soak: each mission has its own length; --frames and --seconds cannot go with it";
    }
    if (cl.campaign && cl.soak) {
        return "--campaign and --soak: give one of them, not both";
    }
    return "";
}

} // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // cl is declared before the table that refers to it and outlives it. On an error the
    // half-filled cl is not handed out, so a bad option wins even when --help is given with it.
    if (std::string err = readOptions(args, optionTable(cl)); !err.empty()) {
        return {std::nullopt, err};
    }
    if (std::string err = checkCombinations(cl); !err.empty()) {
        return {std::nullopt, err};
    }
    return {cl, ""};
}

std::string usageText() {
    // The raw string is printed as typed, line breaks and spacing included, and it would end early
    // at a closing bracket followed directly by a double quote.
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
  --view X,Z,H,X,Z,H    hold the camera at the first map point, H metres above the ground there, looking
                        at the second (a fixed view of a map for --screenshot)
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
