// The forward path after the guns: creature look, weather, environment, modes and levels.
#include "content/menu/main_menu_scene_internal.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace game::menu_scene {

using eng::AnchorPreset;

namespace {

// Builds the screens that lead from the gun choice to a level: look, weather, environment, mode,
// then one level grid per mode. Each builder takes a hidden panel from screen, adds back and home
// controls and a heading, lays out cards or tiles and stores the panel in its MenuManager slot.
// The builders do not call one another; a tap runs an operation on the menu, and that is how the
// player moves on or back. The contents come from local tables walked by a loop, so table length,
// loop bound and positions have to agree.
const glm::vec4 kChosenCard{0.2f, 0.48f, 0.26f, 0.95f};
const glm::vec4 kOpenLevel{0.14f, 0.34f, 0.2f, 0.95f};

// A card with a picture, a title and a line of text; the card itself is the control.
eng::GameObject* pictureCard(const Build& b, const std::string& name, eng::Transform& parent, glm::vec2 pos,
                             glm::vec2 size, const Texture& art, const std::string& title,
                             const std::string& text, Op op) {
    // The spec has no caption, since the picture and texts below take its place. control therefore
    // finds neither the back caption nor NEXT, and the focus start has to be set by hand.
    eng::GameObject* card = control(
        b, {.name = name, .parent = parent, .pos = pos, .size = size, .colour = kCard}, std::move(op));
    // The choices are the screen's content: the keyboard and gamepad focus starts on the first.
    card->getComponent<eng::Button>()->setFocusStart(true);
    // Keeps the lower part free for the texts. On a 420-high card the art is 324 high and,
    // starting 8 down, ends at 332; the title's 40 units and the line's 28 fit into the remaining
    // 88. A card of 96 units or less would have no room for a picture.
    const float artHeight = size.y - 96.0f;
    picture("Art", card->transform(), art, AnchorPreset::TopCenter, {0, 8}, {size.x - 16.0f, artHeight});
    boldLabel({.name = "Title",
               .parent = card->transform(),
               .text = title,
               .fontSize = 30,
               .preset = AnchorPreset::BottomCenter,
               .pos = {0, -44},
               .size = {size.x - 20.0f, 40}})
        ->setColour(kGold);
    ui::label({.name = "Text",
               .parent = card->transform(),
               .text = text,
               .fontSize = 18,
               .preset = AnchorPreset::BottomCenter,
               .pos = {0, -14},
               .size = {size.x - 20.0f, 28}})
        ->setColour(kTextMuted);
    frame(card->transform(), {kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.6f}, 2);
    return card;
}

} // namespace

// Choosing a look and moving on are separate steps here: a card calls Themechange and repaints the
// pair, while NEXT runs DinoThemeSelected.
void buildThemePanel(const Build& b) {
    eng::GameObject* p = screen("DinoThemePanel", b.canvas, 0.45f);
    eng::Transform& t = p->transform();
    backAndHome(b, t, "GunSelectionButton", [](MenuManager& m) { m.GunSelectionButton(); });
    heading(t, "CREATURE LOOK", "How will the beasts look on your hunts?");
    // Held by both click listeners through the shared pointer, so it outlives this function and
    // each listener sees both cards, including one added after the listener was registered.
    auto cards = std::make_shared<std::vector<eng::Ref<eng::GameObject>>>();
    const struct {
        int index;
        const Texture* art;
        const char* title;
        const char* text;
    } looks[] = {{1, &b.art.plainLook, "NATURAL", "Scales, hides and fur"},
                 {2, &b.art.armouredLook, "ARMOURED", "Riveted battle plates"}};
    for (int i = 0; i < 2; ++i) {
        const int index = looks[i].index;
        eng::GameObject* card = pictureCard(
            b, "Themechange:" + std::to_string(index), t, {i == 0 ? -220.0f : 220.0f, 10}, {400, 360},
            *looks[i].art, looks[i].title, looks[i].text, [index](MenuManager& m) { m.Themechange(index); });
        const eng::Ref<eng::GameObject> self(card);
        eng::Button* choice = card->getComponent<eng::Button>();
        choice->onClick.addListener([cards, self] { highlight(*cards, self.get(), kChosenCard, kCard); });
        choice->setFocusStart(false); // a look is only chosen here; the focus starts on NEXT
        cards->emplace_back(card);
    }
    control(b,
            {.name = "DinoThemeSelected",
             .parent = t,
             .caption = "NEXT  \u25B6",
             .preset = AnchorPreset::BottomRight,
             .pos = {-24, -24},
             .size = {260, 72},
             .colour = kGreen,
             .fontSize = 28},
            [](MenuManager& m) { m.DinoThemeSelected(); });
    b.m.DinoThemePanel = p;
}

// Has no NEXT control, so tapping a card is both the choice and the way forward. The back control
// runs CharacterSelectionPanel, as the character choice lies between the look and the weather.
void buildWeatherPanel(const Build& b) {
    eng::GameObject* p = screen("WeatherPanel", b.canvas, 0.45f);
    eng::Transform& t = p->transform();
    backAndHome(b, t, "CharacterSelectionPanel", [](MenuManager& m) { m.CharacterSelectionPanel(); });
    heading(t, "WEATHER", "Set the sky for your hunt");
    const struct {
        const char* name;
        const Texture* art;
        const char* title;
        const char* text;
    } options[] = {{"Sunny", &b.art.sunny, "SUNNY", "Clear skies, long sight lines"},
                   {"Night", &b.art.night, "NIGHT", "Dark and quiet; they hunt too"},
                   {"Rainy", &b.art.rainy, "RAINY", "Grey skies and falling rain"}};
    for (int i = 0; i < 3; ++i) {
        // One string serves twice: Rainy completes the control's name, WeatherSelection:Rainy, and
        // is also the argument given to WeatherSelection. Its spelling matters, capitals included,
        // while title is for display only. The lambda keeps its own copy.
        const std::string name = options[i].name;
        pictureCard(b, "WeatherSelection:" + name, t, {(static_cast<float>(i) - 1.0f) * 390.0f, 20},
                    {360, 320}, *options[i].art, options[i].title, options[i].text,
                    [name](MenuManager& m) { m.WeatherSelection(name); });
    }
    b.m.WeatherPanel = p;
}

void buildEnvironmentPanel(const Build& b) {
    eng::GameObject* p = screen("EnvironmentPanel", b.canvas, 0.45f);
    eng::Transform& t = p->transform();
    backAndHome(b, t, "weatherSelectionFX", [](MenuManager& m) { m.weatherSelectionFX(); });
    heading(t, "ENVIRONMENT", "Where does the hunt take place?");
    const struct {
        const char* name;
        const Texture* art;
        const char* title;
        const char* text;
    } options[] = {{"Snow", &b.art.snow, "SNOW", "Frozen peaks and pines"},
                   {"Forest", &b.art.forest, "FOREST", "Deep green woods"},
                   {"Desert", &b.art.desert, "DESERT", "Dunes under a hot sun"}};
    for (int i = 0; i < 3; ++i) {
        const std::string name = options[i].name;
        pictureCard(b, "EnvironmentSelection:" + name, t, {(static_cast<float>(i) - 1.0f) * 390.0f, 20},
                    {360, 320}, *options[i].art, options[i].title, options[i].text,
                    [name](MenuManager& m) { m.EnvironmentSelection(name); });
    }
    b.m.EnvironmentPanel = p;
}

// Every mode gets a holder with two stacked faces, open and locked, and the holder goes into the
// mode's slot so that the menu can reach both. As built, the locked face is hidden and all four
// modes look open.
void buildModePanel(const Build& b) {
    eng::GameObject* p = screen("ModeSelectionPanel", b.canvas, 0.45f);
    eng::Transform& t = p->transform();
    backAndHome(b, t, "environmentSelectionFX", [](MenuManager& m) { m.environmentSelectionFX(); });
    heading(t, "CHOOSE YOUR HUNT", "Dino hunts are open; the others open with two videos each");
    struct Mode {
        const char* button;
        const char* open;
        const char* unlock;
        const Texture* art;
        const char* title;
        const char* text;
        Op enter, watch;
        eng::Ref<eng::GameObject>* slot;
        // Null for a mode without videos. This field, and not unlock or watch, decides whether the
        // video part of the locked face is built; the dinosaur mode's empty watch is therefore
        // never handed to control.
        eng::Ref<eng::Text>* count;
    };
    const Mode modes[] = {
        {"DinoModeBtn", "DinoLevelSelectionButton", "", &b.art.dinoMode, "DINO HUNT", "10 levels",
         [](MenuManager& m) { m.DinoLevelSelectionButton(); }, nullptr, &b.m.DinoModeBtn, nullptr},
        {"AnimalModeBtn", "AnimalLevelSelectionButton", "WatchVideoToUnlockAnimalMode", &b.art.animalMode,
         "ANIMAL HUNT", "10 levels", [](MenuManager& m) { m.AnimalLevelSelectionButton(); },
         [](MenuManager& m) { m.WatchVideoToUnlockAnimalMode(); }, &b.m.AnimalModeBtn, &b.m.AnimalM},
        {"SafaroModeBtn", "SafariLevelSelectionButton", "WatchVideoToUnlockSafariMode", &b.art.safariMode,
         "SAFARI", "10 levels, with a jeep", [](MenuManager& m) { m.SafariLevelSelectionButton(); },
         [](MenuManager& m) { m.WatchVideoToUnlockSafariMode(); }, &b.m.SafaroModeBtn, &b.m.SafariM},
        {"DroneModeBtn", "DroneLevelSelectionButton", "WatchVideoToUnlockDroneMode", &b.art.droneMode,
         "DRONE STRIKE", "20 levels from the air", [](MenuManager& m) { m.DroneLevelSelectionButton(); },
         [](MenuManager& m) { m.WatchVideoToUnlockDroneMode(); }, &b.m.DroneModeBtn, &b.m.DroneM},
    };
    const glm::vec2 size{280, 420};
    for (int i = 0; i < 4; ++i) {
        const Mode& mode = modes[i];
        // Centres four cards: i - 1.5 runs from -1.5 to 1.5, so x is -450, -150, 150 and 450, with
        // 20 units between the 280-wide cards. A fifth mode would need 2 in place of 1.5.
        const glm::vec2 pos{(static_cast<float>(i) - 1.5f) * 300.0f, 40.0f};
        // Carries only a rectangle and no image, so what is seen and tapped comes from the faces.
        // The open face must be created before the locked one: the locked one then lies on top,
        // and the child numbers noted below hold.
        eng::GameObject* holder = eng::GameObject::create(mode.button, &t);
        holder->addComponent<eng::UiRect>()->place(AnchorPreset::Center, pos, size);
        // Child 0: the open face, which enters the mode.
        pictureCard(b, mode.open, holder->transform(), {0, 0}, size, *mode.art, mode.title, mode.text,
                    mode.enter);
        // Child 1: the locked face, which swallows taps except on its watch-video control.
        eng::GameObject* locked =
            ui::box("Locked", holder->transform(), AnchorPreset::StretchFull, {0, 0}, {0, 0}, kCard);
        picture("Art", locked->transform(), *mode.art, AnchorPreset::TopCenter, {0, 8},
                {size.x - 16.0f, size.y - 96.0f}, {0.35f, 0.35f, 0.38f, 1.0f});
        picture("Padlock", locked->transform(), b.art.padlock, AnchorPreset::Center, {0, -90}, {96, 96});
        boldLabel({.name = "Title",
                   .parent = locked->transform(),
                   .text = mode.title,
                   .fontSize = 30,
                   .preset = AnchorPreset::BottomCenter,
                   .pos = {0, -44},
                   .size = {size.x - 20.0f, 40}})
            ->setColour({0.7f, 0.7f, 0.7f, 1.0f});
        // The 2 is only a starting text. Through count the menu gets hold of the label and can
        // write the number of videos still to watch.
        if (mode.count) {
            eng::GameObject* need = ui::box("Need", locked->transform(), AnchorPreset::Center, {0, 16},
                                            {230, 44}, {0, 0, 0, 0.6f});
            need->getComponent<eng::Image>()->setRaycastTarget(false);
            *mode.count = boldLabel({.name = mode.title,
                                     .parent = need->transform(),
                                     .text = "2",
                                     .fontSize = 30,
                                     .preset = AnchorPreset::MiddleLeft,
                                     .pos = {14, 0},
                                     .size = {40, 40}});
            (*mode.count)->setColour(kGold);
            ui::label({.name = "Videos",
                       .parent = need->transform(),
                       .text = "more to watch",
                       .fontSize = 20,
                       .preset = AnchorPreset::MiddleLeft,
                       .pos = {58, 0},
                       .size = {170, 40},
                       .align = eng::TextAlign::MiddleLeft});
            control(b,
                    {.name = mode.unlock,
                     .parent = locked->transform(),
                     .caption = "\u25B6  WATCH",
                     .pos = {0, 80},
                     .size = {220, 60},
                     .colour = kVideo,
                     .fontSize = 24},
                    mode.watch);
        }
        frame(locked->transform(), {0.5f, 0.5f, 0.5f, 0.6f}, 2);
        locked->setActive(false);
        *mode.slot = holder;
    }
    b.m.ModeSelectionPanel = p;
}

// One table drives all four level screens, which differ in level count, picture, operation and
// target fields. Levels count from 0 in names and arguments but from 1 in labels: the tile
// SelectDinoLevel:0 reads LEVEL 1.
void buildLevelPanels(const Build& b) {
    struct Mode {
        const char* panel;
        const char* title;
        const char* op;
        int levels;
        const Texture* art;
        void (MenuManager::*select)(int);
        // Receives the tiles in level order. If it starts empty, entry i is the tile of level i,
        // the same index that select is called with.
        MenuManager::ObjectList* list;
        eng::Ref<eng::GameObject>* slot;
    };
    const Mode modes[] = {
        {"DinoLevelSelectionPanel", "DINO HUNT", "SelectDinoLevel", 10, &b.art.dinoMode,
         &MenuManager::SelectDinoLevel, &b.m.Dino_Levels, &b.m.DinoLevelSelectionPanel},
        {"AnimalLevelSelectionPanel", "ANIMAL HUNT", "SelectAnimalLevel", 10, &b.art.animalMode,
         &MenuManager::SelectAnimalLevel, &b.m.Animal_Levels, &b.m.AnimalLevelSelectionPanel},
        {"SafariLevelSelectionPanel", "SAFARI", "SelectSafariLevel", 10, &b.art.safariMode,
         &MenuManager::SelectSafariLevel, &b.m.Safari_Levels, &b.m.SafariLevelSelectionPanel},
        {"DroneLevelSelectionPanel", "DRONE STRIKE", "SelectDroneLevel", 20, &b.art.droneMode,
         &MenuManager::SelectDroneLevel, &b.m.Drone_Levels, &b.m.DroneLevelSelectionPanel},
    };
    for (const Mode& mode : modes) {
        eng::GameObject* p = screen(mode.panel, b.canvas, 0.5f);
        eng::Transform& t = p->transform();
        picture("Banner", t, *mode.art, AnchorPreset::TopRight, {-250, 10}, {120, 94});
        backAndHome(b, t, "ModeSelectionButton", [](MenuManager& m) { m.ModeSelectionButton(); });
        heading(t, std::string(mode.title) + " \u2014 LEVELS", "Win a level to open the next");
        // Rounds up to whole rows of five: 10 levels give 14 / 5 = 2, 11 would give 3 and 20 give
        // 4. With more than two rows the tiles shrink from 150 to 112 high, which keeps the grid
        // compact.
        const int rows = (mode.levels + 4) / 5;
        const glm::vec2 size{200.0f, rows > 2 ? 112.0f : 150.0f};
        for (int i = 0; i < mode.levels; ++i) {
            // Centres the grid on its middle column and middle row, then shifts it down by 56 to
            // clear the heading. With 10 levels, tile 7 is in column 2 and row 1: x = 0 and y =
            // 0.5 * 166 + 56 = 139. With 20 levels the rows run from y = -136 to y = 248.
            const glm::vec2 pos{
                (static_cast<float>(i % 5) - 2.0f) * 224.0f,
                (static_cast<float>(i / 5) - static_cast<float>(rows - 1) * 0.5f) * (size.y + 16.0f) + 56.0f};
            // Copied out of the table, which is gone by the time a tile is clicked.
            const auto select = mode.select;
            eng::GameObject* level = control(b,
                                             {.name = std::string(mode.op) + ":" + std::to_string(i),
                                              .parent = t,
                                              .pos = pos,
                                              .size = size,
                                              .colour = kOpenLevel},
                                             [select, i](MenuManager& m) { (m.*select)(i); });
            level->getComponent<eng::Button>()->setFocusStart(true); // the first open level, for the keys
            // The tile's children are told apart by position. That is why the crosshair goes
            // inside child 0 and does not become a child of the tile itself, and why anything new
            // belongs after the label.
            eng::Transform& lt = level->transform();
            // Children: 0 the caption and art, 1 the lock cover, 2 the next-level marker, 3 the label.
            picture("Crosshair", eng::uiChild(*level, 0)->transform(), b.art.crosshair, AnchorPreset::Center,
                    {0, -12}, {56, 56}, {kGold.r, kGold.g, kGold.b, 0.8f});
            eng::GameObject* lock =
                ui::box("Lock", lt, AnchorPreset::StretchFull, {0, 0}, {0, 0}, {0.02f, 0.02f, 0.03f, 0.82f});
            // A dead button, so a tap on a locked level reaches nothing below it.
            auto* blocker = lock->addComponent<eng::Button>();
            // A white disabled tint leaves the cover's own dark colour as it is; without it the
            // switched-off button would take the default disabled shade.
            eng::ButtonColours plain;
            plain.disabled = glm::vec4(1.0f);
            blocker->setColours(plain);
            blocker->setInteractable(false);
            picture("Padlock", lock->transform(), b.art.padlock, AnchorPreset::Center, {0, -14}, {48, 48});
            // A fully transparent box that shows or hides the skip control as one unit. While it
            // is active the control stretches over the whole tile, so a tap goes to the skip popup
            // and not to the level.
            eng::GameObject* next =
                ui::box("NextLevel", lt, AnchorPreset::StretchFull, {0, 0}, {0, 0}, {0, 0, 0, 0});
            // Passes 1, where the coin offer on the main screen passes 0. The level index is not
            // handed over, so the menu has to know by itself which level is meant.
            eng::GameObject* skip = control(b,
                                            {.name = "ShowPopUp_Panel:1",
                                             .parent = next->transform(),
                                             .preset = AnchorPreset::StretchFull,
                                             .size = {0, 0},
                                             .colour = {0.3f, 0.16f, 0.45f, 0.92f}},
                                            [](MenuManager& m) { m.ShowPopUp_Panel(1); });
            picture("Video", skip->transform(), b.art.video, AnchorPreset::Center, {-46, -14}, {44, 44});
            boldLabel({.name = "Skip",
                       .parent = skip->transform(),
                       .text = "SKIP",
                       .fontSize = 24,
                       .pos = {22, -14},
                       .size = {90, 36}})
                ->setColour(kGold);
            // Added after the cover and the skip control, so the level number stays readable on
            // top of both.
            boldLabel({.name = "Label",
                       .parent = lt,
                       .text = "LEVEL " + std::to_string(i + 1),
                       .fontSize = 24,
                       .preset = AnchorPreset::BottomCenter,
                       .pos = {0, -10},
                       .size = {size.x - 10.0f, 32}});
            frame(lt, {kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.45f}, 2);
            next->setActive(false);
            // As built, tiles 0 and 1 are open and the later ones covered; the list below lets the
            // menu change that.
            lock->setActive(i >= 2);
            mode.list->emplace_back(level);
        }
        *mode.slot = p;
    }
}

} // namespace game::menu_scene
