/*
 * Finds controls by name in the object tree and turns them into clicks at their centres. Both tap
 * and waitOutAd pace themselves with m_nextTap, so closing an ad also delays the next tap on a
 * control. While a full-screen ad is up, tap just reports Waiting; closing the ad is the work of
 * waitOutAd.
 */
#include "app/autoplay_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "monetization/adsmanager.h"
#include "platform/ads_sim/ads_sim.h"

namespace game::autoplay {

Tap UiTapper::tap(eng::GameObject* control) {
    eng::UiSystem* ui = eng::Engine::current().system<eng::UiSystem>();
    const eng::UiRect* rect = control ? control->getComponent<eng::UiRect>() : nullptr;
    if (!ui || !rect || !control->activeInHierarchy()) {
        return Tap::Unavailable;
    }
    const float now = eng::Time::realtimeSinceStartup();
    if (now < m_nextTap) {
        return Tap::Waiting;
    }
    // A full-screen ad covers the game: a person's tap would land on the ad, not on the control (a
    // headless run draws no overlay, so the finger asks the ad manager).
    if (const Adsmanager* ads = Adsmanager::instance.get(); ads && ads->fullScreenAdShowing()) {
        return Tap::Waiting;
    }
    // The pause starts before the click's outcome is known, so a tap that meets nothing costs it
    // too: after a try at 10.0 s the next comes at 10.4 s or later.
    m_nextTap = now + kInterval;
    return ui->clickAt(rect->rect().center() * ui->scale()) ? Tap::Clicked : Tap::Waiting;
}

bool UiTapper::waitOutAd() {
    if (const Adsmanager* ads = Adsmanager::instance.get(); !ads || !ads->fullScreenAdShowing()) {
        return false;
    }
    const eng::AdsSim* sim = eng::Engine::current().system<eng::AdsSim>();
    eng::UiSystem* ui = eng::Engine::current().system<eng::UiSystem>();
    const float now = eng::Time::realtimeSinceStartup();
    if (!sim || !ui || sim->fullScreenSecondsLeft() > 0.0 || now < m_nextTap) {
        return true;
    }
    // A null from find is fine here, as findActive answers null for a null root; the next call
    // then tries again.
    eng::GameObject* close = findActive(eng::GameObject::find("AdsOverlay"), "Close");
    if (const eng::UiRect* rect = close ? close->getComponent<eng::UiRect>() : nullptr) {
        m_nextTap = now + kInterval;
        ui->clickAt(rect->rect().center() * ui->scale());
    }
    return true;
}

eng::GameObject* findActive(eng::GameObject* root, std::string_view name) {
    // An inactive object ends the search of its whole branch, so its children are not visited.
    if (!root || !root->activeInHierarchy()) {
        return nullptr;
    }
    if (root->name() == name) {
        return root;
    }
    for (int i = 0; i < root->transform().childCount(); ++i) {
        if (eng::GameObject* found = findActive(&root->transform().child(i)->gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

eng::GameObject* childNamed(eng::GameObject* parent, std::string_view name) {
    if (!parent) {
        return nullptr;
    }
    for (int i = 0; i < parent->transform().childCount(); ++i) {
        eng::GameObject& child = parent->transform().child(i)->gameObject();
        if (child.name() == name) {
            return &child;
        }
    }
    return nullptr;
}

} // namespace game::autoplay
