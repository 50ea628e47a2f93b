#include "engine/ui/ui_canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {
namespace {

// Canvases register themselves so the UiSystem never scans the scene for them; the list holds Refs,
// so an engine that is torn down without disabling a canvas leaves only null entries behind.
std::vector<Ref<Canvas>>& registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

std::uint64_t g_nextSerial = 1;

} // namespace

Canvas::Canvas() : m_serial(g_nextSerial++) {}

Canvas::Canvas(int sortOrder) : Canvas() {
    m_sortOrder = sortOrder;
}

void Canvas::setReferenceResolution(const glm::vec2& resolution) {
    assert(resolution.x > 0.0f && resolution.y > 0.0f && "canvas reference resolution must be positive");
    m_referenceResolution = glm::max(resolution, glm::vec2(1.0f));
}

void Canvas::setMatchWidthOrHeight(float match) {
    m_match = std::clamp(match, 0.0f, 1.0f);
}

float Canvas::scaleFor(const glm::vec2& screen, const glm::vec2& reference, float match) {
    const glm::vec2 s = glm::max(screen, glm::vec2(1.0f));
    const float logWidth = std::log2(s.x / reference.x);
    const float logHeight = std::log2(s.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * std::clamp(match, 0.0f, 1.0f));
}

const std::vector<Ref<Canvas>>& Canvas::enabledCanvases() {
    auto& list = registry();
    std::erase_if(list, [](const Ref<Canvas>& c) { return !c; });
    return list;
}

void Canvas::onEnable() {
    registry().push_back(Ref<Canvas>(this));
}

void Canvas::onDisable() {
    const Ref<Canvas> self(this);
    std::erase_if(registry(), [&](const Ref<Canvas>& c) { return !c || c == self; });
}

} // namespace eng
