/*
 * Builds the mission's information panels: hunt reports and achievement walls for each dinosaur,
 * the chain of tip popups, the list of completed hunts and the drone tutorial. Texts are taken
 * from the manager's tables, the level facts and the saved progress while building, so those must
 * be filled beforehand and later changes do not show. Reports and walls are appended in level
 * order, and their position in the manager's lists is the level index. The tutorial stands apart:
 * it is driven by its own DroneTutorial component and returned to the caller, not filed in a
 * manager slot.
 */
#include "content/mission_panels.h"

#include "content/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/achievement_records.h"
#include "game/drone_tutorial.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace game {
namespace {

using eng::AnchorPreset;
using ui::box;
using ui::button;
using ui::label;
using ui::panel;

const glm::vec4 kGold{1.0f, 0.85f, 0.2f, 1.0f};
const glm::vec4 kCaption{0.62f, 0.7f, 0.64f, 1.0f};
// Tile backgrounds of the achievement wall: the first for levels up to and including the wall's
// own, the second for those still ahead.
const glm::vec4 kTileHunted{0.36f, 0.28f, 0.08f, 1.0f};
const glm::vec4 kTileOpen{0.16f, 0.18f, 0.17f, 1.0f};
// Panels that open over another panel are nearly opaque, so the one below does not show through.
const glm::vec4 kOverlayColour{0.03f, 0.05f, 0.04f, 0.97f};

// Goes through panel() for the layout and then repaints the background, so it relies on panel()
// putting an Image on the object it returns.
eng::GameObject* overlayPanel(const char* name, eng::Transform& canvas, const char* title, glm::vec2 size) {
    eng::GameObject* go = panel(name, canvas, title, size);
    go->getComponent<eng::Image>()->setColour(kOverlayColour);
    return go;
}

// Keeps one digit after the point, so 12.37 becomes "12.4" and 6 becomes "6.0"; std::to_string
// would print six digits. An extremely large value is cut to the buffer, not written past it.
std::string oneDecimal(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
    return buffer;
}

// "CAPTION" in small grey letters above its value.
void fact(eng::Transform& parent, const char* caption, const std::string& value, glm::vec2 at, float width) {
    // Caption and value together are 64 high (26 + 38). Callers step by 70, which leaves 6 between
    // facts.
    label("Caption", parent, caption, 18, AnchorPreset::TopLeft, at, {width, 26}, eng::TextAlign::MiddleLeft)
        ->setColour(kCaption);
    label("Value", parent, value, 28, AnchorPreset::TopLeft, at + glm::vec2(0, 26), {width, 38},
          eng::TextAlign::MiddleLeft);
}

// Until the player has been through the offer and the win panel, the reward control opens the offer;
// a panel that pops up later (the timers run on whatever the player does) only needs closing.
void rewardControl(eng::Transform& panelTransform, const eng::Ref<GameManager>& ref, AnchorPreset preset,
                   glm::vec2 at) {
    // The handler may outlive the panel, so it holds a Ref it can test and not a bare pointer.
    eng::Ref<eng::GameObject> self(&panelTransform.gameObject());
    button("OpenDoubleCoinPanel", panelTransform, "Collect reward", preset, at, ref, [self](GameManager& g) {
        // Chooses by what is on screen at the press. With the win panel up, the offer is already
        // behind the player and the press only closes this panel; otherwise it opens the offer and
        // this handler leaves the panel as it is.
        if (g.WinPanel && g.WinPanel->activeSelf()) {
            if (self) {
                self->setActive(false);
            }
            // Falling through would open the double-coin offer a second time, over the win panel.
            return;
        }
        g.OpenDoubleCoinPanel();
    });
}

// Lays out one report: name facts on the left, numbers in the middle, trophy on the right. The
// index must be below DinoName.size(), as that lookup is unchecked. The other name tables may be
// shorter; a missing entry leaves its place empty without moving the rest. facts may be null,
// which drops the middle column, and it is read only during this call.
eng::GameObject* detailPanel(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                             std::size_t i, const LevelFacts* facts) {
    eng::GameObject* go = panel("DinoDetailPanel", canvas, "Hunt report", {1000, 560});
    eng::Transform& t = go->transform();
    const std::string& name = m.DinoName[i];
    label("Headline", t, name + " down!", 48, AnchorPreset::TopCenter, {0, 96}, {900, 60})->setColour(kGold);
    const float col = 60.0f;
    if (i < m.NamePron.size()) {
        fact(t, "SAY IT", m.NamePron[i], {col, 180}, 420);
    }
    if (i < m.DinoPeriod.size()) {
        fact(t, "LIVED IN THE", m.DinoPeriod[i], {col, 250}, 420);
    }
    if (i < m.DinoLength.size()) {
        fact(t, "LENGTH", m.DinoLength[i], {col, 320}, 420);
    }
    if (facts) {
        // The left column ends at 480 (60 + 420). This one runs from 500 to 740, and the trophy
        // begins at 770 in the panel's width of 1000.
        const float col2 = 500.0f;
        fact(t, "STRENGTH", std::to_string(facts->health) + " health", {col2, 180}, 240);
        fact(t, "TOP SPEED", oneDecimal(facts->runSpeed) + " m/s", {col2, 250}, 240);
        fact(t, "BITE", oneDecimal(facts->attackDamage) + " damage", {col2, 320}, 240);
        // Only a count of exactly 1 takes the singular: "1 creature", but "0 creatures" and "3
        // creatures".
        fact(t, "HUNTED", std::to_string(facts->count) + (facts->count == 1 ? " creature" : " creatures"),
             {col2, 390}, 240);
    }
    eng::GameObject* trophy = box("Trophy", t, AnchorPreset::TopRight, {-50, 190}, {180, 180}, glm::vec4(1));
    // The same picture serves every report, whatever its level index.
    trophy->getComponent<eng::Image>()->setSprite(loadSpriteResource("Level1"));
    trophy->getComponent<eng::Image>()->setRaycastTarget(false);
    label("TrophyNote", t, "Trophy won", 22, AnchorPreset::TopRight, {-50, 380}, {180, 30})
        ->setColour(kCaption);
    rewardControl(t, ref, AnchorPreset::BottomCenter, {0, -30});
    return go;
}

// The badge template: a gold button whose label AchievementRecords fills in.
eng::Prefab badgeTemplate() {
    // The function given to the prefab builds the object on the root it receives. It captures
    // nothing, so it does not depend on this call's locals still existing.
    return eng::Prefab("LevelCompleteBadge", [](eng::GameObject& root) {
        root.setName("showPopup");
        root.addComponent<eng::UiRect>()->place(AnchorPreset::Center, {0, 0}, {300, 60});
        root.addComponent<eng::Image>(ui::kButtonColour);
        root.addComponent<eng::Button>();
        label("Label", root.transform(), "", 26, AnchorPreset::StretchFull, {0, 0}, {0, 0});
    });
}

// The popup template: a dark card with the trophy picture and a close control.
eng::Prefab trophyPopupTemplate() {
    return eng::Prefab("TrophyPopup", [](eng::GameObject& root) {
        // Centred on the wall: the badge sits 350 px left of and 160 px below the wall's centre.
        root.addComponent<eng::UiRect>()->place(AnchorPreset::Center, {350, -160}, {420, 380});
        root.addComponent<eng::Image>(kOverlayColour);
        label("Title", root.transform(), "Your trophy", 34, AnchorPreset::TopCenter, {0, 20}, {380, 50})
            ->setColour(kGold);
        // No sprite is set here. The white tint lets a sprite assigned to the instance show in its
        // own colours.
        eng::GameObject* picture =
            box("Picture", root.transform(), AnchorPreset::TopCenter, {0, 80}, {200, 200}, glm::vec4(1));
        picture->getComponent<eng::Image>()->setRaycastTarget(false);
        // The button's own action is empty, so pressing it closes the popup only through what is
        // attached to the instance.
        button("ClosePopup", root.transform(), "Close", AnchorPreset::BottomCenter, {0, -16}, [] {},
               ui::kDeclineColour, {180, 56});
    });
}

// Builds the wall for one level, given as a zero-based index. Every wall shows all the dinosaurs
// and differs in how many count as hunted, so a wall is never updated: the one for the level
// reached is shown instead.
eng::GameObject* achievementWall(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                                 std::size_t level) {
    eng::GameObject* go = panel("AchievementWall", canvas, "Achievement wall", {1120, 600});
    go->getComponent<eng::UiRect>()->setAnchoredPosition({0, 40}); // below the timer
    eng::Transform& t = go->transform();
    const std::size_t n = m.DinoName.size();
    const int columns = 5;
    const glm::vec2 tile{196, 130};
    for (std::size_t k = 0; k < n; ++k) {
        // Fills rows of five from the left. Tile 7 lands in column 2, row 1, at x = 40 + 2 * 208 =
        // 456 and y = 100 + 142 = 242. Two rows end at 372; a third would end at 514 and run over
        // the badge, which starts at 430, so the layout holds ten names.
        const int c = static_cast<int>(k) % columns;
        const int r = static_cast<int>(k) / columns;
        // The wall's own level counts as hunted: for level 3 the tiles 0 to 3 are gold, captioned
        // "Level 1" to "Level 4".
        const bool hunted = k <= level;
        const glm::vec2 at{40.0f + static_cast<float>(c) * (tile.x + 12.0f),
                           100.0f + static_cast<float>(r) * (tile.y + 12.0f)};
        eng::GameObject* cell =
            box("Tile", t, AnchorPreset::TopLeft, at, tile, hunted ? kTileHunted : kTileOpen);
        cell->getComponent<eng::Image>()->setRaycastTarget(false);
        label("Level", cell->transform(), "Level " + std::to_string(k + 1), 18, AnchorPreset::TopCenter,
              {0, 10}, {tile.x - 12, 24})
            ->setColour(kCaption);
        // Names of dinosaurs still to come are kept from the player behind a question mark.
        label("Name", cell->transform(), hunted ? m.DinoName[k] : "?", 26, AnchorPreset::Center, {0, 0},
              {tile.x - 12, 40})
            ->setColour(hunted ? kGold : glm::vec4(0.5f, 0.52f, 0.5f, 1.0f));
        label("State", cell->transform(), hunted ? "HUNTED" : "NOT YET", 18, AnchorPreset::BottomCenter,
              {0, -10}, {tile.x - 12, 24});
    }
    // The level-complete badge sits under the tiles; its popup opens over the wall.
    eng::GameObject* records = eng::GameObject::create("AchievementRecords", &t);
    // The popup template's offset depends on this rect. In the 1120 x 600 wall the badge's centre
    // is at (210, 460) and the wall's at (560, 300), which gives the 350 and 160 used there. Move
    // or resize one and the other has to follow.
    records->addComponent<eng::UiRect>()->place(AnchorPreset::BottomLeft, {60, -110}, {300, 60});
    auto* badge = records->addComponent<AchievementRecords>();
    // Zero-based like the wall's index, one less than the number printed on the tile.
    badge->currentLevel = static_cast<int>(level);
    badge->levelCompleteButtonTemplate = badgeTemplate();
    badge->popupTemplate = trophyPopupTemplate();
    label("Hint", t, "Tap your badge to see the trophy", 20, AnchorPreset::BottomLeft, {60, -74}, {420, 30},
          eng::TextAlign::MiddleLeft)
        ->setColour(kCaption);
    rewardControl(t, ref, AnchorPreset::BottomRight, {-60, -40});
    return go;
}

// A heading with its text, used for the hunting tips and for the tutorial steps. Both pointers
// refer to string literals, which live as long as the program, so nothing has to be freed.
struct Tip {
    const char* title;
    const char* body;
};

// Entry k supplies the text for entry k of the table in buildTipPopups, so the two must keep the
// same order and length. If an entry were dropped here without changing the size, the code would
// still compile and leave null pointers at the end. Figures such as 25 metres or 250 coins are
// plain text and do not follow the game's settings.
constexpr std::array<Tip, 10> kTips{{
    {"Use the scope",
     "Press the scope button (right mouse button) and zoom with the wheel or the + and - buttons. A zoomed, "
     "steady shot rarely misses."},
    {"Aim for the head",
     "A head shot counts as a critical hit. Put the crosshair on the head, not the body."},
    {"Keep your distance",
     "Predators notice you when you come close and charge. Shoot from far away and back off when one runs "
     "at you."},
    {"Watch the clock", "The timer at the top counts down. When it runs out the hunt is lost, so pick your "
                        "targets and keep moving."},
    {"Long shots", "A final shot from more than 25 metres is replayed in slow motion from the bullet's "
                   "point of view."},
    {"Treasure", "Look for the chest marker. Shoot the chest to open it and collect 250 coins."},
    {"Mind your health", "The red bar at the bottom is your health. A dinosaur's bite takes a chunk of it: "
                         "never let two of them reach you."},
    {"Second chance", "Fallen in the hunt? Watch a short video to revive with 120 more seconds on the "
                      "clock."},
    {"Double the coins", "After a win you can watch a video to collect the level's coins twice."},
    {"Better guns", "Spend your coins in the gun shop of the main menu: each gun has its own damage, range "
                    "and zoom."},
}};

} // namespace

// Appends to both lists, so it is meant to run once per manager; a second run would add a second
// set behind the first.
void buildDinoInfoPanels(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                         const std::vector<LevelFacts>& facts) {
    for (std::size_t i = 0; i < m.DinoName.size(); ++i) {
        // The facts may cover fewer levels than there are names. Levels beyond their end get a
        // null pointer, and so a report without the numbers.
        m.dinoDetailPanels.emplace_back(
            detailPanel(m, canvas, ref, i, i < facts.size() ? &facts[i] : nullptr));
    }
    // A separate loop, so that every wall is created after every report and draws over it.
    for (std::size_t i = 0; i < m.DinoName.size(); ++i) {
        m.AchievementWallPanels.emplace_back(achievementWall(m, canvas, ref, i));
    }
}

// Makes the popups and links them through their buttons: each one can close itself or hand over to
// the next. Opening and closing go through the manager's own methods, so it takes part in every
// change.
void buildTipPopups(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref) {
    using Op = void (GameManager::*)();
    // One popup of the chain: the manager's slot for it, and the methods that show and hide it
    // together with the names their buttons get.
    struct Entry {
        eng::Ref<eng::GameObject>* slot;
        const char* showName;
        Op show;
        const char* hideName;
        Op hide;
    };
    // The spelling varies from row to row (Pop6thShow, popup7thShow, popup10thHide) because it
    // follows the manager's methods; the button names copy it letter for letter.
    const std::array<Entry, 10> entries{{
        {&m.Popup1st, "PopupShow", &GameManager::PopupShow, "PopupHide", &GameManager::PopupHide},
        {&m.Popup2nd, "Popup2ndShow", &GameManager::Popup2ndShow, "Popup2ndHide", &GameManager::Popup2ndHide},
        {&m.Popup3rd, "Popup3rdShow", &GameManager::Popup3rdShow, "Popup3rdHide", &GameManager::Popup3rdHide},
        {&m.Popup4th, "Popup4thShow", &GameManager::Popup4thShow, "Popup4thHide", &GameManager::Popup4thHide},
        {&m.Popup5th, "Popup5thShow", &GameManager::Popup5thShow, "Popup5thHide", &GameManager::Popup5thHide},
        {&m.Popup6th, "Pop6thShow", &GameManager::Pop6thShow, "popup6thHide", &GameManager::popup6thHide},
        {&m.Popup7th, "popup7thShow", &GameManager::popup7thShow, "Popup7thHide", &GameManager::Popup7thHide},
        {&m.Popup8th, "Popup8thShow", &GameManager::Popup8thShow, "Popup8thHide", &GameManager::Popup8thHide},
        {&m.Popup9th, "Popup9thShow", &GameManager::Popup9thShow, "Popup9thHide", &GameManager::Popup9thHide},
        {&m.Popup10th, "Popup10thShow", &GameManager::Popup10thShow, "popup10thHide",
         &GameManager::popup10thHide},
    }};
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& e = entries[k];
        // The remainder closes the ring: for the last popup k + 1 is 10, 10 % 10 is 0, and "Next
        // tip" leads back to the first.
        const Entry& next = entries[(k + 1) % entries.size()];
        const std::string title = "Hunter's tip " + std::to_string(k + 1) + "/10";
        // The title is left empty because the popup draws its own numbered line and heading below.
        eng::GameObject* go = overlayPanel("Popup", canvas, "", {640, 360});
        go->setName("Popup" + std::to_string(k + 1));
        eng::Transform& t = go->transform();
        label("Tip", t, title, 22, AnchorPreset::TopCenter, {0, 20}, {600, 30})->setColour(kCaption);
        label("Heading", t, kTips[k].title, 38, AnchorPreset::TopCenter, {0, 56}, {600, 50})
            ->setColour(kGold);
        label("Body", t, kTips[k].body, 26, AnchorPreset::TopCenter, {0, 120}, {560, 130});
        // Copied into locals so the handlers can capture them by value. The table is gone when
        // this function returns, long before a button is pressed, and a reference into it would
        // dangle.
        const Op hide = e.hide;
        const Op show = next.show;
        button(
            e.hideName, t, "Close", AnchorPreset::BottomCenter, {-130, -26}, ref,
            [hide](GameManager& g) { (g.*hide)(); }, ui::kDeclineColour);
        // Hides this popup before showing the next, so two tips are not open together. The button
        // is named after the method of the popup it leads to, not of the one it sits on.
        button(next.showName, t, "Next tip", AnchorPreset::BottomCenter, {130, -26}, ref,
               [hide, show](GameManager& g) {
                   (g.*hide)();
                   (g.*show)();
               });
        *e.slot = go;
    }
}

void buildCompletedHunts(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref) {
    eng::GameObject* go = overlayPanel("Level1stCompleted", canvas, "Completed hunts", {640, 520});
    eng::Transform& t = go->transform();
    // Limiting the saved level to the number of names keeps the lookup below in range: a saved 12
    // with ten names lists ten. At zero or less the loop does not run, and the panel shows just
    // its title and the close button.
    const int done = std::min(progress::read(progress::kDinoLevel), static_cast<int>(m.DinoName.size()));
    for (int k = 0; k < done; ++k) {
        // Rows are 34 apart, at 100, 134, 168 and so on. A tenth row starts at 406 and ends at
        // 438, within the panel's height of 520.
        const float y = 100.0f + 34.0f * static_cast<float>(k);
        label("Level", t, "Level " + std::to_string(k + 1), 24, AnchorPreset::TopLeft, {70, y}, {160, 32},
              eng::TextAlign::MiddleLeft)
            ->setColour(kCaption);
        label("Name", t, m.DinoName[static_cast<std::size_t>(k)], 26, AnchorPreset::TopLeft, {230, y},
              {340, 32}, eng::TextAlign::MiddleLeft)
            ->setColour(kGold);
    }
    button(
        "HideCompletedLevelsButton", t, "Close", AnchorPreset::BottomCenter, {0, -26}, ref,
        [](GameManager& g) { g.HideCompletedLevelsButton(); }, ui::kDeclineColour);
    m.Level1stCompleted = go;
}

// Builds the panel with its steps as separate children, hands them to the DroneTutorial on the
// same object and returns the panel.
eng::GameObject* buildDroneTutorial(eng::Transform& canvas) {
    eng::GameObject* go = overlayPanel("Tutorial", canvas, "Drone training", {820, 420});
    eng::Transform& t = go->transform();
    auto* tutorial = go->addComponent<DroneTutorial>();
    const std::array<Tip, 3> steps{{
        {"1/3  Look around",
         "Your drone hovers high over the hunting ground. Drag on the right half of the screen (or move the "
         "mouse) to turn its camera and find the dinosaurs."},
        {"2/3  Aim",
         "Tap the scope button (right mouse button) to zoom the drone's sight; fine-tune the zoom "
         "with + and - or the wheel. Put the crosshair on a dinosaur."},
        {"3/3  Fire", "Hold the fire button (left mouse button) to shoot. Bring every dinosaur down before "
                      "the clock runs out. Tap Next to start the hunt."},
    }};
    for (const Tip& s : steps) {
        eng::GameObject* step = eng::GameObject::create("Step", &t);
        // Each step covers the whole panel, so its labels are placed as if they sat on the panel
        // itself, and one switch shows or hides a step.
        step->addComponent<eng::UiRect>()->stretchFull();
        label("Heading", step->transform(), s.title, 34, AnchorPreset::TopCenter, {0, 100}, {760, 48})
            ->setColour(kGold);
        label("Body", step->transform(), s.body, 26, AnchorPreset::TopCenter, {0, 160}, {720, 130});
        // No step is visible after building; which one shows is up to DroneTutorial. The order of
        // its list is the order of the texts above.
        step->setActive(false);
        tutorial->steps.emplace_back(step);
    }
    // These buttons act on the tutorial component, not on the GameManager, so the panel needs no
    // manager at all. They hang on the panel and not on a step, and so stay in place while the
    // steps change.
    const eng::Ref<DroneTutorial> ref(tutorial);
    button(
        "CloseTutorial", t, "Skip", AnchorPreset::BottomCenter, {-130, -26}, ref,
        [](DroneTutorial& d) { d.CloseTutorial(); }, ui::kDeclineColour);
    button("NextStep", t, "Next", AnchorPreset::BottomCenter, {130, -26}, ref,
           [](DroneTutorial& d) { d.NextStep(); });
    return go;
}

} // namespace game
