// The pieces every menu screen shares, and the panels off the forward path: main, settings, dialogs, loading,
// coins.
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

eng::GameObject* control(const Build& b, const ui::ButtonSpec& spec, Op op) {
    eng::GameObject* go = ui::boldButton(spec, b.ref, std::move(op));
    // The BACK control is its screen's way back, for Esc and the gamepad's B too; the NEXT control its
    // way on, where the keyboard and gamepad focus starts, so a pad player goes forward with A.
    if (auto* button = go ? go->getComponent<eng::Button>() : nullptr) {
        button->setBack(spec.caption == kBackCaption);
        button->setFocusStart(spec.caption.starts_with("NEXT"));
    }
    return go;
}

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

void backAndHome(const Build& b, eng::Transform& s, const std::string& backName, Op back) {
    control(b,
            {.name = backName,
             .parent = s,
             .caption = kBackCaption,
             .preset = AnchorPreset::TopLeft,
             .pos = {24, 20},
             .size = {160, 56},
             .colour = kDim,
             .fontSize = 22},
            std::move(back));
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

void highlight(const std::vector<eng::Ref<eng::GameObject>>& group, const eng::GameObject* chosen,
               const glm::vec4& chosenColour, const glm::vec4& otherColour) {
    for (const eng::Ref<eng::GameObject>& option : group) {
        if (auto* image = option ? option->getComponent<eng::Image>() : nullptr) {
            image->setColour(option.get() == chosen ? chosenColour : otherColour);
        }
    }
}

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
            image->setColour(mark.on() ? mark.onColour : mark.offColour);
        }
    }
}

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
        std::vector<Op> ops;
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

namespace {

eng::GameObject* dialog(const char* name, eng::Transform& canvas, const char* title, glm::vec2 size) {
    eng::GameObject* d = ui::panel(name, canvas, title, size);
    ui::dressCard(*d);
    return d;
}

// Hides the overlay it sits on; overlays have no menu operation of their own to close them.
eng::GameObject* closeControl(eng::GameObject& overlay) {
    const eng::Ref<eng::GameObject> target(&overlay);
    eng::GameObject* close = ui::button({.name = "Close",
                                         .parent = overlay.transform(),
                                         .caption = "\u2715",
                                         .preset = AnchorPreset::TopRight,
                                         .pos = {-12, 12},
                                         .size = {52, 52},
                                         .colour = kDim},
                                        [target] {
                                            if (eng::GameObject* o = target.get()) {
                                                o->setActive(false);
                                            }
                                        });
    close->getComponent<eng::Button>()->setBack(true); // Esc and the gamepad's B close it too
    return close;
}

} // namespace

void buildDialogs(const Build& b) {
    // Not enough coins: over the gun panel.
    eng::GameObject* less = dialog("LessCoinsPanel", b.canvas, "NOT ENOUGH COINS", {600, 340});
    ui::label({.name = "Message",
               .parent = less->transform(),
               .text = "Hunt to earn more, or grab free coins with a short video.",
               .fontSize = 24,
               .pos = {0, -20},
               .size = {520, 80}})
        ->setColour(kTextMuted);
    control(b,
            {.name = "ShowPopUp_Panel:0",
             .parent = less->transform(),
             .caption = "\u25B6  FREE COINS",
             .preset = AnchorPreset::BottomCenter,
             .pos = {0, -34},
             .size = {300, 64},
             .colour = kVideo,
             .fontSize = 24},
            [](MenuManager& m) { m.ShowPopUp_Panel(0); });
    closeControl(*less);
    frame(less->transform(), kCardEdge, 2);
    b.m.LessCoinsPanel = less;

    eng::GameObject* exit = dialog("ExitPanel", b.canvas, "LEAVE THE HUNT?", {600, 320});
    ui::label({.name = "Message",
               .parent = exit->transform(),
               .text = "The beasts will still be out there.",
               .fontSize = 24,
               .pos = {0, -20},
               .size = {520, 60}})
        ->setColour(kTextMuted);
    control(b,
            {.name = "Exit",
             .parent = exit->transform(),
             .caption = "EXIT",
             .preset = AnchorPreset::BottomCenter,
             .pos = {-130, -34},
             .size = {220, 64},
             .colour = kRed},
            [](MenuManager& m) { m.Exit(); });
    eng::Button* stay = control(b,
                                {.name = "MainMenuButton",
                                 .parent = exit->transform(),
                                 .caption = "STAY",
                                 .preset = AnchorPreset::BottomCenter,
                                 .pos = {130, -34},
                                 .size = {220, 64},
                                 .colour = kGreen},
                                [](MenuManager& m) { m.MainMenuButton(); })
                            ->getComponent<eng::Button>();
    stay->setBack(true);       // Esc stays
    stay->setFocusStart(true); // and so does a quick Enter
    frame(exit->transform(), kCardEdge, 2);
    b.m.ExitPanel = exit;

    // The video offer popup: child 2 is its message.
    eng::GameObject* popup = dialog("PopupPanel", b.canvas, "SPECIAL OFFER", {620, 380});
    picture("Icon", popup->transform(), b.art.video, AnchorPreset::Center, {0, -50}, {84, 84});
    ui::label({.name = "Message",
               .parent = popup->transform(),
               .text = "Watch Video To Get 500 Coins.",
               .fontSize = 28,
               .pos = {0, 34},
               .size = {560, 50}});
    control(b,
            {.name = "WatchVideMethod",
             .parent = popup->transform(),
             .caption = "\u25B6  WATCH",
             .preset = AnchorPreset::BottomCenter,
             .pos = {0, -30},
             .size = {280, 66},
             .colour = kVideo,
             .fontSize = 28},
            [](MenuManager& m) { m.WatchVideMethod(); });
    closeControl(*popup);
    frame(popup->transform(), kCardEdge, 2);
    b.m.PopupPanel = popup;

    eng::GameObject* tips = dialog("Popup1st", b.canvas, "HUNTER'S TIPS", {720, 420});
    ui::label({.name = "Tips",
               .parent = tips->transform(),
               .text = "\u2022 Aim for the head: it drops a beast in one shot.\n"
                       "\u2022 A long last shot plays in slow motion.\n"
                       "\u2022 Animal, safari and drone hunts open with two videos each.\n"
                       "\u2022 Coins buy better rifles in the armory.",
               .fontSize = 24,
               .pos = {0, 10},
               .size = {640, 240},
               .align = eng::TextAlign::MiddleLeft});
    control(b,
            {.name = "PopupHide",
             .parent = tips->transform(),
             .caption = "GOT IT",
             .preset = AnchorPreset::BottomCenter,
             .pos = {0, -28},
             .size = {220, 60},
             .colour = kGreen,
             .fontSize = 24},
            [](MenuManager& m) { m.PopupHide(); })
        ->getComponent<eng::Button>()
        ->setBack(true); // the tips' only way out, for Esc too
    frame(tips->transform(), kCardEdge, 2);
    b.m.Popup1st = tips;
}

void buildAchievementsPanel(const Build& b) {
    eng::GameObject* trophies = screen("AchievmentsPanel", b.canvas, 0.6f);
    eng::Transform& tt = trophies->transform();
    heading(tt, "TROPHIES", "A new trophy joins the wall each time you visit.");
    control(b,
            {.name = "MainMenuButton",
             .parent = tt,
             .caption = kBackCaption,
             .preset = AnchorPreset::TopLeft,
             .pos = {24, 20},
             .size = {160, 56},
             .colour = kDim,
             .fontSize = 22},
            [](MenuManager& m) { m.MainMenuButton(); });
    for (int i = 0; i < 10; ++i) {
        const glm::vec2 pos{-440.0f + static_cast<float>(i % 5) * 220.0f,
                            -70.0f + static_cast<float>(i / 5) * 240.0f};
        eng::GameObject* slot = ui::box("Slot", tt, AnchorPreset::Center, pos, {190, 210}, kCard);
        frame(slot->transform(), {kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.4f}, 2);
        ui::label({.name = "Unknown",
                   .parent = slot->transform(),
                   .text = "?",
                   .fontSize = 72,
                   .pos = {0, -10},
                   .size = {150, 120}})
            ->setColour({1, 1, 1, 0.25f});
        eng::GameObject* medal =
            picture("Medal", slot->transform(), b.art.medal, AnchorPreset::Center, {0, -16}, {130, 130});
        ui::label({.name = "Caption",
                   .parent = medal->transform(),
                   .text = "TROPHY " + std::to_string(i + 1),
                   .fontSize = 20,
                   .preset = AnchorPreset::BottomCenter,
                   .pos = {0, 46},
                   .size = {180, 30}})
            ->setColour(kGold);
        medal->setActive(false);
        b.m.levelCompletedImages.emplace_back(medal);
    }
    b.m.AchievmentsPanel = trophies;
}

void buildLoadingScreen(const Build& b) {
    eng::GameObject* s = ui::box("loadingScreen", b.canvas, AnchorPreset::StretchFull, {0, 0}, {0, 0},
                                 {0.02f, 0.02f, 0.03f, 1.0f});
    eng::Transform& t = s->transform();
    picture("Art", t, b.art.loading, AnchorPreset::StretchFull, {0, 0}, {0, 0});
    picture("Shade", t, b.art.bottomFade, AnchorPreset::StretchBottom, {0, 0}, {0, 260});
    boldLabel({.name = "Title",
               .parent = t,
               .text = "ZEMBRAK HUNTER",
               .fontSize = 64,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 60},
               .size = {900, 80}})
        ->setColour(kAmber);
    ui::label({.name = "Tip",
               .parent = t,
               .text = "Tip: wind the scope in for long shots \u2014 the last kill plays in slow motion.",
               .fontSize = 22,
               .preset = AnchorPreset::BottomCenter,
               .pos = {0, -236},
               .size = {1000, 34}})
        ->setColour(kTextMuted);
    eng::GameObject* back = ui::box("LoadingBarBack", t, AnchorPreset::BottomCenter, {0, -130}, {760, 30},
                                    {0.05f, 0.05f, 0.05f, 0.9f});
    frame(back->transform(), kCardEdge, 2);
    eng::GameObject* bar =
        ui::box("LoadingBar", back->transform(), AnchorPreset::StretchFull, {0, 0}, {-8, -8}, kAmber);
    auto* fill = bar->getComponent<eng::Image>();
    fill->setFillMethod(eng::FillMethod::Horizontal);
    fill->setFillAmount(0.0f);
    fill->setRaycastTarget(false);
    b.m.LoadingBar = fill;
    b.m.LoadingText = boldLabel({.name = "LoadingText",
                                 .parent = t,
                                 .text = "Loading 0",
                                 .fontSize = 30,
                                 .preset = AnchorPreset::BottomCenter,
                                 .pos = {0, -168},
                                 .size = {600, 40}});
    eng::GameObject* tap = control(b,
                                   {.name = "TapToPlay",
                                    .parent = t,
                                    .caption = "TAP TO PLAY",
                                    .preset = AnchorPreset::BottomCenter,
                                    .pos = {0, -28},
                                    .size = {360, 84},
                                    .colour = kGreen,
                                    .fontSize = 36},
                                   [](MenuManager& m) { m.AllowSceneActivation(); });
    frame(tap->transform(), kGold, 3);
    tap->setActive(false);
    b.m.TapToPlay = tap;
    s->setActive(false);
    b.m.loadingScreen = s;
}

} // namespace game::menu_scene
