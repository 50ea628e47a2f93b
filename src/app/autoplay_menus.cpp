/*
 * Walks the menus towards a mission by looking, every frame, at which screen is shown and tapping
 * at most one control on it. No position in the menus is remembered: the next frame simply reads
 * the scene again, so a tap that changes nothing is repeated. The consent dialog comes first, then
 * the welcome pop-up, then the menu's panels in a fixed order. A campaign, when it has a mode,
 * decides which mode and level are entered; otherwise it is the dinosaur mode and its highest open
 * level.
 */
#include "app/autoplay_menus.h"

#include "app/autoplay_ui.h"
#include "app/campaign.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "game/timer_chest.h"
#include "menu/menu_manager.h"
#include "platform/consent_sim/consent_sim.h"
#include "platform/consent_sim/ui_consent_dialog.h"

#include <string_view>

namespace game::autoplay {
namespace {

bool shown(const eng::Ref<eng::GameObject>& object) {
    return object && object->activeInHierarchy();
}

// Gives null for a missing parent or an index past its last child; a negative index is not
// checked, so callers pass fixed ones from 0 up.
eng::GameObject* child(const eng::Ref<eng::GameObject>& parent, int index) {
    if (!parent || index >= parent->transform().childCount()) {
        return nullptr;
    }
    return &parent->transform().child(index)->gameObject();
}

bool childShown(const eng::Ref<eng::GameObject>& parent, int index) {
    const eng::GameObject* c = child(parent, index);
    return c && c->activeInHierarchy();
}

// The last level button that is neither locked nor the next level behind the skip offer.
eng::GameObject* highestOpenLevel(const MenuManager::ObjectList& levels) {
    // Later matches replace earlier ones, so list order decides: with levels 0 to 2 open and 3
    // locked, this gives 2. With none open it gives null.
    eng::GameObject* best = nullptr;
    for (const eng::Ref<eng::GameObject>& level : levels) {
        if (shown(level) && !childShown(level, 1) && !childShown(level, 2)) {
            best = level.get();
        }
    }
    return best;
}

// Where a mode is entered in the menu: its button on the mode panel, the name of the locked face's
// watch-video control, its level panel and the level buttons.
struct ModeDoor {
    // The members refer to the MenuManager's own fields, so a ModeDoor must not outlive the menu;
    // step() builds a new one each frame.
    const eng::Ref<eng::GameObject>& button;
    std::string_view unlock;
    const eng::Ref<eng::GameObject>& levelPanel;
    const MenuManager::ObjectList& levels;
};

ModeDoor doorOf(const MenuManager& m, Mode mode) {
    switch (mode) {
        case Mode::Animal_Mode:
            return {m.AnimalModeBtn, "WatchVideoToUnlockAnimalMode", m.AnimalLevelSelectionPanel,
                    m.Animal_Levels};
        case Mode::Safari_Mode:
            return {m.SafaroModeBtn, "WatchVideoToUnlockSafariMode", m.SafariLevelSelectionPanel,
                    m.Safari_Levels};
        case Mode::Drone_Mode:
            return {m.DroneModeBtn, "WatchVideoToUnlockDroneMode", m.DroneLevelSelectionPanel,
                    m.Drone_Levels};
        case Mode::Dino_Mode:
        default:
            return {m.DinoModeBtn, "", m.DinoLevelSelectionPanel, m.Dino_Levels};
    }
}

// The level button `index` when it is open, else the highest open one.
eng::GameObject* openLevel(const MenuManager::ObjectList& levels, int index) {
    // An index below 0 or past the list, or one whose level is still closed, falls back: asking
    // for 5 while only 0 to 2 are open gives level 2.
    if (index >= 0 && index < static_cast<int>(levels.size())) {
        const eng::Ref<eng::GameObject>& level = levels[static_cast<std::size_t>(index)];
        if (shown(level) && !childShown(level, 1) && !childShown(level, 2)) {
            return level.get();
        }
    }
    return highestOpenLevel(levels);
}

} // namespace

eng::GameObject* MenuWalker::shownConsentAgree() {
    const auto* consent = eng::Engine::current().system<eng::ConsentSim>();
    const eng::Button* agree = consent ? consent->dialog().agreeButton() : nullptr;
    return agree && agree->gameObject().activeInHierarchy() ? &agree->gameObject() : nullptr;
}

eng::GameObject* MenuWalker::welcomePopUp(MenuManager& menu) {
    // The scene is searched once per menu object. A search that finds no chest is remembered as
    // well, as a null pop-up, and is not repeated until another menu appears.
    if (m_popUpMenu.get() != &menu) {
        m_popUpMenu = &menu;
        const TimerChest* chest = eng::findObjectOfType<TimerChest>(true);
        m_popUp = chest ? chest->WelocomePopUp : nullptr;
    }
    return m_popUp.get();
}

bool MenuWalker::step(UiTapper& tapper) {
    // Handled before the menu is looked up, so the dialog is answered even while no MenuManager
    // exists.
    if (eng::GameObject* agree = shownConsentAgree()) {
        tapper.tap(agree);
        return true;
    }
    MenuManager* menu = MenuManager::instance.get();
    if (!menu) {
        // The only false result: neither the consent dialog nor a menu is there to act on.
        return false;
    }
    // While the pop-up is active nothing below runs, so no panel behind it is tapped.
    // m_acceptOffers chooses between claiming the reward and hiding the pop-up.
    if (eng::GameObject* chest = welcomePopUp(*menu); chest && chest->activeInHierarchy()) {
        tapper.tap(findActive(chest, m_acceptOffers ? "ClaimReward" : "WelcomePopUpHide"));
        return true;
    }
    const MenuManager& m = *menu;
    // The mode is dereferenced below only when this is true, so a campaign without a mode is
    // treated like no campaign.
    const bool campaign = m_campaign && m_campaign->mode();
    const ModeDoor door = doorOf(m, campaign ? *m_campaign->mode() : Mode::Dino_Mode);
    auto tapIn = [&tapper](const eng::Ref<eng::GameObject>& panel, std::string_view name) {
        tapper.tap(findActive(panel.get(), name));
    };

    // The order of this chain matters, as only the first match acts. During loading nothing is
    // tapped until TapToPlay shows, whatever other panels are active.
    if (shown(m.loadingScreen)) {
        if (shown(m.TapToPlay)) {
            tapper.tap(m.TapToPlay.get());
        }
    } else if (shown(m.LessCoinsPanel) || shown(m.PopupPanel)) {
        tapIn(shown(m.LessCoinsPanel) ? m.LessCoinsPanel : m.PopupPanel, "Close"); // overlays: just close
    } else if (shown(m.MainMenuPanel)) {
        tapIn(m.MainMenuPanel, "GunSelectionButton");
    } else if (shown(m.GunSelectionPanel)) {
        // Children 1 and 3 of the gun panel: the equip control and the equipped marker.
        if (childShown(m.GunSelectionPanel, 1)) {
            // Equipping goes before moving on: the equipped marker is used only while the equip
            // control is hidden, and the first gun is selected when neither is shown.
            tapper.tap(child(m.GunSelectionPanel, 1));
        } else if (childShown(m.GunSelectionPanel, 3)) {
            tapIn(m.GunSelectionPanel, "GunEquiped");
        } else {
            tapIn(m.GunSelectionPanel, "GunSelect:0");
        }
    } else if (shown(m.DinoThemePanel)) {
        tapIn(m.DinoThemePanel, "DinoThemeSelected");
    } else if (shown(m.CharacterSelection)) {
        tapIn(m.CharacterSelection, "CharacterSelectedNext");
    } else if (shown(m.WeatherPanel)) {
        tapIn(m.WeatherPanel, "WeatherSelection:Sunny");
    } else if (shown(m.EnvironmentPanel)) {
        tapIn(m.EnvironmentPanel, "EnvironmentSelection:Forest");
    } else if (shown(m.ModeSelectionPanel)) {
        // A locked mode shows its locked face (child 1) with the watch-video control; each paid video
        // counts towards opening it, and the open face (child 0) then enters it.
        if (childShown(door.button, 0)) {
            tapper.tap(child(door.button, 0));
        } else {
            tapper.tap(findActive(child(door.button, 1), door.unlock));
        }
    } else if (shown(door.levelPanel)) {
        // Only the wanted mode's level panel gets here; another mode's panel falls through to the
        // loop below, which leaves it by its main menu button.
        tapper.tap(campaign ? openLevel(door.levels, m_campaign->nextLevel())
                            : highestOpenLevel(door.levels));
    } else {
        // Screens off the path to a mission. The break keeps it to one panel per frame, the first
        // shown in this order.
        for (const eng::Ref<eng::GameObject>& panel :
             {m.SkinSelectionPanel, m.SettingsPanel, m.ExitPanel, m.AchievmentsPanel,
              m.DinoLevelSelectionPanel, m.AnimalLevelSelectionPanel, m.SafariLevelSelectionPanel,
              m.DroneLevelSelectionPanel}) {
            if (shown(panel)) {
                tapIn(panel, "MainMenuButton");
                break;
            }
        }
    }
    // True means that a menu is present, even if no known panel was shown and nothing was tapped.
    return true;
}

} // namespace game::autoplay
