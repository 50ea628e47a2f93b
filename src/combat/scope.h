// Scope: the rifle scope's zoom. The zoom is the field of view of scopeCamera, between minScopeFOV
// (strongest zoom) and maxScopeFOV (none); GetZoomPrc tells the look how far it is zoomed so that aiming
// slows down as the zoom grows. The scope's look on screen is an overlay object (see scope_overlay.h)
// shown while the scope is on, with the first-person rifle model hidden meanwhile.
//
// ScopeControls links the on-screen controls to a Scope: it follows their scope toggle (SetScopeFlag,
// and ResetScopeFOV when the scope goes off) and feeds their zoom input to ChangeScopeFOV while scoped.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string_view>

namespace eng {
class Animator;
class Camera;
class GameObject;
class TouchControls;
} // namespace eng

namespace game {

class Scope : public eng::Component {
public:
    static constexpr std::string_view SCOPE = "Scope";

    eng::Ref<eng::Camera> scopeCamera;
    float minScopeFOV = 10.0f;         // degrees
    float maxScopeFOV = 60.0f;         // degrees
    float scopeFOVChangeSpeed = 60.0f; // degrees per second per unit of input
    eng::Ref<eng::Animator> animator;  // found on this object at creation
    // Our presentation of the flag: shown / hidden with the scope (either may be null).
    eng::Ref<eng::GameObject> overlay;
    eng::Ref<eng::GameObject> rifleModel;

    // Sets the animation flag "Scope", shows the overlay and hides the rifle model while it is on.
    void SetScopeFlag(bool isScopeOn);
    // Field of view += frame time x delta x scopeFOVChangeSpeed, kept within the bounds; negative
    // narrows the view.
    void ChangeScopeFOV(float delta);
    void ResetScopeFOV();
    // (fov - minScopeFOV) / |maxScopeFOV - minScopeFOV|: 0 at full zoom, 1 without zoom. 1 without a
    // camera or with equal bounds.
    float GetZoomPrc() const;
    void EnablePostProcessing() {}
    void DisablePostProcessing() {}

    bool scoped() const { return m_scoped; }

protected:
    void awake() override;

private:
    bool m_scoped = false;
};

class ScopeControls : public eng::Component {
public:
    eng::Ref<Scope> scope;
    eng::Ref<eng::TouchControls> controls; // null: found in the scene at start

protected:
    void start() override;
    void update() override;

private:
    bool m_was = false;
};

} // namespace game
