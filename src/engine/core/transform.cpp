/*
 * Stores each object's local placement and derives its world placement on demand. Setters that
 * take world values convert them into the parent's space, store only local values and mark the
 * subtree dirty; the next world read pulls fresh values down from the nearest clean ancestor.
 * Parent and child links are plain pointers kept in step on both sides, so each change of parent
 * has to update the child's m_parent and the parent's m_children together. Rotations are
 * normalized wherever they are stored or composed, which keeps rounding drift from building up.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {
namespace {

// Used to undo a parent's scale. An axis whose divisor is almost zero yields 0 instead of infinity
// or NaN, so a parent flattened to scale 0 cannot poison its children's local values.
glm::vec3 safeDivide(const glm::vec3& a, const glm::vec3& b) {
    auto div = [](float x, float y) { return std::abs(y) > 1e-12f ? x / y : 0.0f; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

// fmod keeps the sign of its input, so -90 stays -90 and then becomes 270, while 450 becomes 90.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    // fmod can hand back 360 for inputs a hair below a multiple of 360.
    return d >= 360.0f ? 0.0f : d;
}

} // namespace

glm::quat quatFromEuler(const glm::vec3& degrees) {
    // Quaternion products apply right to left, so roll acts first and yaw last. With (0, 90, 0),
    // +Z turns to +X.
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // This element equals -sin(pitch). Rounding can push it slightly past 1, where asin would
    // return NaN, hence the clamp.
    const float r12 = std::clamp(m[2][1], -1.0f, 1.0f);
    float x, y, z;
    x = std::asin(-r12);
    // Away from the poles cos(pitch) is positive and cancels out of both atan2 calls. Pitch comes
    // from asin and so stays within 90 degrees of level: a pitch of -30 reads back as 330, and one
    // set to 100 reads back as 80 with yaw and roll each turned by 180.
    if (std::abs(r12) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Transform::Transform() = default;

Transform::~Transform() {
    detachFromParent();
    // Children are removed before their parent; if any are left the caller broke that order.
    for (Transform* child : m_children) {
        child->m_parent = nullptr;
    }
}

// There is no early exit when the transform is already dirty, because the stamp has to count this
// change too, for the whole subtree.
void Transform::markDirty() {
    m_dirty = true;
    ++m_changeStamp;
    for (Transform* child : m_children) {
        child->markDirty();
    }
}

void Transform::updateWorld() const {
    if (!m_dirty) {
        return;
    }
    // The parent getters refresh the parent first, so the recursion climbs until it meets a clean
    // ancestor or the root. The local offset is scaled, rotated, then moved: under an unrotated
    // parent at (10, 0, 0) with scale 2, local (1, 0, 0) lands at (12, 0, 0).
    if (m_parent) {
        const glm::vec3 pp = m_parent->position();
        const glm::quat pr = m_parent->rotation();
        const glm::vec3 ps = m_parent->lossyScale();
        m_worldPosition = pp + pr * (ps * m_localPosition);
        m_worldRotation = glm::normalize(pr * m_localRotation);
        m_worldScale = ps * m_localScale;
    } else {
        m_worldPosition = m_localPosition;
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
    }
    m_dirty = false;
}

glm::vec3 Transform::position() const {
    updateWorld();
    return m_worldPosition;
}

glm::quat Transform::rotation() const {
    updateWorld();
    return m_worldRotation;
}

glm::vec3 Transform::lossyScale() const {
    updateWorld();
    return m_worldScale;
}

// Runs the steps of updateWorld backwards: with a parent at x = 10 and scale 2, world x = 12 gives
// local (12 - 10) / 2 = 1. On an axis where the parent's scale is zero the local value becomes 0.
void Transform::setPosition(const glm::vec3& p) {
    if (m_parent) {
        const glm::vec3 local = glm::inverse(m_parent->rotation()) * (p - m_parent->position());
        m_localPosition = safeDivide(local, m_parent->lossyScale());
    } else {
        m_localPosition = p;
    }
    markDirty();
}

void Transform::setRotation(const glm::quat& q) {
    m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * q) : glm::normalize(q);
    markDirty();
}

// The two steps depend only on the parent, so their order does not matter. Each marks the subtree
// dirty, so one call raises the change stamp by two.
void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::eulerAngles() const {
    return eulerFromQuat(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(quatFromEuler(degrees));
}

void Transform::setLocalPosition(const glm::vec3& p) {
    m_localPosition = p;
    markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
    m_localRotation = glm::normalize(q);
    markDirty();
}

glm::vec3 Transform::localEulerAngles() const {
    return eulerFromQuat(m_localRotation);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(quatFromEuler(degrees));
}

void Transform::setLocalScale(const glm::vec3& s) {
    m_localScale = s;
    markDirty();
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

namespace {

// Rotation whose +Z is `forward` and whose +Y leans towards `up` (left-handed: right = up x forward).
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
    // Needs a non-zero forward, which both callers check, since normalizing zero gives NaN.
    forward = glm::normalize(forward);
    glm::vec3 right = glm::cross(up, forward);
    if (glm::dot(right, right) < 1e-10f) {
        // Forward is parallel to up: any right-angle partner will do.
        right = glm::cross(std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), forward);
    }
    right = glm::normalize(right);
    // The operand order keeps right, up and forward a proper rotation; swapping it would mirror
    // the matrix, which a quaternion cannot represent.
    const glm::vec3 trueUp = glm::cross(forward, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, forward)));
}

} // namespace

void Transform::setForward(const glm::vec3& dir) {
    if (glm::dot(dir, dir) < 1e-12f) {
        return;
    }
    setRotation(lookRotation(dir, glm::vec3(0, 1, 0)));
}

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldPoint - position();
    if (glm::dot(dir, dir) < 1e-12f) {
        return;
    }
    setRotation(lookRotation(dir, worldUp));
}

void Transform::lookAt(const Transform& target, const glm::vec3& worldUp) {
    lookAt(target.position(), worldUp);
}

// Self multiplies on the right, so the turn happens about the object's own axes before its
// existing rotation; World multiplies on the left, so it happens afterwards about the fixed world
// axes.
void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat q = quatFromEuler(eulerDegrees);
    if (space == Space::Self) {
        setLocalRotation(m_localRotation * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
    if (glm::dot(axis, axis) < 1e-12f) {
        return;
    }
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        setLocalRotation(m_localRotation * q);
    } else {
        setRotation(q * rotation());
    }
}

// Swings the position about the point and turns the object by the same amount, so it keeps the
// same side towards the point. About the origin and +Y by 90 degrees, (0, 0, 5) moves to (5, 0,
// 0).
void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::dot(axis, axis) < 1e-12f) {
        return;
    }
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

// Self follows the rotation but not the scale, so a vector of length 1 moves the object one world
// unit however large it is.
void Transform::translate(const glm::vec3& v, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * v : v));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return position() + rotation() * (lossyScale() * local);
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return safeDivide(glm::inverse(rotation()) * (world - position()), lossyScale());
}

// Directions take the rotation alone: neither position nor scale affects them, so their length is
// kept.
glm::vec3 Transform::transformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

// Scaling the three rotation columns gives translation * rotation * scale, so the matrix maps
// points as transformPoint does. The cached fields are read directly, which is why updateWorld
// must run first.
glm::mat4 Transform::localToWorldMatrix() const {
    updateWorld();
    glm::mat4 m = glm::mat4_cast(m_worldRotation);
    m[0] *= m_worldScale.x;
    m[1] *= m_worldScale.y;
    m[2] *= m_worldScale.z;
    m[3] = glm::vec4(m_worldPosition, 1.0f);
    return m;
}

// Keeps the order of the remaining siblings. The cached world values are not marked dirty here;
// setParent does that once the new link is in place.
void Transform::detachFromParent() {
    if (!m_parent) {
        return;
    }
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

// A transform counts as a child of itself, which is how setParent also refuses to parent an object
// to itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == m_parent) {
        return;
    }
    assert(!(parent && parent->isChildOf(*this)) && "an object cannot become its own descendant");
    if (parent && parent->isChildOf(*this)) {
        return;
    }
    // Read before the links change; afterwards a dirty cache would be recomputed against the new
    // parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    detachFromParent();
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
    }
    if (keepWorld) {
        // The local scale is the old world scale divided by the new parent's: world scale 4 under
        // a parent of scale 2 becomes 2.
        m_localScale = parent ? safeDivide(worldScale, parent->lossyScale()) : worldScale;
        markDirty();
        setPosition(worldPos);
        setRotation(worldRot);
    } else {
        markDirty();
    }
    // Called last, when the links and local values are already final.
    gameObject().parentChanged();
}

Transform* Transform::child(int index) const {
    assert(index >= 0 && index < childCount() && "child index out of range");
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return m_children[static_cast<std::size_t>(index)];
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) {
        t = t->m_parent;
    }
    return t;
}

int Transform::siblingIndex() const {
    if (!m_parent) {
        return 0;
    }
    const auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts positions after the object has been taken out: in A, B, C, moving A to 1 gives
// B, A, C. Values out of range go to the nearest end. World placement does not depend on sibling
// order, so nothing is marked dirty.
void Transform::setSiblingIndex(int index) {
    if (!m_parent) {
        return;
    }
    auto& s = m_parent->m_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Commits to the first child that matches each name and does not backtrack: with two children
// named "a", "a/b" looks only below the first.
Transform* Transform::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : m_children) {
        if (c->gameObject().name() == head) {
            return slash == std::string_view::npos ? c : c->find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

std::uint32_t Transform::changeStamp() const {
    return m_changeStamp;
}

} // namespace eng
