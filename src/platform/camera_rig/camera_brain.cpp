/*
 * Keeps one list of enabled virtual cameras, filled and emptied as they are enabled and disabled,
 * and at each late update copies the pose of one of them to the real camera. The choice is made
 * afresh on each call, so a changed priority counts from the next late update without any
 * notification.
 */
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "platform/camera_rig.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {

// Live virtual cameras; few exist at a time, so a plain list is enough.
std::vector<Ref<VirtualCamera>>& liveCameras() {
    static std::vector<Ref<VirtualCamera>> cameras;
    return cameras;
}

// Starts at 1, which leaves 0 for a camera that has never been enabled.
std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

} // namespace

void VirtualCamera::onEnable() {
    // A new serial at every enabling decides ties: of two cameras with priority 10 and serials 3
    // and 5 the second is shown, until the first is re-enabled and gets a higher one.
    m_serial = nextSerial();
    liveCameras().push_back(Ref<VirtualCamera>(this));
}

void VirtualCamera::onDisable() {
    auto& list = liveCameras();
    // References whose camera is gone are dropped in the same pass.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<VirtualCamera>& c) { return !c || c.get() == this; }),
               list.end());
}

VirtualCamera* VirtualCamera::best() {
    VirtualCamera* chosen = nullptr;
    for (const Ref<VirtualCamera>& ref : liveCameras()) {
        VirtualCamera* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) {
            continue;
        }
        if (!chosen || c->priority > chosen->priority ||
            (c->priority == chosen->priority && c->m_serial > chosen->m_serial)) {
            chosen = c;
        }
    }
    return chosen;
}

void VirtualCamera::refreshPose() {
    if (auto* cart = getComponentInParent<DollyCart>()) {
        cart->place();
    }
    if (Transform* target = lookAt.get()) {
        const glm::vec3 to = target->position() - transform().position();
        // A target at the camera's own position gives no direction to turn to, so the rotation is
        // kept. The limit is on the squared distance: 1e-10 means 1e-5 units.
        if (glm::dot(to, to) > 1e-10f) {
            transform().lookAt(*target);
        }
    }
}

void CameraBrain::awake() {
    m_camera = getComponent<Camera>();
    assert(m_camera && "CameraBrain needs a Camera on its object");
}

void CameraBrain::lateUpdate() {
    VirtualCamera* shown = VirtualCamera::best();
    // Recorded before the early return, so that it becomes null when no camera is live.
    m_active = shown;
    Camera* camera = m_camera.get();
    if (!shown || !camera) {
        return;
    }
    // Must come before the copy, as the cart's own late update may not have run yet this frame.
    shown->refreshPose();
    camera->transform().setPositionAndRotation(shown->transform().position(), shown->transform().rotation());
    camera->setFieldOfView(shown->fieldOfView);
}

} // namespace eng
