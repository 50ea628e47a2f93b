// The menu's two offers that pay through the direct ad manager: the daily chest (a welcome popup with a
// rewarded video worth 1000 coins, at most once a day) and the countdown on the locked-skin offer (five
// seconds after a locked skin is shown, its rewarded interstitial plays and unlocks the skin). The
// interstitial comes unasked, so its card says what it will do and offers "No thanks" before it plays.
#include "content/menu/main_menu_scene_internal.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/timer_chest.h"
#include "rewards/rewarded_interstitial_manager.h"

namespace game::menu_scene {
namespace {

using eng::AnchorPreset;

constexpr int kSkinOfferReward = 1; // rewarded interstitial 1: the tapped skin
constexpr int kChestHours = 24;

// A chest drawn from boxes: body, lid, gold bands and lock.
void paintChest(eng::Transform& parent) {
    const glm::vec4 wood{0.45f, 0.26f, 0.12f, 1.0f};
    const glm::vec4 lid{0.55f, 0.32f, 0.15f, 1.0f};
    eng::GameObject* chest = ui::box("Chest", parent, AnchorPreset::Center, {0, -40}, {180, 96}, wood);
    chest->getComponent<eng::Image>()->setRaycastTarget(false);
    eng::Transform& c = chest->transform();
    ui::box("Lid", c, AnchorPreset::TopCenter, {0, -34}, {196, 44}, lid)
        ->getComponent<eng::Image>()
        ->setRaycastTarget(false);
    for (const float x : {-60.0f, 60.0f}) {
        ui::box("Band", c, AnchorPreset::Center, {x, -17}, {16, 130}, kGold)
            ->getComponent<eng::Image>()
            ->setRaycastTarget(false);
    }
    ui::box("Lock", c, AnchorPreset::TopCenter, {0, -6}, {30, 36}, kGold)
        ->getComponent<eng::Image>()
        ->setRaycastTarget(false);
}

void buildDailyChest(const Build& b) {
    // A veil over the whole menu keeps taps off the panels until the popup is answered.
    eng::GameObject* popup = screen("WelcomePopUp", b.canvas, 0.6f, false);
    eng::GameObject* card =
        ui::box("Card", popup->transform(), AnchorPreset::Center, {0, 0}, {600, 420}, kCard);
    frame(card->transform(), kCardEdge, 2);
    eng::Transform& t = card->transform();
    boldLabel({.name = "Title",
               .parent = t,
               .text = "DAILY CHEST",
               .fontSize = 40,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 22},
               .size = {560, 56}})
        ->setColour(kGold);
    paintChest(t);
    ui::label({.name = "Message",
               .parent = t,
               .text = "Your daily chest is here. Watch a short video to claim 1000 coins.",
               .fontSize = 24,
               .pos = {0, 60},
               .size = {540, 70}})
        ->setColour(kTextMuted);

    eng::GameObject* chestObject = eng::GameObject::create("TimerChest");
    auto* chest = chestObject->addComponent<TimerChest>();
    chest->GivenHours = kChestHours;
    chest->WelocomePopUp = popup;
    const eng::Ref<TimerChest> ref(chest);
    ui::button<TimerChest>({.name = "ClaimReward",
                            .parent = t,
                            .caption = "\u25B6  CLAIM 1000",
                            .preset = AnchorPreset::BottomCenter,
                            .pos = {-140, -30},
                            .size = {260, 64},
                            .colour = kVideo},
                           ref, [](TimerChest& c) { c.ClaimReward(); });
    ui::button<TimerChest>({.name = "WelcomePopUpHide",
                            .parent = t,
                            .caption = "LATER",
                            .preset = AnchorPreset::BottomCenter,
                            .pos = {140, -30},
                            .size = {200, 64},
                            .colour = kDim},
                           ref, [](TimerChest& c) { c.WelcomePopUpHide(); });
    popup->setActive(false); // the chest decides at its start
}

void addSkinOfferCountdown(const Build& b) {
    eng::GameObject* offer = b.m.RewardedInt_Panel.get();
    if (!offer) {
        return;
    }
    eng::GameObject* badge =
        ui::box("Countdown", offer->transform(), AnchorPreset::TopRight, {-10, 8}, {46, 40}, kVideo);
    badge->getComponent<eng::Image>()->setRaycastTarget(false);
    eng::Text* count = boldLabel({.name = "TimerText",
                                  .parent = badge->transform(),
                                  .text = "4",
                                  .fontSize = 24,
                                  .preset = AnchorPreset::StretchFull});
    auto* countdown = offer->addComponent<RewardedInterstitialManager>();
    countdown->TimerText = count;
    countdown->AdNumber = kSkinOfferReward;
    ui::label({.name = "Message",
               .parent = offer->transform(),
               .text = "When the count ends, a short ad plays. Watch it to the end to unlock this skin.",
               .fontSize = 18,
               .preset = AnchorPreset::TopCenter,
               .pos = {0, 52},
               .size = {300, 60}})
        ->setColour(kTextMuted);
    ui::boldButton({.name = "NoThanks",
                    .parent = offer->transform(),
                    .caption = "No thanks",
                    .preset = AnchorPreset::BottomRight,
                    .pos = {-14, -14},
                    .size = {126, 52},
                    .colour = kDim,
                    .fontSize = 20},
                   eng::Ref<RewardedInterstitialManager>(countdown),
                   [](RewardedInterstitialManager& c) { c.declineOffer(); });
    frame(offer->transform(), kVideo, 2);
}

} // namespace

void buildOffers(const Build& b) {
    buildDailyChest(b);
    addSkinOfferCountdown(b);
}

} // namespace game::menu_scene
