// Campaign: the plan and the record of the built-in player's tour of the whole game (--campaign). The
// modes are played in the order dinosaur, animal, safari, drone, each from its first level to its last;
// the bot enters each one through the menu (opening a locked mode by its videos) and leaves a mode's last
// level through the win panel's main-menu control. A lost level is played again once (Restart); a second
// loss, or a stall, ends the campaign.
//
// The campaign decides nothing about the scene: the bot tells it when a level ended and asks it what to
// do next. It prints one line per level as the level ends, and the table of all levels on request. Not
// thread-safe (the bot runs on the main thread).
#pragma once

#include "game/modes.h"

#include <optional>
#include <string>
#include <vector>

namespace game::autoplay {

struct LevelResult {
    Mode mode = Mode::Dino_Mode;
    int level = 0; // zero-based
    bool won = false;
    int kills = 0;
    int targets = 0;
    float seconds = 0.0f; // hunt time used: scaled seconds while the hunt ran (a revive's time included)
    int coins = 0;        // change of the coin balance from the mission's start to its end
    bool droveJeep = false;
};

// What the bot does once a level has ended.
enum class AfterLevel {
    NextLevel, // the win panel's Next: the mode's following level
    NextMode,  // the win panel's main menu: the mode is done, the next one is entered from the menu
    Retry,     // the lose panel's Restart: the same level again
    End        // the campaign is over (all done, or a second loss); the run ends
};

class Campaign {
public:
    static constexpr int kAttemptsPerLevel = 2;

    // levelsPerMode: how many levels of each mode to play from the first (0: all of them, as many as
    // the mode's level list holds).
    explicit Campaign(int levelsPerMode = 0);

    // The mode to enter now, or none once the campaign is over.
    std::optional<Mode> mode() const;
    // The zero-based level the menu starts in the current mode: the first one not yet won.
    int nextLevel() const { return m_nextLevel; }

    // A level ended. levelsInMode is the length of the mode's level list (the mission knows it). Prints
    // the level's line to stdout and the log, and says what follows.
    AfterLevel levelEnded(const LevelResult& result, int levelsInMode);
    // Nothing moved on for too long (why names where); the campaign is over, with this noted.
    void stalled(const std::string& why);

    bool over() const { return m_over; }
    // Every mode played to its last level and every level won (a retried level counts as won when its
    // second attempt was).
    bool allWon() const;
    const std::vector<LevelResult>& results() const { return m_results; }
    // The table: one row per attempt (mode, level, result, kills, time used, coins, jeep), the totals,
    // and the stall if there was one.
    std::string table() const;

private:
    int m_levelsPerMode;
    int m_modeIndex = 0;
    int m_nextLevel = 0;
    int m_attempt = 1;
    bool m_over = false;
    bool m_complete = false; // the last mode's last level was won
    std::string m_stall;
    std::vector<LevelResult> m_results;
};

// The line printed when a level ends, e.g.
// "campaign: Dino_Mode level 3: won, kills 2/2, 41.3 s, coins +350".
std::string describeLevel(const LevelResult& result);

} // namespace game::autoplay
