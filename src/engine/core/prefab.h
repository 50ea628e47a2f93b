// Prefab: an object template — a named function that builds an object hierarchy.
//
// Instantiating creates a root object, lets the builder add components and children under it inside a
// construction scope (so every awake sees the whole hierarchy with its fields set), places it and wakes
// it. A Prefab is a small value: copying shares the builder. An empty Prefab instantiates nothing.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <string>

namespace eng {

class GameObject;
class Transform;

class Prefab {
public:
    using Build = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Build build);

    bool valid() const { return static_cast<bool>(m_impl); }
    const std::string& name() const;

    // Creates a copy named like the prefab at a world position and rotation, optionally under a parent
    // (world placement kept). Returns null for an empty prefab.
    GameObject* instantiate(const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                            Transform* parent = nullptr) const;
    // Creates a copy as a child of parent at local origin (world placement of the parent).
    GameObject* instantiateUnder(Transform& parent) const;

private:
    struct Impl {
        std::string name;
        Build build;
    };
    std::shared_ptr<const Impl> m_impl;
};

} // namespace eng
