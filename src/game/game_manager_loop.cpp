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

bool usesDinoList(Mode mode) {
    return mode != Mode::Animal_Mode && mode != Mode::Safari_Mode;
}

} // namespace

std::string missionTimeLabel(float seconds) {
    const int minutes = static_cast<int>(seconds) / 60;
    const int secs = static_cast<int>(seconds - 60.0f * static_cast<float>(minutes));
    return std::to_string(minutes) + (secs / 10 == 0 ? ":0" : ":") + std::to_string(secs);
}

const GameManager::ObjectList& GameManager::targets() const {
    return usesDinoList(Selected_Mode) ? Dino : animal;
}

GameManager::ObjectList& GameManager::mutableTargets() {
    return usesDinoList(Selected_Mode) ? Dino : animal;
}

int GameManager::kills() const {
    return usesDinoList(Selected_Mode) ? deadDino : deadAnimal;
}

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
    return fp ? fp->hitPoints : 100.0f;
}

void GameManager::update() {
    const bool drone = Selected_Mode == Mode::Drone_Mode;
    const float hitPoints = playerHitPoints();

    if (!drone) {
        if (eng::Image* bar = HealthBar.get()) {
            bar->setFillAmount(hitPoints / 100.0f);
        }
    }

    const ObjectList& list = targets();
    setText(EnemyCounterText, std::to_string(kills()) + "/" + std::to_string(list.size()));

    if (eng::Time::timeScale() > 0.0f) {
        eng::AudioListener::setVolume(progress::read(progress::kMusic) == 0 ? 0.0f : 50.0f);
    }

    if (!coins.empty()) {
        setText(coins.front(), std::to_string(progress::read(progress::kCoins)));
    }

    if (c_Time > 0.0f) {
        c_Time -= eng::Time::deltaTime();
    }
    setText(TimeText, missionTimeLabel(c_Time));

    // The drone's win has no time condition, so its time could run out after the win (or the last kill
    // land after the loss): a drone mission takes one outcome, whichever holds first.
    const bool lost = drone ? c_Time < 0.0f && x == 1 : (hitPoints <= 0.0f || c_Time < 0.0f);
    if (lost && !GameLost) {
        c_Time = 0.0f;
        GameLost = true;
        invoke("OpenRevivePanel", 4.0f, &GameManager::OpenRevivePanel);
        if (!drone) {
            setActive(TouchControlsPanel, false);
        }
        setActive(LoseText, true);
        eng::sfx::play2D("lose_stinger", 0.8f);
    }

    const ModeInfo* info = modeInfo(Selected_Mode);
    if (info && !drone && hitPoints > 0.0f && c_Time > 0.0f) {
        ObjectList& walked = mutableTargets();
        int& counter = info->levels == LevelList::Dino_Levels ? deadDino : deadAnimal;
        countKills(walked, counter, info->coinsPerKill);
        if (counter == static_cast<int>(walked.size()) && x == 1) {
            x = 0;
            if (Selected_Mode == Mode::Dino_Mode) {
                invoke("AchievmentsPanelActive", 8.0f, &GameManager::AchievmentsPanelActive);
                invoke("AchievementWallshhow", 56.0f, &GameManager::AchievementWallshhow);
            } else {
                invoke("Coins2xPanelShow", 8.0f, &GameManager::Coins2xPanelShow);
            }
            startWin();
        }
    }

    if (WaterMaterial) {
        WaterMaterial->setTextureOffset("_MainTex", {eng::Time::time() * scrollSpeed, 0.0f});
    }

    if (drone) {
        countKills(Dino, deadDino, info->coinsPerKill);
        if (deadDino == static_cast<int>(Dino.size()) && x == 1 && !GameLost) {
            x = 0;
            invoke("OpenDoubleCoinPanel", 5.0f, &GameManager::OpenDoubleCoinPanel);
            startWin();
        }
    }
}

void GameManager::countKills(ObjectList& list, int& counter, int coinsPerKill) {
    eng::GameObject* marker = deadTargetMarker();
    for (auto& slot : list) {
        const eng::GameObject* target = slot.get();
        const auto* ai = target ? target->getComponent<eng::CreatureAI>() : nullptr;
        if (ai && ai->health <= 0) {
            ++counter;
            progress::add(progress::kLevelCoins, coinsPerKill);
            eng::sfx::play2D("coin", 0.6f);
            slot = marker;
        }
    }
}

void GameManager::startWin() {
    eng::sfx::play2D("win_stinger", 0.85f);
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
    if (Selected_Mode == Mode::Drone_Mode) {
        progress::write(progress::kTutorialWatched, 1);
        if (next == kDroneLevelWrap) {
            progress::write(info->levelKey, 0);
            progress::write(progress::kTutorialWatched, 0);
        }
        return;
    }
    const ObjectList& levels = info->levels == LevelList::Dino_Levels ? Dino_Levels : Animal_Levels;
    if (next == static_cast<int>(levels.size())) {
        progress::write(info->levelKey, 0);
    }
}

} // namespace game
