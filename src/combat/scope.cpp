/*
 * Turns a held scope control into an animation flag, object visibility and a camera's field of
 * view. ScopeControls polls the controls each frame, calls SetScopeFlag just when the held state
 * changes, and passes on the zoom input while it is held.
 */
#include "combat/scope.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "platform/touch_controls.h"

#include <algorithm>
#include <cmath>

namespace game {

void Scope::awake() {
    animator = getComponent<eng::Animator>();
}

void Scope::SetScopeFlag(bool isScopeOn) {
    m_scoped = isScopeOn;
    if (eng::Animator* anim = animator.get()) {
        anim->setBool(SCOPE, isScopeOn);
    }
    if (eng::GameObject* o = overlay.get()) {
        o->setActive(isScopeOn);
    }
    if (eng::GameObject* rifle = rifleModel.get()) {
        rifle->setActive(!isScopeOn);
    }
}

void Scope::ChangeScopeFOV(float delta) {
    eng::Camera* camera = scopeCamera.get();
    if (!camera) {
        return;
    }
    const float fov = camera->fieldOfView() + eng::Time::deltaTime() * delta * scopeFOVChangeSpeed;
    // std::clamp needs its low bound first, so the two limits are sorted here. From 60 degrees, an
    // input of -1 over 0.1 s at speed 60 gives 54.
    camera->setFieldOfView(
        std::clamp(fov, std::min(minScopeFOV, maxScopeFOV), std::max(minScopeFOV, maxScopeFOV)));
}

void Scope::ResetScopeFOV() {
    if (eng::Camera* camera = scopeCamera.get()) {
        camera->setFieldOfView(maxScopeFOV);
    }
}

float Scope::GetZoomPrc() const {
    const eng::Camera* camera = scopeCamera.get();
    const float range = std::fabs(maxScopeFOV - minScopeFOV);
    if (!camera || range <= 0.0f) {
        return 1.0f;
    }
    // With bounds 10 and 60, a view of 35 degrees gives 25 / 50 = 0.5.
    return (camera->fieldOfView() - minScopeFOV) / range;
}

void ScopeControls::start() {
    if (!controls) {
        controls = eng::findObjectOfType<eng::TouchControls>(true);
    }
}

void ScopeControls::update() {
    Scope* s = scope.get();
    if (!s) {
        return;
    }
    const eng::TouchControls* touch = controls.get();
    // Null controls count as not held, so touch is non-null wherever on is true.
    const bool on = touch && touch->scopeHeld();
    if (on != m_was) {
        m_was = on;
        s->SetScopeFlag(on);
        if (!on) {
            s->ResetScopeFOV();
        }
    }
    if (on) {
        s->ChangeScopeFOV(touch->zoomInput());
    }
}

} // namespace game
