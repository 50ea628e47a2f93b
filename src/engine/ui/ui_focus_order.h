// Focus order: where the keyboard and gamepad focus goes next among the controls on screen.
//
// Pure geometry on the controls' rectangles (draw-list pixels, origin top left, y down), so the
// UiSystem's focus and its tests share one rule:
//   reading order   rows from the top down, each row from left to right. A rectangle joins the row that
//                   the first (topmost) rectangle of the row opened if its centre lies within that
//                   rectangle's height; otherwise it opens the next row. Tab follows this order.
//   a direction     the nearest rectangle whose centre lies beyond the current one's centre in that
//                   direction: the gap along the direction plus twice the sideways gap (0 where the two
//                   overlap), so a control straight ahead wins over a nearer one off to the side. Ties
//                   go to the nearer centre, then to the one higher up, then to the one further left.
#pragma once

#include "engine/ui/ui_rect.h"

#include <span>
#include <vector>

namespace eng {

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

// Fills `order` with the indices of `rects` in reading order (it is cleared first; its capacity is
// reused).
void readingOrder(std::span<const CanvasRect> rects, std::vector<int>& order);

// The index of the rectangle nearest to rects[from] in the direction (Up, Down, Left or Right), or -1
// when there is none that way. Next and Previous are not directions and give -1; so does `from` out of
// range.
int nearestInDirection(std::span<const CanvasRect> rects, int from, FocusMove move);

} // namespace eng
