// GameManager: creation, mission start (level set-up, chest, weapon, icons, briefing), environment and
// weather.
#include "game/game_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui_text.h"
#include "game/game_manager_internal.h"
#include "game/platform_kit_internal.h"
#include "monetization/firebase_initializer.h"
#include "monetization/remote_config_manager.h"

#include <string>

namespace game {
namespace {

using slots::setActive;
using slots::setText;

// Prepares a mission when its scene starts. awake claims the shared instance and start runs
// missionStart, which settles the saved level index, places the treasure, arms the weapon and
// keeps one level while destroying the others. setUpLevel moves that level's children into the
// target list that the frame loop later counts, and showDinoBriefing fills the briefing from
// per-level arrays. Those arrays are read through a lookup that gives null for an index out of
// range. Season and weather come last, from saved texts.
template <class T>
const T* entry(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)]
                                                               : nullptr;
}

} // namespace

void GameManager::awake() {
    // The first manager to wake keeps the slot; a later one leaves it alone.
    if (!instance) {
        instance = this;
    }
    if (RemoteConfigManager* rc = RemoteConfigManager::instance.get()) {
        rc->ShowTopBanner_GamePlay();
    }
}

void GameManager::start() {
    missionStart();
}

void GameManager::onDestroy() {
    // Only the manager that holds the slot clears it, so destroying another one does not take the
    // instance away.
    if (instance.get() == this) {
        instance.reset();
    }
}

// Returns the stored value unchecked; missionStart does the range check. A mode without ModeInfo
// gives 0.
int GameManager::GetCurrentLevelIndex() const {
    const ModeInfo* info = modeInfo(Selected_Mode);
    return info ? progress::read(info->levelKey) : 0;
}

void GameManager::missionStart() {
    GameIsPlayed = true;
    setActive(WinText, false);
    setActive(LoseText, false);

    currentLevelIndex = GetCurrentLevelIndex();
    const ModeInfo* info = modeInfo(Selected_Mode);
    ObjectList* levels = nullptr;
    if (info) {
        levels = info->levels == LevelList::Dino_Levels ? &Dino_Levels : &Animal_Levels;
        const int count = static_cast<int>(levels->size());
        // With no levels the index is left as read, and the loop further down has nothing to go
        // through.
        if (count == 0) {
            eng::log::error(eng::cat(info->sceneName, ": the scene has no levels; nothing to hunt"));
        } else if (currentLevelIndex < 0 || currentLevelIndex >= count) {
            // Only a hand-edited store gets here. Playing level 0 and storing it keeps the advance and
            // Restart working from the level actually played.
            eng::log::error(eng::cat(info->sceneName, ": saved \"", info->levelKey.key, "\" is ",
                                     currentLevelIndex, ", not a level index (0..", count - 1,
                                     "); playing level 0"));
            currentLevelIndex = 0;
            progress::write(info->levelKey, 0);
        }
    }

    placeTreasure();

    if (info && info->armsActiveWeapon) {
        // The saved weapon counts from 0 and the weapon index from 1, so a saved 0 arms index 1.
        const int slot = progress::read(progress::kActiveWeapon) + 1;
        currentGunSelected = slot;
        if (eng::GameObject* w = FPS_Weapon.get()) {
            if (auto* weapon = w->getComponent<eng::FirstPersonWeapon>()) {
                weapon->weaponIndex = slot;
            }
        }
    }

    if (info) {
        setActive(DinoIcon, info->icon == ModeIcon::DinoIcon);
        setActive(deerIcon, info->icon == ModeIcon::deerIcon);
    }

    if (levels) {
        // Chosen by the same test as the levels, so the targets land in the list that targets()
        // returns for this mode.
        ObjectList& targetList = info->levels == LevelList::Dino_Levels ? Dino : animal;
        for (int i = 0; i < static_cast<int>(levels->size()); ++i) {
            if (i != currentLevelIndex) {
                // Destroys the object but leaves its entry in the vector. The size must not
                // shrink, because advanceLevel uses it to find where the levels wrap.
                eng::destroy((*levels)[static_cast<std::size_t>(i)].get());
            } else {
                setUpLevel(*levels, targetList, i);
            }
        }
        if (FirebaseInitializer* analytics = FirebaseInitializer::instance.get()) {
            analytics->Started_Level(info->analyticsLabel, currentLevelIndex);
        }
    }

    SeasonChange();
    WeatherChange();
    if (RemoteConfigManager* rc = RemoteConfigManager::instance.get()) {
        rc->ShowRectangle_ObjectivePanel();
    }
}

// Does nothing without a box or without candidate positions.
void GameManager::placeTreasure() {
    if (!TreasureBOX.valid() || TreasurePosition.empty()) {
        return;
    }
    // The last candidate is never drawn; with one candidate the empty range gives entry 0.
    const int count = static_cast<int>(TreasurePosition.size());
    // Four candidates make the call range(0, 3), which gives 0, 1 or 2.
    const int index = eng::Device::current().random().range(0, count - 1);
    if (eng::Transform* spot = TreasurePosition[static_cast<std::size_t>(index)].get()) {
        TreasureBOX.instantiate(spot->position());
    }
}

// Needs an index inside levels, which missionStart has ensured. The slot itself may be empty: n is
// then 0, and the loop that reads level does not run.
void GameManager::setUpLevel(ObjectList& levels, ObjectList& targetList, int index) {
    eng::GameObject* level = levels[static_cast<std::size_t>(index)].get();
    for (const auto& label : levelNo) {
        setText(label, std::to_string(index + 1));
    }
    // Must be counted before the loop below detaches the children, after which it would be 0.
    const int n = level ? level->transform().childCount() : 0;
    const ModeInfo* info = modeInfo(Selected_Mode);
    // In a mode with creature facts showDinoBriefing replaces this text at the end.
    if (info && !info->objectiveTargets.empty()) {
        setText(ObjectiveText,
                eng::cat("You have to hunt ", n, " ", info->objectiveTargets,
                         " to Complete this Level and achive the Best hunts point to win the trophy."));
    }

    // Drops whatever the list held and fixes its size to the number of children, the figure the
    // kill counter must reach for a win.
    targetList.assign(static_cast<std::size_t>(n), eng::Ref<eng::GameObject>());
    if (level) {
        level->setActive(true);
    }
    // Without an entry c_Time keeps its present value and only the error is logged.
    if (const int* seconds = entry(LevelTime, index)) {
        c_Time = static_cast<float>(*seconds);
    } else {
        eng::log::error(eng::cat(modeName(Selected_Mode), ": no LevelTime for level ", index));
    }

    if (eng::GameObject* body = player.get(); body && info) {
        if (info->placement == PlayerPlacement::MoveToSpawnThenActivate) {
            if (const auto* spawn = entry(playerPosition, index); spawn && spawn->get()) {
                // Moved before it is activated, so the body is already at the spawn point when it
                // becomes active.
                body->transform().setPosition((*spawn)->position());
            }
            body->setActive(true);
        } else if (info->placement == PlayerPlacement::ActivateInPlace) {
            body->setActive(true);
        }
    }

    for (int k = 0; k < n; ++k) {
        // The index stays 0 because detaching a child moves the next one to the front. With
        // children A, B and C, child(k) would take A and then C, skipping B.
        eng::Transform* first = level->transform().child(0);
        targetList[static_cast<std::size_t>(k)] = &first->gameObject();
        first->setParent(nullptr, true);
    }

    if (info && info->creatureFacts) {
        showDinoBriefing(index);
    }
}

// Each text is looked up on its own, so a missing entry blanks its label instead of leaving the
// previous text.
void GameManager::showDinoBriefing(int index) {
    setActive(ObjectivePanel, true);
    const std::string* name = entry(DinoName, index);
    setText(DinoNameTXT, name ? *name : std::string());
    const std::string* period = entry(DinoPeriod, index);
    setText(DinoPeriodTXT, period ? *period : std::string());
    const std::string* length = entry(DinoLength, index);
    setText(DinoLengthTXT, length ? *length : std::string());
    const std::string* pron = entry(NamePron, index);
    setText(NamePronTXT, pron ? *pron : std::string());
    if (const auto* image = entry(DinoImages, index)) {
        setActive(*image, true);
    }
    const auto* clip = entry(ObjectiveClips, index);
    // clip is null when the level has no entry, and *clip is empty when the entry holds no clip,
    // so both are tested.
    if (eng::AudioSource* voice = ObjectiveAudio.get(); voice && clip && *clip) {
        voice->setClip(*clip);
        voice->play();
    }
    setText(ObjectiveText,
            "Find the " + (name ? *name : std::string()) +
                " Dinosaur, as shown below & kill it. And be carefull, it can attack you back.");
    // The continue button appears once the clip's length has passed: a 12-second clip holds it
    // back for 12 seconds, and no clip means a wait of 0.
    startRoutine(EnableObjectiveContBtn(clip && *clip ? (*clip)->length() : 0.0f));
}

eng::Routine GameManager::EnableObjectiveContBtn(float seconds) {
    co_await eng::waitSeconds(seconds);
    setActive(ObjectiveContinueBtn, true);
}

// All three are hidden first, so at most one is shown afterwards; an unknown text leaves all of
// them hidden.
void GameManager::SeasonChange() {
    setActive(Snow_Environment, false);
    setActive(Forest_Environment, false);
    setActive(Desert_Enviroment, false);
    const std::string env = progress::read(progress::kEnv);
    if (env == "Snow") {
        setActive(Snow_Environment, true);
    } else if (env == "Forest") {
        setActive(Forest_Environment, true);
    } else if (env == "Desert") {
        setActive(Desert_Enviroment, true);
    }
}

// Sunny and Rainy share one light setting, and Night turns the directional light down to 0.
// Another text returns before anything is changed, so the scene keeps its own light.
void GameManager::WeatherChange() {
    const std::string weather = progress::read(progress::kWeather);
    float exposure = 0.0f;
    float intensity = 0.0f;
    if (weather == "Sunny" || weather == "Rainy") {
        exposure = 1.36f;
        intensity = 1.5f;
    } else if (weather == "Night") {
        exposure = 0.03f;
        intensity = 0.0f;
    } else {
        return;
    }
    if (const auto& sky = eng::RenderSettings::active().skybox) {
        sky->setFloat("_Exposure", exposure);
    }
    if (eng::Light* sun = DirectionalLight.get()) {
        sun->intensity = intensity;
    }
}

} // namespace game
