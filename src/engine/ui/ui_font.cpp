/*
 * Reads TrueType files, measures text with them and packs glyph coverage into one texture. Metrics
 * go from a code point through a cache of font-unit values to a scale for the requested size, and
 * never touch the atlas. Images are keyed by size and code point; a miss reserves room on a shelf,
 * rasterises, copies the texels in and raises the atlas revision. An invalid font is turned away
 * at the start of each public metric or glyph call, so the stb_truetype data is used only after it
 * was set up.
 */
#include "engine/ui/ui_font.h"

#include "engine/core/asset_files.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

// The renderer compiles its own stb_truetype; keeping ours static stops the two from clashing at link.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace eng {

// Defined here so the header needs no stb_truetype. The info points into the font's bytes, so
// m_data must stay unchanged for as long as this is used.
struct Font::Face {
    stbtt_fontinfo info{};
};

namespace {

constexpr int kInitialAtlasHeight = 128;
// Stand-in metrics of a font that could not be loaded, in ems.
constexpr float kBoxAdvance = 0.6f;
// Ascent and descent add up to one em: at size 20 the line is 16 + 4 = 20 pixels high.
constexpr float kBoxAscent = 0.8f;
constexpr float kBoxDescent = 0.2f;

// Keyed by the path exactly as given, so two spellings of one file make two fonts. The map's own
// reference keeps a font alive when no one else holds it.
std::unordered_map<std::string, std::shared_ptr<Font>>& loadedFonts() {
    static std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
    return fonts;
}

bool isControl(std::uint32_t codepoint) {
    return codepoint < 0x20 || codepoint == 0x7f;
}

} // namespace

std::shared_ptr<Font> Font::load(const std::string& path) {
    auto& fonts = loadedFonts();
    if (auto it = fonts.find(path); it != fonts.end()) {
        return it->second;
    }
    std::shared_ptr<Font> font = loadUnshared(path);
    // A font that failed to load is kept too, so its file is neither read nor reported again on
    // the next request.
    fonts.emplace(path, font);
    return font;
}

std::shared_ptr<Font> Font::loadUnshared(const std::string& path) {
    std::vector<unsigned char> data;
    // This wording suits a read that succeeds but yields no bytes.
    std::string why = "is empty";
    if (const std::optional<std::string> bytes = readTextFile(path, kMaxBinaryAssetBytes, &why)) {
        data.assign(bytes->begin(), bytes->end());
    }
    if (data.empty()) {
        log::error(cat("UI font: the font file '", path, "' ", why, "; text will show as empty boxes"));
    }
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<Font>(new Font(path, std::move(data)));
}

std::shared_ptr<Font> Font::defaultFont() {
    return load(fontFile());
}

void Font::setDefaultFontPath(std::string path) {
    setFontFile(std::move(path));
}

const std::string& Font::defaultFontPath() {
    return fontFile();
}

Font::Font(std::string path, std::vector<unsigned char> data)
    : m_path(std::move(path)), m_data(std::move(data)), m_face(std::make_unique<Face>()) {
    if (!m_data.empty()) {
        // Index 0 picks the first face when the file is a collection; a negative offset means the
        // data was not recognised.
        const int offset = stbtt_GetFontOffsetForIndex(m_data.data(), 0);
        m_valid = offset >= 0 && stbtt_InitFont(&m_face->info, m_data.data(), offset) != 0;
        if (!m_valid) {
            log::error(cat("UI font: '", m_path, "' is not a TrueType font; text will show as empty boxes"));
        }
    }
    if (m_valid) {
        stbtt_GetFontVMetrics(&m_face->info, &m_ascent, &m_descent, &m_lineGap);
    }
    // Made for an invalid font as well, so atlas() has a texture to return either way.
    m_atlas = std::make_shared<TextureData>();
    m_atlas->width = kAtlasWidth;
    m_atlas->height = kInitialAtlasHeight;
    // Coverage only: every texel is white, so filtering at glyph edges never darkens them.
    m_atlas->format = TexelFormat::Coverage8;
    m_atlas->rgba.resize(static_cast<std::size_t>(kAtlasWidth) * kInitialAtlasHeight, 0);
    m_atlas->revision = 1;
    // Glyphs are drawn at the size they were rasterised at, and the atlas changes whenever new ones
    // come in: one level, uploaded again alone.
    m_atlas->mipmaps = false;
}

// Has to be defined where Face is complete, because the unique_ptr deletes it.
Font::~Font() = default;

// The size is that of the em, not of ascent plus descent. With 2048 units to the em, size 16 gives
// 1/128, so an advance of 1024 units is 8 pixels.
float Font::unitScale(float size) const {
    return stbtt_ScaleForMappingEmToPixels(&m_face->info, size);
}

// A code point the face lacks gets glyph index 0, the font's missing-glyph shape, and is cached
// like the rest. References stay good as the map grows, since unordered_map does not move its
// elements.
const Font::CodepointInfo& Font::info(std::uint32_t codepoint) const {
    auto it = m_codepoints.find(codepoint);
    if (it == m_codepoints.end()) {
        CodepointInfo ci;
        ci.glyphIndex = stbtt_FindGlyphIndex(&m_face->info, static_cast<int>(codepoint));
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&m_face->info, ci.glyphIndex, &ci.advance, &lsb);
        it = m_codepoints.emplace(codepoint, ci).first;
    }
    return it->second;
}

Font::LineMetrics Font::lineMetrics(float size) const {
    if (!m_valid) {
        return {kBoxAscent * size, kBoxDescent * size, 0.0f};
    }
    const float s = unitScale(size);
    // Font files give descent as negative below the baseline; LineMetrics wants it positive.
    return {static_cast<float>(m_ascent) * s, static_cast<float>(-m_descent) * s,
            static_cast<float>(m_lineGap) * s};
}

float Font::advance(std::uint32_t codepoint, float size) const {
    if (isControl(codepoint)) {
        return 0.0f;
    }
    if (!m_valid) {
        return kBoxAdvance * size;
    }
    return static_cast<float>(info(codepoint).advance) * unitScale(size);
}

float Font::kerning(std::uint32_t left, std::uint32_t right, float size) const {
    if (!m_valid || isControl(left) || isControl(right)) {
        return 0.0f;
    }
    const int k = stbtt_GetGlyphKernAdvance(&m_face->info, info(left).glyphIndex, info(right).glyphIndex);
    return static_cast<float>(k) * unitScale(size);
}

const Font::Glyph* Font::glyph(std::uint32_t codepoint, int pixelSize) {
    if (!m_valid || isControl(codepoint)) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, 1, kMaxGlyphPixels);
    if (!m_numbersAtSize[static_cast<std::size_t>(pixelSize)]) {
        // Marked before the loop, because the calls below come back here at the same size and
        // would otherwise recurse without end. The clamp above keeps the size within the bitset.
        m_numbersAtSize.set(static_cast<std::size_t>(pixelSize));
        for (const char c : kNumberCharacters) {
            glyph(static_cast<unsigned char>(c), pixelSize);
        }
    }
    // Size in the upper 32 bits, code point in the lower, so no two pairs share a key. The lookup
    // follows the loop above, so a digit requested first is found rather than rasterised twice.
    const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) {
        return &it->second;
    }
    const int glyphIndex = info(codepoint).glyphIndex;
    const float scale = unitScale(static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&m_face->info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    g.offsetX = x0;
    g.offsetY = y0;
    const int w = x1 - x0;
    const int h = y1 - y0;
    // A blank glyph skips this block but is still stored, so callers get a zero-sized image
    // instead of null and no atlas room is spent.
    if (w > 0 && h > 0) {
        // One texel of padding keeps neighbours out of a glyph's filtered edge.
        int ax = 0, ay = 0;
        // A 10x12 glyph reserves 12x14 and starts one texel in. On failure nothing is cached, so a
        // later request tries again.
        if (!reserve(w + 2, h + 2, ax, ay)) {
            return nullptr;
        }
        g.x = ax + 1;
        g.y = ay + 1;
        g.width = w;
        g.height = h;
        m_scratch.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_MakeGlyphBitmap(&m_face->info, m_scratch.data(), w, h, w, scale, scale, glyphIndex);
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const auto texel =
                    static_cast<std::size_t>(g.y + row) * kAtlasWidth + static_cast<std::size_t>(g.x + col);
                m_atlas->rgba[texel] = m_scratch[static_cast<std::size_t>(row * w + col)];
            }
        }
        ++m_atlas->revision;
    }
    return &m_glyphs.emplace(key, g).first->second;
}

// Shelf packing: glyphs go left to right, and a shelf is as tall as its tallest glyph. At x 1000 a
// width of 30 would pass 1024, so a new shelf opens below. Space is never given back.
bool Font::reserve(int width, int height, int& x, int& y) {
    if (width > kAtlasWidth) {
        return false;
    }
    if (m_shelfX + width > kAtlasWidth) {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    // The bottom edge of the current shelf once this glyph has joined it.
    const int needed = m_shelfY + std::max(m_shelfHeight, height);
    if (needed > kMaxAtlasHeight) {
        if (!m_reportedFull) {
            m_reportedFull = true;
            log::error(cat("UI font: glyph atlas of '", m_path, "' is full (", kAtlasWidth, "x",
                           kMaxAtlasHeight, "); further glyphs are not drawn"));
        }
        return false;
    }
    if (needed > m_atlas->height) {
        int newHeight = m_atlas->height;
        // Doubling keeps reallocations rare: from 128 rows, a need of 300 goes to 256 and then
        // 512.
        while (newHeight < needed) {
            newHeight *= 2;
        }
        newHeight = std::min(newHeight, kMaxAtlasHeight);
        // Rows are stored top first, so growing downwards keeps every placed glyph where it is.
        m_atlas->rgba.resize(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(newHeight), 0);
        m_atlas->height = newHeight;
        ++m_atlas->revision;
    }
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += width;
    m_shelfHeight = std::max(m_shelfHeight, height);
    return true;
}

} // namespace eng
