/*
 * Keeps the record of one mission at a time, keyed by the manager's id: watch has to see the
 * frames as they pass, since result adds nothing to the clock total gathered there and only takes
 * the coin difference.
 */
#include "app/mission_ledger.h"

#include "engine/log/log.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"

#include <algorithm>

namespace game::autoplay {

bool MissionLedger::watch(const GameManager& m) {
    if (m_mission != m.id()) {
        m_mission = m.id();
        eng::log::info(
            eng::cat("autoplay: playing ", modeName(m.Selected_Mode), " level ", m.startLevelIndex() + 1));
        m_coinsAtStart = progress::read(progress::kCoins);
        m_clockUsed = 0.0f;
        m_clock = m.c_Time;
        return true;
    }
    // Only falls count: 60 to 58 adds 2, while a revive from 5 to 30 gives -25, clamped to 0, and
    // counting goes on from 30.
    m_clockUsed += std::max(0.0f, m_clock - m.c_Time);
    m_clock = m.c_Time;
    return false;
}

LevelResult MissionLedger::result(const GameManager& m, bool won, bool droveJeep) const {
    return {m.Selected_Mode,
            m.startLevelIndex(),
            won,
            m.kills(),
            static_cast<int>(m.targets().size()),
            m_clockUsed,
            progress::read(progress::kCoins) - m_coinsAtStart,
            droveJeep};
}

int MissionLedger::levelsOf(const GameManager& m) {
    const ModeInfo* info = modeInfo(m.Selected_Mode);
    if (!info) {
        return 0;
    }
    const auto& list = info->levels == LevelList::Dino_Levels ? m.Dino_Levels : m.Animal_Levels;
    return info->levelWrap > 0 ? info->levelWrap : static_cast<int>(list.size());
}

} // namespace game::autoplay
