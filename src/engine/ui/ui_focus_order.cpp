/*
 * Turns a set of control rectangles into focus targets, with no state kept between calls. One path
 * sorts indices by position, cuts the sorted list into rows and sorts each row across, for
 * stepping through controls in order. The other projects each rectangle onto the axis of the move,
 * scores the ones ahead of the current control and keeps the lowest score. Results are indices
 * into the caller's span, so they hold only while that span keeps its order.
 */
#include "engine/ui/ui_focus_order.h"

#include <algorithm>
#include <limits>

namespace eng {

void readingOrder(std::span<const CanvasRect> rects, std::vector<int>& order) {
    order.clear();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        order.push_back(i);
    }
    const auto at = [&](int i) -> const CanvasRect& { return rects[static_cast<std::size_t>(i)]; };
    // Tops are compared exactly, so controls half a pixel apart may come out right before left
    // here; the sort within each row puts that straight. Being stable, it leaves identical
    // positions in index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return at(a).y != at(b).y ? at(a).y < at(b).y : at(a).x < at(b).x;
    });
    // Cut into rows, then sort each row across. A row is held by its first rectangle's height, so a
    // tall control beside two short ones keeps them in its row.
    for (auto rowStart = order.begin(); rowStart != order.end();) {
        const CanvasRect& opener = at(*rowStart);
        // With an opener at y 0 and height 20, a centre at 17 joins the row and one at 22 ends it.
        // The search starts after the opener, so a row holds at least one entry and the loop moves
        // on even when the opener has no height.
        auto rowEnd = std::find_if(rowStart + 1, order.end(), [&](int i) {
            const float centreY = at(i).center().y;
            return centreY >= opener.y + opener.height;
        });
        std::stable_sort(rowStart, rowEnd, [&](int a, int b) { return at(a).x < at(b).x; });
        rowStart = rowEnd;
    }
}

int nearestInDirection(std::span<const CanvasRect> rects, int from, FocusMove move) {
    if (from < 0 || from >= static_cast<int>(rects.size()) || move == FocusMove::Next ||
        move == FocusMove::Previous) {
        return -1;
    }
    const bool across = move == FocusMove::Left || move == FocusMove::Right;
    // Flips distances for Left and Up, so that "ahead" is positive for all four directions.
    const float sign = move == FocusMove::Right || move == FocusMove::Down ? 1.0f : -1.0f;
    const CanvasRect& f = rects[static_cast<std::size_t>(from)];
    // Along the move: the main axis; sideways: the other. Spans as [lo, hi].
    const auto along = [&](const CanvasRect& r, float& lo, float& hi) {
        lo = across ? r.x : r.y;
        hi = lo + (across ? r.width : r.height);
    };
    const auto sideways = [&](const CanvasRect& r, float& lo, float& hi) {
        lo = across ? r.y : r.x;
        hi = lo + (across ? r.height : r.width);
    };
    float fLo = 0, fHi = 0, fSideLo = 0, fSideHi = 0;
    along(f, fLo, fHi);
    sideways(f, fSideLo, fSideHi);
    const float fCentre = (fLo + fHi) * 0.5f;

    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        if (i == from) {
            continue;
        }
        const CanvasRect& c = rects[static_cast<std::size_t>(i)];
        float lo = 0, hi = 0, sideLo = 0, sideHi = 0;
        along(c, lo, hi);
        sideways(c, sideLo, sideHi);
        const float ahead = ((lo + hi) * 0.5f - fCentre) * sign;
        // Centres less than a pixel apart along the move count as level, which keeps neighbours in
        // a row from being reached by Up or Down.
        if (ahead < 1.0f) {
            continue; // not that way
        }
        const float gap = std::max(0.0f, sign > 0.0f ? lo - fHi : fLo - hi);
        const float sideGap = std::max({0.0f, sideLo - fSideHi, fSideLo - sideHi});
        // A control 30 ahead with no sideways gap scores 30 and beats one 10 ahead but 15 aside,
        // which scores 10 + 2 * 15 = 40.
        const float score = gap + 2.0f * sideGap;
        const glm::vec2 d = c.center() - f.center();
        const float distance = d.x * d.x + d.y * d.y;
        const CanvasRect* b = best >= 0 ? &rects[static_cast<std::size_t>(best)] : nullptr;
        const bool readsEarlier = b && (c.y != b->y ? c.y < b->y : c.x < b->x);
        // If even the position ties, the earlier index stays.
        if (score < bestScore ||
            (score == bestScore && (distance < bestDistance || (distance == bestDistance && readsEarlier)))) {
            best = i;
            bestScore = score;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace eng
