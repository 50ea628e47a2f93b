// The character panel, the settings panel and the forward steps that set up the next mission's look:
// creature look (theme), weather and environment.
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "game/saved_progress.h"
#include "menu/menu_manager.h"
#include "menu/menu_manager_internal.h"

#include <algorithm>

namespace game {

using namespace menu_detail;

namespace {

constexpr int kFirstMale = 5, kLastMale = 9; // Characters entries 5-9 are male

// Hides the others as well as showing the chosen one, so an index outside the list hides every
// character.
void showOnlyCharacter(const MenuManager& menu, int index) {
    for (std::size_t k = 0; k < menu.Characters.size(); ++k) {
        setShown(menu.Characters[k], static_cast<int>(k) == index);
    }
}

// Texture k goes on material k; a shorter texture list leaves the rest as they are.
void applyLook(const MenuManager::MaterialList& materials, const MenuManager::TextureList& textures) {
    const std::size_t n = std::min(materials.size(), textures.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (materials[k]) {
            materials[k]->setMainTexture(textures[k]);
        }
    }
}

} // namespace

// ---- Characters

void MenuManager::CharacterSelectionPanel() {
    HideAllPanel();
    setShown(CharacterSelection, true);
    const int c = progress::read(progress::kCharacterSelected);
    showOnlyCharacter(*this, c);
    // Whatever is not 5 to 9 opens the female view: a saved 7 gives the male view, a saved 3 the
    // female one.
    const bool male = c >= kFirstMale && c <= kLastMale;
    setShown(MaleCharacterView, male);
    setShown(FemaleCharacterView, !male);
    ads([](RemoteConfigManager& rc) { rc.Show_Admob_Interstitial_CharacterSelection(); });
}

// Switches the view only; the saved character stays the same until CharacterSelected. Any other
// text leaves both views as they are.
void MenuManager::GenderSelection(const std::string& gender) {
    if (gender == "Male") {
        setShown(MaleCharacterView, true);
        setShown(FemaleCharacterView, false);
    } else if (gender == "Female") {
        setShown(MaleCharacterView, false);
        setShown(FemaleCharacterView, true);
    }
}

// Saves the choice at once, so CharacterSelectedNext has nothing to store and just moves on.
void MenuManager::CharacterSelected(int index) {
    progress::write(progress::kCharacterSelected, index);
    showOnlyCharacter(*this, index);
}

void MenuManager::CharacterSelectedNext() {
    weatherSelectionFX();
}

// ---- Settings

void MenuManager::SettingsButton() {
    HideAllPanel();
    setShown(SettingsPanel, true);
    ads([](RemoteConfigManager& rc) {
        rc.Show_Admob_Interstitial_Setting();
        rc.ShowRectangle_Setting();
    });
}

// Holds the choice without applying it. Like the three setters below, it raises a flag that tells
// Save the player touched this control.
void MenuManager::Quality(int q) {
    quality = q;
    qUpdate = true;
}

void MenuManager::Sound(bool on) {
    soundValue = on;
    sUpdate = true;
}

void MenuManager::vibration(bool on) {
    VibrationValue = on;
    vUpdate = true;
}

void MenuManager::AutoShoot(bool on) {
    autoShootValue = on;
    aUpdate = true;
}

// Writes only the settings whose flag is up. Without the flags, a Save would overwrite stored
// values with whatever the untouched members happen to hold.
void MenuManager::Save() {
    if (qUpdate) {
        // Quality goes to the engine's QualitySettings; the other three are stored through
        // progress as 1 or 0.
        eng::QualitySettings::setLevel(quality);
    }
    if (sUpdate) {
        progress::write(progress::kMusic, soundValue ? 1 : 0);
    }
    if (vUpdate) {
        progress::write(progress::kVibration, VibrationValue ? 1 : 0);
    }
    if (aUpdate) {
        progress::write(progress::kAutoShoot, autoShootValue ? 1 : 0);
    }
}

// ---- Creature look, weather, environment

void MenuManager::DinoThemeSelection() {
    HideAllPanel();
    setShown(DinoThemePanel, true);
    ads([](RemoteConfigManager& rc) { rc.Show_Admob_Interstitial_DinoThemeSelection(); });
}

// Retextures the dinosaur and animal materials themselves, so whatever is drawn with them changes
// look. An index other than 1 or 2 changes nothing, and the choice is not saved here.
void MenuManager::Themechange(int index) {
    if (index == 1) {
        applyLook(DinoMaterials, SimpleDinoTextures);
        applyLook(AnimalMaterials, SimpleAnimalTextures);
    } else if (index == 2) {
        applyLook(DinoMaterials, IronmanDinoTextures);
        applyLook(AnimalMaterials, IronmanAnimalTextures);
    }
}

// The forward steps run from creature look to character, weather, environment and then mode
// selection; each handler opens the next panel.
void MenuManager::DinoThemeSelected() {
    CharacterSelectionPanel();
}

void MenuManager::weatherSelectionFX() {
    HideAllPanel();
    setShown(WeatherPanel, true);
    ads([](RemoteConfigManager& rc) { rc.Show_Admob_Interstitial_WeatherSelection(); });
}

// Stores the weather before opening the environment panel, so the choice is kept even if the
// player goes no further.
void MenuManager::WeatherSelection(const std::string& name) {
    progress::write(progress::kWeather, name);
    environmentSelectionFX();
}

void MenuManager::environmentSelectionFX() {
    HideAllPanel();
    setShown(EnvironmentPanel, true);
}

// The last step of the chain. ModeSelectionButton runs before the write, so code it calls would
// still read the earlier environment.
void MenuManager::EnvironmentSelection(const std::string& name) {
    ModeSelectionButton();
    progress::write(progress::kEnv, name);
}

} // namespace game
