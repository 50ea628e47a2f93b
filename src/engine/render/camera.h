// Camera: a view into the scene, drawn to the screen or into a RenderTexture.
//
// Cameras draw in order of depth (lowest first), each into its viewport rectangle of the target; the
// field of view may change every frame (the scope zoom does). The main camera is the first enabled
// camera tagged "MainCamera", else the first enabled one that draws to the screen (a minimap's camera
// drawing into a texture is no one's eye), else the first enabled one. Screen points are in pixels of the
// camera's target with the origin at the bottom left, as the game's screen maths expects; the helpers are
// pure maths and work headless (the screen size is then the window's last known size, 1280 x 720 at start).
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

enum class CameraClear {
    Sky,         // colour from RenderSettings' sky, depth cleared
    SolidColour, // backgroundColour, depth cleared
    DepthOnly,   // keeps what earlier cameras drew (an overlay camera)
    Nothing,
};

struct ScreenRay {
    glm::vec3 origin;
    glm::vec3 direction; // unit length
    glm::vec3 pointAt(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    // Vertical field of view in degrees, clamped to [1, 179].
    float fieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float degrees);

    float nearClip = 0.3f;   // metres, > 0
    float farClip = 1000.0f; // metres; the quality preset's draw distance may shorten it
    // Normalised viewport (x, y, width, height) in the target, origin bottom left.
    glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    // The part of the viewport that is seen, normalised in the viewport (x, y, width, height, origin
    // bottom left): set it when opaque overlays cover the rest (a scope's masks). Only its pixels are
    // drawn and only what shows through it is collected; the rest of the target is left as it was. It
    // changes nothing of the view's maths (projection, screen points).
    glm::vec4 visibleRect{0.0f, 0.0f, 1.0f, 1.0f};
    float depth = 0.0f; // draw order: lower first
    CameraClear clearFlags = CameraClear::Sky;
    glm::vec4 backgroundColour{0.19f, 0.3f, 0.47f, 1.0f};
    std::uint32_t cullingMask = 0xFFFFFFFFu; // bit n set: draws objects on layer n
    // The least ambient light (linear, each channel) this camera's picture is lit by, whatever the
    // scene's: a map's camera keeps its land readable by night. 0: the scene's light as it is.
    float ambientFloor = 0.0f;
    bool fog = true; // false: the scene's fog is left out of this camera's picture
    bool orthographic = false;
    float orthographicSize = 50.0f; // half the view height in metres, when orthographic
    // Null: the screen. Else the camera draws into this texture (and no post-processing runs on it).
    std::shared_ptr<RenderTexture> targetTexture;

    // The far clip actually used (farClip shortened by the quality preset's draw distance).
    float effectiveFarClip() const;
    // Target size in pixels (the texture's, else the screen's) and this camera's pixel rectangle in it.
    glm::ivec2 targetSize() const;
    glm::vec4 pixelRect() const; // x, y, width, height
    float aspect() const;

    glm::mat4 viewMatrix() const;       // world -> view (+Z forward)
    glm::mat4 projectionMatrix() const; // view -> clip (GL depth range -1..1)
    glm::mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    // A ray from the camera through a screen pixel (bottom-left origin).
    ScreenRay screenPointToRay(const glm::vec2& screenPoint) const;
    // (x, y) in pixels from the bottom left, z = distance in front of the camera (negative behind).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // Pixel (x, y) at distance z in front of the camera -> world point.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

    static Camera* main();
    // Every active-and-enabled camera, in the order they became so.
    static const std::vector<Ref<Camera>>& all();
    // The screen size in pixels, kept up to date by the renderer; headless code may set it.
    static glm::ivec2 screenSize();
    static void setScreenSize(const glm::ivec2& size);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float m_fieldOfView = 60.0f;
};

} // namespace eng
