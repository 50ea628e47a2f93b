/*
 * Opens the game's main menu scene in a running engine and checks it the way a player meets it. A
 * test finds a control by name, clicks the middle of its rectangle, runs a frame, then reads the
 * result from MenuManager's slots, the saved progress or the shared materials. Taps depend on each
 * other: a control can be tapped only while its panel is shown, so a walk through the menu also
 * proves the order of its screens. Further fixtures open the same menu with pixel painting
 * switched off, or with a renderer that records what was drawn.
 */
#include "content/creature_looks.h"
#include "content/menu/main_menu_scene.h"
#include "content/menu/menu_stage.h"
#include "content/menu_stage_paint.h"
#include "content/ui_look.h"
#include "engine/audio/audio_system.h"
#include "engine/core/device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "engine/window/window.h"
#include "game/saved_progress.h"
#include "menu/gun_description.h"
#include "menu/menu_manager.h"
#include "menu_scene_fixture.h"
#include "platform/creature_ai.h"
#include "rewards/rewarded_interstitial_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

using game::MenuManager;

// Searches depth first, the object itself before its children, and returns the first match. A
// hidden object ends the search of its whole branch, so a control with the right name under a
// closed panel is not found and the result is null.
eng::GameObject* findShown(eng::GameObject& root, std::string_view name) {
    if (!root.activeInHierarchy()) {
        return nullptr;
    }
    if (root.name() == name) {
        return &root;
    }
    for (int i = 0; i < root.transform().childCount(); ++i) {
        if (eng::GameObject* hit = findShown(root.transform().child(i)->gameObject(), name)) {
            return hit;
        }
    }
    return nullptr;
}

// Averages red, green and blue over all pixels and scales the result to 0..1; alpha is left out.
// Two pixels of red 255 and red 0 sum to 255, and 255 / (2 * 255) gives 0.5. The texture must hold
// at least one pixel, because the sum is divided by the pixel count.
glm::vec3 meanColour(const eng::TextureData& t) {
    glm::dvec3 sum(0.0);
    for (std::size_t i = 0; i + 3 < t.rgba.size(); i += 4) {
        sum += glm::dvec3(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]);
    }
    return glm::vec3(sum / (static_cast<double>(t.rgba.size() / 4) * 255.0));
}

// Starts each case with the menu already open. The pointer in menu belongs to that first load, so
// the cases that load the scene again read MenuManager::instance instead.
class MainMenuScene : public content_test::MenuSceneFixture {
protected:
    MainMenuScene() {
        // The mission stands in as an empty scene: only its arrival matters here.
        engine.scenes().registerScene("Dino_Mode", [this](eng::Scene&, std::any&) { missionBuilt = true; });
        // Opened after Dino_Mode is registered, so the scene name is known before a tap can ask
        // for it.
        menu = openMenu();
    }

    // Taps the middle of the named control inside a shown panel, as a finger would; the tap must click.
    void tap(const eng::Ref<eng::GameObject>& panel, std::string_view name) {
        // A failed ASSERT leaves only this helper, not the test that called it: the failure is
        // recorded and the caller's next line still runs.
        ASSERT_TRUE(panel && panel->activeInHierarchy()) << "panel for " << name << " is hidden";
        // The search starts at the given panel because names repeat between screens: both the gun
        // panel and the skin panel are tapped on a control called GunEquiped.
        eng::GameObject* control = findShown(*panel, name);
        ASSERT_NE(control, nullptr) << name;
        // Refreshed before the rectangle is read, so the position and the click both go by the
        // screen as it is now and not as it was before the previous tap.
        ui->refresh();
        ASSERT_TRUE(ui->clickAt(control->getComponent<eng::UiRect>()->rect().center()))
            << name << " did not click";
        // Callers look at the menu one frame after the click, when the engine has had a turn to
        // act on it.
        engine.runFrame();
    }

    // Null if the menu could not be opened, which is why the cases that use it assert it first.
    MenuManager* menu = nullptr;
    bool missionBuilt = false;
};

// The menu is wired by slots, list positions and child positions, so this case pins all three:
// filled references, list lengths that must agree, and the children expected at fixed indices.
TEST_F(MainMenuScene, FillsEverySlotTheMenuUses) {
    ASSERT_NE(menu, nullptr);
    const MenuManager& m = *menu;
    for (const eng::Ref<eng::GameObject>& slot : {m.MainMenuPanel,
                                                  m.GunSelectionPanel,
                                                  m.SkinSelectionPanel,
                                                  m.CharacterSelection,
                                                  m.LessCoinsPanel,
                                                  m.DinoThemePanel,
                                                  m.WeatherPanel,
                                                  m.EnvironmentPanel,
                                                  m.SettingsPanel,
                                                  m.ModeSelectionPanel,
                                                  m.DinoLevelSelectionPanel,
                                                  m.AnimalLevelSelectionPanel,
                                                  m.SafariLevelSelectionPanel,
                                                  m.DroneLevelSelectionPanel,
                                                  m.ExitPanel,
                                                  m.PopupPanel,
                                                  m.AchievmentsPanel,
                                                  m.Popup1st,
                                                  m.loadingScreen,
                                                  m.DinoModeBtn,
                                                  m.AnimalModeBtn,
                                                  m.SafaroModeBtn,
                                                  m.DroneModeBtn,
                                                  m.TapToPlay,
                                                  m.Price,
                                                  m.RewardedIntGuns_Panel,
                                                  m.GunCamera,
                                                  m.RewardedInt_Panel,
                                                  m.SkinpanelNextBtn,
                                                  m.GunsParent,
                                                  m.MaleCharacterView,
                                                  m.FemaleCharacterView}) {
        // EXPECT and not ASSERT, so one empty slot does not stop the rest of the list from being
        // checked.
        EXPECT_TRUE(slot);
    }
    EXPECT_TRUE(m.AnimalM && m.SafariM && m.DroneM && m.Coins && m.LoadingText && m.LoadingBar && m.GunName &&
                m.GunsRVConter && m.rangeFill && m.damageFill && m.reloadFill && m.magazineFill);
    EXPECT_EQ(m.MainMenuPanel->activeSelf(), true);

    EXPECT_EQ(m.Dino_Levels.size(), 10u);
    EXPECT_EQ(m.Animal_Levels.size(), 10u);
    EXPECT_EQ(m.Safari_Levels.size(), 10u);
    EXPECT_EQ(m.Drone_Levels.size(), 20u);
    for (const auto* list : {&m.Dino_Levels, &m.Animal_Levels, &m.Safari_Levels, &m.Drone_Levels}) {
        for (const eng::Ref<eng::GameObject>& level : *list) {
            // Must stop the case when it fails, since the lines below reach for children 1 to 3 by
            // index.
            ASSERT_GE(level->transform().childCount(), 4);
            EXPECT_EQ(level->transform().child(1)->gameObject().name(), "Lock");
            EXPECT_EQ(level->transform().child(2)->gameObject().name(), "NextLevel");
            EXPECT_NE(eng::uiChild<eng::Text>(*level, 3), nullptr);
        }
    }
    // Fresh progress: level 1 open, level 2 behind the skip offer, level 3 locked.
    EXPECT_EQ(eng::uiChild<eng::Text>(*m.Dino_Levels[0], 3)->text(), "LEVEL 1");
    // Child 2 is the NextLevel object and child 1 the Lock, as the loop above has checked, so
    // these two lines tell the skip offer from the plain lock.
    EXPECT_TRUE(eng::uiChild(*m.Dino_Levels[1], 2)->activeSelf());
    EXPECT_TRUE(eng::uiChild(*m.Dino_Levels[2], 1)->activeSelf());
    for (const eng::Ref<eng::GameObject>& mode :
         {m.DinoModeBtn, m.AnimalModeBtn, m.SafaroModeBtn, m.DroneModeBtn}) {
        EXPECT_EQ(mode->transform().childCount(), 2);
    }
    EXPECT_NE(eng::uiChild<eng::Text>(*m.PopupPanel, 2), nullptr);
    EXPECT_NE(eng::uiChild<eng::Text>(*m.Price, 0), nullptr);
    // The order matters as much as the names, because the children are taken by index: child 1
    // must be Selected and child 4 WatchVideoToUnlockGuns. Child 0 is not checked here.
    const char* actions[] = {"Selected", "Buy", "Equipped", "WatchVideoToUnlockGuns"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(eng::uiChild(*m.GunSelectionPanel, i)->name(), actions[i - 1]);
    }
    EXPECT_EQ(m.levelCompletedImages.size(), 10u);

    // Stops the case on a wrong count. The loop below uses one index for both Guns and GunBtns, so
    // the lists have to run in parallel.
    ASSERT_EQ(m.Guns.size(), 7u);
    EXPECT_EQ(m.GunBtns.size(), m.Guns.size());
    EXPECT_EQ(m.GunsWVRGPCounter.size(), m.Guns.size());
    EXPECT_EQ(m.SkinBtns.size(), 4u);
    for (std::size_t i = 0; i < m.Guns.size(); ++i) {
        EXPECT_EQ(m.Guns[i]->transform().parent(), &m.GunsParent->transform());
        const auto* d = m.Guns[i]->getComponent<game::GunDescription>();
        ASSERT_NE(d, nullptr);
        // A gun's GunID equals its position in Guns, so either number can stand for the other.
        EXPECT_EQ(d->GunID, static_cast<int>(i));
        EXPECT_EQ(d->GunTexture.size(), 4u);
        EXPECT_EQ(d->SkinBtnTexture.size(), 4u);
        EXPECT_EQ(d->SkinBtnBlack.size(), 4u);
        EXPECT_EQ(d->SkinName.size(), 4u);
        // Fails if either list is empty: a gun needs at least one material for its body and one
        // for its magazine to take a skin.
        EXPECT_FALSE(d->Body.empty() || d->Mag.empty());
        EXPECT_GT(d->range + d->damage + d->reload + d->magazine, 0.0f);
        EXPECT_NE(eng::uiChild(*m.GunBtns[i], 0), nullptr);
        EXPECT_NE(eng::uiChild(*m.GunBtns[i], 1), nullptr);
    }
    ASSERT_EQ(m.Characters.size(), 11u);
    EXPECT_FALSE(m.DinoMaterials.empty() || m.AnimalMaterials.empty());
    // Each look keeps one texture per material, matched by index. A list of another length would
    // leave a creature without its texture or shift the ones after it.
    EXPECT_EQ(m.SimpleDinoTextures.size(), m.DinoMaterials.size());
    EXPECT_EQ(m.IronmanDinoTextures.size(), m.DinoMaterials.size());
    EXPECT_EQ(m.SimpleAnimalTextures.size(), m.AnimalMaterials.size());
    EXPECT_EQ(m.IronmanAnimalTextures.size(), m.AnimalMaterials.size());
    EXPECT_EQ(log.count(eng::log::Level::Error), 0);
}

using MenuGlyphs = content_test::MenuSceneFixture;

// The splash's loading screen brings the main panel's text into the atlases ahead of the menu.
TEST_F(MenuGlyphs, WarmedOnTheSplashTheMenusFirstFramesRasteriseNoGlyph) {
    eng::GameObject* splashCanvas = eng::GameObject::create("SplashCanvas");
    splashCanvas->addComponent<eng::Canvas>();
    game::warmMainMenuGlyphs(splashCanvas->transform());
    engine.runFrame();
    const std::shared_ptr<eng::Font> fonts[] = {game::ui::boldFont(), eng::Font::defaultFont()};
    // With one font in both places the case would compare the same atlas twice and say nothing
    // about the bold text.
    ASSERT_NE(fonts[0], fonts[1]) << "the data folder has a bold face";
    std::uint64_t warmed[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(fonts[i]->valid()) << fonts[i]->path();
        // The atlas revision is the measure here: above zero shows that warming put something in,
        // and the same number after the menu has opened shows that nothing had to be added.
        warmed[i] = fonts[i]->atlas()->revision;
        EXPECT_GT(warmed[i], 0u) << fonts[i]->path();
    }
    ASSERT_NE(openMenu(), nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fonts[i]->atlas()->revision, warmed[i]) << fonts[i]->path();
    }
}

// The fixture's constructor has already opened the menu once, so the looks it made must be
// released first; otherwise this load could find them ready and leave the worker nothing to paint.
TEST_F(MainMenuScene, PaintsInTheBackgroundWhenLoadedAsTheSplashDoes) {
    // Cold caches, so the loader's worker paints the skins, hides and pictures.
    game::releaseCreatureLooks();
    game::releaseGunLooks();
    const auto load = engine.scenes().loadSceneAsync("MainMenu");
    ASSERT_NE(load, nullptr);
    // The limit of 600 frames turns a load that never ends into a failure at the assertion below
    // instead of a test that hangs.
    for (int frame = 0; frame < 600 && !load->isDone(); ++frame) {
        engine.runFrame();
    }
    ASSERT_TRUE(load->isDone());
    // Taken afresh, because the load has replaced the scene that the fixture's menu pointer came
    // from.
    const MenuManager* m = MenuManager::instance.get();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Guns.size(), 7u);
    const auto* d = m->Guns[3]->getComponent<game::GunDescription>();
    ASSERT_EQ(d->GunTexture.size(), 4u);
    // The material must wear the very texture object listed as the gun's first skin, not a copy
    // with the same pixels.
    EXPECT_EQ(d->Body[0]->mainTexture(), d->GunTexture[0]);
    EXPECT_EQ(m->SimpleDinoTextures.size(), m->DinoMaterials.size());
    EXPECT_EQ(log.count(eng::log::Level::Error), 0);
}

// Each tap asserts that its panel is shown, so the sequence itself checks that one screen leads to
// the next. Swapping two taps would fail on a hidden panel.
TEST_F(MainMenuScene, TapsWalkTheForwardPathIntoTheMission) {
    ASSERT_NE(menu, nullptr);
    const MenuManager& m = *menu;
    tap(m.MainMenuPanel, "GunSelectionButton");
    tap(m.GunSelectionPanel, "GunEquiped");
    tap(m.DinoThemePanel, "DinoThemeSelected");
    EXPECT_TRUE(m.CharacterSelection->activeSelf());
    tap(m.CharacterSelection, "CharacterSelectedNext");
    tap(m.WeatherPanel, "WeatherSelection:Night");
    tap(m.EnvironmentPanel, "EnvironmentSelection:Desert");
    // The mode button is passed as the panel: tap accepts any shown object as the place to start
    // its search.
    tap(m.DinoModeBtn, "DinoLevelSelectionButton");
    // A locked level takes the tap and starts nothing.
    ui->refresh();
    const eng::UiRect* locked = m.Dino_Levels[4]->getComponent<eng::UiRect>();
    // Sent straight to the UI and not through tap, which demands that the click succeeds; here the
    // answer must be false.
    EXPECT_FALSE(ui->clickAt(locked->rect().center()));
    EXPECT_FALSE(m.loadingScreen->activeSelf());
    tap(m.DinoLevelSelectionPanel, "SelectDinoLevel:0");
    EXPECT_TRUE(m.loadingScreen->activeSelf());
    EXPECT_EQ(game::progress::read(game::progress::kWeather), "Night");
    EXPECT_EQ(game::progress::read(game::progress::kEnv), "Desert");
    // Levels are saved counting from zero, so the one labelled LEVEL 1 is stored as 0.
    EXPECT_EQ(game::progress::read(game::progress::kDinoLevel), 0);

    engine.runFor(5.1);
    ASSERT_TRUE(m.TapToPlay->activeInHierarchy());
    EXPECT_EQ(m.LoadingText->text(), "Tap To Play");
    tap(m.loadingScreen, "TapToPlay");
    engine.runFrames(2);
    EXPECT_TRUE(missionBuilt);
}

TEST_F(MainMenuScene, EscapeGoesBackOneScreenAlongThePath) {
    ASSERT_NE(menu, nullptr);
    const MenuManager& m = *menu;
    eng::Input& input = *eng::Input::current();
    // Press and release are both injected before the single frame, so each call is one complete
    // key press and no key stays down to count again in the next call.
    const auto escape = [&] {
        input.injectKey(eng::Key::Escape, true);
        input.injectKey(eng::Key::Escape, false);
        engine.runFrame();
    };
    tap(m.MainMenuPanel, "GunSelectionButton");
    tap(m.GunSelectionPanel, "GunEquiped");
    // Confirms the starting point two screens deep, so that the two Escapes below have exactly two
    // steps to undo.
    ASSERT_TRUE(m.DinoThemePanel->activeInHierarchy());
    escape();
    EXPECT_FALSE(m.DinoThemePanel->activeInHierarchy());
    EXPECT_TRUE(m.GunSelectionPanel->activeInHierarchy()) << "the look goes back to the guns";
    escape();
    EXPECT_FALSE(m.GunSelectionPanel->activeInHierarchy());
    EXPECT_TRUE(m.MainMenuPanel->activeInHierarchy());
    escape(); // the main screen has no way back: nothing happens
    EXPECT_TRUE(m.MainMenuPanel->activeInHierarchy());
}

TEST_F(MainMenuScene, DailyChestGreetsAFreshPlayerAndHoldsTheMenuUntilAnswered) {
    // A fixed clock makes the saved time predictable: LastIn is compared below with this exact
    // tick count written as text.
    const std::int64_t now = eng::Device::ticksFromCivil(2026, 12, 23, 9, 0, 0);
    engine.device().setClockOverride(now);
    eng::Prefs::setInt("Firsttime", 0);
    // The clock and the Firsttime value are set before this reload, so the new menu starts with
    // both in place. The menu opened by the constructor came up without them.
    engine.scenes().loadScene("MainMenu");
    engine.runFrames(2);
    const MenuManager& m = *MenuManager::instance.get();
    eng::GameObject* chest = eng::GameObject::find("WelcomePopUp");
    ASSERT_NE(chest, nullptr);
    // Its veil takes the tap meant for the play control.
    ui->refresh();
    eng::GameObject* play = findShown(*m.MainMenuPanel, "GunSelectionButton");
    // The result of the click is not checked; what counts is that the gun panel is still closed a
    // frame later.
    ui->clickAt(play->getComponent<eng::UiRect>()->rect().center());
    engine.runFrame();
    EXPECT_FALSE(m.GunSelectionPanel->activeSelf());

    // The chest is its own root for the search, so the same helper that taps panels can dismiss
    // it.
    tap(eng::Ref<eng::GameObject>(chest), "WelcomePopUpHide");
    EXPECT_FALSE(chest->activeSelf());
    EXPECT_EQ(eng::Prefs::getString("LastIn"), std::to_string(now)); // not again for a day
    tap(m.MainMenuPanel, "GunSelectionButton");
    EXPECT_TRUE(m.GunSelectionPanel->activeSelf());
    // Gives the device its real clock back once the comparison with the fixed time is done.
    engine.device().setClockOverride(std::nullopt);
}

// Follows one choice from the button to the material: a tap must change the texture on the shared
// material itself, because other scenes draw with that same object.
TEST_F(MainMenuScene, TappedSkinsAndLooksChangeTheSharedMaterials) {
    ASSERT_NE(menu, nullptr);
    const MenuManager& m = *menu;
    tap(m.MainMenuPanel, "GunSelectionButton");
    tap(m.GunSelectionPanel, "SkinSelection_Panel");
    // c_Weapon is the index of the current gun in Guns. The description is read again after each
    // tap, so it shows the live state and not a snapshot.
    const auto* gun = m.Guns[static_cast<std::size_t>(m.c_Weapon)]->getComponent<game::GunDescription>();
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(eng::uiChild<eng::Image>(*m.SkinBtns[static_cast<std::size_t>(j)], 0)->sprite(),
                  gun->SkinBtnTexture[static_cast<std::size_t>(j)]);
    }
    tap(m.SkinSelectionPanel, "GunSkinSeletion:2");
    // Body and magazine change together: skin 2 must put GunTexture[2] on both, or the gun would
    // show two skins at once.
    EXPECT_EQ(gun->Body[0]->mainTexture(), gun->GunTexture[2]);
    EXPECT_EQ(gun->Mag[0]->mainTexture(), gun->GunTexture[2]);
    // The skins look different, not just hold different pictures.
    const glm::vec3 factory = meanColour(*gun->GunTexture[0]), skin = meanColour(*gun->GunTexture[2]);
    // Channels run from 0 to 1, so a distance of 0.1 is like one channel differing by about 26 of
    // 255, enough to be seen and more than a stray pixel could cause.
    EXPECT_GT(glm::length(factory - skin), 0.1f);
    EXPECT_TRUE(m.GunsParent->activeSelf());

    // A locked skin is only tried on; the forward control returns with an owned one. Its offer counts
    // down to the direct manager's rewarded interstitial for this skin (reward 1).
    EXPECT_FALSE(m.SkinpanelNextBtn->activeSelf());
    ASSERT_TRUE(m.RewardedInt_Panel->activeInHierarchy());
    const auto* countdown = m.RewardedInt_Panel->getComponent<game::RewardedInterstitialManager>();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->AdNumber, 1);
    // The count starts at 4, as the restart below shows, so just over one second brings it to 3.
    // The extra 0.05 keeps the check clear of the moment the number changes.
    engine.runFor(1.05);
    EXPECT_EQ(countdown->TimerText->text(), "3");
    // The card says what the ad will do and can be turned down before it plays.
    const auto* message = findShown(*m.RewardedInt_Panel, "Message");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->getComponent<eng::Text>()->text().find("unlock this skin"), std::string::npos);
    tap(m.SkinSelectionPanel, "NoThanks");
    EXPECT_FALSE(m.RewardedInt_Panel->activeSelf());
    // Two more seconds would have moved a running count on from 3.
    engine.runFor(2.0);
    EXPECT_EQ(countdown->TimerText->text(), "3") << "the count stopped";
    tap(m.SkinSelectionPanel, "GunSkinSeletion:2"); // tried on again, the offer starts over
    // Only the single frame inside tap has run since the offer came back, so the text still shows
    // the starting value.
    EXPECT_EQ(countdown->TimerText->text(), "4");
    tap(m.SkinSelectionPanel, "GunSkinSeletion:0");
    EXPECT_EQ(gun->Body[0]->mainTexture(), gun->GunTexture[0]);

    // The armoured look goes onto the very materials the missions spawn their creatures with.
    tap(m.SkinSelectionPanel, "GunEquiped");
    tap(m.DinoThemePanel, "Themechange:2");
    std::string error;
    const auto kinds = eng::loadCreatureKinds(std::string(ZK_DATA_DIR) + "/creatures.json", error);
    ASSERT_TRUE(kinds) << error;
    const auto tRex = game::creatureLookMaterial(*eng::findCreatureKind(*kinds, "TRex"));
    // The same material object, not an equal one: this is what carries a look chosen in the menu
    // into a mission. It also fixes the T. rex at position 0 of DinoMaterials.
    EXPECT_EQ(tRex, m.DinoMaterials[0]);
    EXPECT_EQ(tRex->mainTexture(), m.IronmanDinoTextures[0]);
    EXPECT_NE(m.IronmanDinoTextures[0], m.SimpleDinoTextures[0]);
    // After the release the next request builds a new material, and the armoured texture chosen
    // above must not have survived in it.
    game::releaseCreatureLooks();
    const auto fresh = game::creatureLookMaterial(*eng::findCreatureKind(*kinds, "TRex"));
    EXPECT_NE(fresh, tRex);
    EXPECT_NE(fresh->mainTexture(), m.IronmanDinoTextures[0]);
}

// A run that draws nothing (headless, no screenshot) paints no pixels: the menu is the same menu, its
// pictures keep their sizes for the layout, and a run that draws gets them painted.
class UnpaintedMainMenu : public content_test::MenuSceneFixture {
protected:
    // Must be set before the menu opens, so this class derives from the plain fixture and the
    // cases open the menu themselves. The setting is shared by the whole run; the destructor
    // restores it even when an assertion ends a case early.
    UnpaintedMainMenu() { game::paint::setPixelsWanted(false); }
    ~UnpaintedMainMenu() override { game::paint::setPixelsWanted(true); }

    // The sprites of every image in the scene, render targets aside.
    std::vector<std::shared_ptr<const eng::TextureData>> sprites() {
        std::vector<std::shared_ptr<const eng::TextureData>> out;
        // A picture used by several images is listed once for each of them. The returned pointers
        // share ownership, so the list stays valid after the menu is loaded again.
        engine.world().forEachObject([&out](eng::GameObject& go) {
            if (const auto* image = go.getComponent<eng::Image>(); image && image->sprite()) {
                out.push_back(image->sprite());
            }
        });
        return out;
    }
};

TEST_F(UnpaintedMainMenu, KeepsEveryPictureSizeAndPaintsWhenPixelsAreWanted) {
    const MenuManager* m = openMenu();
    ASSERT_NE(m, nullptr);
    const auto unpainted = sprites();
    // Keeps the loop below from passing on an almost empty list.
    ASSERT_GT(unpainted.size(), 20u);
    for (const auto& sprite : unpainted) {
        EXPECT_GT(sprite->width, 1);
        EXPECT_GT(sprite->height, 1);
        // An unpainted picture has a width and a height but no bytes, so the layout can still
        // measure it.
        EXPECT_TRUE(sprite->rgba.empty());
    }
    const auto* gun = m->Guns[0]->getComponent<game::GunDescription>();
    ASSERT_FALSE(gun->GunTexture.empty());
    EXPECT_EQ(gun->GunTexture[0]->width, 128);
    EXPECT_TRUE(gun->GunTexture[0]->rgba.empty());
    ASSERT_FALSE(m->SimpleDinoTextures.empty());
    EXPECT_TRUE(m->SimpleDinoTextures[0]->rgba.empty());
    // The unpainted menu still walks its panels.
    ui->refresh();
    // The steps of tap are written out here because that helper belongs to MainMenuScene.
    eng::GameObject* guns = findShown(*m->MainMenuPanel, "GunSelectionButton");
    ASSERT_NE(guns, nullptr);
    ASSERT_TRUE(ui->clickAt(guns->getComponent<eng::UiRect>()->rect().center()));
    engine.runFrame();
    EXPECT_TRUE(m->GunSelectionPanel->activeSelf());

    // Wanted again, the run-wide pictures made blank are painted on the next load.
    game::paint::setPixelsWanted(true);
    // The looks made so far are blank and outlive the scene. Without both releases the next load
    // could take them up again and stay unpainted.
    game::releaseCreatureLooks();
    game::releaseGunLooks();
    m = openMenu();
    ASSERT_NE(m, nullptr);
    for (const auto& sprite : sprites()) {
        // Four bytes for each pixel, so a painted picture has to be filled to its last row.
        EXPECT_EQ(sprite->rgba.size(), static_cast<std::size_t>(sprite->width * sprite->height * 4));
    }
    const auto* painted = m->Guns[0]->getComponent<game::GunDescription>();
    EXPECT_EQ(painted->GunTexture[0]->rgba.size(), 128u * 128u * 4u);
    // A buffer of the right size filled with black would have a mean of 0; this asks for real
    // colour.
    EXPECT_GT(glm::length(meanColour(*painted->GunTexture[0])), 0.05f);
    EXPECT_EQ(log.count(eng::log::Level::Error), 0);
}

// The menu drawn offscreen: each draw variant that its backdrop, its showcases (the guns' wall, the
// characters) and its panels draw is one it declares for the renderer to warm while the splash loads it.
// The window outlives every case's engine, whose renderer draws into it.
class DrawnMainMenu : public MainMenuScene {
protected:
    // Runs once for the whole suite. The window stays null where no GL context can be made, and
    // SetUp then skips each case instead of failing it.
    static void SetUpTestSuite() {
        s_window =
            eng::Window::create({.title = "menu variants", .width = 320, .height = 180, .offscreen = true});
    }
    static void TearDownTestSuite() { s_window.reset(); }
    // Runs after the constructors, so the menu is already open when the renderer joins the engine.
    void SetUp() override {
        if (!s_window) {
            GTEST_SKIP() << "no GL context could be made offscreen";
        }
        // The engine owns the render system, while the window is only lent to it. The render
        // pointer is therefore good for as long as this case's engine.
        render = &engine.addSystem(std::make_unique<eng::RenderSystem>(s_window.get()));
        ASSERT_TRUE(render->hasGl());
        // Hands over the UI's draw list, so that the panels are drawn along with the 3D scene.
        render->setOverlay(&ui->drawList());
    }

    static std::unique_ptr<eng::Window> s_window;
    eng::RenderSystem* render = nullptr;
};
std::unique_ptr<eng::Window> DrawnMainMenu::s_window;

// Walks the same path as the tap test, but stops at the loading screen, before any mission could
// add draws of its own.
TEST_F(DrawnMainMenu, DeclaresEveryDrawVariantOfItsBackdropAndShowcases) {
    ASSERT_NE(menu, nullptr);
    const MenuManager& m = *menu;
    // Frames are run at the stops along the way so that a screen is really drawn before the next
    // tap replaces it. The variants are read once, after the last stop.
    engine.runFrames(2);
    tap(m.MainMenuPanel, "GunSelectionButton");
    engine.runFrames(2);
    tap(m.GunSelectionPanel, "GunEquiped");
    tap(m.DinoThemePanel, "DinoThemeSelected");
    ASSERT_TRUE(m.CharacterSelection->activeSelf());
    engine.runFrames(2);
    tap(m.CharacterSelection, "CharacterSelectedNext");
    tap(m.WeatherPanel, "WeatherSelection:Night");
    tap(m.EnvironmentPanel, "EnvironmentSelection:Desert");
    tap(m.DinoModeBtn, "DinoLevelSelectionButton");
    engine.runFrames(2);
    tap(m.DinoLevelSelectionPanel, "SelectDinoLevel:0");
    ASSERT_TRUE(m.loadingScreen->activeSelf());
    engine.runFrames(2);
    const std::vector<eng::DrawVariant> declared = game::mainMenuDrawVariants();
    const std::vector<eng::DrawVariant> drawn = render->drawnVariants();
    // An empty list would pass the loop below without checking anything.
    EXPECT_GE(drawn.size(), 4u);
    for (const eng::DrawVariant& v : drawn) {
        // Checked one way only: a variant may be declared and not drawn on this walk, but one
        // drawn without being declared fails and is named in the message.
        EXPECT_NE(std::find(declared.begin(), declared.end(), v), declared.end())
            << "drawn but not declared: " << eng::describe(v);
    }
}

} // namespace
