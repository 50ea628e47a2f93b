// The equipment panels: guns, skins and characters.
#include "content/menu/main_menu_scene_internal.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/saved_progress.h"
#include "menu/gun_description.h"

namespace game::menu_scene {

using eng::AnchorPreset;

namespace {

// Background of a lit tile. The marks on the gun strip and on the character tiles pair it with the
// colour the tile goes back to, kCard for guns and kDim for characters.
const glm::vec4 kShownTile{0.42f, 0.3f, 0.08f, 0.95f};

// A group node that fills its parent and draws nothing, so its children keep the parent's layout.
eng::GameObject* group(const char* name, eng::Transform& parent) {
    eng::GameObject* go = eng::GameObject::create(name, &parent);
    // The rect is stretched over the whole parent, so a child anchored to a corner of the group
    // lands where it would if it hung from the parent directly. That lets the group be switched on
    // and off, or take a fixed child index, without moving anything.
    go->addComponent<eng::UiRect>()->stretchFull();
    return go;
}

// Builds one caption and bar pair in a card and returns the inner image, whose fill amount is the
// stat's value. Rows are 42 apart from a top margin of 24: row 0 starts at 24 and row 3 at 150,
// whose bar ends at 174, inside the 194-high stats card. A fifth row would start at 192 and run
// out of that card.
eng::Image* statBar(eng::Transform& card, const char* caption, int row) {
    const float y = 24.0f + static_cast<float>(row) * 42.0f;
    boldLabel({.name = "Stat",
               .parent = card,
               .text = caption,
               .fontSize = 20,
               .preset = AnchorPreset::TopLeft,
               .pos = {24, y},
               .size = {130, 30},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kTextMuted);
    eng::GameObject* back =
        ui::box("BarBack", card, AnchorPreset::TopLeft, {160, y + 6}, {250, 18}, {0.02f, 0.03f, 0.03f, 0.9f});
    // Neither the trough nor the fill is a raycast target, so these decorations don't take part in
    // pointer hits.
    back->getComponent<eng::Image>()->setRaycastTarget(false);
    // Under a stretch preset the size is added to the parent's, so -4 by -4 leaves a rim of 2 all
    // round: a 246 by 14 fill in a 250 by 18 trough. The object is named after the caption, so
    // each bar in the card has its own name.
    eng::GameObject* bar =
        ui::box(caption, back->transform(), AnchorPreset::StretchFull, {0, 0}, {-4, -4}, kAmber);
    auto* fill = bar->getComponent<eng::Image>();
    fill->setFillMethod(eng::FillMethod::Horizontal);
    // Bars start empty and stay so until a value is written through the returned pointer.
    fill->setFillAmount(0.0f);
    fill->setRaycastTarget(false);
    return fill;
}

// Looks up the description of the gun the manager is showing. Gives null when c_Weapon is outside
// the list, when that entry holds no object, or when the object has no GunDescription, so callers
// must test the result.
const GunDescription* shownGun(const MenuManager& m) {
    // The negative test and the cast to int belong together: compared directly with the unsigned
    // size, an index of -1 would turn into a huge number. With five guns, 0 to 4 pass.
    if (m.c_Weapon < 0 || m.c_Weapon >= static_cast<int>(m.Guns.size())) {
        return nullptr;
    }
    const eng::GameObject* gun = m.Guns[static_cast<std::size_t>(m.c_Weapon)].get();
    return gun ? gun->getComponent<GunDescription>() : nullptr;
}

// The way on from the armory and from its skins, top right: on to the rest of the hunt's choices.
eng::GameObject* armoryNext(const Build& b, eng::Transform& t) {
    // Shared by the armory header and the skins panel, so both buttons have the same place and
    // both call GunEquiped. The button is returned because the skins panel stores it in the
    // manager; the header has no use for it.
    return control(b,
                   {.name = "GunEquiped",
                    .parent = t,
                    .caption = "NEXT  \u25B6",
                    .preset = AnchorPreset::TopRight,
                    .pos = {-246, 20},
                    .size = {200, 56},
                    .colour = kGreen,
                    .fontSize = 24},
                   [](MenuManager& m) { m.GunEquiped(); });
}

// The top of the armory: back, the heading, the shown gun's name between the previous and next arrows,
// and the way on to the skins or onwards.
void buildArmoryHeader(const Build& b, eng::Transform& t) {
    backControl(b, t, "MainMenuButton", [](MenuManager& m) { m.MainMenuButton(); });
    boldLabel({.name = "Heading",
               .parent = t,
               .text = "ARMORY",
               .fontSize = 40,
               .preset = AnchorPreset::TopLeft,
               .pos = {206, 18},
               .size = {400, 52},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kGold);
    ui::label({.name = "Subheading",
               .parent = t,
               .text = "Pick your rifle and its skin",
               .fontSize = 20,
               .preset = AnchorPreset::TopLeft,
               .pos = {208, 68},
               .size = {400, 30},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kTextMuted);
    // Starts blank; the manager holds the label so that the name can change with the shown gun
    // without rebuilding the header.
    b.m.GunName = boldLabel({.name = "GunName",
                             .parent = t,
                             .text = "",
                             .fontSize = 46,
                             .preset = AnchorPreset::TopCenter,
                             .pos = {0, 112},
                             .size = {760, 60}});
    control(b,
            {.name = "PreviousGun",
             .parent = t,
             .caption = "\u25C0",
             .preset = AnchorPreset::MiddleLeft,
             .pos = {28, -50},
             .size = {76, 120},
             .colour = {0.1f, 0.12f, 0.12f, 0.7f},
             .fontSize = 44},
            [](MenuManager& m) { m.PreviousGun(); });
    control(b,
            {.name = "NextGun",
             .parent = t,
             .caption = "\u25B6",
             .preset = AnchorPreset::MiddleRight,
             .pos = {-28, -50},
             .size = {76, 120},
             .colour = {0.1f, 0.12f, 0.12f, 0.7f},
             .fontSize = 44},
            [](MenuManager& m) { m.NextGun(); });
    // The position is worked out from the NEXT button: that one starts 246 from the right edge and
    // is 200 wide, so it ends at 446, and starting this one at 458 leaves a gap of 12. Change
    // either size or position and the other has to follow.
    control(b,
            {.name = "SkinSelection_Panel",
             .parent = t,
             .caption = "SKINS",
             .preset = AnchorPreset::TopRight,
             .pos = {-458, 20},
             .size = {200, 56},
             .fontSize = 24},
            [](MenuManager& m) { m.SkinSelection_Panel(); });
    armoryNext(b, t);
}

// The shown gun's four stats as bars.
void buildGunStats(const Build& b, eng::Transform& t) {
    // Placed to clear the gun strip: the tiles reach 16 + 96 = 112 above the bottom edge and this
    // card starts at 128. The action card uses the same height and offset on the right, so the two
    // line up.
    eng::GameObject* stats = ui::box("Stats", t, AnchorPreset::BottomLeft, {24, -128}, {440, 194}, kCard);
    frame(stats->transform(), {kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.5f}, 2);
    // The last argument is the row, and it alone sets the height of the bar in the card. The
    // returned fills go to the manager, which needs them to show another gun's values.
    b.m.rangeFill = statBar(stats->transform(), "RANGE", 0);
    b.m.damageFill = statBar(stats->transform(), "DAMAGE", 1);
    b.m.reloadFill = statBar(stats->transform(), "RELOAD", 2);
    b.m.magazineFill = statBar(stats->transform(), "MAGAZINE", 3);
}

// The card under the action controls: the price (or, for an owned gun, that it is owned) and the offer
// to unlock the gun with one ad.
void buildGunActionCard(const Build& b, eng::Transform& t, MenuLiveLabels& live) {
    eng::GameObject* card =
        ui::box("ActionCard", t, AnchorPreset::BottomRight, {-24, -128}, {440, 194}, kCard);
    frame(card->transform(), {kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.5f}, 2);
    // A fully transparent box that only groups the amount and the coin. The manager gets this box
    // as Price, so one setActive call hides or shows both.
    eng::GameObject* price =
        ui::box("Price", card->transform(), AnchorPreset::TopCenter, {0, 14}, {400, 48}, {0, 0, 0, 0});
    boldLabel({.name = "PriceText",
               .parent = price->transform(),
               .text = "",
               .fontSize = 34,
               .preset = AnchorPreset::StretchFull})
        ->setColour(kGold);
    picture("Coin", price->transform(), b.art.coin, AnchorPreset::MiddleLeft, {70, 0}, {38, 38});
    b.m.Price = price;
    // An owned gun has no price to show; say so instead.
    eng::Text* status = boldLabel({.name = "Status",
                                   .parent = card->transform(),
                                   .text = "",
                                   .fontSize = 24,
                                   .preset = AnchorPreset::TopCenter,
                                   .pos = {0, 18},
                                   .size = {400, 40}});
    status->setColour({0.55f, 0.9f, 0.6f, 1.0f});
    const eng::Ref<eng::GameObject> priceRef(price);
    // The status line has no state of its own: it reads whether the Price box is switched on.
    // Price active gives an empty text, Price inactive gives the owned message, and a box that no
    // longer exists also gives an empty text. Anything that hides Price for another reason would
    // therefore make the card claim the gun is owned.
    live.entries.push_back({eng::Ref<eng::Text>(status), [priceRef]() -> std::string {
                                const eng::GameObject* p = priceRef.get();
                                return p && !p->activeSelf() ? "\u2714  IN YOUR ARMORY" : "";
                            }});
    // Measured from the bottom of the screen, the card spans 128 to 322, this offer 140 to 190,
    // the row of action buttons 192 to 256, and the price 260 to 308. The buttons aren't children
    // of the card, so moving the card means moving them by the same amount.
    eng::GameObject* offer = ui::box("RewardedIntGuns_Panel", card->transform(), AnchorPreset::BottomCenter,
                                     {0, -12}, {400, 50}, {0, 0, 0, 0});
    control(b,
            {.name = "GunAd:2",
             .parent = offer->transform(),
             .caption = "\u26A1 UNLOCK NOW WITH ONE AD",
             .preset = AnchorPreset::StretchFull,
             .size = {0, 0},
             .colour = {0.3f, 0.16f, 0.45f, 1.0f},
             .fontSize = 20},
            [](MenuManager& m) { m.GunAd(2); });
    // The manager gets the wrapping box, not the button, so the offer is shown or hidden as a
    // whole.
    b.m.RewardedIntGuns_Panel = offer;
}

// Children 1 to 4 of the panel: equip, buy, equipped marker, watch videos (all over the action card).
void buildGunActions(const Build& b, eng::Transform& panel) {
    // EQUIP and the equipped marker use this position at the full width of 392, so they cover each
    // other and should not be visible together. BUY and the video button split the same row: the
    // video button takes 44 to 232 from the right edge and BUY 240 to 436, with 8 between them.
    const glm::vec2 row{-44, -192};
    // Child indices follow the order of creation, so these four blocks can't be swapped, and a new
    // object put directly under the panel has to come after them.
    control(b,
            {.name = "Selected",
             .parent = panel,
             .caption = "EQUIP",
             .preset = AnchorPreset::BottomRight,
             .pos = row,
             .size = {392, 64},
             .colour = kGreen,
             .fontSize = 30},
            [](MenuManager& m) { m.Selected(); });
    control(b,
            {.name = "Buy",
             .parent = panel,
             .caption = "BUY",
             .preset = AnchorPreset::BottomRight,
             .pos = {-240, -192},
             .size = {196, 64},
             .fontSize = 30},
            [](MenuManager& m) { m.Buy(); });
    // A plain box with no click handler: it only reports a state.
    eng::GameObject* equipped =
        ui::box("Equipped", panel, AnchorPreset::BottomRight, row, {392, 64}, {0.1f, 0.3f, 0.15f, 0.95f});
    picture("Check", equipped->transform(), b.art.check, AnchorPreset::MiddleLeft, {80, 0}, {40, 40});
    boldLabel({.name = "Text",
               .parent = equipped->transform(),
               .text = "EQUIPPED",
               .fontSize = 30,
               .preset = AnchorPreset::StretchFull,
               .pos = {24, 0}});
    // Made without a caption, because its face is put together from children: the icon, a count
    // with the word under it, and an arrow at the right.
    eng::GameObject* watch = control(b,
                                     {.name = "WatchVideoToUnlockGuns",
                                      .parent = panel,
                                      .preset = AnchorPreset::BottomRight,
                                      .pos = row,
                                      .size = {188, 64},
                                      .colour = kVideo},
                                     [](MenuManager& m) { m.WatchVideoToUnlockGuns(); });
    picture("Video", watch->transform(), b.art.video, AnchorPreset::MiddleLeft, {10, 0}, {44, 44});
    // Only the number lives in this label, with the word "videos" in a separate one below, so
    // updating the count means writing a bare number here.
    b.m.GunsRVConter = boldLabel({.name = "GunsRVConter",
                                  .parent = watch->transform(),
                                  .text = "0",
                                  .fontSize = 30,
                                  .preset = AnchorPreset::MiddleLeft,
                                  .pos = {62, -8},
                                  .size = {50, 36},
                                  .align = eng::TextAlign::MiddleLeft});
    ui::label({.name = "Left",
               .parent = watch->transform(),
               .text = "videos",
               .fontSize = 16,
               .preset = AnchorPreset::MiddleLeft,
               .pos = {62, 18},
               .size = {70, 22},
               .align = eng::TextAlign::MiddleLeft});
    ui::label({.name = "Caption",
               .parent = watch->transform(),
               .text = "\u25B6",
               .fontSize = 24,
               .preset = AnchorPreset::MiddleRight,
               .pos = {-14, 0},
               .size = {30, 40}});
}

// The gun strip along the bottom, a tile a gun: lock icon (child 0), owned icon (child 1), then the
// number and the name; the shown gun's tile is lit.
void buildGunStrip(const Build& b, eng::Transform& t, MenuLiveLabels& live) {
    const int n = static_cast<int>(b.guns.size());
    // Tiles shrink so that the strip stays within 1180 however the list grows. Up to seven guns
    // get the full 150; with ten, 1180 / 10 - 8 = 110, and ten tiles with nine gaps of 8 take
    // 1172. The max with 1 avoids dividing by zero when there are no guns, in which case the loop
    // makes nothing.
    const float tile = std::min(150.0f, 1180.0f / static_cast<float>(std::max(n, 1)) - 8.0f);
    for (int i = 0; i < n; ++i) {
        // Centres the row on the middle of the screen. Five tiles of 150 are 158 apart and land at
        // -316, -158, 0, 158 and 316; an even count puts the middle of a gap at 0.
        const float x = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * (tile + 8.0f);
        eng::GameObject* gunBtn = ui::box(("GunSelect:" + std::to_string(i)).c_str(), t,
                                          AnchorPreset::BottomCenter, {x, -16}, {tile, 96}, kCard);
        const eng::Ref<MenuManager> ref = b.ref;
        // The index is captured by value, since the click comes long after the loop variable is
        // gone.
        gunBtn->addComponent<eng::Button>()->onClick.addListener(
            eng::whileAlive(&b.m, [i](MenuManager& m) { m.GunSelect(i); }));
        // The two icons share one spot, so only one of them should be visible at a time. They are
        // made before the other children of the tile because their indices depend on it; put new
        // children after them.
        picture("Lock", gunBtn->transform(), b.art.padlock, AnchorPreset::TopRight, {-6, 6}, {28, 28});
        picture("Owned", gunBtn->transform(), b.art.check, AnchorPreset::TopRight, {-6, 6}, {28, 28});
        boldLabel({.name = "Number",
                   .parent = gunBtn->transform(),
                   .text = std::to_string(i + 1),
                   .fontSize = 22,
                   .preset = AnchorPreset::TopLeft,
                   .pos = {10, 6},
                   .size = {40, 28},
                   .align = eng::TextAlign::MiddleLeft})
            ->setColour(kGold);
        ui::label({.name = "Name",
                   .parent = gunBtn->transform(),
                   .text = b.guns[static_cast<std::size_t>(i)].name,
                   .fontSize = 18,
                   .preset = AnchorPreset::StretchFull,
                   .pos = {0, 12},
                   .size = {-12, -30}});
        frame(gunBtn->transform(), {kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.35f}, 2);
        // A mark is an image, a test, and the colours for when the test holds and when it doesn't.
        // The test compares c_Weapon with this tile's index, so the highlight follows the arrows
        // as well as taps on the strip. If the manager is gone the tile counts as unlit.
        live.marks.push_back({eng::Ref<eng::Image>(gunBtn->getComponent<eng::Image>()),
                              [ref, i] {
                                  const MenuManager* m = ref.get();
                                  return m && m->c_Weapon == i;
                              },
                              kShownTile, kCard});
        // Both lists grow by one entry per gun in the order of b.guns, so the same index means the
        // same gun in each. Skipping a gun in one of them would shift the rest.
        b.m.GunBtns.emplace_back(gunBtn);
        b.m.GunsWVRGPCounter.push_back(b.guns[static_cast<std::size_t>(i)].videos);
    }
}

} // namespace

// Builds the armory in two layers: a full-size frame for the header, cards and strip, and the
// action controls directly under the panel. The frame has to be created before buildGunActions
// runs, or the controls would get the wrong child indices.
void buildGunPanel(const Build& b, MenuLiveLabels& live) {
    eng::GameObject* p = screen("GunSelectionPanel", b.canvas, 0.0f, false);
    eng::Transform& panel = p->transform();
    // Child 0 holds everything but the four action controls, which must be children 1 to 4.
    eng::Transform& t = group("Frame", panel)->transform();
    // At 340 high the shade reaches just past the top of the two cards, which end at 128 + 194 =
    // 322.
    picture("Shade", t, b.art.bottomFade, AnchorPreset::StretchBottom, {0, 0}, {0, 340});
    buildArmoryHeader(b, t);
    buildGunStats(b, t);
    buildGunActionCard(b, t, live);
    // Takes the panel itself, not the frame, unlike the other builders called here.
    buildGunActions(b, panel);
    buildGunStrip(b, t, live);
    b.m.GunSelectionPanel = p;
}

// Builds one tile per skin slot, the locked-skin offer and the way on. The manager's Guns must
// already be filled when this runs, or the tiles start without pictures; the skin names don't
// depend on that, as they are looked up live.
void buildSkinPanel(const Build& b, MenuLiveLabels& live) {
    eng::GameObject* p = screen("SkinSelectionPanel", b.canvas, 0.0f);
    eng::Transform& t = p->transform();
    picture("Shade", t, b.art.bottomFade, AnchorPreset::StretchBottom, {0, 0}, {0, 340});
    backAndHome(b, t, "GunSelectionButton", [](MenuManager& m) { m.GunSelectionButton(); });
    heading(t, "SKINS", "Tap a skin to try it on your rifle");
    for (int j = 0; j < kSkinsPerGun; ++j) {
        // The 1.5 is half of 4 - 1, so it centres exactly four tiles: -375, -125, 125 and 375,
        // each 230 wide with 20 between them. If kSkinsPerGun changes, this number must change
        // too.
        const float x = (static_cast<float>(j) - 1.5f) * 250.0f;
        eng::GameObject* skin = ui::box(("GunSkinSeletion:" + std::to_string(j)).c_str(), t,
                                        AnchorPreset::BottomCenter, {x, -24}, {230, 196}, kCard);
        const eng::Ref<MenuManager> ref = b.ref;
        skin->addComponent<eng::Button>()->onClick.addListener(
            eng::whileAlive(&b.m, [j](MenuManager& m) { m.GunSkinSeletion(j); }));
        eng::GameObject* pic =
            picture("Picture", skin->transform(), nullptr, AnchorPreset::TopCenter, {0, 10}, {210, 140});
        // The cover has the same place and size as the picture, so while visible it lies exactly
        // over it. It is created second, which makes the picture child 0 and the cover child 1.
        eng::GameObject* cover =
            picture("Cover", skin->transform(), nullptr, AnchorPreset::TopCenter, {0, 10}, {210, 140});
        eng::Text* name = boldLabel({.name = "Name",
                                     .parent = skin->transform(),
                                     .text = "",
                                     .fontSize = 20,
                                     .preset = AnchorPreset::BottomCenter,
                                     .pos = {0, -8},
                                     .size = {220, 34}});
        frame(skin->transform(), {kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.5f}, 2);
        // Until the panel first opens, show the first gun's pictures.
        if (!b.m.Guns.empty()) {
            // A gun without a description, or with fewer pictures than there are slots, leaves the
            // tile's two images without a sprite.
            if (const auto* d = b.m.Guns.front()->getComponent<GunDescription>();
                d && j < static_cast<int>(d->SkinBtnTexture.size())) {
                pic->getComponent<eng::Image>()->setSprite(d->SkinBtnTexture[static_cast<std::size_t>(j)]);
                cover->getComponent<eng::Image>()->setSprite(d->SkinBtnBlack[static_cast<std::size_t>(j)]);
            }
        }
        // Asks for the shown gun each time the text is worked out, so the names change with the
        // gun without the tiles being rebuilt. With no manager, no valid gun or too few names the
        // label is blank.
        live.entries.push_back({eng::Ref<eng::Text>(name), [ref, j]() -> std::string {
                                    const MenuManager* m = ref.get();
                                    const GunDescription* d = m ? shownGun(*m) : nullptr;
                                    return d && j < static_cast<int>(d->SkinName.size())
                                               ? d->SkinName[static_cast<std::size_t>(j)]
                                               : std::string();
                                }});
        b.m.SkinBtns.emplace_back(skin);
    }
    // Sits above the tiles at the right: they reach 24 + 196 = 220 from the bottom and this box
    // starts at 236.
    eng::GameObject* offer =
        ui::box("RewardedInt_Panel", t, AnchorPreset::BottomRight, {-24, -236}, {330, 190}, kCard);
    boldLabel({.name = "Text",
               .parent = offer->transform(),
               .text = "LOCKED SKIN",
               .fontSize = 24,
               .preset = AnchorPreset::TopLeft,
               .pos = {18, 10},
               .size = {240, 34},
               .align = eng::TextAlign::MiddleLeft})
        ->setColour(kGold);
    control(b,
            {.name = "GunAd:1",
             .parent = offer->transform(),
             .caption = "\u25B6  WATCH",
             .preset = AnchorPreset::BottomLeft,
             .pos = {14, -14},
             .size = {170, 52},
             .colour = kVideo,
             .fontSize = 20},
            [](MenuManager& m) { m.GunAd(1); });
    // Hidden to begin with; the manager holds the box so it can be shown when a locked skin calls
    // for it.
    offer->setActive(false);
    b.m.RewardedInt_Panel = offer;
    b.m.SkinpanelNextBtn = armoryNext(b, t);
    b.m.SkinSelectionPanel = p;
}

// Builds the gender tabs, a view of tiles for each gender, the large name and the way on. The
// saved character decides which tab is lit and which view is open at the start, while the lit tile
// and the name follow the character object that is active.
void buildCharacterPanel(const Build& b, MenuLiveLabels& live) {
    eng::GameObject* p = screen("CharacterSelection", b.canvas, 0.0f);
    eng::Transform& t = p->transform();
    backAndHome(b, t, "DinoThemeSelection", [](MenuManager& m) { m.DinoThemeSelection(); });
    heading(t, "HUNTER", "Who goes out today?");
    eng::GameObject* card = ui::box("Card", t, AnchorPreset::TopLeft, {24, 124}, {470, 372}, kCard);
    frame(card->transform(), {kCardEdge.r, kCardEdge.g, kCardEdge.b, 0.5f}, 2);
    eng::Transform& c = card->transform();

    // The click handlers need the complete list of tabs, but the first one is attached while the
    // list is still empty. Sharing one vector lets it see tabs added later, where a copy would
    // stay empty, and the handlers keep the vector alive after this function returns.
    auto tabs = std::make_shared<std::vector<eng::Ref<eng::GameObject>>>();
    // The order matters: MEN becomes entry 0 and WOMEN entry 1, and the first highlight below
    // picks by those positions.
    for (const bool male : {true, false}) {
        const std::string gender = male ? "Male" : "Female";
        eng::GameObject* tab = control(b,
                                       {.name = "GenderSelection:" + gender,
                                        .parent = c,
                                        .caption = male ? "MEN" : "WOMEN",
                                        .preset = AnchorPreset::TopLeft,
                                        .pos = {male ? 20.0f : 240.0f, 18.0f},
                                        .size = {210, 56},
                                        .colour = kDim,
                                        .fontSize = 24},
                                       [gender](MenuManager& m) { m.GenderSelection(gender); });
        const eng::Ref<eng::GameObject> self(tab);
        // An extra listener next to the one given to control: that one tells the manager about the
        // choice, this one only moves the highlight between the tabs.
        tab->getComponent<eng::Button>()->onClick.addListener([tabs, self] { highlight(*tabs, self.get()); });
        tabs->emplace_back(tab);
    }
    // This one value sets the lit tab here and the open view further down, so the two agree when
    // the panel is first shown.
    const int shown = progress::read(progress::kCharacterSelected);
    highlight(*tabs, (*tabs)[isMaleSlot(shown) ? 0 : 1].get());

    eng::GameObject* maleView = group("MaleCharacterView", c);
    eng::GameObject* femaleView = group("FemaleCharacterView", c);
    // Counts the tiles placed so far in each view, women at index 0 and men at index 1, so each
    // grid fills without holes even when the genders are mixed in the list.
    int slotInView[2] = {0, 0};
    for (int i = 0; i < static_cast<int>(b.characters.size()); ++i) {
        const CharacterData& ch = b.characters[static_cast<std::size_t>(i)];
        const bool male = isMaleSlot(i);
        // The slot only gives the place in a two-column grid. The third man has slot 2: column 0,
        // row 1, so x = 20 and y = 96 + 84 = 180. Three rows end at 336 inside the 372-high card;
        // a seventh character in one view would start a row that doesn't fit.
        const int slot = slotInView[male ? 1 : 0]++;
        eng::Transform& view = (male ? maleView : femaleView)->transform();
        // The object name and the click use i, the index in the whole character list, and not the
        // slot, which restarts for each view.
        eng::GameObject* tile = control(b,
                                        {.name = "CharacterSelected:" + std::to_string(i),
                                         .parent = view,
                                         .caption = ch.name,
                                         .preset = AnchorPreset::TopLeft,
                                         .pos = {20.0f + static_cast<float>(slot % 2) * 220.0f,
                                                 96.0f + static_cast<float>(slot / 2) * 84.0f},
                                         .size = {210, 72},
                                         .colour = kDim,
                                         .fontSize = 24},
                                        [i](MenuManager& m) { m.CharacterSelected(i); });
        const eng::Ref<MenuManager> ref = b.ref;
        // Lit when the character object at this index is active, not when it is the saved choice,
        // so a character being tried on is marked too. A missing manager, a short list or an empty
        // entry leaves the tile dim.
        live.marks.push_back({eng::Ref<eng::Image>(tile->getComponent<eng::Image>()),
                              [ref, i] {
                                  const MenuManager* m = ref.get();
                                  const auto index = static_cast<std::size_t>(i);
                                  return m && index < m->Characters.size() && m->Characters[index] &&
                                         m->Characters[index]->activeSelf();
                              },
                              kShownTile, kDim});
        // A strip 10 wide down the left edge in the character's top colour. It isn't a raycast
        // target, so a tap on it counts for the tile beneath.
        ui::box("Swatch", tile->transform(), AnchorPreset::StretchLeft, {0, 0}, {10, 0},
                glm::vec4(ch.topColour, 1.0f))
            ->getComponent<eng::Image>()
            ->setRaycastTarget(false);
    }
    // The two conditions are opposites, so exactly one view starts open. Both views are filled
    // first, and the manager keeps both so it can switch between them.
    femaleView->setActive(!isMaleSlot(shown));
    maleView->setActive(isMaleSlot(shown));
    b.m.MaleCharacterView = maleView;
    b.m.FemaleCharacterView = femaleView;

    eng::Text* name = boldLabel({.name = "CharacterName",
                                 .parent = t,
                                 .text = "",
                                 .fontSize = 54,
                                 .preset = AnchorPreset::BottomRight,
                                 .pos = {-40, -120},
                                 .size = {560, 70},
                                 .align = eng::TextAlign::MiddleRight});
    name->setColour(kGold);
    const eng::Ref<MenuManager> ref = b.ref;
    // Shows the object name of the first active character, and nothing if none is active. The
    // tiles take their captions from CharacterData instead, so the two texts agree only as long as
    // the objects are named after that data.
    live.entries.push_back({eng::Ref<eng::Text>(name), [ref]() -> std::string {
                                const MenuManager* m = ref.get();
                                if (!m) {
                                    return {};
                                }
                                for (const eng::Ref<eng::GameObject>& ch : m->Characters) {
                                    if (ch && ch->activeSelf()) {
                                        return ch->name();
                                    }
                                }
                                return {};
                            }});
    control(b,
            {.name = "CharacterSelectedNext",
             .parent = t,
             .caption = "NEXT  \u25B6",
             .preset = AnchorPreset::BottomRight,
             .pos = {-24, -24},
             .size = {260, 72},
             .colour = kGreen,
             .fontSize = 28},
            [](MenuManager& m) { m.CharacterSelectedNext(); });
    b.m.CharacterSelection = p;
}

} // namespace game::menu_scene
