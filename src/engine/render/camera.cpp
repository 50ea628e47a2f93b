/*
 * Converts between world points and target pixels, builds the view and projection matrices, and
 * finds the main camera. pixelRect() underlies the aspect ratio, hence the projection, and both
 * point conversions. screenToWorldPoint() undoes worldToScreenPoint() with its own trigonometry
 * instead of inverting the matrices, so a change to one must be matched in the other. Enabling and
 * disabling a camera adds it to and removes it from the registry that main() searches.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_registry_internal.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace eng {
namespace {

// Shared by all cameras without a target texture.
glm::ivec2 g_screenSize{1280, 720};

} // namespace

void Camera::setFieldOfView(float degrees) {
    // At 0 degrees the tangent of the half angle would be zero, and at 180 it would have no finite
    // value; the projection needs neither.
    m_fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

float Camera::effectiveFarClip() const {
    // The lower bound keeps the depth range from collapsing: with nearClip 300 and a draw distance
    // of 400 the result is 600, beyond the draw distance.
    return std::max(nearClip * 2.0f, std::min(farClip, QualitySettings::current().drawDistance));
}

glm::ivec2 Camera::targetSize() const {
    if (targetTexture) {
        return {targetTexture->width(), targetTexture->height()};
    }
    return g_screenSize;
}

glm::vec4 Camera::pixelRect() const {
    const glm::vec2 size = glm::vec2(targetSize());
    const glm::vec4 r = glm::clamp(viewportRect, glm::vec4(0.0f), glm::vec4(1.0f));
    // At least one pixel each way, so that aspect() and screenToWorldPoint() never divide by zero.
    return {r.x * size.x, r.y * size.y, std::max(1.0f, r.z * size.x), std::max(1.0f, r.w * size.y)};
}

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    return r.z / r.w;
}

glm::mat4 Camera::viewMatrix() const {
    // The camera's world placement without scale; its inverse takes world points into view space.
    const Transform& t = transform();
    glm::mat4 world = glm::mat4_cast(t.rotation());
    world[3] = glm::vec4(t.position(), 1.0f);
    return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    const float far = effectiveFarClip();
    if (orthographic) {
        // Half extents: a size of 50 at aspect 2 spans 200 by 100 metres.
        const float h = orthographicSize;
        const float w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, far);
    }
    return glm::perspectiveLH_NO(glm::radians(m_fieldOfView), aspect(), nearClip, far);
}

ScreenRay Camera::screenPointToRay(const glm::vec2& screenPoint) const {
    // Two depths on the same pixel give the direction, which works for both projections. The ray
    // starts on the near plane, not at the camera's position.
    const glm::vec3 nearPoint = screenToWorldPoint({screenPoint, nearClip});
    const glm::vec3 farPoint = screenToWorldPoint({screenPoint, nearClip + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    const glm::vec4 rect = pixelRect();
    // In perspective w is the distance in front, so it reaches zero in the camera's own plane; the
    // tiny substitute avoids dividing by it. Behind the camera w stays negative and x and y come
    // out mirrored, so check z before using them.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {rect.x + (ndc.x * 0.5f + 0.5f) * rect.z, rect.y + (ndc.y * 0.5f + 0.5f) * rect.w, view.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec4 rect = pixelRect();
    const glm::vec2 ndc = {(screen.x - rect.x) / rect.z * 2.0f - 1.0f,
                           (screen.y - rect.y) / rect.w * 2.0f - 1.0f};
    glm::vec3 view;
    if (orthographic) {
        view = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, screen.z};
    } else {
        // Half the view height at distance z is tan(fov / 2) * z: about 5.77 metres for 60 degrees
        // at 10 metres. z is measured along the forward axis, not along the ray.
        const float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
        view = {ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z};
    }
    return transform().position() + transform().rotation() * view;
}

Camera* Camera::main() {
    Camera* firstOnScreen = nullptr;
    Camera* first = nullptr;
    // One pass suffices: a tagged camera wins at once, while the first of each fallback is
    // remembered. Returns null when no camera is registered.
    for (const Ref<Camera>& ref : all()) {
        Camera* cam = ref.get();
        if (!cam) {
            continue;
        }
        if (cam->gameObject().compareTag("MainCamera")) {
            return cam;
        }
        if (!firstOnScreen && !cam->targetTexture) {
            firstOnScreen = cam;
        }
        if (!first) {
            first = cam;
        }
    }
    return firstOnScreen ? firstOnScreen : first;
}

const std::vector<Ref<Camera>>& Camera::all() {
    return RenderRegistry<Camera>::list();
}
glm::ivec2 Camera::screenSize() {
    return g_screenSize;
}
void Camera::setScreenSize(const glm::ivec2& size) {
    // A size of 0 x 0 becomes 1 x 1.
    g_screenSize = glm::max(size, glm::ivec2(1));
}
void Camera::onEnable() {
    RenderRegistry<Camera>::add(this);
}
void Camera::onDisable() {
    RenderRegistry<Camera>::remove(this);
}

} // namespace eng
