// Transform: position, rotation and scale of a game object, and its place in the object hierarchy.
//
// Axes follow the game's convention: +Y up, +Z forward, +X right (a left-handed frame). A positive
// rotation about +Y turns forward towards right. Euler angles are degrees applied Z, then X, then Y
// (roll, pitch, yaw), and read back in [0, 360). World values are cached and recomputed lazily when
// the transform or an ancestor changes. Children are ordered; a child's index is its sibling position.
// The hierarchy links are maintained by the engine: destroying an object detaches it from its parent.
#pragma once

#include "engine/core/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace eng {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Transform();
    ~Transform() override;

    // World placement.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    // Product of the scales up the hierarchy (rotation-free approximation, like most engines).
    glm::vec3 lossyScale() const;

    // Placement relative to the parent (or the world for a root).
    glm::vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(const glm::vec3& p);
    glm::quat localRotation() const { return m_localRotation; }
    void setLocalRotation(const glm::quat& q);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 localScale() const { return m_localScale; }
    void setLocalScale(const glm::vec3& s);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    // Turns the transform so that forward points along dir (ignored when dir is zero).
    void setForward(const glm::vec3& dir);

    // Turns forward towards a world point, keeping worldUp as close to up as possible.
    void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
    void lookAt(const Transform& target, const glm::vec3& worldUp = {0, 1, 0});
    // Rotates by Euler degrees about the local (Self) or world axes.
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Moves by a vector given in local (Self) or world axes.
    void translate(const glm::vec3& v, Space space = Space::Self);

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;
    glm::mat4 localToWorldMatrix() const;

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    // Re-parents; keepWorld keeps the world placement (else the local values are kept).
    // A null parent makes the object a root. Making an object its own descendant is refused (asserted).
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    // Child by sibling position; index must be in [0, childCount()).
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    Transform* root();
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // First direct child with the name, or null. A path "a/b" walks down by names.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

    // Counts every change to this transform's world placement (its own or an ancestor's). Systems that
    // mirror transforms (physics, audio) compare it to notice moves made by game code.
    std::uint32_t changeStamp() const;

private:
    friend class GameObject;
    void markDirty();
    void updateWorld() const;
    void detachFromParent();

    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;

    mutable bool m_dirty = true;
    mutable glm::vec3 m_worldPosition{0.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 m_worldScale{1.0f};
    std::uint32_t m_changeStamp = 0;
};

// Euler degrees (applied Z, X, Y) to a rotation and back.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);

} // namespace eng
