// The pieces every menu screen shares, and the main and settings panels and the coin badge.
#include "content/menu/main_menu_scene_internal.h"

#include "engine/core/game_object.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/saved_progress.h"

namespace game::menu_scene {

using eng::AnchorPreset;

// Builds the pieces that the other menu builders call, then uses them for the main screen, the
// settings screen and the coin badge. Buttons go through control, which ties an operation to the
// menu and derives the back and focus roles from the caption; panels start in screen, which
// returns them hidden and ready to be filled. A finished panel is stored in its MenuManager slot
// so that the menu can show it later. After that, highlight repaints a group of choices on a
// click, and lateUpdate refreshes the registered labels and marks frame by frame.
eng::GameObject* control(const Build& b, const ui::ButtonSpec& spec, Op op) {
    eng::GameObject* go = ui::boldButton(spec, b.ref, std::move(op));
    // The BACK control is its screen's way back, for Esc and the gamepad's B too; the NEXT control its
    // way on, where the keyboard and gamepad focus starts, so a pad player goes forward with A.
    if (auto* button = go ? go->getComponent<eng::Button>() : nullptr) {
        // The whole caption has to equal kBackCaption, so a back control with altered wording or
        // spacing would lose Esc and B. The home control has a different caption, which lets it
        // sit beside a back control without competing for those keys.
        button->setBack(spec.caption == kBackCaption);
        // Only the first four letters count, so NEXT followed by an arrow matches. A caller that
        // wants the focus elsewhere sets it on the returned object afterwards, as the picture
        // cards do.
        button->setFocusStart(spec.caption.starts_with("NEXT"));
    }
    return go;
}

// The panel's own box is the veil: near-black with veil as its alpha, so 0 leaves the scene behind
// it fully visible. Callers add their content to the returned object later, which puts it in front
// of the band, the first child.
eng::GameObject* screen(const char* name, eng::Transform& canvas, float veil, bool topBand) {
    eng::GameObject* go =
        ui::box(name, canvas, AnchorPreset::StretchFull, {0, 0}, {0, 0}, {0.02f, 0.03f, 0.03f, veil});
    if (topBand) {
        // Keeps the heading readable over a bright sky.
        ui::box("TopBand", go->transform(), AnchorPreset::StretchTop, {0, 0}, {0, 108},
                {0.02f, 0.03f, 0.03f, 0.45f})
            ->getComponent<eng::Image>()
            ->setRaycastTarget(false);
    }
    go->setActive(false);
    return go;
}

// The left edge of 290 clears the two controls of backAndHome: back covers 24 to 184 and home
// covers 196 to 266. Widening or moving either one means moving both texts here.
void heading(eng::Transform& s, const std::string& title, const std::string& subtitle) {
    boldLabel({.name = "Heading",
               .parent = s,
               .text = title,
               .fontSize = 40,
               .preset = AnchorPreset::TopLeft,
               .pos = {290, 18},
               .size = {700, 52},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kGold);
    if (!subtitle.empty()) {
        ui::label({.name = "Subheading",
                   .parent = s,
                   .text = subtitle,
                   .fontSize = 20,
                   .preset = AnchorPreset::TopLeft,
                   .pos = {292, 68},
                   .size = {700, 30},
                   .align = eng::TextAlign::MiddleLeft})
            ->setColour(kTextMuted);
    }
}

// The back role comes from kBackCaption, which control compares. The name only labels the
// operation while the function passed as back is what runs, so a caller must keep the two in
// agreement.
void backControl(const Build& b, eng::Transform& s, const std::string& name, Op back) {
    control(b,
            {.name = name,
             .parent = s,
             .caption = kBackCaption,
             .preset = AnchorPreset::TopLeft,
             .pos = {24, 20},
             .size = {160, 56},
             .colour = kDim,
             .fontSize = 22},
            std::move(back));
}

void backAndHome(const Build& b, eng::Transform& s, const std::string& backName, Op back) {
    backControl(b, s, backName, std::move(back));
    control(b,
            {.name = "MainMenuButton",
             .parent = s,
             .caption = "\u2302",
             .preset = AnchorPreset::TopLeft,
             .pos = {196, 20},
             .size = {70, 56},
             .colour = kDim,
             .fontSize = 30},
            [](MenuManager& m) { m.MainMenuButton(); });
}

// Compares by address and repaints every live member, so the earlier choice loses its colour
// without being remembered. Members that are gone or carry no image are skipped. With chosen null
// nothing matches and the whole group gets otherColour.
void highlight(const std::vector<eng::Ref<eng::GameObject>>& group, const eng::GameObject* chosen,
               const glm::vec4& chosenColour, const glm::vec4& otherColour) {
    for (const eng::Ref<eng::GameObject>& option : group) {
        if (auto* image = option ? option->getComponent<eng::Image>() : nullptr) {
            image->setColour(option.get() == chosen ? chosenColour : otherColour);
        }
    }
}

// Sources are asked only for labels in an active hierarchy, so a hidden label costs no lookup and
// may hold old text until the first lateUpdate after it is shown. Entries whose target is gone or
// whose function is empty are passed over, so a destroyed label need not be removed from the list.
void MenuLiveLabels::lateUpdate() {
    for (Entry& e : entries) {
        if (eng::Text* t = e.text.get(); t && t->gameObject().activeInHierarchy() && e.source) {
            std::string s = e.source();
            if (s != t->text()) {
                t->setText(std::move(s));
            }
        }
    }
    for (Mark& mark : marks) {
        if (eng::Image* image = mark.image.get();
            image && image->gameObject().activeInHierarchy() && mark.on) {
            // Unlike the texts, marks are not compared first: the colour is set on each pass,
            // which replaces any colour other code gave the image while it is shown.
            image->setColour(mark.on() ? mark.onColour : mark.offColour);
        }
    }
}

// Hangs on the canvas and not on a panel, so hiding a panel does not hide the coins. Only the
// amount text goes into the slot.
void buildCoinBadge(const Build& b) {
    b.m.Coins = ui::coinBadge("CoinBadge", "Coins", b.canvas, AnchorPreset::TopRight, {-24, 20}).amount;
}

void buildMainPanel(const Build& b) {
    eng::GameObject* p = screen("MainMenuPanel", b.canvas, 0.0f, false);
    eng::Transform& t = p->transform();
    picture("Shade", t, b.art.sideFade, AnchorPreset::StretchLeft, {0, 0}, {720, 0});
    boldLabel({.name = "Title",
               .parent = t,
               .text = "ZEMBRAK",
               .fontSize = 92,
               .preset = AnchorPreset::TopLeft,
               .pos = {60, 40},
               .size = {620, 110},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kAmber);
    boldLabel({.name = "Subtitle",
               .parent = t,
               .text = "H U N T E R",
               .fontSize = 40,
               .preset = AnchorPreset::TopLeft,
               .pos = {66, 140},
               .size = {620, 50},
               .align = eng::TextAlign::MiddleLeft});
    ui::label({.name = "Tagline",
               .parent = t,
               .text = "Dinosaurs. Wild game. One clean shot.",
               .fontSize = 22,
               .preset = AnchorPreset::TopLeft,
               .pos = {68, 196},
               .size = {620, 32},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kTextMuted);

    control(b,
            {.name = "GunSelectionButton",
             .parent = t,
             .caption = "\u25B6  PLAY",
             .preset = AnchorPreset::TopLeft,
             .pos = {60, 260},
             .size = {380, 88},
             .colour = kGreen,
             .fontSize = 40},
            [](MenuManager& m) { m.GunSelectionButton(); });
    struct Item {
        const char* name;
        const char* caption;
        Op op;
    };
    const Item items[] = {
        {"SettingsButton", "SETTINGS", [](MenuManager& m) { m.SettingsButton(); }},
        {"OpenAchievmentsPanel", "TROPHIES", [](MenuManager& m) { m.OpenAchievmentsPanel(); }},
        {"MoreGames", "MORE GAMES", [](MenuManager& m) { m.MoreGames(); }},
        {"RateUs", "RATE US", [](MenuManager& m) { m.RateUs(); }},
    };
    // Fills two columns row by row: i % 2 picks the column, i / 2 the row. Item 3, RATE US, lands
    // at x = 60 + 196 = 256 and y = 366 + 72 = 438. Two 184-wide buttons and the 12-unit gap make
    // 380, the width of PLAY and EXIT. A third row would start at 510, where EXIT already sits.
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 pos{60.0f + static_cast<float>(i % 2) * 196.0f,
                            366.0f + static_cast<float>(i / 2) * 72.0f};
        control(b,
                {.name = items[i].name,
                 .parent = t,
                 .caption = items[i].caption,
                 .preset = AnchorPreset::TopLeft,
                 .pos = pos,
                 .size = {184, 60},
                 .colour = kDim,
                 .fontSize = 22},
                items[i].op);
    }
    control(b,
            {.name = "ExitButton",
             .parent = t,
             .caption = "EXIT",
             .preset = AnchorPreset::TopLeft,
             .pos = {60, 510},
             .size = {380, 56},
             .colour = {0.35f, 0.12f, 0.1f, 0.95f},
             .fontSize = 22},
            [](MenuManager& m) { m.ExitButton(); });
    control(b,
            {.name = "PopupShow",
             .parent = t,
             .caption = "?",
             .preset = AnchorPreset::TopRight,
             .pos = {-246, 20},
             .size = {56, 56},
             .colour = kDim,
             .fontSize = 30},
            [](MenuManager& m) { m.PopupShow(); });

    // The free-coins offer, bottom right over the hunting ground.
    eng::GameObject* offer = control(b,
                                     {.name = "ShowPopUp_Panel:0",
                                      .parent = t,
                                      .preset = AnchorPreset::BottomRight,
                                      .pos = {-32, -32},
                                      .size = {330, 96},
                                      .colour = kVideo},
                                     [](MenuManager& m) { m.ShowPopUp_Panel(0); });
    frame(offer->transform(), kGold, 3);
    picture("VideoIcon", offer->transform(), b.art.video, AnchorPreset::MiddleLeft, {16, 0}, {60, 60});
    // The 500 is fixed text and not read from the reward, so a changed reward needs this label
    // edited as well.
    boldLabel({.name = "Offer",
               .parent = offer->transform(),
               .text = "FREE 500",
               .fontSize = 32,
               .preset = AnchorPreset::MiddleLeft,
               .pos = {90, -14},
               .size = {180, 40},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kGold);
    picture("Coin", offer->transform(), b.art.coin, AnchorPreset::MiddleRight, {-18, -14}, {36, 36});
    ui::label({.name = "Hint",
               .parent = offer->transform(),
               .text = "watch a short video",
               .fontSize = 18,
               .preset = AnchorPreset::MiddleLeft,
               .pos = {92, 22},
               .size = {220, 26},
               .align = eng::TextAlign::MiddleLeft});
    b.m.MainMenuPanel = p;
}

// The stored settings are read once, while the panel is built, to mark the starting choices; from
// then on the marks follow the clicks. Each option runs its operation on the menu and repaints
// just its own row.
void buildSettingsPanel(const Build& b) {
    eng::GameObject* p = screen("SettingsPanel", b.canvas, 0.55f);
    eng::Transform& s = p->transform();
    eng::GameObject* card = ui::box("Card", s, AnchorPreset::Center, {0, 20}, {820, 590}, kCard);
    frame(card->transform(), kCardEdge, 2);
    eng::Transform& t = card->transform();
    boldLabel({.name = "Title",
               .parent = t,
               .text = "SETTINGS",
               .fontSize = 44,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 22},
               .size = {600, 56}})
        ->setColour(kGold);

    struct Row {
        const char* caption;
        std::vector<std::pair<std::string, std::string>> options; // control name, caption
        // Parallel to options: ops[o] belongs to options[o]. Both lists of a row must be equally
        // long, since the loop below indexes ops by the size of options.
        std::vector<Op> ops;
        // The position in options to mark first, not the stored value. ON stands first in its row,
        // so a stored 1 gives 0 and a stored 0 gives 1.
        int chosen;
    };
    const int music = progress::read(progress::kMusic), vibrate = progress::read(progress::kVibration);
    const int autoShoot = progress::read(progress::kAutoShoot);
    const Row rows[] = {
        {"GRAPHICS",
         {{"Quality:0", "LOW"}, {"Quality:1", "MEDIUM"}, {"Quality:2", "HIGH"}},
         {[](MenuManager& m) { m.Quality(0); }, [](MenuManager& m) { m.Quality(1); },
          [](MenuManager& m) { m.Quality(2); }},
         eng::QualitySettings::level()},
        {"SOUND",
         {{"Sound:1", "ON"}, {"Sound:0", "OFF"}},
         {[](MenuManager& m) { m.Sound(true); }, [](MenuManager& m) { m.Sound(false); }},
         music != 0 ? 0 : 1},
        {"VIBRATION",
         {{"vibration:1", "ON"}, {"vibration:0", "OFF"}},
         {[](MenuManager& m) { m.vibration(true); }, [](MenuManager& m) { m.vibration(false); }},
         vibrate != 0 ? 0 : 1},
        {"AUTO SHOOT",
         {{"AutoShoot:1", "ON"}, {"AutoShoot:0", "OFF"}},
         {[](MenuManager& m) { m.AutoShoot(true); }, [](MenuManager& m) { m.AutoShoot(false); }},
         autoShoot != 0 ? 0 : 1},
    };
    for (int r = 0; r < 4; ++r) {
        const float y = 104.0f + static_cast<float>(r) * 84.0f;
        boldLabel({.name = "Setting",
                   .parent = t,
                   .text = rows[r].caption,
                   .fontSize = 26,
                   .preset = AnchorPreset::TopLeft,
                   .pos = {50, y},
                   .size = {260, 64},
                   .align = eng::TextAlign::MiddleLeft});
        // Shared by the click listeners of one row, which keep it alive after this function
        // returns. They capture the pointer and not a copy, so the first option's listener also
        // sees the options appended after it.
        auto group = std::make_shared<std::vector<eng::Ref<eng::GameObject>>>();
        for (std::size_t o = 0; o < rows[r].options.size(); ++o) {
            const Op op = rows[r].ops[o];
            eng::GameObject* option = control(b,
                                              {.name = rows[r].options[o].first,
                                               .parent = t,
                                               .caption = rows[r].options[o].second,
                                               .preset = AnchorPreset::TopLeft,
                                               .pos = {300.0f + static_cast<float>(o) * 160.0f, y},
                                               .size = {148, 60},
                                               .colour = kDim,
                                               .fontSize = 22},
                                              op);
            const eng::Ref<eng::GameObject> self(option);
            option->getComponent<eng::Button>()->onClick.addListener(
                [group, self] { highlight(*group, self.get()); });
            group->emplace_back(option);
        }
        // Brings the index into the row: a quality level of 5 would mark option 2, HIGH, and a
        // negative one option 0. A row must have at least one option, as the upper bound would
        // otherwise be -1.
        highlight(*group, (*group)[static_cast<std::size_t>(
                                       std::clamp(rows[r].chosen, 0, static_cast<int>(group->size()) - 1))]
                              .get());
    }
    control(b,
            {.name = "Save",
             .parent = t,
             .caption = "SAVE",
             .preset = AnchorPreset::BottomRight,
             .pos = {-40, -30},
             .size = {220, 64},
             .colour = kGreen,
             .fontSize = 28},
            [](MenuManager& m) { m.Save(); });
    // This card has no backAndHome row, but kBackCaption still makes this the control for Esc and
    // B. It runs MainMenuButton without calling Save.
    control(b,
            {.name = "MainMenuButton",
             .parent = t,
             .caption = kBackCaption,
             .preset = AnchorPreset::BottomLeft,
             .pos = {40, -30},
             .size = {220, 64},
             .colour = kDim,
             .fontSize = 24},
            [](MenuManager& m) { m.MainMenuButton(); });
    b.m.SettingsPanel = p;
    buildControlsPanel(b, t);
}

} // namespace game::menu_scene
