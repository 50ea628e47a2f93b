// Text layout: UTF-8 decoding and breaking text into lines that fit a width, measured with a Font.
//
// Lines break at '\n' and, when a width is given, before the word that would overflow it; a run of
// spaces at a break is dropped, and a single word wider than the line is broken between characters.
// Widths are in pixels at the given font size and exclude trailing spaces. Headless and allocation-free
// once the output's line vector has grown to size.
#pragma once

#include "engine/ui/ui_font.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// Decodes the code point at text[index] and moves index past it. Malformed or truncated sequences,
// overlong forms, surrogates and values above U+10FFFF read as U+FFFD and skip one byte.
std::uint32_t decodeUtf8(std::string_view text, std::size_t& index);

struct TextLine {
    std::uint32_t begin = 0; // byte range of the line's characters in the text
    std::uint32_t end = 0;
    float width = 0.0f;
};

struct TextLayout {
    std::vector<TextLine> lines; // empty for an empty text
    float lineHeight = 0.0f;     // baseline to baseline, line spacing included
    float ascent = 0.0f;         // top of a line to its baseline
    float width = 0.0f;          // of the widest line
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

// Lays `text` out at `size` pixels. maxWidth <= 0 means no wrapping. lineSpacing multiplies the
// font's line height.
void layoutText(const Font& font, std::string_view text, float size, float maxWidth, float lineSpacing,
                TextLayout& out);

} // namespace eng
