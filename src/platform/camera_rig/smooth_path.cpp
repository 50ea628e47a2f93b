/*
 * Evaluates the spline span by span and keeps a table of the length reached at each sample, which
 * turns a distance into a span and a parameter. The table is built on the first question after a
 * change: changes only mark it dirty, and length() rebuilds it. Both position and tangent queries
 * go through locate(), which calls length() first and so never reads an outdated table once the
 * change was announced.
 */
#include "engine/core/game_object.h"
#include "platform/camera_rig.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {

int spanCount(const std::vector<glm::vec3>& points) {
    return points.size() < 2 ? 0 : static_cast<int>(points.size()) - 1;
}

// Clamping the index is what repeats the end points: with three points, index -1 reads point 0 and
// index 3 reads point 2. There must be at least one point.
const glm::vec3& pointAt(const std::vector<glm::vec3>& points, int index) {
    const int last = static_cast<int>(points.size()) - 1;
    return points[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

} // namespace

void SmoothPath::awake() {
    m_dirty = true;
}

void SmoothPath::setPoints(std::vector<glm::vec3> newPoints) {
    points = std::move(newPoints);
    pointsChanged();
}

void SmoothPath::pointsChanged() {
    m_dirty = true;
}

// Runs from p1 at t = 0 to p2 at t = 1, with p0 and p3 shaping the bend. Even a straight two-point
// path is not covered evenly: t = 0.25 lies about 0.203 of the way along.
glm::vec3 SmoothPath::evaluate(int span, float t) const {
    const glm::vec3& p0 = pointAt(points, span - 1);
    const glm::vec3& p1 = pointAt(points, span);
    const glm::vec3& p2 = pointAt(points, span + 1);
    const glm::vec3& p3 = pointAt(points, span + 2);
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// The derivative by t, not by distance, so its length is the path units covered per unit of t. It
// must change together with evaluate(), as locate() divides by it.
glm::vec3 SmoothPath::derivative(int span, float t) const {
    const glm::vec3& p0 = pointAt(points, span - 1);
    const glm::vec3& p1 = pointAt(points, span);
    const glm::vec3& p2 = pointAt(points, span + 1);
    const glm::vec3& p3 = pointAt(points, span + 2);
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t);
}

void SmoothPath::rebuild() const {
    m_dirty = false;
    m_cumulative.clear();
    const int spans = spanCount(points);
    if (spans == 0) {
        return;
    }
    const int samples = std::max(1, samplesPerSpan);
    // One entry for the start and one per sample: three points with 16 samples per span give 2 *
    // 16 + 1 = 33.
    m_cumulative.reserve(static_cast<std::size_t>(spans * samples + 1));
    m_cumulative.push_back(0.0f);
    glm::vec3 previous = points.front();
    float total = 0.0f;
    for (int span = 0; span < spans; ++span) {
        for (int s = 1; s <= samples; ++s) {
            const glm::vec3 p = evaluate(span, static_cast<float>(s) / static_cast<float>(samples));
            // Lengths are sums of straight chords between samples, so more samples come closer to
            // the true length of a bend.
            total += glm::distance(previous, p);
            m_cumulative.push_back(total);
            previous = p;
        }
    }
}

float SmoothPath::length() const {
    if (m_dirty) {
        rebuild();
    }
    return m_cumulative.empty() ? 0.0f : m_cumulative.back();
}

// Needs at least two points, which the callers check. The sample count must be the one the table
// was built with, so a change of samplesPerSpan needs pointsChanged() as well.
void SmoothPath::locate(float distance, int& span, float& t) const {
    const float total = length();
    const int samples = std::max(1, samplesPerSpan);
    const float d = std::clamp(distance, 0.0f, total);
    // The sample interval holding d lies inside one span.
    const auto it = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), d);
    int index = static_cast<int>(it - m_cumulative.begin());
    // A distance of 0 finds entry 0, which ends no interval; raising it to 1 selects the first
    // interval.
    index = std::clamp(index, 1, static_cast<int>(m_cumulative.size()) - 1);
    const float a = m_cumulative[static_cast<std::size_t>(index - 1)];
    const float b = m_cumulative[static_cast<std::size_t>(index)];
    // Entry 0 is the start, so interval ends count from 1. With 16 samples, index 20 gives span 19
    // / 16 = 1 and tA = 3/16, while index 16 still belongs to span 0.
    span = (index - 1) / samples;
    const float step = 1.0f / static_cast<float>(samples);
    const float tA = static_cast<float>((index - 1) % samples) * step;
    const float want = d - a;
    // Coinciding samples make an interval of no length, where the division is skipped and its
    // start is used.
    t = tA + (b > a ? want / (b - a) : 0.0f) * step;
    // The curve's speed varies along a span; a few Newton steps on the chord length put the point at
    // the asked distance (exactly so on straight spans) instead of at an evenly split parameter.
    const glm::vec3 start = evaluate(span, tA);
    for (int i = 0; i < 3; ++i) {
        const float speed = glm::length(derivative(span, t));
        // The derivative vanishes where control points coincide, and dividing by it would spoil t.
        if (speed < 1e-6f) {
            break;
        }
        const float error = glm::distance(evaluate(span, t), start) - want;
        // The clamp keeps a step that overshoots inside the interval the table chose.
        t = std::clamp(t - error / speed, tA, tA + step);
    }
}

glm::vec3 SmoothPath::localPositionAt(float distance) const {
    if (points.empty()) {
        return glm::vec3(0.0f);
    }
    if (points.size() == 1) {
        return points.front();
    }
    int span = 0;
    float t = 0.0f;
    locate(distance, span, t);
    return evaluate(span, t);
}

glm::vec3 SmoothPath::positionAt(float distance) const {
    if (points.empty()) {
        return transform().position();
    }
    return transform().transformPoint(localPositionAt(distance));
}

glm::vec3 SmoothPath::tangentAt(float distance) const {
    if (points.size() < 2) {
        return transform().forward();
    }
    int span = 0;
    float t = 0.0f;
    locate(distance, span, t);
    const glm::vec3 world = transform().transformDirection(derivative(span, t));
    const float len = glm::length(world);
    // Normalised after the transform, in world space. Coinciding points have no direction, so the
    // object's forward stands in.
    return len > 1e-6f ? world / len : transform().forward();
}

} // namespace eng
