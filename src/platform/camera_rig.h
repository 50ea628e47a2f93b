// Camera rig: cinematic cameras that ride along authored paths — the kill camera is built from them.
//
// SmoothPath is a curve through control points given in its object's local space (a uniform Catmull-Rom
// spline with the end points repeated, so two points make a straight segment). It
// measures its length and answers the point and direction at a distance along it; because the points
// are local, a path parented to a moving object (the bullet) travels with it. DollyCart moves its
// object along a path at a speed, measuring its position as a distance. VirtualCamera is a camera pose
// (its transform), a field of view, a priority and an optional look-at target; it does not draw.
// CameraBrain sits on a real Camera and, after all updates, copies the pose and field of view of the
// live VirtualCamera with the highest priority; with none live the camera keeps its own placement.
//
// Distances and speeds are in path units (the control points' local units; the path's scale is not
// applied), speeds per second of scaled time. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {

class Camera;

class SmoothPath : public Component {
public:
    // Control points in this object's local space. Call setPoints (or pointsChanged after editing
    // points directly) so the length table is rebuilt.
    std::vector<glm::vec3> points;
    // Samples per span for the length table, at least 1.
    int samplesPerSpan = 16;

    void setPoints(std::vector<glm::vec3> newPoints);
    void pointsChanged();

    // Length of the curve in path units; 0 with fewer than two points.
    float length() const;
    // World point and unit world direction at a distance along the curve, clamped to [0, length()].
    // With no point both read as the object's position and forward; with one point, that point.
    glm::vec3 positionAt(float distance) const;
    glm::vec3 tangentAt(float distance) const;
    // The same in the path's local space.
    glm::vec3 localPositionAt(float distance) const;

protected:
    void awake() override;

private:
    glm::vec3 evaluate(int span, float t) const;
    glm::vec3 derivative(int span, float t) const;
    void locate(float distance, int& span, float& t) const;
    void rebuild() const;

    mutable std::vector<float> m_cumulative; // length at each sample, samplesPerSpan per span
    mutable bool m_dirty = true;
};

class DollyCart : public Component {
public:
    Ref<SmoothPath> path;  // null: the cart stays where it is
    float position = 0.0f; // distance along the path, kept within [0, length]
    float speed = 0.0f;    // path units per second of scaled time; negative runs backwards

    // True once the cart has reached the end its speed drives it to.
    bool atEnd() const;
    // Puts the object on the path at `position`, facing along it. Harmless to call more than once a
    // frame (the brain calls it so that a camera never shows last frame's place).
    void place();

protected:
    void update() override;
    void lateUpdate() override;
};

class VirtualCamera : public Component {
public:
    int priority = 10;         // the highest live one is shown; ties go to the one enabled last
    float fieldOfView = 60.0f; // vertical, degrees
    Ref<Transform> lookAt;     // null: the camera keeps its transform's rotation

    // Brings the pose up to date: places the cart it rides on (an ancestor's DollyCart), then turns
    // towards lookAt. Called by the brain before it copies the pose.
    void refreshPose();

    // The live virtual camera with the highest priority, or null.
    static VirtualCamera* best();
    std::uint64_t enableSerial() const { return m_serial; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t m_serial = 0;
};

// On the object of a Camera (asserted at awake). It drives that camera only while it is active and
// enabled; deactivating the brain's object is how the game hides the cinematic view. Give that camera a
// greater depth than the player's view camera so that it draws over it while shown.
class CameraBrain : public Component {
public:
    Ref<Camera> outputCamera() const { return m_camera; }
    // The virtual camera shown at the last late update, or null.
    VirtualCamera* activeVirtualCamera() const { return m_active.get(); }

protected:
    void awake() override;
    void lateUpdate() override;

private:
    Ref<Camera> m_camera;
    Ref<VirtualCamera> m_active;
};

} // namespace eng
