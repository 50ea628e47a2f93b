/*
 * Bakes a font file into one texture of glyphs and hands out each character's quad. bake() does
 * the work once, for FontAtlas::get(), which keeps the result for the life of the program; glyph()
 * then only indexes the finished table. STBTT_STATIC keeps the stb_truetype functions compiled
 * here private to this file.
 */
#include "engine/render/font_atlas_internal.h"

#include "engine/core/asset_files.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace eng {
namespace {

constexpr int kFirstChar = 32;
// 32 + 95 - 1 = 126, the last character. The count must match the length of FontAtlas::glyphs.
constexpr int kCharCount = 95;
constexpr int kAtlasSize = 512;
constexpr float kBakeHeight = 48.0f;

std::unique_ptr<FontAtlas> bake() {
    std::string why = "is empty";
    const std::string& path = fontFile();
    const std::optional<std::string> bytes = readTextFile(path, kMaxBinaryAssetBytes, &why);
    if (!bytes || bytes->empty()) {
        log::error(cat("Text3D: the font file ", path, " ", why, "; 3D texts will not be drawn"));
        return nullptr;
    }
    const std::vector<unsigned char> font(bytes->begin(), bytes->end());
    std::vector<unsigned char> coverage(kAtlasSize * kAtlasSize);
    stbtt_bakedchar baked[kCharCount];
    // The result is positive only when every character fitted, so zero or less gives up the whole
    // atlas.
    if (stbtt_BakeFontBitmap(font.data(), 0, kBakeHeight, coverage.data(), kAtlasSize, kAtlasSize, kFirstChar,
                             kCharCount, baked) <= 0) {
        log::error(cat("Text3D: the font ", path, " did not fit the glyph atlas"));
        return nullptr;
    }
    stbtt_fontinfo info;
    int ascent = 0, descent = 0, gap = 0;
    if (stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    }
    auto atlas = std::make_unique<FontAtlas>();
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeHeight);
    atlas->pixelHeight = kBakeHeight;
    atlas->ascent = static_cast<float>(ascent) * scale;

    auto texture = std::make_shared<TextureData>();
    texture->width = kAtlasSize;
    texture->height = kAtlasSize;
    texture->rgba.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        // White everywhere, with the coverage in alpha alone, so linear filtering at a glyph's
        // edge fades it without darkening its colour.
        texture->rgba[i * 4 + 0] = texture->rgba[i * 4 + 1] = texture->rgba[i * 4 + 2] = 255;
        texture->rgba[i * 4 + 3] = coverage[i];
    }
    texture->revision = 1;
    atlas->texture = std::move(texture);

    for (int i = 0; i < kCharCount; ++i) {
        // The pen restarts at the origin for each glyph, which makes the quad relative to it and
        // leaves the advance in x.
        float x = 0.0f, y = 0.0f;
        stbtt_aligned_quad q;
        stbtt_GetBakedQuad(baked, kAtlasSize, kAtlasSize, i, &x, &y, &q, 1);
        atlas->glyphs[i] = {{q.x0, q.y0}, {q.x1, q.y1}, {q.s0, q.t0}, {q.s1, q.t1}, x};
    }
    return atlas;
}

} // namespace

const FontAtlas* FontAtlas::get() {
    // A failed bake is kept as null too, so it is not tried again.
    static const std::unique_ptr<FontAtlas> atlas = bake();
    return atlas.get();
}

const GlyphQuad& FontAtlas::glyph(char c) const {
    // 'A' is 65 and gives index 33. Byte 0xE9 becomes 233, out of range, and takes '?' at index
    // 31; a multi-byte UTF-8 character thus gives one '?' per byte.
    const int code = static_cast<unsigned char>(c);
    const int index =
        (code >= kFirstChar && code < kFirstChar + kCharCount) ? code - kFirstChar : '?' - kFirstChar;
    return glyphs[index];
}

} // namespace eng
