/*
 * Shows a short message on a strip at the top of the screen and removes it when its time is up.
 * show builds the objects when no notice exists and reuses them while one lives; update counts the
 * time down and destroys the root object. The Ref behind current() is what lets separate calls
 * find the same notice.
 */
#include "game/progress_notice.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace game {
namespace {

constexpr glm::vec4 kStrip{0.55f, 0.12f, 0.08f, 0.92f};
constexpr glm::vec4 kInk{1.0f, 0.96f, 0.90f, 1.0f};
constexpr glm::vec2 kStripSize{900.0f, 64.0f};

// The static Ref outlives the notice it points to; once that is destroyed, get() gives null and
// the next show builds a new one.
eng::Ref<ProgressNotice>& current() {
    static eng::Ref<ProgressNotice> notice;
    return notice;
}

} // namespace

ProgressNotice& ProgressNotice::show(std::string_view text) {
    ProgressNotice* notice = current().get();
    if (!notice) {
        eng::GameObject* root = eng::GameObject::create("ProgressNotice");
        root->addComponent<eng::Canvas>(kSortOrder);
        eng::dontDestroyOnLoad(root);
        eng::GameObject* strip = eng::GameObject::create("Strip", &root->transform());
        strip->addComponent<eng::UiRect>()->place(eng::AnchorPreset::TopCenter, {0.0f, 90.0f}, kStripSize);
        strip->addComponent<eng::Image>(kStrip)->setRaycastTarget(false);
        eng::GameObject* line = eng::GameObject::create("Text", &strip->transform());
        line->addComponent<eng::UiRect>()->place(eng::AnchorPreset::StretchFull, {0.0f, 0.0f},
                                                 {-32.0f, 0.0f});
        eng::Text* label = line->addComponent<eng::Text>("", 22);
        label->setColour(kInk);
        label->setAlignment(eng::TextAlign::MiddleCenter);
        label->setRaycastTarget(false);
        notice = root->addComponent<ProgressNotice>();
        notice->m_label = label;
        current() = notice;
    }
    notice->m_text.assign(text);
    // Set, not added: a second call replaces the text and restarts the full time instead of
    // queueing behind the first.
    notice->m_secondsLeft = kShownSeconds;
    if (eng::Text* label = notice->m_label.get()) {
        label->setText(notice->m_text);
    }
    return *notice;
}

void ProgressNotice::update() {
    // Unscaled time lets the notice run out even while the time scale is 0.
    m_secondsLeft -= eng::Time::unscaledDeltaTime();
    if (m_secondsLeft <= 0.0f) {
        eng::destroy(&gameObject());
    }
}

} // namespace game
