/*
 * Builds a hierarchy inside a construction scope: the root is created and placed, the builder
 * fills it, then the parent is attached.
 */
#include "engine/core/prefab.h"

#include "engine/core/game_object.h"

namespace eng {

Prefab::Prefab(std::string name, Build build)
    : m_impl(std::make_shared<const Impl>(Impl{std::move(name), std::move(build)})) {}

const std::string& Prefab::name() const {
    // Static, so the returned reference outlives the call for an empty prefab.
    static const std::string kEmpty;
    return m_impl ? m_impl->name : kEmpty;
}

GameObject* Prefab::instantiate(const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) const {
    if (!m_impl) {
        return nullptr;
    }
    World& world = World::current();
    world.beginConstruction();
    GameObject* root = GameObject::create(m_impl->name);
    root->transform().setPositionAndRotation(position, rotation);
    if (m_impl->build) {
        m_impl->build(*root);
    }
    if (parent) {
        // Attached while the scope is open, so components wake under the final parent.
        root->transform().setParent(parent, true);
    }
    world.endConstruction();
    return root;
}

GameObject* Prefab::instantiateUnder(Transform& parent) const {
    return instantiate(parent.position(), parent.rotation(), &parent);
}

} // namespace eng
