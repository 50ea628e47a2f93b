// The briefing panel: the objective typed out, the level, and in the dinosaur mode the creature's
// picture and facts with its spoken briefing.
#include "content/mission/mission_hud.h"
#include "content/mission/mission_hud_internal.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/game_manager.h"
#include "game/modes.h"
#include "game/objective_panel_ad.h"
#include "game/type_writer.h"

namespace game::mission_hud {
namespace {

using eng::AnchorPreset;
using ui::boldButton;
using ui::boldLabel;
using ui::box;
using ui::frame;
using ui::kCard;
using ui::kCardEdge;
using ui::kDim;
using ui::kGold;
using ui::kGreen;
using ui::kInk;
using ui::kTextMuted;
using ui::label;

// The dinosaur briefing: what to do, then who to find — the showcase picture on the left, the facts on
// the right, the continue control once the spoken briefing has ended.
void buildDinoBriefing(GameManager& m, eng::Transform& t, const eng::Ref<GameManager>& ref,
                       const MissionHudData& data) {
    // The picture area stays 310 high while the fact rows beside it run from 180 to 500, so a
    // taller row list needs the panel height in buildBriefing checked as well.
    eng::GameObject* pictureFrame =
        box("PictureFrame", t, AnchorPreset::TopLeft, {40, 180}, {492, 310}, kInk);
    pictureFrame->getComponent<eng::Image>()->setRaycastTarget(false);
    // One hidden picture per entry of DinoName, so an index into DinoImages means the same
    // creature as in DinoName. They share one texture, because the showcase renders just the
    // creature of the current level. The loop appends, so it relies on DinoImages being empty when
    // the briefing is built.
    for (std::size_t i = 0; i < m.DinoName.size(); ++i) {
        // Without a texture the image is a plain rectangle, so it takes the card colour instead of
        // showing as a white block. The negative size keeps it inside the frame's edge.
        eng::GameObject* picture = box("DinoImage", pictureFrame->transform(), AnchorPreset::StretchFull,
                                       {0, 0}, {-8, -8}, data.showcasePicture ? glm::vec4(1) : kCard);
        auto* image = picture->getComponent<eng::Image>();
        image->setSprite(data.showcasePicture);
        image->setRaycastTarget(false);
        picture->setActive(false);
        m.DinoImages.emplace_back(picture);
    }
    // This copies the list, not the pictures: both lists refer to the same objects. It has to
    // follow the loop, since later additions to DinoImages would not reach ObjImg.
    m.ObjImg = m.DinoImages;
    frame(pictureFrame->transform(), kCardEdge, 3);
    const float x = 600.0f;
    struct Row {
        const char* caption;
        const char* name;
        eng::Ref<eng::Text>* slot;
        int size;
    };
    // Each slot is the address of a manager field, which lets one loop create the four labels and
    // still store each in its own field.
    const Row rows[] = {{"HUNT THE", "DinoNameTXT", &m.DinoNameTXT, 46},
                        {"SAY IT", "NamePronTXT", &m.NamePronTXT, 28},
                        {"LIVED IN THE", "DinoPeriodTXT", &m.DinoPeriodTXT, 28},
                        {"LENGTH", "DinoLengthTXT", &m.DinoLengthTXT, 28}};
    // A row takes 24 for the caption, the font size plus 16 for the value, and a gap of 10. The
    // name row is 24 + 62 + 10 = 96 high and the others 24 + 44 + 10 = 78, so the rows start at
    // 180, 276, 354 and 432.
    float y = 180.0f;
    for (const Row& r : rows) {
        boldLabel({.name = "Caption",
                   .parent = t,
                   .text = r.caption,
                   .fontSize = 16,
                   .preset = AnchorPreset::TopLeft,
                   .pos = {x, y},
                   .size = {440, 24},
                   .align = eng::TextAlign::MiddleLeft})
            ->setColour(kTextMuted);
        const float h = static_cast<float>(r.size) + 16.0f;
        eng::Text* value = boldLabel({.name = r.name,
                                      .parent = t,
                                      .text = "",
                                      .fontSize = r.size,
                                      .preset = AnchorPreset::TopLeft,
                                      .pos = {x, y + 24},
                                      .size = {480, h},
                                      .align = eng::TextAlign::MiddleLeft});
        // The slot address identifies the creature's name row, which alone is gold.
        if (r.slot == &m.DinoNameTXT) {
            value->setColour(kGold);
        }
        *r.slot = value;
        y += 24.0f + h + 10.0f;
    }
    // Under the continue control: shows while the voice speaks, covered once the control appears.
    label({.name = "ListenHint",
           .parent = t,
           .text = "Listening...",
           .fontSize = 22,
           .preset = AnchorPreset::BottomCenter,
           .pos = {0, -48},
           .size = {220, 30}})
        ->setColour(kTextMuted);
    // Decided once, while the HUD is built: before a first completed level the button is not
    // created at all, rather than hidden.
    if (m.CheckFirstLevelCompleted()) {
        boldButton({.name = "ShowCompletedLevelsButton",
                    .parent = t,
                    .caption = "MY HUNTS",
                    .preset = AnchorPreset::BottomLeft,
                    .pos = {40, -30},
                    .size = {190, 56},
                    .colour = kDim,
                    .fontSize = 22},
                   ref, [](GameManager& g) { g.ShowCompletedLevelsButton(); });
    }
}

} // namespace

// Builds the panel, fills in the shared parts, then adds the creature facts when the mode has
// them. It must run after the top bar, which assigns the levelNo list that this function extends.
void buildBriefing(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                   const MissionHudData& data) {
    // A mode without an entry gives null and falls back to the small briefing.
    const ModeInfo* info = modeInfo(m.Selected_Mode);
    const bool dino = info && info->creatureFacts; // the large briefing with the creature's facts
    eng::GameObject* brief =
        card("ObjectivePanel", canvas, "OBJECTIVE", dino ? glm::vec2(1120, 588) : glm::vec2(820, 340));
    // Below the timer and the kill counter, which keep running during the briefing.
    brief->getComponent<eng::UiRect>()->setAnchoredPosition({0, 62});
    eng::Transform& t = brief->transform();
    m.ObjectiveText = label({.name = "ObjectiveText",
                             .parent = t,
                             .text = "",
                             .fontSize = 26,
                             .preset = AnchorPreset::TopCenter,
                             .pos = {0, 96},
                             .size = {dino ? 1040.0f : 740.0f, dino ? 80.0f : 120.0f}});
    // The objective types itself out behind a blinking-free cursor.
    auto* typing = m.ObjectiveText->gameObject().addComponent<typeWriterScript>();
    typing->delayBeforeStart = 0.3f;
    typing->timeBtwChars = 0.015f; // one letter a frame at 60 Hz
    typing->leadingChar.assign(1, '_');
    typing->leadingCharBeforeDelay = true;
    boldLabel({.name = "LevelCaption",
               .parent = t,
               .text = "LEVEL",
               .fontSize = 16,
               .preset = AnchorPreset::TopRight,
               .pos = {-96, 42},
               .size = {80, 30},
               .align = eng::TextAlign::MiddleRight})
        ->setColour(kTextMuted);
    // Appended, because the top bar has already put its own level label in the list. Both labels
    // can then be updated together; assigning here would drop the one in the top bar.
    m.levelNo.push_back(boldLabel({.name = "LevelNo",
                                   .parent = t,
                                   .text = "1",
                                   .fontSize = 30,
                                   .preset = AnchorPreset::TopRight,
                                   .pos = {-30, 38},
                                   .size = {60, 36},
                                   .align = eng::TextAlign::MiddleLeft}));
    m.levelNo.back()->setColour(kGold);
    if (dino) {
        buildDinoBriefing(m, t, ref, data);
        auto* voice = brief->addComponent<eng::AudioSource>();
        // The voice must wait for an explicit start, as the panel can become active before its
        // clip has been chosen.
        voice->setPlayOnAwake(false);
        m.ObjectiveAudio = voice;
    }
    // Handed over in all modes, although the audio source above exists in the dinosaur mode alone.
    m.ObjectiveClips = data.objectiveClips;
    // The handler looks up ObjectivePanel when it is pressed. That field is still unset here and
    // gets its value at the end of this function, so the panel must not be captured earlier.
    eng::GameObject* go = boldButton({.name = "ObjectiveContinueBtn",
                                      .parent = t,
                                      .caption = "CONTINUE  \u25B6",
                                      .preset = AnchorPreset::BottomCenter,
                                      .pos = {0, -26},
                                      .size = {280, 68},
                                      .colour = kGreen,
                                      .fontSize = 28},
                                     ref, [](GameManager& g) {
                                         if (g.ObjectivePanel) {
                                             g.ObjectivePanel->setActive(false);
                                         }
                                     });
    // The dinosaur mission shows the control when the spoken briefing ends; the others at once.
    go->setActive(!dino);
    m.ObjectiveContinueBtn = go;
    brief->addComponent<ObjectivePanelAD>();
    // The frame comes after the contents because later children draw over earlier ones.
    finishCard(*brief);
    // The dinosaur briefing starts hidden and has to be activated later; the small one is up from
    // the start.
    brief->setActive(!dino);
    m.ObjectivePanel = brief;
}

} // namespace game::mission_hud
