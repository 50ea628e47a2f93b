// The character panel, the settings and the forward path through creature look, weather and
// environment to the mode panel.
#include "menu_fixture.h"

#include "engine/render/quality_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace progress = game::progress;
using ::testing::ElementsAre;

// Each test here starts the menu through the fixture and then drives its public methods as the
// buttons would. The two helpers turn what is visible into values that a single expectation can
// check.
class MenuCharactersSettingsTest : public menu_test::MenuFixture {
protected:
    // The quality level is static and outlives the test, and Save changes it, so it is put back
    // here. Time scale and volume are restored by the base destructor, which runs after this one.
    ~MenuCharactersSettingsTest() override {
        eng::QualitySettings::setLevel(eng::QualitySettings::kDefaultLevel);
    }

    // Returning all visible indices, not just the first, lets one ElementsAre check that the right
    // character is shown and that no other is.
    std::vector<int> shownCharacters() {
        std::vector<int> out;
        for (std::size_t k = 0; k < menu().Characters.size(); ++k) {
            if (shown(menu().Characters[k])) {
                out.push_back(static_cast<int>(k));
            }
        }
        return out;
    }
    // "male", "female", or what else both views show.
    std::string view() {
        // Exactly one view has to be visible for a gender to be named. With both shown or both
        // hidden the third text comes back, so an expectation for "male" or "female" fails in
        // either case.
        const bool male = shown(menu().MaleCharacterView), female = shown(menu().FemaleCharacterView);
        return male && !female ? "male" : female && !male ? "female" : "both or neither";
    }
};

TEST_F(MenuCharactersSettingsTest, TheSavedCharacterOpensWithItsView) {
    game::MenuManager& m = startMenu();
    const struct {
        int character;
        const char* view;
    } cases[] = {{0, "female"}, {4, "female"}, {5, "male"}, {9, "male"}, {10, "female"}};
    // The cases sit on the edges of the ranges: 4 and 5 mark the change from female to male, 9 and
    // 10 the change back. One menu serves all of them, so the panel has to read the saved
    // character anew on each opening.
    for (const auto& c : cases) {
        progress::write(progress::kCharacterSelected, c.character);
        // Without this the placement list would grow by one entry per case and the exact
        // comparison below would fail from the second case on.
        clearRecords();
        m.CharacterSelectionPanel();
        EXPECT_THAT(shownPanels(), ElementsAre("CharacterSelection"));
        EXPECT_THAT(shownCharacters(), ElementsAre(c.character));
        EXPECT_EQ(view(), c.view) << "character " << c.character;
        EXPECT_EQ(placements(), (std::vector<std::string>{"Int_CharacterSelPanel"}));
    }
}

TEST_F(MenuCharactersSettingsTest, ChoosingACharacterSavesItAndOnlyTheGenderControlsSwitchTheView) {
    game::MenuManager& m = startMenu();
    m.CharacterSelectionPanel();
    ASSERT_EQ(view(), "female");
    // Character 7 belongs to the male view when the panel opens with it saved, so choosing it
    // while the female view is shown proves that the choice leaves the view alone.
    m.CharacterSelected(7);
    EXPECT_EQ(progress::read(progress::kCharacterSelected), 7);
    EXPECT_THAT(shownCharacters(), ElementsAre(7));
    EXPECT_EQ(view(), "female") << "choosing does not switch the view";

    m.GenderSelection("Male");
    EXPECT_EQ(view(), "male");
    // The view is already male here, so "male" in lower case and the empty text would be noticed
    // if they fell through to the female branch.
    m.GenderSelection("male");
    m.GenderSelection("");
    EXPECT_EQ(view(), "male") << "any other text changes nothing";
    m.GenderSelection("Female");
    EXPECT_EQ(view(), "female");
}

TEST_F(MenuCharactersSettingsTest, SettingsAreStoredOnlyWhenTouchedAndSaved) {
    game::MenuManager& m = startMenu();
    m.SettingsButton();
    EXPECT_THAT(shownPanels(), ElementsAre("SettingsPanel"));
    EXPECT_EQ(placements(), (std::vector<std::string>{"Int_Setting", "Rec_OnSetting"}));

    // Comparing the number of stored entries also catches a Save that writes default values, which
    // reading the settings back would not reveal.
    const std::size_t entries = prefs.entryCount();
    m.Save();
    EXPECT_EQ(prefs.entryCount(), entries) << "nothing touched, nothing written";
    EXPECT_EQ(eng::QualitySettings::level(), eng::QualitySettings::kDefaultLevel);

    m.Sound(false);
    m.Quality(0);
    // A frame runs between the touch and the checks, so a setting applied by the menu's per-frame
    // work would show up too, not just one applied at once.
    engine.runFrame();
    EXPECT_FALSE(progress::has("Music"));
    EXPECT_EQ(eng::AudioListener::volume(), 50.0f) << "not applied before Save";
    EXPECT_EQ(eng::QualitySettings::level(), eng::QualitySettings::kDefaultLevel);

    m.Save();
    EXPECT_EQ(eng::QualitySettings::level(), 0);
    EXPECT_EQ(progress::read(progress::kMusic), 0);
    // Vibration and auto-shoot have not been touched yet, so Save must leave their keys absent
    // instead of storing a default.
    EXPECT_FALSE(progress::has("Vibration"));
    EXPECT_FALSE(progress::has("AutoShoot"));
    engine.runFrame();
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f) << "the menu goes quiet on the next frame";

    m.vibration(false);
    m.AutoShoot(true);
    // The stored value is changed behind the menu's back. The earlier Sound(false) is still
    // remembered, so the next Save puts 0 over this 1.
    progress::write(progress::kMusic, 1);
    m.Save();
    EXPECT_EQ(progress::read(progress::kVibration), 0);
    EXPECT_EQ(progress::read(progress::kAutoShoot), 1);
    EXPECT_EQ(progress::read(progress::kMusic), 0) << "a touched choice is applied again by every Save";
}

TEST_F(MenuCharactersSettingsTest, TheForwardPathFromTheGunPanelSetsUpTheMissionsLook) {
    game::MenuManager& m = startMenu();
    m.GunSelectionButton();
    // Opening the gun panel asks for a placement of its own. Clearing it here makes the list at
    // the end of the test start with the creature look panel.
    clearRecords();

    m.GunEquiped();
    EXPECT_THAT(shownPanels(), ElementsAre("DinoThemePanel"));
    m.Themechange(2);
    EXPECT_EQ(dinoMaterial->mainTexture(), ironDino);
    EXPECT_EQ(animalMaterial->mainTexture(), ironAnimal);
    // Looks 3 and 0 are tried while the iron textures are on, so a fallback to the simple look
    // would be visible.
    m.Themechange(3);
    m.Themechange(0);
    EXPECT_EQ(dinoMaterial->mainTexture(), ironDino) << "other looks change nothing";
    EXPECT_EQ(animalMaterial->mainTexture(), ironAnimal);
    m.Themechange(1);
    EXPECT_EQ(dinoMaterial->mainTexture(), simpleDino);
    EXPECT_EQ(animalMaterial->mainTexture(), simpleAnimal);

    m.DinoThemeSelected();
    EXPECT_THAT(shownPanels(), ElementsAre("CharacterSelection"));
    m.CharacterSelectedNext();
    EXPECT_THAT(shownPanels(), ElementsAre("WeatherPanel"));
    m.WeatherSelection("Night");
    EXPECT_THAT(shownPanels(), ElementsAre("EnvironmentPanel"));
    m.EnvironmentSelection("Desert");
    EXPECT_THAT(shownPanels(), ElementsAre("ModeSelectionPanel"));
    EXPECT_EQ(progress::read(progress::kWeather), "Night");
    EXPECT_EQ(progress::read(progress::kEnv), "Desert");
    // Five panels were opened since the records were cleared, but four placements are expected, in
    // the order of the path.
    EXPECT_EQ(placements(), (std::vector<std::string>{"Int_DinoThemeSelection", "Int_CharacterSelPanel",
                                                      "Int_WeatherSelection", "Int_ModeSelection"}))
        << "the environment panel shows no ad";
}

} // namespace
