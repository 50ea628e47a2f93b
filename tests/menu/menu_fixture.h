// Fixture for the main-menu tests: an engine with saved progress in memory, the ad, remote-configuration
// and analytics services as fakes (with the switchboard, the ad manager and the analytics reporter
// running beside the menu), the reward tables installed, and a small menu built in code — every panel
// the menu names, level buttons with lock cover, next-level marker and label, mode buttons with their
// two faces, the gun panel's four controls, four guns with skins and materials on a gun stage, skin
// buttons, eleven characters and the creature materials.
//
// Placements are observed through the remote configuration: each placement reads exactly one key, so
// `placements()` lists the placements in the order they were asked for.
#pragma once

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/render/material.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/saved_progress.h"
#include "menu/gun_description.h"
#include "menu/menu_manager.h"
#include "monetization/adsmanager.h"
#include "monetization/firebase_initializer.h"
#include "monetization/remote_config_manager.h"
#include "monetization/rewarded_data.h"
#include "platform/fakes/fake_ads_sdk.h"
#include "platform/fakes/fake_analytics.h"
#include "platform/fakes/fake_remote_config.h"
#include "rewards/reward_tables.h"
#include "support/fake_services.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace menu_test {

// A remote configuration that answers like FakeRemoteConfig and remembers every boolean key read.
class PlacementRecorder final : public eng::RemoteConfigClient {
public:
    // The callbacks arrive by value and are moved on, so the inner fake ends up owning them and
    // calls them itself.
    void initializeServices(std::function<void(const eng::ServiceResult&)> onComplete) override {
        inner.initializeServices(std::move(onComplete));
    }
    bool isSignedIn() const override { return inner.isSignedIn(); }
    void signInAnonymously(std::function<void(const eng::ServiceResult&)> onComplete) override {
        inner.signInAnonymously(std::move(onComplete));
    }
    void fetchConfigs(const eng::RemoteConfigAttributes& user,
                      const eng::RemoteConfigAttributes& app) override {
        inner.fetchConfigs(user, app);
    }
    // The subscription handle is issued by the inner fake, so cancelling has to go to the same
    // object, as unsubscribeFetchCompleted does.
    eng::ConfigSubscription
    subscribeFetchCompleted(std::function<void(const eng::RemoteConfigResponse&)> fn) override {
        return inner.subscribeFetchCompleted(std::move(fn));
    }
    void unsubscribeFetchCompleted(eng::ConfigSubscription subscription) override {
        inner.unsubscribeFetchCompleted(subscription);
    }
    // The key is noted before the answer is known, so a placement that the configuration switches
    // off is recorded as well. A test therefore sees what was asked for, not what was shown.
    bool getBool(std::string_view key, bool defaultValue) const override {
        keys.emplace_back(key);
        return inner.getBool(key, defaultValue);
    }
    // Integer reads are passed on without a record. If they were noted too, they would appear
    // among the placements and break the exact lists in the tests.
    int getInt(std::string_view key, int defaultValue) const override {
        return inner.getInt(key, defaultValue);
    }

    eng::FakeRemoteConfig inner;
    // Mutable because getBool is const in the interface yet has to add to the list. The keys are
    // stored as strings of their own, since a string_view may not outlive the call.
    mutable std::vector<std::string> keys;
};

// Makes a single opaque pixel whose red channel is the shade. Tests compare the shared pointers,
// so it is the object that identifies a texture, and two calls with the same shade still give
// different ones. The shade has to stay within 0 to 255 to survive the cast.
inline std::shared_ptr<const eng::TextureData> texture(int shade) {
    auto t = std::make_shared<eng::TextureData>();
    t->width = t->height = 1;
    t->rgba = {static_cast<std::uint8_t>(shade), 0, 0, 255};
    return t;
}

// One row of the gun table. buildMenu copies the values into the GunDescription and the menu's own
// lists, and the tests compare the display against the same rows, so a changed number reaches both
// sides. The rows are filled by position, so the field order matters.
struct GunData {
    const char* name;
    int price;
    int videosNeeded;
    float range, damage, reload, magazine;
};

// Four guns on the stage; gun 0 is the free one.
inline const GunData kGuns[] = {
    {"Hunter", 0, 0, 55.0f, 0.0f, 100.0f, 30.0f},
    {"Ranger", 1000, 3, 60.0f, 70.0f, 40.0f, 50.0f},
    {"Striker", 500, 1, 70.0f, 80.0f, 50.0f, 60.0f},
    {"Titan", 2000, 2, 90.0f, 95.0f, 20.0f, 10.0f},
};
// Must equal the number of rows in kGuns, because buildMenu and the tests index the table up to
// this count.
inline constexpr int kGunCount = 4;
inline constexpr int kSkinCount = 3;
inline constexpr int kLevelsPerMode = 5;
// Character numbers run from 0 to 10, and the character tests use both ends of that range.
inline constexpr int kCharacterCount = 11;

// Bases are built in the order listed and destroyed in reverse, so the fake services exist before
// the test engine and outlive it. The object lists and materials below are members of this class
// and go before either base.
class MenuFixture : public ::testing::Test,
                    protected test_support::FakeServices<PlacementRecorder>,
                    protected test_support::TestEngine<> {
protected:
    // The reward indices are static and keep what an earlier test selected, so they are set back
    // to 0 before the tables are installed.
    MenuFixture() {
        game::RewardedData::RewardedIndex = 0;
        game::RewardedInterstitialData::RewardedInterstitialIndex = 0;
        game::installRewardTables();
    }
    // Time scale and listener volume belong to the whole process. A test that left the menu muted
    // or time stopped would otherwise affect the next one.
    ~MenuFixture() override {
        eng::Time::setTimeScale(1.0f);
        eng::AudioListener::setVolume(1.0f);
    }

    // The services beside the menu, then the menu; runs the first frame (the menu's start) and clears
    // the recorded placements, analytics events and log lines.
    game::MenuManager& startMenu() {
        // The ids are filled in before the first frame, so they are there when the component
        // starts. The watch helpers later look ads up by two of them, "rewarded-high" and
        // "rewarded-inter", so those texts have to match.
        auto* ads = eng::GameObject::create("Adsmanager")->addComponent<game::Adsmanager>();
        ads->RewardedID = "rewarded-low";
        ads->MediumRewardedID = "rewarded-medium";
        ads->HighRewardedID = "rewarded-high";
        ads->RewardedInterstitialID = "rewarded-inter";
        eng::GameObject::create("RemoteConfigManager")->addComponent<game::RemoteConfigManager>();
        eng::GameObject::create("FirebaseInitializer")->addComponent<game::FirebaseInitializer>();
        // The menu is completely wired before the frame runs, because its start work in that frame
        // already uses the objects assigned here.
        buildMenu();
        engine.runFrame();
        // Whatever the services and the menu ask for while starting is dropped, so a test's lists
        // begin with its own first action.
        clearRecords();
        return menu();
    }

    // Needs startMenu to have run, since the instance exists only from then on. The check is an
    // EXPECT because the ASSERT macros return without a value and so cannot be used in a function
    // that returns a reference.
    game::MenuManager& menu() {
        game::MenuManager* m = game::MenuManager::instance.get();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    // Empties the records only. Saved progress, loaded ads and the state of the panels stay as
    // they are, so it can be called in the middle of a test.
    void clearRecords() {
        config.keys.clear();
        analytics.events.clear();
        log.clear();
    }
    const std::vector<std::string>& placements() const { return config.keys; }
    // For tests that care how often a placement was asked for and not about its position among the
    // others.
    int placementCount(const std::string& key) const {
        return static_cast<int>(std::count(config.keys.begin(), config.keys.end(), key));
    }
    // Whether an analytics event whose name ends with `suffix` was sent.
    bool sent(const std::string& suffix) const {
        for (const std::string& name : analytics.names()) {
            // The length is checked first because the sizes are unsigned: for a name shorter than
            // the suffix the subtraction would wrap round to a huge position. For
            // "_Gun_Selection", 14 characters long, a name of 20 characters is compared from
            // position 6.
            if (name.size() >= suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                return true;
            }
        }
        return false;
    }

    // Pays out a rewarded video that `request` asks for, as a player who watches it to the end would.
    template <class Request>
    void watchVideo(Request request) {
        // Loads still waiting are completed first, so an ad is ready at the moment the request
        // wants to show it. The loop goes on until none is pending, as more than one may have been
        // queued.
        while (ads.pendingLoads("rewarded-high") > 0) {
            ads.fill("rewarded-high");
        }
        request();
        eng::FakeFullScreenAd* ad = ads.ad("rewarded-high");
        // A failed ASSERT leaves this helper but not the test that called it, so the test's later
        // expectations still run and may fail as a consequence.
        ASSERT_TRUE(ad && ad->hasRewardCallback()) << "no rewarded video was shown";
        // The reward is raised before the close, so code that pays out on closing already knows
        // that the reward was earned.
        ad->earnReward({"coins", 1});
        ad->raiseClosed();
    }
    // Same sequence as watchVideo, but for the rewarded interstitial, which is loaded under its
    // own id. Use the helper that fits the request, as each looks up just one ad.
    template <class Request>
    void watchRewardedInterstitial(Request request) {
        while (ads.pendingLoads("rewarded-inter") > 0) {
            ads.fill("rewarded-inter");
        }
        request();
        eng::FakeFullScreenAd* ad = ads.ad("rewarded-inter");
        ASSERT_TRUE(ad && ad->hasRewardCallback()) << "no rewarded interstitial was shown";
        ad->earnReward({"coins", 1});
        ad->raiseClosed();
    }

    // Looks at the object's own flag and not at its parents: a control can count as shown while
    // its panel is hidden. A null reference counts as hidden.
    static bool shown(const eng::Ref<eng::GameObject>& object) { return object && object->activeSelf(); }
    static bool shown(const eng::GameObject* object) { return object && object->activeSelf(); }
    // Children are found by position, so the index depends on the order in which buildMenu created
    // them. Inserting a child there shifts the numbers used in the tests.
    static eng::GameObject* child(const eng::Ref<eng::GameObject>& object, int index) {
        return &object->transform().child(index)->gameObject();
    }
    static std::string label(const eng::Ref<eng::Text>& text) { return text ? text->text() : "<none>"; }
    static std::string label(eng::GameObject* object) {
        // The search goes down through the children, so it also finds a label nested in a caption,
        // where looking at the object alone would not.
        eng::Text* t = object ? object->getComponentInChildren<eng::Text>(true) : nullptr;
        return t ? t->text() : "<none>";
    }

    // The panels that are shown now, by name.
    std::vector<std::string> shownPanels() const {
        // Names come out in the order the panels were created, not the order they were opened.
        // Expectations with several panels have to follow that order, for example
        // "GunSelectionPanel" before "GunStage".
        std::vector<std::string> out;
        for (const eng::Ref<eng::GameObject>& panel : panels) {
            if (shown(panel)) {
                out.push_back(panel->name());
            }
        }
        return out;
    }

    // Valid after startMenu, which fills the list. An index outside it makes at() throw, so the
    // test fails with an exception instead of reading past the end.
    game::GunDescription& gun(int k) {
        return *guns.at(static_cast<std::size_t>(k))->getComponent<game::GunDescription>();
    }
    // Indices of the gun models shown now.
    std::vector<int> shownGuns() const {
        std::vector<int> out;
        for (int k = 0; k < kGunCount; ++k) {
            if (shown(guns[static_cast<std::size_t>(k)])) {
                out.push_back(k);
            }
        }
        return out;
    }
    // Which of the gun panel's controls 1-4 are shown, as e.g. "1--4" ('-' for hidden).
    std::string gunControls() {
        // Child 0 is the title, so counting starts at 1 and the digit equals the child's position.
        // With children 2 and 4 active the loop appends '-', '2', '-', '4' and returns "-2-4".
        std::string out;
        for (int c = 1; c <= 4; ++c) {
            out += shown(child(menu().GunSelectionPanel, c)) ? static_cast<char>('0' + c) : '-';
        }
        return out;
    }
    // Builds the key on the spot, for keys whose names are put together at run time, such as the
    // one from purchasedGunKey(1).
    static int readInt(const std::string& key) {
        return game::progress::read(game::progress::IntKey{key, 0});
    }

    std::vector<eng::Ref<eng::GameObject>> panels; // in the menu's HideAllPanel order, gun stage included
    // The position in this list equals the gun's GunID and its index in the menu's Guns list.
    std::vector<eng::Ref<eng::GameObject>> guns;
    // Separate materials per gun let a test see that a skin put on one gun leaves the others
    // unchanged.
    std::vector<std::shared_ptr<eng::Material>> bodyMaterials, magMaterials; // one of each per gun
    // Indexed by gun and then skin: gunSkins[0][2] is the third skin of the first gun. The same
    // pointers are handed to the GunDescription, so tests can compare a material's texture with
    // them directly.
    std::vector<std::vector<std::shared_ptr<const eng::TextureData>>> gunSkins;
    std::shared_ptr<const eng::TextureData> simpleDino = texture(10), simpleAnimal = texture(11),
                                            ironDino = texture(20), ironAnimal = texture(21);
    std::shared_ptr<eng::Material> dinoMaterial = eng::Material::create(),
                                   animalMaterial = eng::Material::create();

private:
    // Creates the object and also registers it for shownPanels. The order of the calls in
    // buildMenu is therefore part of what the tests compare.
    eng::Ref<eng::GameObject> panel(const char* name) {
        eng::GameObject* go = eng::GameObject::create(name);
        panels.emplace_back(go);
        return go;
    }
    // Without a parent the object is created at the top level. Unlike panel, it leaves the object
    // out of shownPanels.
    static eng::GameObject* object(const std::string& name, eng::GameObject* parent = nullptr) {
        return eng::GameObject::create(name, parent ? &parent->transform() : nullptr);
    }
    static eng::Ref<eng::Text> text(const std::string& name, eng::GameObject* parent = nullptr) {
        return object(name, parent)->addComponent<eng::Text>();
    }
    static eng::Ref<eng::Image> image(const std::string& name, eng::GameObject* parent = nullptr) {
        return object(name, parent)->addComponent<eng::Image>();
    }

    // Fills one mode's list with buttons named like "SelectDinoLevel:0", the number being the
    // zero-based level. The children have fixed places: face 0, lock 1, next-level marker 2,
    // caption 3.
    void levelList(game::MenuManager::ObjectList& list, const std::string& mode) {
        for (int j = 0; j < kLevelsPerMode; ++j) {
            eng::GameObject* button = object("Select" + mode + "Level:" + std::to_string(j));
            object("Face", button);
            object("Lock", button);
            object("NextLevel", button);
            eng::GameObject* caption = object("Caption", button);
            text("Label", caption); // the label sits one level down, as a UI kit caption does
            list.emplace_back(button);
        }
    }
    // Child 0 is the face that leads to the levels and child 1 the one that offers a video. The
    // order has to stay, as children are addressed by position.
    static eng::Ref<eng::GameObject> modeButton(const std::string& mode) {
        eng::GameObject* button = object(mode + "ModeBtn");
        object(mode + "LevelSelectionButton", button);
        object("WatchVideoToUnlock" + mode + "Mode", button);
        return button;
    }

    void buildMenu() {
        // The component is added first and its fields are filled afterwards. That works because
        // startMenu runs no frame until this method has returned.
        auto* m = object("MenuManager")->addComponent<game::MenuManager>();
        m->DinoThemePanel = panel("DinoThemePanel");
        m->MainMenuPanel = panel("MainMenuPanel");
        m->DinoLevelSelectionPanel = panel("DinoLevelSelectionPanel");
        m->AnimalLevelSelectionPanel = panel("AnimalLevelSelectionPanel");
        m->SafariLevelSelectionPanel = panel("SafariLevelSelectionPanel");
        m->ModeSelectionPanel = panel("ModeSelectionPanel");
        m->GunSelectionPanel = panel("GunSelectionPanel");
        // "Title" takes position 0, which puts the four controls at 1 to 4, the numbers that
        // gunControls prints.
        for (const char* control : {"Title", "Selected", "Buy", "Equipped", "WatchVideoToUnlockGuns"}) {
            object(control, m->GunSelectionPanel.get());
        }
        m->SettingsPanel = panel("SettingsPanel");
        m->ExitPanel = panel("ExitPanel");
        m->EnvironmentPanel = panel("EnvironmentPanel");
        m->PopupPanel = panel("PopupPanel");
        object("Title", m->PopupPanel.get());
        object("WatchVideMethod", m->PopupPanel.get());
        text("Message", m->PopupPanel.get())->setText("Watch Video To Get 500 Coins.");
        m->DroneLevelSelectionPanel = panel("DroneLevelSelectionPanel");
        // The stage is made with panel, so shownPanels reports it beside the real panels. It is
        // kept in a local because it is also the parent of the gun models and becomes GunsParent
        // further down.
        eng::Ref<eng::GameObject> stage = panel("GunStage");
        m->WeatherPanel = panel("WeatherPanel");
        m->SkinSelectionPanel = panel("SkinSelectionPanel");
        m->LessCoinsPanel = panel("LessCoinsPanel");
        m->CharacterSelection = panel("CharacterSelection");
        m->AchievmentsPanel = panel("AchievmentsPanel");
        m->Popup1st = panel("Popup1st");
        // Made with object, so it does not appear in shownPanels, and hidden from the start, as is
        // the tap prompt below.
        m->loadingScreen = object("loadingScreen");
        m->loadingScreen->setActive(false);

        levelList(m->Dino_Levels, "Dino");
        levelList(m->Animal_Levels, "Animal");
        levelList(m->Safari_Levels, "Safari");
        levelList(m->Drone_Levels, "Drone");
        m->DinoModeBtn = modeButton("Dino");
        m->AnimalModeBtn = modeButton("Animal");
        m->SafaroModeBtn = modeButton("Safari");
        m->DroneModeBtn = modeButton("Drone");
        m->AnimalM = text("AnimalM");
        m->SafariM = text("SafariM");
        m->DroneM = text("DroneM");
        m->Coins = text("Coins");
        m->LoadingText = text("LoadingText");
        m->LoadingBar = image("LoadingBar");
        m->TapToPlay = object("TapToPlay");
        m->TapToPlay->setActive(false);
        m->levelCompletedImages = {object("Medal 0"), object("Medal 1")};
        for (const auto& medal : m->levelCompletedImages) {
            medal->setActive(false);
        }

        // One pass builds everything that belongs to gun k. The menu's Guns, GunsWVRGPCounter and
        // GunBtns grow together, so the same index fits all three.
        for (int k = 0; k < kGunCount; ++k) {
            const GunData& data = kGuns[k];
            eng::GameObject* model = object(data.name, stage.get());
            // The guns stand two units apart along z, at 0, 2, 4 and 6. The camera test relies on
            // this and expects the camera to end at z = 6 for gun 3.
            model->transform().setPosition({0.0f, 0.0f, 2.0f * static_cast<float>(k)});
            auto* d = model->addComponent<game::GunDescription>();
            d->GunName = data.name;
            d->GunID = k;
            d->Price = data.price;
            d->range = data.range;
            d->damage = data.damage;
            d->reload = data.reload;
            d->magazine = data.magazine;
            gunSkins.emplace_back();
            for (int j = 0; j < kSkinCount; ++j) {
                // Skins, button pictures and dark covers get separate ranges of shades. For gun 3
                // and skin 2 they are 132, 182 and 232, so no two textures of the guns share a
                // value and the largest still fits a byte.
                gunSkins.back().push_back(texture(100 + 10 * k + j));
                d->SkinName.push_back(std::string(data.name) + "Skin" + std::to_string(j));
                d->SkinBtnTexture.push_back(texture(150 + 10 * k + j));
                d->SkinBtnBlack.push_back(texture(200 + 10 * k + j));
            }
            // Shares the pointers kept in the fixture instead of making new textures, since the
            // tests compare by identity.
            d->GunTexture = gunSkins.back();
            bodyMaterials.push_back(eng::Material::create());
            magMaterials.push_back(eng::Material::create());
            d->Body = {bodyMaterials.back()};
            d->Mag = {magMaterials.back()};
            guns.emplace_back(model);
            m->Guns.emplace_back(model);
            m->GunsWVRGPCounter.push_back(data.videosNeeded);
            eng::GameObject* button = object("GunSelect:" + std::to_string(k));
            // The lock is child 0 and the owned mark child 1. The gun tests read the icons by
            // these positions.
            object("Lock", button);
            object("Owned", button);
            m->GunBtns.emplace_back(button);
        }
        m->GunsParent = stage;
        m->GunName = text("GunName");
        m->GunsRVConter = text("GunsRVConter");
        m->Price = object("Price");
        // The price text is a child of the Price object, so hiding that object takes the text
        // along, while a test can still read it as child 0.
        text("PriceText", m->Price.get());
        m->RewardedIntGuns_Panel = object("RewardedIntGuns_Panel");
        m->GunCamera = object("GunCamera");
        // Placed away from the guns on all three axes, so a test can tell a glide along z from a
        // movement that also changes x or y.
        m->GunCamera->transform().setPosition({1.0f, 2.0f, -10.0f});
        m->rangeFill = image("rangeFill");
        m->damageFill = image("damageFill");
        m->reloadFill = image("reloadFill");
        m->magazineFill = image("magazineFill");
        for (int j = 0; j < kSkinCount; ++j) {
            eng::GameObject* button = object("GunSkinSeletion:" + std::to_string(j));
            // Picture is child 0 and cover child 1. The skin test reads both by position and takes
            // a visible cover to mean a skin that is not owned.
            image("Picture", button);
            image("Cover", button);
            m->SkinBtns.emplace_back(button);
        }
        m->RewardedInt_Panel = object("RewardedInt_Panel");
        m->SkinpanelNextBtn = object("SkinpanelNextBtn");

        // The position in the list is the character number that gets saved, so the order of
        // creation matters.
        for (int k = 0; k < kCharacterCount; ++k) {
            m->Characters.emplace_back(object("Character " + std::to_string(k)));
        }
        m->MaleCharacterView = object("MaleCharacterView");
        m->FemaleCharacterView = object("FemaleCharacterView");

        // Each creature kind has one material and one texture per look, which is enough to see
        // which look was applied.
        m->DinoMaterials = {dinoMaterial};
        m->AnimalMaterials = {animalMaterial};
        m->SimpleDinoTextures = {simpleDino};
        m->SimpleAnimalTextures = {simpleAnimal};
        m->IronmanDinoTextures = {ironDino};
        m->IronmanAnimalTextures = {ironAnimal};
    }
};

} // namespace menu_test
