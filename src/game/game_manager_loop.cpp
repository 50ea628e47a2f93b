// GameManager: the per-frame loop — HUD labels, sound, timer, loss and win detection, kill polling and
// the level advance after a win.
#include "game/game_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/render/material.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/game_manager_internal.h"
#include "game/platform_kit_internal.h"

#include <string>

namespace game {
namespace {

using slots::setActive;
using slots::setText;

// A value outside the modes counts on the dinosaur lists.
bool usesDinoList(Mode mode) {
    const ModeInfo* info = modeInfo(mode);
    return !info || info->levels == LevelList::Dino_Levels;
}

} // namespace

// Fractions are cut off, not rounded: 125.7 seconds gives 2 minutes and 5.7 left over, shown as
// "2:05". A value just below zero shows "0:00".
std::string missionTimeLabel(float seconds) {
    const int minutes = static_cast<int>(seconds) / 60;
    const int secs = static_cast<int>(seconds - 60.0f * static_cast<float>(minutes));
    return std::to_string(minutes) + (secs / 10 == 0 ? ":0" : ":") + std::to_string(secs);
}

// Uses the same test as kills(), so the counter label sets a kill count against the size of the
// list it belongs to.
const GameManager::ObjectList& GameManager::targets() const {
    return usesDinoList(Selected_Mode) ? Dino : animal;
}

GameManager::ObjectList& GameManager::mutableTargets() {
    return usesDinoList(Selected_Mode) ? Dino : animal;
}

int GameManager::kills() const {
    return usesDinoList(Selected_Mode) ? deadDino : deadAnimal;
}

// x becomes 0 when update records a win. It is tested first, so a win outranks a lose panel that
// is also open.
GameManager::Outcome GameManager::outcome() const {
    if (x == 0) {
        return Outcome::Won;
    }
    return GameLost || (LosePanel && LosePanel->activeSelf()) ? Outcome::Lost : Outcome::Playing;
}

const char* outcomeName(GameManager::Outcome outcome) {
    switch (outcome) {
        case GameManager::Outcome::Won:
            return "won";
        case GameManager::Outcome::Lost:
            return "lost";
        case GameManager::Outcome::Playing:
            break;
    }
    // Placed after the switch so that a value outside the enumerators also gets a text.
    return "playing";
}

bool GameManager::isLivingTarget(const eng::GameObject* target) {
    const auto* ai = target ? target->getComponent<eng::CreatureAI>() : nullptr;
    // A null target leaves ai null, and the short circuit then keeps target from being
    // dereferenced.
    return ai && ai->health > 0 && target->activeInHierarchy();
}

// The result holds plain pointers that own nothing, so it describes the scene only at the moment
// of the call.
std::vector<eng::GameObject*> GameManager::livingTargets() const {
    std::vector<eng::GameObject*> living;
    for (const auto& slot : targets()) {
        if (isLivingTarget(slot.get())) {
            living.push_back(slot.get());
        }
    }
    return living;
}

bool GameManager::lastTargetStanding() const {
    return deadDino == static_cast<int>(Dino.size()) - 1 || deadAnimal == static_cast<int>(animal.size()) - 1;
}

// The parent of the first spawn point, which countKills writes into the slots of counted targets.
// Null when the list is empty, its first entry is empty or the spawn has no parent.
eng::GameObject* GameManager::deadTargetMarker() const {
    if (playerPosition.empty()) {
        return nullptr;
    }
    eng::Transform* spawn = playerPosition.front().get();
    eng::Transform* parent = spawn ? spawn->parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}

float GameManager::playerHitPoints() const {
    // Without a player body there is nothing that can die.
    const eng::GameObject* body = player.get();
    const auto* fp = body ? body->getComponent<eng::FirstPersonPlayer>() : nullptr;
    // The fallback of 100 keeps the health bar full and the loss test false.
    return fp ? fp->hitPoints : 100.0f;
}

// The loss test runs before the win test, so when both fall in one frame the win test already sees
// GameLost set.
void GameManager::update() {
    handlePauseKeys();
    holdTheWinPanelUnderAds();
    const ModeInfo* info = modeInfo(Selected_Mode);
    const bool flies = info && info->flies;
    const float hitPoints = playerHitPoints();

    if (!flies) {
        if (eng::Image* bar = HealthBar.get()) {
            bar->setFillAmount(hitPoints / 100.0f);
        }
    }

    const ObjectList& list = targets();
    // Written before countKills runs below, so a kill reaches the label on the next frame.
    setText(EnemyCounterText, std::to_string(kills()) + "/" + std::to_string(list.size()));

    if (eng::Time::timeScale() > 0.0f) {
        eng::AudioListener::setVolume(progress::read(progress::kMusic) == 0 ? 0.0f : 50.0f);
    }

    if (!coins.empty()) {
        setText(coins.front(), std::to_string(progress::read(progress::kCoins)));
    }

    // The clock passes below zero once and then stops: 0.010 left minus a frame of 0.016 gives
    // -0.006, which the loss test reads as out of time. Exactly 0 does not count as a loss.
    if (c_Time > 0.0f && !fullScreenAdShown()) {
        c_Time -= eng::Time::deltaTime();
    }
    setText(TimeText, missionTimeLabel(c_Time));

    // A mode whose win has no time condition could run out of time after the win (or see the last kill
    // land after the loss): its mission takes one outcome, whichever holds first.
    const bool oneOutcome = info && info->winsWithoutTimeCondition;
    const bool outOfTime = c_Time < 0.0f && (!oneOutcome || x == 1);
    const bool lost = outOfTime || (!flies && hitPoints <= 0.0f);
    // GameLost makes this block run once per loss, until RespawnPlayer clears it.
    if (lost && !GameLost) {
        // Moves the clock from negative to 0, so being out of time does not hold again on later
        // frames.
        c_Time = 0.0f;
        GameLost = true;
        invoke("OpenRevivePanel", 4.0f, &GameManager::OpenRevivePanel);
        if (!flies) {
            setActive(TouchControlsPanel, false);
        }
        setActive(LoseText, true);
        eng::sfx::play2D("lose_stinger", 0.7f);
    }

    // Most modes stop counting kills once the player is dead or the time is gone. A mode without a
    // time condition goes on counting after a loss, but the GameLost test below denies it the win.
    if (info && (oneOutcome || (hitPoints > 0.0f && c_Time > 0.0f))) {
        ObjectList& walked = mutableTargets();
        // A reference, so countKills raises the member itself and the count lasts between frames.
        int& counter = info->levels == LevelList::Dino_Levels ? deadDino : deadAnimal;
        countKills(walked, counter, info->coinsPerKill);
        // Counted slots are overwritten, not erased, so the size stays the starting number: three
        // targets need a counter of 3. The test on x lets the win happen once.
        if (counter == static_cast<int>(walked.size()) && x == 1 && !(oneOutcome && GameLost)) {
            x = 0;
            followUpWin(info->winFollowUp);
            startWin();
        }
    }

    if (WaterMaterial) {
        WaterMaterial->setTextureOffset("_MainTex", {eng::Time::time() * scrollSpeed, 0.0f});
    }
}

// Each delay is counted from the moment of the win, because update calls this in the frame that
// records it.
void GameManager::followUpWin(WinFollowUp followUp) {
    switch (followUp) {
        case WinFollowUp::AchievementPanels:
            invoke("AchievmentsPanelActive", 8.0f, &GameManager::AchievmentsPanelActive);
            invoke("AchievementWallshhow", 56.0f, &GameManager::AchievementWallshhow);
            break;
        case WinFollowUp::Coins2xPanel:
            invoke("Coins2xPanelShow", 8.0f, &GameManager::Coins2xPanelShow);
            break;
        case WinFollowUp::DoubleCoinPanel:
            invoke("OpenDoubleCoinPanel", 5.0f, &GameManager::OpenDoubleCoinPanel);
            break;
    }
}

// Finds kills by polling health. Two targets that die in the same frame at 50 coins each add 2 to
// the counter and 100 to the level coins.
void GameManager::countKills(ObjectList& list, int& counter, int coinsPerKill) {
    eng::GameObject* marker = deadTargetMarker();
    for (auto& slot : list) {
        const eng::GameObject* target = slot.get();
        const auto* ai = target ? target->getComponent<eng::CreatureAI>() : nullptr;
        if (ai && ai->health <= 0) {
            ++counter;
            progress::add(progress::kLevelCoins, coinsPerKill);
            eng::sfx::play2D("coin", 0.6f);
            // Takes the body out of the list; left there, it would be counted and paid again every
            // frame.
            slot = marker;
        }
    }
}

// Progress is saved here, at the last kill, so it does not depend on the player staying for the
// win panel.
void GameManager::startWin() {
    eng::sfx::play2D("win_stinger", 0.7f);
    setActive(WinText, true);
    setActive(TouchControlsPanel, false);
    advanceLevel();
}

void GameManager::advanceLevel() {
    const ModeInfo* info = modeInfo(Selected_Mode);
    if (!info) {
        return;
    }
    eng::PrefsWriteGroup levelUp; // the level, its unlock and the tutorial flag move together
    const int next = progress::add(info->levelKey, 1);
    progress::add(info->unlockKey, 1);
    if (info->tutorialUntilFirstWin) {
        progress::write(progress::kTutorialWatched, 1);
    }
    const ObjectList& levels = info->levels == LevelList::Dino_Levels ? Dino_Levels : Animal_Levels;
    // A positive levelWrap overrides the number of levels in the scene.
    const int wrap = info->levelWrap > 0 ? info->levelWrap : static_cast<int>(levels.size());
    // With ten levels, winning index 9 makes next 10, which equals wrap, and 0 is stored. The
    // unlock value keeps its increase.
    if (next == wrap) {
        progress::write(info->levelKey, 0);
        if (info->tutorialUntilFirstWin) {
            progress::write(progress::kTutorialWatched, 0); // the tutorial comes back with the first level
        }
    }
}

} // namespace game
