/*
 * Keeps the world in the picture while the pause card is up, through a spare camera that copies
 * the player's own. Each late update reads the panel to show or hide the veil, then looks at the
 * eye. While the eye is live, its view is copied and the spare camera stays off; once it is off,
 * the last copy is drawn for as long as the panel shows.
 */
#include "content/mission/pause_view.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace game {

PauseView* PauseView::build(eng::Camera* eye, eng::GameObject* panel, eng::Transform& canvas) {
    eng::GameObject* go = eng::GameObject::create("PauseView");
    auto* camera = go->addComponent<eng::Camera>();
    // Off to match m_standingIn, which starts false: standIn() acts only on a change, so the two
    // must begin alike.
    camera->setEnabled(false);
    auto* view = go->addComponent<PauseView>();
    view->eye = eye;
    view->panel = panel;
    eng::GameObject* veil = eng::GameObject::create("PauseDim", &canvas);
    veil->addComponent<eng::UiRect>()->stretchFull();
    auto* shade = veil->addComponent<eng::Image>(glm::vec4(0.0f, 0.0f, 0.0f, kVeilAlpha));
    shade->setRaycastTarget(false); // a veil, not a wall: the controls keep their taps
    if (panel) {
        veil->transform().setSiblingIndex(panel->transform().siblingIndex());
    }
    veil->setActive(false);
    view->veil = veil;
    return view;
}

void PauseView::keep(const eng::Camera& from) {
    eng::Camera* mine = getComponent<eng::Camera>();
    if (!mine) {
        return;
    }
    const eng::Transform& t = from.gameObject().transform();
    transform().setPositionAndRotation(t.position(), t.rotation());
    mine->setFieldOfView(from.fieldOfView());
    mine->nearClip = from.nearClip;
    mine->farClip = from.farClip;
    mine->cullingMask = from.cullingMask;
    mine->clearFlags = from.clearFlags;
    mine->backgroundColour = from.backgroundColour;
    mine->viewportRect = from.viewportRect;
    mine->visibleRect = from.visibleRect;
    mine->depth = from.depth;
    // Until one copy has been made the camera has no view to draw, so lateUpdate() will not stand
    // in.
    m_kept = true;
}

void PauseView::standIn(bool on) {
    if (on == m_standingIn) {
        return;
    }
    m_standingIn = on;
    if (eng::Camera* mine = getComponent<eng::Camera>()) {
        mine->setEnabled(on);
    }
}

void PauseView::lateUpdate() {
    const eng::Camera* from = eye.get();
    const eng::GameObject* p = panel.get();
    const bool paused = p && p->activeInHierarchy();
    if (eng::GameObject* v = veil.get(); v && v->activeSelf() != paused) {
        v->setActive(paused);
    }
    if (from && from->isActiveAndEnabled()) {
        standIn(false);
        keep(*from);
        return;
    }
    standIn(from && m_kept && paused);
}

} // namespace game
