/*
 * Cuts UTF-8 text into lines, each a byte range with a measured width. layoutText() walks the text
 * one code point at a time through decodeUtf8(), tracking the pen, the last space run and where
 * the line began; when a character would pass the limit it closes the line, moves the start and
 * takes that character again. Callers must decode the returned ranges from the same text.
 */
#include "engine/ui/ui_text_layout.h"

#include <algorithm>

namespace eng {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Hands back the range's final code point through last (0 for an empty range), so that the caller
// can kern the next character against it.
float measure(const Font& font, std::string_view text, std::size_t begin, std::size_t end, float size,
              std::uint32_t& last) {
    float width = 0.0f;
    last = 0;
    for (std::size_t i = begin; i < end;) {
        const std::uint32_t cp = decodeUtf8(text, i);
        width += font.advance(cp, size) + (last ? font.kerning(last, cp, size) : 0.0f);
        last = cp;
    }
    return width;
}

} // namespace

// index must be below text.size() on entry. It advances on every path, which the loops that call
// this rely on to end. Example: E2 82 AC gives 0x02, then 0x82, then 0x20AC.
std::uint32_t decodeUtf8(std::string_view text, std::size_t& index) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(index);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    int extra = 0;
    std::uint32_t cp = 0;
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
        minimum = 0x10000;
    } else {
        ++index;
        return kReplacement;
    }
    if (index + static_cast<std::size_t>(extra) >= text.size()) {
        ++index;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t b = byte(index + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++index;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++index;
        return kReplacement;
    }
    index += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void layoutText(const Font& font, std::string_view text, float size, float maxWidth, float lineSpacing,
                TextLayout& out) {
    out.lines.clear();
    const Font::LineMetrics metrics = font.lineMetrics(size);
    out.lineHeight = metrics.lineHeight() * lineSpacing;
    out.ascent = metrics.ascent;
    out.width = 0.0f;
    if (text.empty()) {
        return;
    }
    const bool wrap = maxWidth > 0.0f;
    auto pushLine = [&](std::size_t begin, std::size_t end, float width) {
        out.lines.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), width});
        out.width = std::max(out.width, width);
    };

    std::size_t lineStart = 0;
    float width = 0.0f;        // pen position on the current line
    float contentWidth = 0.0f; // up to the last character that is not a space
    std::uint32_t prev = 0;
    bool inSpaces = false;
    bool haveBreak = false;
    std::size_t breakEnd = 0; // where the line ends if we break at the last space run
    float breakWidth = 0.0f;  // its width
    std::size_t resumeAt = 0; // first byte after that run

    for (std::size_t i = 0; i < text.size();) {
        const std::size_t cpStart = i;
        const std::uint32_t cp = decodeUtf8(text, i);
        if (cp == '\n') {
            pushLine(lineStart, cpStart, contentWidth);
            lineStart = i;
            width = contentWidth = 0.0f;
            prev = 0;
            inSpaces = haveBreak = false;
            continue;
        }
        const float adv = font.advance(cp, size) + (prev ? font.kerning(prev, cp, size) : 0.0f);
        if (cp == ' ') {
            // Only the first space of a run sets where the line ends, while each one moves
            // resumeAt, so the whole run is dropped at a break. Spaces are not tested against the
            // limit.
            if (!inSpaces) {
                breakEnd = cpStart;
                breakWidth = contentWidth;
                inSpaces = true;
            }
            haveBreak = true;
            resumeAt = i;
            width += adv;
            prev = cp;
            continue;
        }
        // Requiring something before this character on the line keeps one wider than the limit
        // from retrying for ever; it is placed anyway.
        if (wrap && width + adv > maxWidth && cpStart > lineStart) {
            if (haveBreak) {
                // Break at the last space run; the part of the word already measured moves down.
                pushLine(lineStart, breakEnd, breakWidth);
                lineStart = resumeAt;
                width = contentWidth = measure(font, text, resumeAt, cpStart, size, prev);
            } else {
                pushLine(lineStart, cpStart, contentWidth);
                lineStart = cpStart;
                width = contentWidth = 0.0f;
                prev = 0;
            }
            haveBreak = inSpaces = false;
            // Measure this character again against the new line (its kerning partner changed).
            i = cpStart;
            continue;
        }
        inSpaces = false;
        width += adv;
        contentWidth = width;
        prev = cp;
    }
    // Text ending in a newline gets a last, empty line here, so a single letter and a newline make
    // two lines.
    pushLine(lineStart, text.size(), contentWidth);
}

} // namespace eng
