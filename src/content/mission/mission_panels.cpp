/*
 * Builds the mission's information cards on the HUD canvas with shared card, label and button
 * helpers, and wires their buttons to the manager or the drone tutorial. A panel takes its texts
 * from the manager's briefing lists, the level facts, the saved progress or the fixed tables here,
 * once, while it is built, so later changes to that data do not reach it. Finished panels go into
 * the manager's lists and slots, except the drone tutorial, which is returned to the caller. The
 * per-level panels rely on index order: entry i of the names, facts, detail panels and walls all
 * mean the same level.
 */
#include "content/mission/mission_panels.h"

#include "content/mission/control_names.h"
#include "content/mission/mission_hud_internal.h"

#include "content/ui_look.h"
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
using mission_hud::card;
using mission_hud::finishCard;
using ui::boldButton;
using ui::boldLabel;
using ui::box;
using ui::frame;
using ui::kCardEdge;
using ui::kDim;
using ui::kGold;
using ui::kGreen;
using ui::kTextMuted;
using ui::label;
using ui::panel;

// Tile backgrounds on the achievement wall: the first for levels up to the one the wall belongs
// to, the second for the levels still ahead.
const glm::vec4 kTileHunted{0.36f, 0.27f, 0.07f, 1.0f};
const glm::vec4 kTileOpen{0.14f, 0.17f, 0.16f, 1.0f};
// Panels that open over another panel are opaque: even a few percent of the panel below lets its white
// text show through the one on top, once the output is gamma-encoded.
const glm::vec4 kOverlayColour{ui::kCard.r, ui::kCard.g, ui::kCard.b, 1.0f};

eng::GameObject* overlayPanel(const char* name, eng::Transform& canvas, const char* title, glm::vec2 size) {
    return card(name, canvas, title, size, kOverlayColour);
}

// The cast spells out the promotion a variadic call makes anyway. 7 gives "7.0", so whole numbers
// keep their decimal and the facts look alike. snprintf never writes past the buffer: a huge
// float, which can need 41 characters, would be cut to 31 and still be terminated.
std::string oneDecimal(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
    return buffer;
}

// "CAPTION" in small grey letters above its value.
void fact(eng::Transform& parent, const char* caption, const std::string& value, glm::vec2 at, float width) {
    // A fact is 64 units tall: 26 for this caption and 38 for the value placed right under it. The
    // detail panel steps its rows by 70, which leaves a gap of 6, so a larger font or box here
    // needs a larger step there.
    boldLabel({.name = "Caption",
               .parent = parent,
               .text = caption,
               .fontSize = 16,
               .preset = AnchorPreset::TopLeft,
               .pos = at,
               .size = {width, 26},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kTextMuted);
    boldLabel({.name = "Value",
               .parent = parent,
               .text = value,
               .fontSize = 26,
               .preset = AnchorPreset::TopLeft,
               .pos = at + glm::vec2(0, 26),
               .size = {width, 38},
               .align = eng::TextAlign::MiddleLeft});
}

// Until the player has been through the offer and the win panel, the reward control opens the offer;
// a panel that pops up later (the timers run on whatever the player does) only needs closing.
void rewardControl(eng::Transform& panelTransform, const eng::Ref<GameManager>& ref, AnchorPreset preset,
                   glm::vec2 at) {
    // The button's callback runs long after this function has returned, so it must not hold the
    // panelTransform reference. whileAlive ties the action to the panel object instead, and the
    // callback keeps its own copy of the result.
    auto closePanel =
        eng::whileAlive(&panelTransform.gameObject(), [](eng::GameObject& panel) { panel.setActive(false); });
    eng::GameObject* control = boldButton({.name = "OpenDoubleCoinPanel",
                                           .parent = panelTransform,
                                           .caption = "COLLECT REWARD",
                                           .preset = preset,
                                           .pos = at,
                                           .size = {300, 64},
                                           .colour = kGreen,
                                           .fontSize = 24},
                                          ref, [closePanel](GameManager& g) {
                                              // Tested at each tap, not when the panel is built,
                                              // because the answer changes during the mission. The
                                              // pointer is checked first, since the slot may be
                                              // empty. With the win panel up the tap ends here, so
                                              // the offer is not opened a second time over it.
                                              if (g.WinPanel && g.WinPanel->activeSelf()) {
                                                  closePanel();
                                                  return;
                                              }
                                              g.OpenDoubleCoinPanel();
                                          });
    frame(control->transform(), kGold, 2);
}

// Builds the report card for level i. The caller must keep i below DinoName.size(), because the
// name is read without a check; the other briefing lists may be shorter, and facts may be null. It
// is used only during the call, so the pointer need not outlive it.
eng::GameObject* detailPanel(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                             std::size_t i, const LevelFacts* facts) {
    eng::GameObject* go = card("DinoDetailPanel", canvas, "HUNT REPORT", {1000, 560});
    go->getComponent<eng::UiRect>()->setAnchoredPosition({0, 50}); // below the top bar
    eng::Transform& t = go->transform();
    const std::string& name = m.DinoName[i];
    boldLabel({.name = "Headline",
               .parent = t,
               .text = name + " down!",
               .fontSize = 46,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 96},
               .size = {900, 60}})
        ->setColour(kGold);
    // Left column, 60 to 480; the facts column runs from 500 to 740 and the trophy starts at 770
    // on the 1000-wide card (1000 - 50 - 180). Widening one column means moving its neighbours.
    const float col = 60.0f;
    // Each list is checked on its own, so a short one drops just its own line. The rows have fixed
    // heights, so a dropped line leaves a gap and the rows below do not move up.
    if (i < m.NamePron.size()) {
        fact(t, "SAY IT", m.NamePron[i], {col, 180}, 420);
    }
    if (i < m.DinoPeriod.size()) {
        fact(t, "LIVED IN THE", m.DinoPeriod[i], {col, 250}, 420);
    }
    if (i < m.DinoLength.size()) {
        fact(t, "LENGTH", m.DinoLength[i], {col, 320}, 420);
    }
    // Null leaves the whole second column out. An entry that exists but holds only defaults is
    // still printed, as "0 health" and "0 creatures".
    if (facts) {
        const float col2 = 500.0f;
        fact(t, "STRENGTH", std::to_string(facts->health) + " health", {col2, 180}, 240);
        fact(t, "TOP SPEED", oneDecimal(facts->runSpeed) + " m/s", {col2, 250}, 240);
        fact(t, "BITE", oneDecimal(facts->attackDamage) + " damage", {col2, 320}, 240);
        fact(t, "HUNTED", std::to_string(facts->count) + (facts->count == 1 ? " creature" : " creatures"),
             {col2, 390}, 240);
    }
    // The picture is decoration: with its raycast target off it does not catch taps.
    eng::GameObject* trophy = box("Trophy", t, AnchorPreset::TopRight, {-50, 190}, {180, 180}, glm::vec4(1));
    trophy->getComponent<eng::Image>()->setSprite(loadSpriteResource("Level1"));
    trophy->getComponent<eng::Image>()->setRaycastTarget(false);
    boldLabel({.name = "TrophyNote",
               .parent = t,
               .text = "TROPHY WON",
               .fontSize = 18,
               .preset = AnchorPreset::TopRight,
               .pos = {-50, 380},
               .size = {180, 30}})
        ->setColour(kGold);
    rewardControl(t, ref, AnchorPreset::BottomCenter, {0, -30});
    finishCard(*go);
    return go;
}

// The badge template: a gold button whose label AchievementRecords fills in.
eng::Prefab badgeTemplate() {
    // The builder lambda captures nothing, so the template can be kept and used after this
    // function has returned. The name it sets on the root, "showPopup", is the one the object
    // carries, not the prefab's own name.
    return eng::Prefab("LevelCompleteBadge", [](eng::GameObject& root) {
        root.setName("showPopup");
        root.addComponent<eng::UiRect>()->place(AnchorPreset::Center, {0, 0}, {300, 60});
        root.addComponent<eng::Image>(ui::kAmber);
        root.addComponent<eng::Button>();
        boldLabel({.name = "Label",
                   .parent = root.transform(),
                   .text = "",
                   .fontSize = 24,
                   .preset = AnchorPreset::StretchFull});
        frame(root.transform(), kGold, 2);
    });
}

// The popup template: a dark card with the trophy picture and a close control.
eng::Prefab trophyPopupTemplate() {
    return eng::Prefab("TrophyPopup", [](eng::GameObject& root) {
        // Centred on the wall: the badge sits 350 px left of and 154 px below the wall's centre.
        root.addComponent<eng::UiRect>()->place(AnchorPreset::Center, {350, -154}, {420, 380});
        // Uses the opaque colour because the popup lies over the wall's tiles, whose text would
        // otherwise shine through.
        root.addComponent<eng::Image>(kOverlayColour);
        boldLabel({.name = "Title",
                   .parent = root.transform(),
                   .text = "YOUR TROPHY",
                   .fontSize = 32,
                   .preset = AnchorPreset::TopCenter,
                   .pos = {0, 20},
                   .size = {380, 50}})
            ->setColour(kGold);
        eng::GameObject* picture =
            box("Picture", root.transform(), AnchorPreset::TopCenter, {0, 80}, {200, 200}, glm::vec4(1));
        picture->getComponent<eng::Image>()->setRaycastTarget(false);
        boldButton({.name = "ClosePopup",
                    .parent = root.transform(),
                    .caption = "CLOSE",
                    .preset = AnchorPreset::BottomCenter,
                    .pos = {0, -16},
                    .size = {180, 56},
                    .colour = kDim,
                    .fontSize = 22},
                   [] {});
        frame(root.transform(), kCardEdge, 2);
    });
}

// Builds the wall shown for one won level. There is a separate wall per level, each with its own
// tiles already coloured, so nothing has to be recoloured when a level is won.
eng::GameObject* achievementWall(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                                 std::size_t level) {
    eng::GameObject* go = card("AchievementWall", canvas, "ACHIEVEMENT WALL", {1120, 588});
    go->getComponent<eng::UiRect>()->setAnchoredPosition({0, 62}); // below the top bar
    eng::Transform& t = go->transform();
    const std::size_t n = m.DinoName.size();
    const int columns = 5;
    const glm::vec2 tile{196, 130};
    // Tiles fill rows of five from the left. The layout has room for two rows: the second ends at
    // 372, while a third would reach 514 and cover the badge, which takes up 418 to 478 of the
    // 588-high card.
    for (std::size_t k = 0; k < n; ++k) {
        const int c = static_cast<int>(k) % columns;
        const int r = static_cast<int>(k) / columns;
        // The wall's own level counts as hunted, since the wall is shown after winning it. On the
        // wall for level index 2, LEVEL 1 to LEVEL 3 are lit and the rest are open.
        const bool hunted = k <= level;
        // Tiles are 196 by 130 with gaps of 12, so the steps are 208 and 142. Tile 7 is column 2,
        // row 1, and lands at x = 40 + 2 * 208 = 456, y = 100 + 142 = 242. The fifth column ends
        // at 1068 of 1120.
        const glm::vec2 at{40.0f + static_cast<float>(c) * (tile.x + 12.0f),
                           100.0f + static_cast<float>(r) * (tile.y + 12.0f)};
        eng::GameObject* cell =
            box("Tile", t, AnchorPreset::TopLeft, at, tile, hunted ? kTileHunted : kTileOpen);
        cell->getComponent<eng::Image>()->setRaycastTarget(false);
        boldLabel({.name = "Level",
                   .parent = cell->transform(),
                   .text = "LEVEL " + std::to_string(k + 1),
                   .fontSize = 16,
                   .preset = AnchorPreset::TopCenter,
                   .pos = {0, 10},
                   .size = {tile.x - 12, 24}})
            ->setColour(kTextMuted);
        // The name of a level still ahead stays hidden behind a question mark, so the wall does
        // not give away the next quarry.
        boldLabel({.name = "Name",
                   .parent = cell->transform(),
                   .text = hunted ? m.DinoName[k] : "?",
                   .fontSize = 26,
                   .size = {tile.x - 12, 40}})
            ->setColour(hunted ? kGold : glm::vec4(0.5f, 0.52f, 0.5f, 1.0f));
        boldLabel({.name = "State",
                   .parent = cell->transform(),
                   .text = hunted ? "HUNTED" : "NOT YET",
                   .fontSize = 16,
                   .preset = AnchorPreset::BottomCenter,
                   .pos = {0, -10},
                   .size = {tile.x - 12, 24}})
            ->setColour(hunted ? glm::vec4(0.55f, 0.9f, 0.55f, 1.0f) : kTextMuted);
        frame(cell->transform(), hunted ? kCardEdge : glm::vec4(kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.3f),
              2);
    }
    // The level-complete badge sits under the tiles; its popup opens over the wall.
    eng::GameObject* records = eng::GameObject::create("AchievementRecords", &t);
    // This place and size fix the popup's offset in trophyPopupTemplate. The badge's centre is at
    // x = 60 + 150 = 210 and y = 588 - 110 - 30 = 448, the wall's at 560 and 294, hence 350 and
    // -154. Moving the badge or resizing the wall means changing those numbers too.
    records->addComponent<eng::UiRect>()->place(AnchorPreset::BottomLeft, {60, -110}, {300, 60});
    auto* badge = records->addComponent<AchievementRecords>();
    // Zero-based, while the tiles show k + 1: the wall headed by LEVEL 1 alone carries
    // currentLevel 0.
    badge->currentLevel = static_cast<int>(level);
    badge->levelCompleteButtonTemplate = badgeTemplate();
    badge->popupTemplate = trophyPopupTemplate();
    label({.name = "Hint",
           .parent = t,
           .text = "Tap your badge to see the trophy",
           .fontSize = 20,
           .preset = AnchorPreset::BottomLeft,
           .pos = {60, -74},
           .size = {420, 30},
           .align = eng::TextAlign::MiddleLeft})
        ->setColour(kTextMuted);
    rewardControl(t, ref, AnchorPreset::BottomRight, {-60, -40});
    finishCard(*go);
    return go;
}

// A heading with its text, used for the hunting tips and for the drone's training steps. It holds
// bare pointers and owns nothing, which works because they point at string literals. Names in
// braces in the body, such as {Scope}, are meant for withControlNames, so the body must pass
// through it before it is shown.
struct Tip {
    const char* title;
    const char* body;
};

// Tip k appears on popup k, so the order must match the entries table in buildTipPopups. Keep both
// at ten: a missing row would still compile but leave null pointers as its texts. The distances,
// coins and seconds quoted are plain text, not read from the game's rules, so a change to those
// rules must be repeated here by hand.
constexpr std::array<Tip, 10> kTips{{
    {"Use the scope",
     "Press the scope button ({Scope}) and zoom with the wheel or the + and - buttons. A zoomed, steady "
     "shot rarely misses."},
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

// Appends to the manager's lists without clearing them, so a second call would add a second set
// and the indices would no longer stop at the level count. With no dinosaur names, as in modes
// without briefings, it builds nothing.
void buildDinoInfoPanels(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                         const std::vector<LevelFacts>& facts) {
    for (std::size_t i = 0; i < m.DinoName.size(); ++i) {
        // Facts may be shorter than the names: with 10 names and 8 facts, panels 8 and 9 get null
        // and show the briefing lines alone.
        m.dinoDetailPanels.emplace_back(
            detailPanel(m, canvas, ref, i, i < facts.size() ? &facts[i] : nullptr));
    }
    for (std::size_t i = 0; i < m.DinoName.size(); ++i) {
        m.AchievementWallPanels.emplace_back(achievementWall(m, canvas, ref, i));
    }
}

void buildTipPopups(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref) {
    using Op = void (GameManager::*)();
    // Ties one popup to the manager: the slot to fill, and the show and hide operations as member
    // pointers, each with the name its button gets. Name and pointer are written separately, so
    // they have to be changed together.
    struct Entry {
        eng::Ref<eng::GameObject>* slot;
        const char* showName;
        Op show;
        const char* hideName;
        Op hide;
    };
    // The row order is the reading order of the tips. The uneven spellings, such as Pop6thShow and
    // popup6thHide, repeat the manager's own method names and the button names follow them
    // exactly.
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
        // The modulo closes the ring: for the tenth popup k is 9, (9 + 1) % 10 is 0, and its next
        // button shows the first popup again.
        const Entry& next = entries[(k + 1) % entries.size()];
        const std::string title = "Hunter's tip " + std::to_string(k + 1) + "/10";
        // The size of the pause card it is opened from, so that it covers that card exactly.
        eng::GameObject* go = overlayPanel("Popup", canvas, "", {640, 400});
        // The helper takes a fixed name, so the number is added afterwards. The objects are called
        // Popup1 to Popup10, without the ordinal endings of the manager's slots.
        go->setName("Popup" + std::to_string(k + 1));
        eng::Transform& t = go->transform();
        boldLabel({.name = "Tip",
                   .parent = t,
                   .text = title,
                   .fontSize = 18,
                   .preset = AnchorPreset::TopCenter,
                   .pos = {0, 32},
                   .size = {600, 30}})
            ->setColour(kTextMuted);
        boldLabel({.name = "Heading",
                   .parent = t,
                   .text = kTips[k].title,
                   .fontSize = 36,
                   .preset = AnchorPreset::TopCenter,
                   .pos = {0, 68},
                   .size = {600, 50}})
            ->setColour(kGold);
        // The control names are put in here, while the popup is built, so the label holds finished
        // text from then on.
        label({.name = "Body",
               .parent = t,
               .text = withControlNames(kTips[k].body),
               .fontSize = 26,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 136},
               .size = {560, 140}});
        // The callbacks outlive this function, and entries is a local array. Copying the two
        // member pointers lets the lambdas capture them by value; capturing e or next by reference
        // would leave them dangling.
        const Op hide = e.hide;
        const Op show = next.show;
        boldButton({.name = e.hideName,
                    .parent = t,
                    .caption = "CLOSE",
                    .preset = AnchorPreset::BottomCenter,
                    .pos = {-130, -26},
                    .colour = kDim,
                    .fontSize = 24},
                   ref, [hide](GameManager& g) { (g.*hide)(); });
        // Hides this popup before showing the next, so the two are not open together. The button
        // is named after the operation of the popup it leads to: on popup 1 it is Popup2ndShow, on
        // popup 10 it is PopupShow.
        boldButton({.name = next.showName,
                    .parent = t,
                    .caption = "NEXT TIP  \u25B6",
                    .preset = AnchorPreset::BottomCenter,
                    .pos = {130, -26},
                    .colour = kGreen,
                    .fontSize = 24},
                   ref, [hide, show](GameManager& g) {
                       (g.*hide)();
                       (g.*show)();
                   });
        finishCard(*go);
        *e.slot = go;
    }
}

// Lists the dinosaur levels already won, as the saved progress stands when the scene is built. A
// level won during this mission therefore does not show up until the panel is built anew.
void buildCompletedHunts(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref) {
    eng::GameObject* go = overlayPanel("Level1stCompleted", canvas, "COMPLETED HUNTS", {640, 520});
    eng::Transform& t = go->transform();
    // The saved level is the index of the next one to play, which is also the number of levels
    // behind it: 3 lists LEVEL 1 to LEVEL 3. The cap keeps the DinoName lookup in range if the
    // saved value exceeds the list. With zero or less the loop does not run and the card shows
    // just its title and close button.
    const int done = std::min(progress::read(progress::kDinoLevel), static_cast<int>(m.DinoName.size()));
    for (int k = 0; k < done; ++k) {
        // Rows are 32 high and 34 apart. The tenth starts at 100 + 34 * 9 = 406 and ends at 438 of
        // the card's 520, above the close button; a longer list would run into it.
        const float y = 100.0f + 34.0f * static_cast<float>(k);
        boldLabel({.name = "Level",
                   .parent = t,
                   .text = "LEVEL " + std::to_string(k + 1),
                   .fontSize = 20,
                   .preset = AnchorPreset::TopLeft,
                   .pos = {70, y},
                   .size = {160, 32},
                   .align = eng::TextAlign::MiddleLeft})
            ->setColour(kTextMuted);
        boldLabel({.name = "Name",
                   .parent = t,
                   .text = m.DinoName[static_cast<std::size_t>(k)],
                   .fontSize = 26,
                   .preset = AnchorPreset::TopLeft,
                   .pos = {230, y},
                   .size = {340, 32},
                   .align = eng::TextAlign::MiddleLeft})
            ->setColour(kGold);
    }
    boldButton({.name = "HideCompletedLevelsButton",
                .parent = t,
                .caption = "CLOSE",
                .preset = AnchorPreset::BottomCenter,
                .pos = {0, -26},
                .colour = kDim,
                .fontSize = 24},
               ref, [](GameManager& g) { g.HideCompletedLevelsButton(); });
    finishCard(*go);
    // Despite its name, the slot holds the one panel that lists all completed levels, not just the
    // first.
    m.Level1stCompleted = go;
}

// Builds the training card and hands it to the caller; no manager slot is filled. Its buttons talk
// to the DroneTutorial component on the card itself, so the function needs no GameManager.
eng::GameObject* buildDroneTutorial(eng::Transform& canvas) {
    eng::GameObject* go = overlayPanel("Tutorial", canvas, "DRONE TRAINING", {820, 420});
    eng::Transform& t = go->transform();
    auto* tutorial = go->addComponent<DroneTutorial>();
    const std::array<Tip, 3> steps{{
        {"1/3  Fly",
         "Your drone hovers over the hunting ground. Push the stick ({Moves}) to fly; hold UP ({Climb}) or "
         "DOWN ({Descend}) to climb or descend. Let go and it holds its height."},
        {"2/3  Aim",
         "Drag on the right half of the screen (or move the mouse) to turn the drone and tilt its gun. The "
         "red crosshair sits where the gun points. SCOPE narrows the view; the wheel, + and - move the "
         "camera."},
        {"3/3  Fire",
         "Hold the fire button ({Fire}) to shoot. Bring every dinosaur down before "
         "the clock runs out; the last one, from afar, earns the kill camera. Tap Next to start."},
    }};
    // The array order is the order in which the steps are stored in the component. The "1/3"
    // counters are part of the titles, so adding or removing a step means editing every title and
    // the array size.
    for (const Tip& s : steps) {
        eng::GameObject* step = eng::GameObject::create("Step", &t);
        // Each step covers the whole card, so the steps lie on top of one another and are readable
        // only if one is active at a time.
        step->addComponent<eng::UiRect>()->stretchFull();
        boldLabel({.name = "Heading",
                   .parent = step->transform(),
                   .text = s.title,
                   .fontSize = 32,
                   .preset = AnchorPreset::TopCenter,
                   .pos = {0, 100},
                   .size = {760, 48}})
            ->setColour(ui::kAmber);
        label({.name = "Body",
               .parent = step->transform(),
               .text = withControlNames(s.body),
               .fontSize = 26,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 160},
               .size = {720, 130}});
        // All steps start switched off, the first included; nothing here turns one on, which is
        // left to the component that receives them.
        step->setActive(false);
        tutorial->steps.emplace_back(step);
    }
    // The callbacks reach the tutorial through a Ref, as the other panels reach the manager,
    // rather than through the raw pointer.
    const eng::Ref<DroneTutorial> ref(tutorial);
    boldButton({.name = "CloseTutorial",
                .parent = t,
                .caption = "SKIP",
                .preset = AnchorPreset::BottomCenter,
                .pos = {-130, -26},
                .colour = kDim,
                .fontSize = 24},
               ref, [](DroneTutorial& d) { d.CloseTutorial(); });
    boldButton({.name = "NextStep",
                .parent = t,
                .caption = "NEXT  \u25B6",
                .preset = AnchorPreset::BottomCenter,
                .pos = {130, -26},
                .colour = kGreen,
                .fontSize = 24},
               ref, [](DroneTutorial& d) { d.NextStep(); });
    finishCard(*go);
    return go;
}

} // namespace game
