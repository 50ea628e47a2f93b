#include "content/menu/main_menu_scene.h"

#include "content/creature_looks.h"
#include "content/creature_looks_internal.h"
#include "content/menu/gun_skins.h"
#include "content/menu/main_menu_scene_internal.h"
#include "content/menu/menu_data.h"
#include "content/menu/menu_stage.h"
#include "content/menu_stage_paint.h"
#include "content/ui_look.h"
#include "engine/audio/sound_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/parallel_for.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "engine/render/draw_variant.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_text.h"
#include "menu/menu_manager.h"
#include "platform/creature_ai.h"

#include <any>
#include <future>
#include <mutex>

namespace game {
namespace {

// What the menu reads from its data files, and its pictures; made by the scene's preparer (on the
// loader's worker thread for asynchronous loads, so the splash's bar runs while the menu paints).
struct MenuFiles {
    std::vector<MenuGunData> guns;
    std::vector<CharacterData> characters;
    std::vector<eng::CreatureKind> kinds;
    std::shared_ptr<const menu_scene::MenuArt> art;
};

// The pictures depend on nothing that changes while the program runs, so they are painted once while
// the menu is up (and again only if they were made blank and pixels are wanted now).
struct ArtCache {
    std::mutex mutex;
    std::shared_ptr<const menu_scene::MenuArt> art;
    bool painted = false;
};
ArtCache& artCache() {
    static ArtCache cache;
    return cache;
}

std::shared_ptr<const menu_scene::MenuArt> menuArt(const std::vector<eng::CreatureKind>& kinds) {
    ArtCache& cache = artCache();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    std::shared_ptr<const menu_scene::MenuArt>& art = cache.art;
    if (!art || (!cache.painted && paint::pixelsWanted())) {
        cache.painted = paint::pixelsWanted();
        CreatureHides hides;
        for (const eng::CreatureKind& kind : kinds) {
            if (kind.aggressive) {
                hides = creatureHides(kind);
                break;
            }
        }
        art = std::make_shared<const menu_scene::MenuArt>(
            menu_scene::paintMenuArt(hides.plain, hides.armoured));
    }
    return art;
}

MenuFiles loadMenuFiles(const std::string& dataDir) {
    MenuFiles files;
    std::string error; // the loaders log their own failures
    if (auto guns = loadMenuGuns(dataDir + "/guns.json", error)) {
        files.guns = std::move(*guns);
    }
    if (auto characters = loadCharacters(dataDir + "/characters.json", error)) {
        files.characters = std::move(*characters);
    }
    if (auto kinds = eng::loadCreatureKinds(dataDir + "/creatures.json", error)) {
        files.kinds = std::move(*kinds);
    }
    // Painted and built ahead into the run-wide caches, which the builder then finds ready: the menu's
    // cards (the longest job, itself spread over the cores), the backdrop's bodies, each gun's skins
    // and each kind's hides, as separate jobs.
    const std::size_t bodies = menuBackdropBodyCount();
    const std::size_t guns = files.guns.size();
    eng::parallelFor(1 + bodies + guns + files.kinds.size(), [&](std::size_t job) {
        if (job == 0) {
            files.art = menuArt(files.kinds);
        } else if (job <= bodies) {
            prepareMenuBackdropBody(files.kinds, job - 1);
        } else if (job <= bodies + guns) {
            gunSkinPictures(files.guns[job - 1 - bodies], job - 1 - bodies);
        } else {
            creatureHides(files.kinds[job - 1 - bodies - guns]);
        }
    });
    return files;
}

// The files read ahead by prepareMainMenuAhead, for the menu's first preparation.
struct AheadFiles {
    std::mutex mutex;
    std::string dataDir;
    std::shared_future<MenuFiles> files;
    bool taken = false;
};
AheadFiles& aheadFiles() {
    static AheadFiles ahead;
    return ahead;
}

// What was read ahead, the first time, else the files read now.
MenuFiles takeMenuFiles(const std::string& dataDir) {
    std::shared_future<MenuFiles> files;
    {
        AheadFiles& a = aheadFiles();
        const std::lock_guard<std::mutex> lock(a.mutex);
        if (a.files.valid() && !a.taken && a.dataDir == dataDir) {
            a.taken = true;
            files = a.files;
        }
    }
    return files.valid() ? files.get() : loadMenuFiles(dataDir);
}

// The menu's pictures (its cards, the guns' skins) and what was read ahead for it go with the menu
// scene: a mission has no use for them, and in a window the GL driver holds a copy of each as well. The
// menu's preparation paints them again on the way back (the skin shown on each gun stays on).
class MenuPictureRelease final : public eng::Component {
public:
    void onDestroy() override {
        {
            AheadFiles& a = aheadFiles();
            const std::lock_guard<std::mutex> lock(a.mutex);
            if (a.taken) {
                a.files = {};
            }
        }
        {
            ArtCache& cache = artCache();
            const std::lock_guard<std::mutex> lock(cache.mutex);
            cache.art.reset();
            cache.painted = false;
        }
        releaseGunStagePictures();
    }
};

void buildMainMenu(std::any& prepared) {
    const auto* files = std::any_cast<MenuFiles>(&prepared);
    if (!files) {
        eng::log::error("MainMenu: the scene was not prepared");
        return;
    }
    buildMenuBackdrop(files->kinds);
    const GunStage guns = buildGunStage(files->guns);
    const CharacterStage characters = buildCharacterStage(files->characters);
    const CreatureLooks looks = creatureLooks(files->kinds);

    eng::GameObject* managerObject = eng::GameObject::create("MenuManager");
    auto* m = managerObject->addComponent<MenuManager>();
    for (eng::GameObject* gun : guns.guns) {
        m->Guns.emplace_back(gun);
    }
    m->GunsParent = guns.parent;
    m->GunCamera = guns.camera;
    for (eng::GameObject* c : characters.characters) {
        m->Characters.emplace_back(c);
    }
    m->DinoMaterials = looks.dinoMaterials;
    m->AnimalMaterials = looks.animalMaterials;
    m->SimpleDinoTextures = looks.plainDino;
    m->SimpleAnimalTextures = looks.plainAnimal;
    m->IronmanDinoTextures = looks.armouredDino;
    m->IronmanAnimalTextures = looks.armouredAnimal;
    m->moreGamesUrl = "https://play.google.com/store/apps/developer?id=Zembrak+Games";
    m->rateUsUrl = "https://play.google.com/store/apps/details?id=com.zembrak.hunter";

    eng::GameObject* canvasObject = eng::GameObject::create("MenuCanvas");
    canvasObject->addComponent<eng::Canvas>();
    const menu_scene::Build b{*m,          eng::Ref<MenuManager>(m), canvasObject->transform(), *files->art,
                              files->guns, files->characters};
    auto* live = managerObject->addComponent<menu_scene::MenuLiveLabels>();
    // Panels first, in the order they stack; the coin balance over them, then the overlays, and the
    // loading screen over everything.
    menu_scene::buildMainPanel(b);
    menu_scene::buildGunPanel(b, *live);
    menu_scene::buildSkinPanel(b, *live);
    menu_scene::buildThemePanel(b);
    menu_scene::buildCharacterPanel(b, *live);
    menu_scene::buildWeatherPanel(b);
    menu_scene::buildEnvironmentPanel(b);
    menu_scene::buildModePanel(b);
    menu_scene::buildLevelPanels(b);
    menu_scene::buildSettingsPanel(b);
    menu_scene::buildAchievementsPanel(b);
    menu_scene::buildCoinBadge(b);
    menu_scene::buildDialogs(b);
    menu_scene::buildOffers(b);
    menu_scene::buildLoadingScreen(b);

    // The theme fades in as the menu opens; it follows the sound setting through the listener volume
    // and the player's music volume.
    auto* music = eng::GameObject::create("MenuMusic")->addComponent<eng::SoundLoop>("menu_music", 0.8f);
    music->glideSeconds = 1.2f;
    music->bus = eng::AudioBus::Music;

    managerObject->addComponent<MenuPictureRelease>();
    auto* stageSwitch = managerObject->addComponent<MenuStageSwitch>();
    stageSwitch->panel = m->CharacterSelection;
    stageSwitch->stage = characters.root;
}

} // namespace

bool leadsToMainMenu(std::string_view firstScene) {
    for (std::string_view scene : {"Boot", "Consent", "Splash", "MainMenu"}) {
        if (firstScene == scene) {
            return true;
        }
    }
    return false;
}

void prepareMainMenuAhead(const std::string& dataDir) {
    AheadFiles& a = aheadFiles();
    const std::lock_guard<std::mutex> lock(a.mutex);
    if (!a.files.valid()) {
        a.dataDir = dataDir;
        a.files = std::async(std::launch::async, [dataDir] { return loadMenuFiles(dataDir); }).share();
    }
}

void warmMainMenuGlyphs(eng::Transform& parent) {
    // The sizes of the main panel's and the coin badge's text, and the characters it is written in; the
    // digits come with the first glyph of each size (Font::glyph).
    constexpr int kBoldSizes[] = {22, 28, 30, 32, 40, 92};
    constexpr const char* kCaptions = "ABCDEFGHIJKLMNOPQRSTUVWXYZ?\u25B6";
    constexpr int kRegularSizes[] = {18, 22};
    constexpr const char* kSentences = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,!?'";
    for (const int size : kBoldSizes) {
        ui::boldLabel({.name = "MenuGlyphs",
                       .parent = parent,
                       .text = "",
                       .fontSize = size,
                       .preset = eng::AnchorPreset::TopLeft})
            ->setUpcomingText(kCaptions);
    }
    for (const int size : kRegularSizes) {
        ui::label({.name = "MenuGlyphs",
                   .parent = parent,
                   .text = "",
                   .fontSize = size,
                   .preset = eng::AnchorPreset::TopLeft})
            ->setUpcomingText(kSentences);
    }
}

void waitForMainMenuAhead() {
    std::shared_future<MenuFiles> files;
    {
        AheadFiles& a = aheadFiles();
        const std::lock_guard<std::mutex> lock(a.mutex);
        files = a.files;
    }
    if (files.valid()) {
        files.wait();
    }
}

std::vector<eng::DrawVariant> mainMenuDrawVariants() {
    using eng::ShaderKind;
    // The hides, skins and characters' pictures are painted 128 texels square, the showroom's wall
    // 256 x 144. The panels' pictures come in every shape; the glyphs are one level of coverage. The
    // renderer skips what it compiled already (the first screens draw most of the panels' kinds).
    const eng::TextureKind square = eng::paintedPicture(128, 128);
    eng::TextureKind glyphs{true, eng::TexelFormat::Coverage8, true, true, false, true, false};
    eng::TextureKind flat;
    flat.wraps = false;
    const auto panelPicture = [](int width, int height) {
        eng::TextureKind kind = eng::paintedPicture(width, height);
        kind.wraps = false;
        return eng::overlayVariant(kind);
    };
    return {
        {ShaderKind::Lit, false, false, {}},     // the ground, rocks and trees of the backdrop
        {ShaderKind::Lit, true, false, square},  // its dinosaurs
        {ShaderKind::Sky, false, false, {}},     // its sky
        {ShaderKind::Lit, false, false, square}, // the guns and the characters
        {ShaderKind::Unlit, false, false, eng::paintedPicture(256, 144)}, // the showroom's wall
        eng::overlayVariant(flat),
        eng::overlayVariant(glyphs),
        panelPicture(128, 128),
        panelPicture(256, 200),
        panelPicture(300, 200),
    };
}

void registerMainMenuScene(eng::SceneManager& scenes, const std::string& dataDir) {
    eng::declareSceneDrawVariants("MainMenu", mainMenuDrawVariants());
    scenes.registerScene(
        "MainMenu", [](eng::Scene&, std::any& prepared) { buildMainMenu(prepared); },
        [dataDir](eng::LoadProgress& progress) {
            MenuFiles files = takeMenuFiles(dataDir);
            progress.report(1.0f);
            return std::any(std::move(files));
        });
}

} // namespace game
