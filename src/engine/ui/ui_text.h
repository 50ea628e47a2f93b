// Text: a UI label that draws UTF-8 text into its rectangle.
//
// The label lays its text out at fontSize pixels (of its own canvas space), wrapped at the rectangle's
// width when wrap is on (the default), with lines spaced by lineSpacing times the font's line height,
// and places the block by a 9-way alignment. Text that does not fit overflows the rectangle; best fit
// instead picks the largest whole size in [min, max] at which the block fits (the minimum if none does).
// Glyphs are rasterised at the size they cover on the screen, so text stays sharp on large screens.
// The font defaults to Font::defaultFont(); without a usable font the label still measures and draws
// empty boxes in place of its characters. Measuring (preferredWidth / preferredHeight) works headless
// and without a layout. Main thread only.
#pragma once

#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_text_layout.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Font;

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text final : public Graphic {
public:
    explicit Text(std::string text = {}, int fontSize = 24);

    const std::string& text() const { return m_text; }
    // The text goes into the label's own buffer, which allocates nothing once it is big enough (a
    // moved text that does not fit hands over its own).
    void setText(const std::string& text);
    void setText(std::string&& text);
    // Text the label will show later, a piece at a time (typed out): its glyphs are rasterised with the
    // label's own at each layout, and the label's buffers grow to hold it now, so that showing it
    // draws on what is ready. Empty by default.
    void setUpcomingText(std::string text);
    int fontSize() const { return m_fontSize; }
    // At least 1 pixel.
    void setFontSize(int pixels);
    TextAlign alignment() const { return m_alignment; }
    void setAlignment(TextAlign alignment);
    bool wrap() const { return m_wrap; }
    void setWrap(bool wrap);
    float lineSpacing() const { return m_lineSpacing; }
    // A multiplier of the font's line height; negative values count as 0.
    void setLineSpacing(float spacing);
    bool bestFit() const { return m_bestFit; }
    int bestFitMinSize() const { return m_bestFitMin; }
    int bestFitMaxSize() const { return m_bestFitMax; }
    // Sizes are clamped to at least 1, and max to at least min.
    void setBestFit(bool on, int minSize = 10, int maxSize = 40);
    // Null selects the default font.
    void setFont(std::shared_ptr<Font> font);
    const std::shared_ptr<Font>& font() const;

    // Width of the widest line without wrapping, in the label's own pixels at fontSize.
    float preferredWidth() const;
    // Height of all lines at fontSize, wrapped at the width of the last layout (unwrapped before the
    // first layout or with wrap off).
    float preferredHeight() const;

    // The last layout, in draw-list pixels; lineCount() == layout().lines.size().
    const TextLayout& layout() const { return m_layout; }
    int lineCount() const { return static_cast<int>(m_layout.lines.size()); }
    // The size used by the last layout: fontSize, or the best-fit choice (own pixels).
    int appliedFontSize() const { return m_appliedSize; }

protected:
    void prepare() override;
    void populate(DrawList2D& out) const override;

private:
    void changed() { ++m_revision; }
    bool fits(float size, float unitScale) const;
    glm::vec2 blockOrigin() const;
    void drawMissingGlyph(DrawList2D& out, const glm::vec2& pen, float size, float screenScale,
                          const glm::vec4& colour) const;

    std::string m_text;
    std::string m_upcoming;
    int m_fontSize = 24;
    TextAlign m_alignment = TextAlign::UpperLeft;
    bool m_wrap = true;
    float m_lineSpacing = 1.0f;
    bool m_bestFit = false;
    int m_bestFitMin = 10;
    int m_bestFitMax = 40;
    mutable std::shared_ptr<Font> m_font;

    std::uint64_t m_revision = 1;
    struct LayoutKey {
        std::uint64_t revision = 0;
        float width = -1.0f, height = -1.0f, unitScale = 0.0f, screenScale = 0.0f;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    } m_layoutKey;
    TextLayout m_layout;
    std::vector<float> m_glyphX; // pen position of each laid-out code point from its line's start
    int m_appliedSize = 24;
    mutable TextLayout m_measure; // scratch for the measuring calls
};

} // namespace eng
