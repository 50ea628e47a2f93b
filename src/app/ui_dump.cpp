/*
 * Writes a text snapshot of the pressable controls, the view and the living targets to a file at
 * intervals. afterLateUpdate paces the work and write collects the records in one string stream:
 * first the controls of the active and the keep-alive scene, then the screen camera, then the
 * targets projected through that same camera. The finished text goes to a temporary file that
 * takes the real one's place by rename. Without a UI system nothing is written.
 */
#include "app/ui_dump.h"

#include "app/scenes.h"
#include "combat/scope.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "platform/physics_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace game {
namespace {

constexpr double kWriteInterval = 0.2; // real seconds

// Walks the tree depth first, parents before children. An inactive object ends its whole branch,
// since nothing below it can be active in the hierarchy either.
void dumpControls(eng::GameObject& object, eng::UiSystem& ui, std::ostringstream& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const auto* button = object.getComponent<eng::Button>();
    const auto* rect = object.getComponent<eng::UiRect>();
    if (button && button->isActiveAndEnabled() && button->interactable() && rect) {
        // The rectangle is in canvas units and ui.scale() turns it into pixels: x 100 and width 40
        // at scale 1.5 give a centre at 180, written as X 150 and W 60.
        const eng::CanvasRect r = rect->rect();
        const glm::vec2 centre = glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f) * ui.scale();
        // Only what a click would reach: the topmost graphic there must lead to this button.
        if (eng::Graphic* hit = ui.raycast(centre);
            hit && (&hit->gameObject() == &object || hit->transform().isChildOf(object.transform()))) {
            out << "control " << object.name() << ' ' << static_cast<int>(r.x * ui.scale()) << ' '
                << static_cast<int>(r.y * ui.scale()) << ' ' << static_cast<int>(r.width * ui.scale()) << ' '
                << static_cast<int>(r.height * ui.scale()) << '\n';
        }
    }
    for (int i = 0; i < object.transform().childCount(); ++i) {
        dumpControls(object.transform().child(i)->gameObject(), ui, out);
    }
}

// The first collider on the creature body layer stands for the whole body; colliders on other
// layers are passed over. Null when there is none, which callers must handle.
const eng::Collider* bodyCollider(eng::GameObject& root) {
    for (const eng::Collider* c : root.getComponentsInChildren<eng::Collider>()) {
        if (c->gameObject().layer() == eng::layers::kCreatureBody) {
            return c;
        }
    }
    return nullptr;
}

glm::vec3 bodyCentre(eng::GameObject& root) {
    if (const eng::Collider* c = bodyCollider(root)) {
        return c->transform().transformPoint(c->center());
    }
    // Without a body collider, a point one unit above the root's origin serves as the middle.
    return root.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

// Half the extent of a collider's shape along its own axes.
glm::vec3 halfExtents(const eng::Collider& c) {
    if (const auto* box = dynamic_cast<const eng::BoxCollider*>(&c)) {
        return box->size() * 0.5f;
    }
    if (const auto* sphere = dynamic_cast<const eng::SphereCollider*>(&c)) {
        return glm::vec3(sphere->radius());
    }
    if (const auto* capsule = dynamic_cast<const eng::CapsuleCollider*>(&c)) {
        glm::vec3 h(capsule->radius());
        // The half length never falls below the radius: height 1 with radius 0.6 gives 0.6, not
        // 0.5.
        const float half = std::max(capsule->height() * 0.5f, capsule->radius());
        h[capsule->axis() == eng::CapsuleAxis::X ? 0 : capsule->axis() == eng::CapsuleAxis::Y ? 1 : 2] = half;
        return h;
    }
    // Other collider shapes count as a cube one unit wide.
    return glm::vec3(0.5f);
}

// Starts inside out, so the first corner sets both min and max. It stays that way when there is no
// body collider or no corner lies in front of the view.
struct ScreenBox {
    glm::vec2 min{1.0e9f}, max{-1.0e9f};
};

// Where the body is drawn: the screen rectangle round its collider's corners, top-left origin.
ScreenBox screenBox(eng::GameObject& root, const eng::Camera& view, float screenHeight) {
    ScreenBox box;
    const eng::Collider* c = bodyCollider(root);
    if (!c) {
        return box;
    }
    const glm::vec3 h = halfExtents(*c);
    // The three low bits of the index choose the signs: corner 5, binary 101, is +x, -y, +z. The
    // corners are built in the collider's own space and then transformed, so the box follows the
    // body's rotation.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local = c->center() + glm::vec3((corner & 1) ? h.x : -h.x, (corner & 2) ? h.y : -h.y,
                                                        (corner & 4) ? h.z : -h.z);
        const glm::vec3 p = view.worldToScreenPoint(c->transform().transformPoint(local));
        // A corner behind the view has no meaningful place on the screen and would distort the
        // rectangle.
        if (p.z <= 0.0f) {
            continue;
        }
        // Screen points count y from the bottom while the records count from the top: at height
        // 1080, y 300 becomes 780.
        const glm::vec2 at(p.x, screenHeight - p.y);
        box.min = glm::min(box.min, at);
        box.max = glm::max(box.max, at);
    }
    return box;
}

// Whether nothing (a tree, a hill) stands between the view and the middle of the body, as an eye
// would tell.
bool inPlainSight(const glm::vec3& eye, const glm::vec3& point, eng::GameObject& root) {
    // The ray runs two units beyond the point, and what it hits must share the target's root, so
    // any limb of the creature counts as seen. A miss counts as hidden. The distance test has to
    // precede the raycast, whose direction divides by it.
    eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
    const glm::vec3 to = point - eye;
    const float distance = glm::length(to);
    eng::RaycastHit hit;
    return physics && distance > 0.0f && physics->raycast(eye, to / distance, distance + 2.0f, hit) &&
           hit.gameObject && hit.gameObject->transform().root() == &root.transform();
}

// The camera whose picture fills the screen: the deepest one that draws to it.
const eng::Camera* screenCamera() {
    const eng::Camera* best = nullptr;
    for (const eng::Ref<eng::Camera>& ref : eng::Camera::all()) {
        const eng::Camera* c = ref.get();
        // Cameras that draw to a texture are skipped. Between equal depths, >= lets the later one
        // in the list win.
        if (c && !c->targetTexture && (!best || c->depth >= best->depth)) {
            best = c;
        }
    }
    return best;
}

void dumpTargets(std::ostringstream& out, const eng::Camera* view) {
    const GameManager* m = GameManager::instance.get();
    if (!m || !view) {
        return;
    }
    const float screenHeight = static_cast<float>(eng::Camera::screenSize().y);
    for (eng::GameObject* target : m->livingTargets()) {
        const glm::vec3 centre = bodyCentre(*target);
        const glm::vec3 p = view->worldToScreenPoint(centre);
        // Targets behind the view are left out altogether; "hidden" is for those in front with
        // something in the way.
        if (p.z > 0.0f) {
            const ScreenBox box = screenBox(*target, *view, screenHeight);
            const bool seen = inPlainSight(view->transform().position(), centre, *target);
            out << "target " << static_cast<int>(p.x) << ' ' << static_cast<int>(screenHeight - p.y) << ' '
                << static_cast<int>(p.z) << ' ' << static_cast<int>(box.min.x) << ' '
                << static_cast<int>(box.min.y) << ' ' << static_cast<int>(box.max.x) << ' '
                << static_cast<int>(box.max.y) << ' ' << (seen ? "seen" : "hidden") << '\n';
        }
    }
}

} // namespace

UiDump::UiDump(std::string path) : m_path(std::move(path)) {}

void UiDump::afterLateUpdate() {
    // Real time keeps the pace independent of the game's time. The next write is timed from this
    // one, so a long stall causes one late write and no burst of catching up.
    const double now = eng::Time::realtimeSinceStartup();
    if (now < m_nextWrite) {
        return;
    }
    m_nextWrite = now + kWriteInterval;
    write();
}

void UiDump::write() const {
    eng::UiSystem* ui = eng::Engine::current().system<eng::UiSystem>();
    if (!ui) {
        return;
    }
    std::ostringstream out;
    out << "frame " << eng::Time::frameCount() << '\n';
    out << "scene " << eng::Engine::current().world().activeScene().name() << '\n';
    out << "pointer " << (eng::Input::pointerLocked() ? "captured" : "free") << '\n';
    // The report is asked for only while a GameManager exists; otherwise the outcome is "none".
    out << "outcome " << (GameManager::instance ? reportRun().outcome : std::string("none")) << '\n';
    for (eng::GameObject* root : eng::Engine::current().world().activeScene().rootObjects()) {
        dumpControls(*root, *ui, out);
    }
    // Objects in the keep-alive scene are not among the active scene's roots, so their controls
    // need a walk of their own.
    for (eng::GameObject* root : eng::Engine::current().world().keepAliveScene().rootObjects()) {
        dumpControls(*root, *ui, out);
    }
    if (const eng::Button* focused = ui->focusedControl()) {
        out << "focus " << focused->gameObject().name() << '\n';
    }
    const eng::Camera* view = screenCamera();
    if (view) {
        const glm::vec3 f = view->transform().forward();
        // Hundredths of a degree: a scoped view turns by less than a degree for a small hand motion.
        char angles[64];
        // Looking along +z gives heading 0, along +x 90. The clamp matters because rounding can
        // leave f.y slightly above 1, for which asin returns NaN.
        std::snprintf(angles, sizeof angles, "%.2f %.2f", glm::degrees(std::atan2(f.x, f.z)),
                      glm::degrees(std::asin(glm::clamp(f.y, -1.0f, 1.0f))));
        out << "view " << angles << ' ' << eng::Camera::screenSize().x << ' ' << eng::Camera::screenSize().y
            << ' ' << view->fieldOfView() << '\n';
        const auto* scope = view->getComponent<Scope>();
        out << "scope " << (scope && scope->scoped() ? "on" : "off") << '\n';
    }
    dumpTargets(out, view);
    // The temporary file lies beside the real one, so the rename stays within one file system. It
    // must come after fclose, which flushes the buffered text; otherwise a reader could find the
    // file incomplete.
    const std::string temporary = m_path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) {
        eng::log::error(eng::cat("ZK_UI_DUMP: ", m_path, " cannot be written"));
        return;
    }
    const std::string text = out.str();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::rename(temporary.c_str(), m_path.c_str());
}

void installUiDumpFromEnvironment(eng::Engine& engine) {
    const char* path = std::getenv("ZK_UI_DUMP");
    // A variable that is set but empty counts as unset.
    if (path && *path) {
        engine.addSystem(std::make_unique<UiDump>(path));
    }
}

} // namespace game
