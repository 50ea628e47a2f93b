// Scene: a named set of game objects that is loaded and replaced as a whole.
//
// A scene owns its objects (roots and children alike, in creation order). The engine keeps one active
// scene and one keep-alive scene for objects marked with dontDestroyOnLoad. Scenes are made by the
// SceneManager from registered builders; game code never constructs one.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    // Position in the registration order, or -1 for the keep-alive scene.
    int buildIndex() const { return m_buildIndex; }

    std::size_t objectCount() const { return m_objects.size() - m_holes; }
    // Objects in creation order; slots of removed objects are compacted at the end of each frame.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    // The first object in creation order that the test accepts, or null; the walk stops at it. The
    // test must not create or destroy objects.
    GameObject* findObject(const std::function<bool(const GameObject&)>& test) const;
    std::vector<GameObject*> rootObjects() const;

private:
    friend class World;
    friend class GameObject;
    void adopt(std::unique_ptr<GameObject> object);
    // Takes an object out, leaving a hole that compact() closes at the end of the frame.
    std::unique_ptr<GameObject> release(GameObject& object);
    void compact();

    std::string m_name;
    int m_buildIndex;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::size_t m_holes = 0;
};

} // namespace eng
