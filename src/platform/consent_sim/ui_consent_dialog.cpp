/*
 * Builds the dialog's object tree when it is first shown and routes both controls to one shared
 * handler slot. The order in show matters: the slot must exist before build runs, because the
 * click listeners capture a weak pointer to it. A second show only swaps the slot's content, so
 * the existing listeners reach the new handler. A tap empties the slot but leaves the dialog on
 * screen; it stays until hide is called, which releases the slot, the objects and the references
 * together.
 */
#include "platform/consent_sim/ui_consent_dialog.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

#include <string>
#include <utility>

namespace eng {
namespace {

constexpr glm::vec4 kBackdrop{0.01f, 0.02f, 0.03f, 0.72f};
constexpr glm::vec4 kCard{0.98f, 0.98f, 0.96f, 1.0f};
constexpr glm::vec4 kHeader{0.12f, 0.27f, 0.45f, 1.0f};
constexpr glm::vec4 kInk{0.13f, 0.14f, 0.16f, 1.0f};
constexpr glm::vec4 kMuted{0.40f, 0.42f, 0.45f, 1.0f};
constexpr glm::vec4 kAgree{0.14f, 0.45f, 0.80f, 1.0f};
constexpr glm::vec4 kDisagree{0.86f, 0.88f, 0.90f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};

constexpr glm::vec2 kCardSize{720.0f, 500.0f};
constexpr glm::vec2 kControlSize{300.0f, 68.0f};

constexpr const char* kTitle = "Your privacy choices";
constexpr const char* kBody =
    "Zembrak Hunter is free to play because it shows ads. With your consent, we and our ad partners "
    "use data from this device, such as its advertising identifier, to show ads that suit your "
    "interests and to measure how they perform.\n\n"
    "Without consent you still see ads, only not personalised ones.";
constexpr const char* kFooter = "Simulated consent form - your answer is kept on this device only.";

GameObject& node(GameObject& parent, const char* name, AnchorPreset preset, glm::vec2 position,
                 glm::vec2 size) {
    return *createUiObject(name, &parent.transform(), preset, position, size);
}

Text& label(GameObject& parent, const char* name, AnchorPreset preset, glm::vec2 position, glm::vec2 size,
            std::string text, int fontSize, const glm::vec4& colour, TextAlign align) {
    Text* t = node(parent, name, preset, position, size).addComponent<Text>(std::move(text), fontSize);
    t->setColour(colour);
    t->setAlignment(align);
    // A caption lies on top of its button, so it must not be a touch target itself or it would
    // take the tap meant for the button.
    t->setRaycastTarget(false);
    return *t;
}

} // namespace

UiConsentDialog::~UiConsentDialog() {
    m_onAnswer.reset();
    // The dialog can outlive the engine at shutdown; its objects are then no longer this class's
    // to remove.
    if (Engine::exists()) {
        destroy(m_root.get());
    }
}

void UiConsentDialog::build() {
    GameObject* root = GameObject::create("ConsentDialog");
    root->addComponent<Canvas>(kSortOrder);
    dontDestroyOnLoad(root);
    m_root = root;

    // The backdrop has no button, so it swallows every touch that misses the card.
    GameObject& screen = node(*root, "Backdrop", AnchorPreset::StretchFull, {0.0f, 0.0f}, {0.0f, 0.0f});
    screen.addComponent<Image>(kBackdrop);
    GameObject& card = node(screen, "Card", AnchorPreset::Center, {0.0f, 0.0f}, kCardSize);
    card.addComponent<Image>(kCard);
    node(card, "Header", AnchorPreset::StretchTop, {0.0f, 0.0f}, {0.0f, 10.0f}).addComponent<Image>(kHeader);

    label(card, "Title", AnchorPreset::TopLeft, {40.0f, 36.0f}, {640.0f, 56.0f}, kTitle, 38, kInk,
          TextAlign::MiddleLeft);
    label(card, "Text", AnchorPreset::TopLeft, {40.0f, 108.0f}, {640.0f, 200.0f}, kBody, 22, kInk,
          TextAlign::UpperLeft)
        .setLineSpacing(1.15f);

    // A strong pointer here would let the buttons keep the handler alive after hide has released
    // it.
    const std::weak_ptr<std::function<void(bool)>> weak = m_onAnswer;
    const auto answer = [weak](bool agreed) {
        return [weak, agreed] {
            // Taken out first: the handler runs once even if the player taps twice in one frame.
            const std::shared_ptr<std::function<void(bool)>> slot = weak.lock();
            // The slot is gone after hide, and present but empty after an earlier tap; either way
            // the click is ignored.
            if (slot && *slot) {
                const std::function<void(bool)> fn = std::exchange(*slot, {});
                // The local copies keep the slot and the function alive during the call, so the
                // handler may call hide. It may also call show: the slot was emptied beforehand,
                // so the new handler stays in place.
                fn(agreed);
            }
        };
    };
    const auto control = [&](const char* name, glm::vec2 at, const glm::vec4& fill, const char* caption,
                             const glm::vec4& ink, bool agreed) {
        GameObject& go = node(card, name, AnchorPreset::BottomLeft, at, kControlSize);
        go.addComponent<Image>(fill);
        Button* b = go.addComponent<Button>();
        b->onClick.addListener(answer(agreed));
        label(go, "Label", AnchorPreset::StretchFull, {0.0f, 0.0f}, {0.0f, 0.0f}, caption, 26, ink,
              TextAlign::MiddleCenter);
        return b;
    };
    // Two 300-wide controls at x 40 and 380 cover 40 to 340 and 380 to 680 of the 720-wide card,
    // leaving 40 at both edges and between them.
    m_disagree = control("ConsentDisagreeBtn", {40.0f, -64.0f}, kDisagree, "Do not consent", kInk, false);
    m_agree = control("ConsentAgreeBtn", {380.0f, -64.0f}, kAgree, "Consent", kWhite, true);
    label(card, "Footer", AnchorPreset::BottomLeft, {40.0f, -18.0f}, {640.0f, 36.0f}, kFooter, 17, kMuted,
          TextAlign::MiddleLeft);
}

void UiConsentDialog::show(std::function<void(bool agreed)> onAnswer) {
    // Missing on the first show and again after each hide, which drops the slot.
    if (!m_onAnswer) {
        m_onAnswer = std::make_shared<std::function<void(bool)>>();
    }
    *m_onAnswer = std::move(onAnswer);
    if (!m_root) {
        build();
    }
}

void UiConsentDialog::hide() {
    m_onAnswer.reset();
    destroy(m_root.get());
    // The objects last until the end of the frame, so the references are cleared now: showing()
    // turns false at once and a show in the same frame builds a new tree.
    m_root = {};
    m_agree = {};
    m_disagree = {};
}

bool UiConsentDialog::showing() const {
    // Stays true after a tap, until hide is called.
    return static_cast<bool>(m_root);
}

GameObject* UiConsentDialog::root() const {
    return m_root.get();
}

Button* UiConsentDialog::agreeButton() const {
    return m_agree.get();
}

Button* UiConsentDialog::disagreeButton() const {
    return m_disagree.get();
}

} // namespace eng
