#include "app/ui_dump.h"

#include "app/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "platform/creature_ai.h"
#include "platform/physics_layers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace game {
namespace {

constexpr double kWriteInterval = 0.2; // real seconds

void dumpControls(eng::GameObject& object, eng::UiSystem& ui, std::ostringstream& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const auto* button = object.getComponent<eng::Button>();
    const auto* rect = object.getComponent<eng::UiRect>();
    if (button && button->isActiveAndEnabled() && button->interactable() && rect) {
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

glm::vec3 bodyCentre(eng::GameObject& root) {
    for (const eng::Collider* c : root.getComponentsInChildren<eng::Collider>()) {
        if (c->gameObject().layer() == eng::layers::kCreatureBody) {
            return c->transform().transformPoint(c->center());
        }
    }
    return root.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

// The camera whose picture fills the screen: the deepest one that draws to it.
const eng::Camera* screenCamera() {
    const eng::Camera* best = nullptr;
    for (const eng::Ref<eng::Camera>& ref : eng::Camera::all()) {
        const eng::Camera* c = ref.get();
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
    for (const auto& slot : m->targets()) {
        eng::GameObject* target = slot.get();
        const auto* ai = target ? target->getComponent<eng::CreatureAI>() : nullptr;
        if (!ai || ai->health <= 0 || !target->activeInHierarchy()) {
            continue;
        }
        const glm::vec3 p = view->worldToScreenPoint(bodyCentre(*target));
        if (p.z > 0.0f) {
            out << "target " << static_cast<int>(p.x) << ' ' << static_cast<int>(screenHeight - p.y) << ' '
                << static_cast<int>(p.z) << '\n';
        }
    }
}

} // namespace

UiDump::UiDump(std::string path) : m_path(std::move(path)) {}

void UiDump::afterLateUpdate() {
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
    out << "scene " << eng::Engine::current().world().activeScene().name() << '\n';
    out << "pointer " << (eng::Input::pointerLocked() ? "captured" : "free") << '\n';
    out << "outcome " << (GameManager::instance ? reportRun().outcome : std::string("none")) << '\n';
    for (eng::GameObject* root : eng::Engine::current().world().activeScene().rootObjects()) {
        dumpControls(*root, *ui, out);
    }
    for (eng::GameObject* root : eng::Engine::current().world().keepAliveScene().rootObjects()) {
        dumpControls(*root, *ui, out);
    }
    const eng::Camera* view = screenCamera();
    if (view) {
        const glm::vec3 f = view->transform().forward();
        out << "view " << static_cast<int>(glm::degrees(std::atan2(f.x, f.z))) << ' '
            << static_cast<int>(glm::degrees(std::asin(glm::clamp(f.y, -1.0f, 1.0f)))) << ' '
            << eng::Camera::screenSize().x << ' ' << eng::Camera::screenSize().y << ' ' << view->fieldOfView()
            << '\n';
    }
    dumpTargets(out, view);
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
    if (path && *path) {
        engine.addSystem(std::make_unique<UiDump>(path));
    }
}

} // namespace game
