/*
 * Forwards a component's requests to whoever holds the state: identity questions go to the owning
 * game object, enable changes to the current world, and timed calls and routines to the current
 * engine's schedulers. The component keeps no list of its pending calls or routines; it passes
 * itself as the key. The owner must therefore be set, and an engine alive, before these are used.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace eng {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const {
    return m_gameObject->transform();
}
const std::string& Component::name() const {
    return m_gameObject->name();
}
const std::string& Component::tag() const {
    return m_gameObject->tag();
}
bool Component::compareTag(std::string_view tag) const {
    return m_gameObject->compareTag(tag);
}

void Component::setEnabled(bool enabled) {
    // An unchanged flag returns early so hooks are not notified twice; a transform cannot be
    // disabled.
    if (m_enabled == enabled || m_isTransform) {
        return;
    }
    // The flag changes first, so hooks that read enabled() see the new state.
    m_enabled = enabled;
    World::current().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject->activeInHierarchy();
}

std::string Component::typeName() const {
    // typeid on the dereferenced object gives the most derived class, as Component is polymorphic.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence free as the deleter; on failure the mangled name
    // is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : mangled;
    // Drop namespaces, keep template arguments out of the search.
    const std::size_t angle = full.find('<');
    // Searching backwards from the '<' turns "eng::Pool<eng::Bullet>" into "Pool<eng::Bullet>";
    // without a '<' the whole name is searched.
    const std::size_t colon = full.rfind("::", angle);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

std::string Component::toString() const {
    return name() + " (" + typeName() + ")";
}

void Component::addTimedCall(std::string_view name, float seconds, std::function<void(Component&)> fn) {
    Engine& engine = Engine::current();
    const double due = engine.clock().time() + (seconds > 0.0f ? seconds : 0.0f);
    engine.timedCalls().add(*this, name, due, std::move(fn));
}

void Component::cancelInvoke() {
    Engine::current().timedCalls().cancel(*this);
}
void Component::cancelInvoke(std::string_view name) {
    Engine::current().timedCalls().cancel(*this, name);
}
bool Component::isInvoking(std::string_view name) const {
    return Engine::current().timedCalls().has(*this, name);
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!m_gameObject->activeInHierarchy()) {
        log::error(cat("routine not started: ", toString(), " is on an inactive object"));
        // 0 means nothing was started; the routine is dropped with the parameter.
        return 0;
    }
    Engine& engine = Engine::current();
    return engine.routines().start(*this, std::move(routine), engine.clock());
}

void Component::stopRoutine(RoutineHandle handle) {
    Engine::current().routines().stop(handle);
}
void Component::stopAllRoutines() {
    Engine::current().routines().stopAll(*this);
}

} // namespace eng
