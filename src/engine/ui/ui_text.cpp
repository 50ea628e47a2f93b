/*
 * Turns a string and a rectangle into quads in two stages. Setters that affect layout or glyphs
 * raise a revision; prepare() compares it, with the rectangle and scales, against the last
 * layout's key and, on a difference, picks a size, breaks the lines, stores pen positions and
 * rasterises glyphs. populate() then walks the same lines and positions to emit quads, so it needs
 * a prepare() after the last text change. The measuring calls write to a scratch layout and leave
 * the drawn one alone.
 */
#include "engine/ui/ui_text.h"

#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_font.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Relies on the order of TextAlign, three columns to a row: MiddleRight is 5, so its column is 5 %
// 3 = 2 (right) and its row 5 / 3 = 1 (middle).
int column(TextAlign a) {
    return static_cast<int>(a) % 3;
}
int row(TextAlign a) {
    return static_cast<int>(a) / 3;
}

// Room every label has from the start, so that the counters, timers and short messages a label shows
// during play never grow its buffers.
constexpr std::size_t kRoomForCharacters = 32;
constexpr std::size_t kRoomForLines = 4;

} // namespace

Text::Text(std::string text, int fontSize) : m_text(std::move(text)), m_fontSize(std::max(1, fontSize)) {
    m_appliedSize = m_fontSize;
    m_text.reserve(kRoomForCharacters);
    m_glyphX.reserve(std::max(kRoomForCharacters, m_text.size()));
    m_layout.lines.reserve(kRoomForLines);
}

void Text::setText(const std::string& text) {
    // Equal text leaves the revision alone, so setting the same string each frame costs a
    // comparison and no new layout.
    if (text != m_text) {
        m_text.assign(text);
        changed();
    }
}

void Text::setText(std::string&& text) {
    if (text != m_text) {
        // Keep the larger of the two buffers.
        if (text.size() <= m_text.capacity()) {
            m_text.assign(text);
        } else {
            m_text = std::move(text);
        }
        changed();
    }
}

void Text::setUpcomingText(std::string text) {
    m_upcoming = std::move(text);
    // Typed out with a cursor after it: a few bytes more than the text itself.
    m_text.reserve(m_upcoming.size() + 8);
    m_glyphX.reserve(m_upcoming.size() + 8);
    changed();
}

void Text::setFontSize(int pixels) {
    m_fontSize = std::max(1, pixels);
    changed();
}

// No changed() here: alignment is read only while drawing, by blockOrigin() and populate(), and
// moves the finished lines without altering their breaks or widths.
void Text::setAlignment(TextAlign alignment) {
    m_alignment = alignment;
}

void Text::setWrap(bool wrap) {
    m_wrap = wrap;
    changed();
}

void Text::setLineSpacing(float spacing) {
    m_lineSpacing = std::max(0.0f, spacing);
    changed();
}

void Text::setBestFit(bool on, int minSize, int maxSize) {
    m_bestFit = on;
    m_bestFitMin = std::max(1, minSize);
    m_bestFitMax = std::max(m_bestFitMin, maxSize);
    changed();
}

void Text::setFont(std::shared_ptr<Font> font) {
    m_font = std::move(font);
    changed();
}

const std::shared_ptr<Font>& Text::font() const {
    if (!m_font) {
        m_font = Font::defaultFont();
    }
    return m_font;
}

float Text::preferredWidth() const {
    layoutText(*font(), m_text, static_cast<float>(m_fontSize), 0.0f, m_lineSpacing, m_measure);
    return m_measure.width;
}

float Text::preferredHeight() const {
    const float unit = placement().unitScale;
    // The rectangle is in draw-list pixels but this measures at the unscaled font size, so the
    // width is divided by the scale: 300 at a scale of 1.5 wraps at 200. A zero width or scale
    // means no wrapping.
    const float width = m_wrap && rect().width > 0.0f && unit > 0.0f ? rect().width / unit : 0.0f;
    layoutText(*font(), m_text, static_cast<float>(m_fontSize), width, m_lineSpacing, m_measure);
    return m_measure.height();
}

bool Text::fits(float size, float unitScale) const {
    const CanvasRect& r = rect();
    layoutText(*font(), m_text, size * unitScale, m_wrap ? r.width : 0.0f, m_lineSpacing, m_measure);
    // With wrap on, the width test still catches a single character wider than the rectangle,
    // which layoutText() leaves on a line of its own.
    return m_measure.height() <= r.height + 0.01f && m_measure.width <= r.width + 0.01f;
}

void Text::prepare() {
    const CanvasRect& r = rect();
    // m_revision starts at 1 and a default key holds 0, so the first call lays out whatever the
    // rectangle is.
    const LayoutKey key{m_revision, r.width, r.height, placement().unitScale, placement().screenScale};
    if (key == m_layoutKey) {
        return;
    }
    m_layoutKey = key;
    const float unit = placement().unitScale;
    m_appliedSize = m_fontSize;
    if (m_bestFit) {
        // Fitting is monotonic in the size, so a binary search over whole sizes finds the largest.
        int lo = m_bestFitMin;
        int hi = m_bestFitMax;
        m_appliedSize = m_bestFitMin;
        // Example with 10 to 40 where 27 is the largest that fits: 25 fits, 33 and 29 do not, 27
        // fits, 28 does not, and m_appliedSize stays 27.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (fits(static_cast<float>(mid), unit)) {
                m_appliedSize = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    const float size = static_cast<float>(m_appliedSize) * unit;
    Font& f = *font();
    layoutText(f, m_text, size, m_wrap ? r.width : 0.0f, m_lineSpacing, m_layout);

    // Rasterise now: every glyph must be in the atlas before any vertex of this frame refers to it,
    // because the atlas may grow and its texture coordinates change. Pen positions are kept too, so
    // that drawing an unchanged label each frame does no kerning lookups.
    const int pixels = static_cast<int>(std::lround(size * placement().screenScale));
    m_glyphX.clear();
    // One entry per code point inside the line ranges, in order; spaces dropped at a wrap lie
    // outside them and get none. populate() must walk the same ranges to stay in step.
    for (const TextLine& line : m_layout.lines) {
        float pen = 0.0f;
        std::uint32_t prev = 0;
        for (std::size_t i = line.begin; i < line.end;) {
            const std::uint32_t cp = decodeUtf8(m_text, i);
            pen += prev ? f.kerning(prev, cp, size) : 0.0f;
            m_glyphX.push_back(pen);
            pen += f.advance(cp, size);
            prev = cp;
            f.glyph(cp, pixels);
        }
    }
    for (std::size_t i = 0; i < m_upcoming.size();) {
        f.glyph(decodeUtf8(m_upcoming, i), pixels);
    }
}

glm::vec2 Text::blockOrigin() const {
    const CanvasRect& r = rect();
    const float h = m_layout.height();
    const int v = row(m_alignment);
    // For a block 60 high in a rectangle of 100, the offset is 0, 20 or 40. A taller block makes
    // it negative, so middle overflows evenly at both ends and lower overflows at the top.
    const float y = v == 0 ? r.y : v == 1 ? r.y + (r.height - h) * 0.5f : r.y + r.height - h;
    return {r.x, y};
}

void Text::populate(DrawList2D& out) const {
    const glm::vec4 colour = drawColour();
    if (colour.a <= 0.0f || m_layout.lines.empty()) {
        return;
    }
    Font& f = *font();
    const std::shared_ptr<const TextureData> atlas = f.atlas();
    const float size = static_cast<float>(m_appliedSize) * placement().unitScale;
    const float screenScale = placement().screenScale;
    const float screenSize = size * screenScale;
    const int pixels = std::clamp(static_cast<int>(std::lround(screenSize)), 1, Font::kMaxGlyphPixels);
    // Screen pixels per atlas texel: 1 unless the text is larger than the biggest rasterised size.
    const float texelScale = screenSize / static_cast<float>(pixels);
    const glm::vec2 atlasSize{static_cast<float>(atlas->width), static_cast<float>(atlas->height)};
    const CanvasRect& r = rect();
    const glm::vec2 origin = blockOrigin();
    const int h = column(m_alignment);

    std::size_t glyphIndex = 0;
    for (std::size_t n = 0; n < m_layout.lines.size(); ++n) {
        const TextLine& line = m_layout.lines[n];
        const float lineX = h == 0   ? r.x
                            : h == 1 ? r.x + (r.width - line.width) * 0.5f
                                     : r.x + r.width - line.width;
        const float baseline = origin.y + m_layout.lineHeight * static_cast<float>(n) + m_layout.ascent;
        // glyphIndex runs on across lines and advances for undrawn characters too, as m_glyphX has
        // an entry for each.
        for (std::size_t i = line.begin; i < line.end && glyphIndex < m_glyphX.size(); ++glyphIndex) {
            const std::uint32_t cp = decodeUtf8(m_text, i);
            const float penX = lineX + m_glyphX[glyphIndex];
            if (cp > ' ' && cp != 0x7f) {
                if (!f.valid()) {
                    drawMissingGlyph(out, {penX, baseline}, size, screenScale, colour);
                } else if (const Font::Glyph* g = f.glyph(cp, pixels); g && g->width > 0) {
                    // Snap the pen to whole screen pixels so glyphs are not blurred by filtering.
                    const glm::vec2 pen{std::round(penX * screenScale), std::round(baseline * screenScale)};
                    const glm::vec2 min =
                        (pen + glm::vec2(g->offsetX, g->offsetY) * texelScale) / screenScale;
                    const glm::vec2 extent = glm::vec2(g->width, g->height) * texelScale / screenScale;
                    const glm::vec2 uv0 = glm::vec2(g->x, g->y) / atlasSize;
                    const glm::vec2 uv1 = glm::vec2(g->x + g->width, g->y + g->height) / atlasSize;
                    out.addQuad(min, min + extent, uv0, uv1, colour, atlas);
                }
            }
        }
    }
}

void Text::drawMissingGlyph(DrawList2D& out, const glm::vec2& pen, float size, float screenScale,
                            const glm::vec4& colour) const {
    // At least one screen pixel thick, so the outline does not vanish at small sizes: size 10 at
    // scale 1 gives 1, not 0.6.
    const float t = std::max(1.0f / screenScale, size * 0.06f);
    const glm::vec2 min{pen.x + size * 0.1f, pen.y - size * 0.7f};
    const glm::vec2 max{pen.x + size * 0.5f, pen.y};
    const std::shared_ptr<const TextureData> none;
    out.addQuad(min, {max.x, min.y + t}, {0, 0}, {1, 1}, colour, none);
    out.addQuad({min.x, max.y - t}, max, {0, 0}, {1, 1}, colour, none);
    // The side bars stop where the top and bottom bars begin, so a translucent colour is not
    // blended twice at the corners.
    out.addQuad({min.x, min.y + t}, {min.x + t, max.y - t}, {0, 0}, {1, 1}, colour, none);
    out.addQuad({max.x - t, min.y + t}, {max.x, max.y - t}, {0, 0}, {1, 1}, colour, none);
}

} // namespace eng
