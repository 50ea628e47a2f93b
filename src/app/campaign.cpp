/*
 * Keeps the place in the tour (mode, level, attempt) and the list of results, and formats both as
 * text. levelEnded drives it: it records and prints the result, then moves the place on and
 * returns the next step, while mode and nextLevel read that place. Once levelEnded or stalled sets
 * m_over nothing clears it; later results are still recorded but move nothing.
 */
#include "app/campaign.h"

#include "engine/log/log.h"

#include <cstdio>

namespace game::autoplay {
namespace {

std::string format(const char* pattern, auto... values) {
    char line[160];
    // Output longer than 159 characters is cut, and the line is still terminated.
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

std::string signedCoins(int coins) {
    return format("%+d", coins);
}

} // namespace

std::string describeLevel(const LevelResult& r) {
    return format("campaign: %s level %d: %s, kills %d/%d, %.1f s, coins %s%s",
                  std::string(modeName(r.mode)).c_str(), r.level + 1, r.won ? "won" : "lost", r.kills,
                  r.targets, static_cast<double>(r.seconds), signedCoins(r.coins).c_str(),
                  r.droveJeep ? ", drove the jeep" : "");
}

Campaign::Campaign(int levelsPerMode) : m_levelsPerMode(levelsPerMode) {}

std::optional<Mode> Campaign::mode() const {
    if (m_over) {
        return std::nullopt;
    }
    // The index is in range here: levelEnded sets m_over in the same call that moves it past the
    // last mode.
    return kModesInMenuOrder[static_cast<std::size_t>(m_modeIndex)];
}

AfterLevel Campaign::levelEnded(const LevelResult& result, int levelsInMode) {
    m_results.push_back(result);
    const std::string line = describeLevel(result);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    eng::log::info(line);
    // Must precede the mode check below, since mode() is empty once the campaign is over and could
    // not be dereferenced.
    if (m_over) {
        return AfterLevel::End;
    }
    if (result.mode != *mode()) {
        return AfterLevel::NextMode; // not the campaign's mode: back to the menu, nothing counted
    }
    if (!result.won) {
        // With two attempts, a first loss finds 1 < 2 and retries; the second finds 2 < 2 false
        // and ends the campaign.
        if (m_attempt < kAttemptsPerLevel) {
            ++m_attempt;
            return AfterLevel::Retry;
        }
        m_over = true;
        return AfterLevel::End;
    }
    m_attempt = 1;
    // The limit counts only when it is shorter than the mode: of 10 levels, a limit of 3 gives 3,
    // while 0 or 12 gives 10. With 3, winning index 1 leads to index 2, and winning index 2
    // finishes the mode.
    const int last = m_levelsPerMode > 0 && m_levelsPerMode < levelsInMode ? m_levelsPerMode : levelsInMode;
    if (result.level + 1 < last) {
        m_nextLevel = result.level + 1;
        return AfterLevel::NextLevel;
    }
    m_nextLevel = 0;
    if (++m_modeIndex >= static_cast<int>(kModesInMenuOrder.size())) {
        m_over = true;
        m_complete = true;
        return AfterLevel::End;
    }
    return AfterLevel::NextMode;
}

void Campaign::stalled(const std::string& why) {
    m_stall = why;
    m_over = true;
    eng::log::error(eng::cat("campaign: stalled: ", why));
}

bool Campaign::allWon() const {
    // m_complete alone rules out an unrecovered loss, because a second loss ends the campaign
    // before it can be set.
    return m_complete && m_stall.empty();
}

std::string Campaign::table() const {
    std::string out = "campaign table:\n";
    out += format("  %-12s %5s  %-4s  %5s  %8s  %7s  %s\n", "mode", "level", "won", "kills", "time (s)",
                  "coins", "jeep");
    int won = 0;
    int kills = 0;
    int coins = 0;
    double seconds = 0.0;
    // Totals run over attempts: a level lost and then won adds two rows, one win, and the kills,
    // coins and time of both.
    for (const LevelResult& r : m_results) {
        const std::string killText = format("%d/%d", r.kills, r.targets);
        out += format("  %-12s %5d  %-4s  %5s  %8.1f  %7s  %s\n", std::string(modeName(r.mode)).c_str(),
                      r.level + 1, r.won ? "won" : "lost", killText.c_str(), static_cast<double>(r.seconds),
                      signedCoins(r.coins).c_str(), r.droveJeep ? "drove" : "");
        won += r.won ? 1 : 0;
        kills += r.kills;
        coins += r.coins;
        seconds += static_cast<double>(r.seconds);
    }
    out += format("  %d levels won in %d attempts, %d kills, %.0f s of hunting, coins %s; %s\n", won,
                  static_cast<int>(m_results.size()), kills, seconds, signedCoins(coins).c_str(),
                  allWon()     ? "every level of every mode won"
                  : m_complete ? "complete"
                               : "the campaign did not finish");
    if (!m_stall.empty()) {
        out += "  stalled: " + m_stall + "\n";
    }
    return out;
}

} // namespace game::autoplay
