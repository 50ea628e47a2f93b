// Font: a TrueType face for UI text, its metrics and a growing atlas of rasterised glyphs.
//
// Sizes are pixel sizes of the em square. Metrics (advances, kerning, line heights) are exact floats at
// any size and need no rasterising, so text measures headless. Glyph images are rasterised on first use
// per (integer pixel size, code point) into one coverage atlas (TexelFormat::Coverage8: drawn as white
// with the coverage as alpha) that grows in height as needed up to kMaxAtlasHeight; the atlas's revision
// changes whenever its pixels do. Glyph positions in the atlas are in texels, so they stay valid as it
// grows.
//
// A font whose file is missing or unreadable logs one error naming the file and stays usable: every
// code point then measures as a box 0.6 em wide and has no glyph image (Text draws empty boxes).
// Fonts from load() are shared and live until the end of the process. Main thread only.
#pragma once

#include "engine/render/draw_list_2d.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Font {
public:
    static constexpr int kAtlasWidth = 1024;
    static constexpr int kMaxAtlasHeight = 4096;
    // Glyph images are rasterised at most this large; bigger text scales them up.
    static constexpr int kMaxGlyphPixels = 256;

    // The shared font for a file, loaded on first request. Never null; see valid().
    static std::shared_ptr<Font> load(const std::string& path);
    // A font of its own for the file, read now and kept out of the shared fonts: a fresh atlas, and a
    // fresh report if the file is missing. For tools and tests that must not see what earlier callers
    // rasterised. Never null; see valid().
    static std::shared_ptr<Font> loadUnshared(const std::string& path);
    // The UI's font: load(defaultFontPath()).
    static std::shared_ptr<Font> defaultFont();
    // eng::fontFile() (asset_files.h): the data folder's font once the program has set it. Affects later
    // defaultFont() calls only.
    static void setDefaultFontPath(std::string path);
    static const std::string& defaultFontPath();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const { return m_valid; }
    const std::string& path() const { return m_path; }

    struct LineMetrics {
        float ascent = 0.0f;  // above the baseline, positive
        float descent = 0.0f; // below the baseline, positive
        float lineGap = 0.0f;
        float lineHeight() const { return ascent + descent + lineGap; }
    };
    LineMetrics lineMetrics(float size) const;
    // Horizontal advance of a code point, and the kerning to add between two, in pixels at size.
    float advance(std::uint32_t codepoint, float size) const;
    float kerning(std::uint32_t left, std::uint32_t right, float size) const;

    struct Glyph {
        int x = 0, y = 0;             // top-left texel in the atlas
        int width = 0, height = 0;    // texels; zero for blank glyphs such as space
        int offsetX = 0, offsetY = 0; // from the pen on the baseline to the image's top left, pixels
    };
    // The characters that counters, timers, distances and prices are made of.
    static constexpr std::string_view kNumberCharacters = "0123456789:/.,+-% m";
    // The glyph image at an integer pixel size (clamped to [1, kMaxGlyphPixels]), rasterising it into
    // the atlas on first use. The first glyph asked for at a size brings every kNumberCharacters glyph
    // of that size with it, so that a label whose number changes during play finds them ready. Null
    // for an invalid font or when the atlas is full (logged once).
    const Glyph* glyph(std::uint32_t codepoint, int pixelSize);
    // The atlas shared with draw commands; it is mutated in place when glyphs are added.
    const std::shared_ptr<TextureData>& atlas() const { return m_atlas; }

private:
    Font(std::string path, std::vector<unsigned char> data);
    struct Face;
    struct CodepointInfo {
        int glyphIndex = 0;
        int advance = 0; // font units
    };
    const CodepointInfo& info(std::uint32_t codepoint) const;
    float unitScale(float size) const;
    bool reserve(int width, int height, int& x, int& y);

    std::string m_path;
    std::vector<unsigned char> m_data;
    std::unique_ptr<Face> m_face;
    bool m_valid = false;
    int m_ascent = 0, m_descent = 0, m_lineGap = 0; // font units
    mutable std::unordered_map<std::uint32_t, CodepointInfo> m_codepoints;
    std::unordered_map<std::uint64_t, Glyph> m_glyphs;
    std::shared_ptr<TextureData> m_atlas;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    bool m_reportedFull = false;
    std::bitset<kMaxGlyphPixels + 1> m_numbersAtSize; // kNumberCharacters rasterised at that size
    std::vector<unsigned char> m_scratch;
};

} // namespace eng
