// MissionLedger: what the built-in player notes of the mission it plays, for the campaign's line of it:
// the coin balance when the mission began, and the seconds its clock counted down (a revive winds the
// clock up again; that time is counted as it runs down too). Main thread only.
#pragma once

#include "app/campaign.h"
#include "engine/core/object.h"

namespace game {

class GameManager;

namespace autoplay {

class MissionLedger {
public:
    // Every frame in a mission. True on the first frame of a mission it has not seen (a new record).
    bool watch(const GameManager& m);
    // The scene goes: the next manager seen starts a new record, whatever its id.
    void forget() { m_mission = {}; }
    LevelResult result(const GameManager& m, bool won, bool droveJeep) const;
    // The number of levels of the mission's mode (its wrap, else its level list's length).
    static int levelsOf(const GameManager& m);

private:
    eng::ObjectId m_mission;
    int m_coinsAtStart = 0;
    float m_clock = 0.0f;     // the mission clock last frame
    float m_clockUsed = 0.0f; // seconds it counted down
};

} // namespace autoplay
} // namespace game
