/*
 * Sorts textures into the traits that DrawVariant compares, words variants for messages, and keeps
 * one process-wide table of declared variants by scene name. textureKindOf decides the traits and
 * overlayTextureKindOf adjusts its result. The table has no lock; the other functions only read
 * their arguments.
 */
#include "engine/render/draw_variant.h"

#include <map>

namespace eng {
namespace {

// A power of two has one set bit, which n - 1 clears: 8 & 7 is 0, but 12 & 11 is 8. Zero would
// pass the mask, hence n > 0.
bool powerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

const char* shaderName(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return "lit";
        case ShaderKind::Unlit:
            return "unlit";
        case ShaderKind::Sky:
            return "sky";
        case ShaderKind::Water:
            return "water";
        case ShaderKind::Particle:
            return "particle";
        case ShaderKind::Text:
            return "text";
        case ShaderKind::Terrain:
            return "terrain";
        case ShaderKind::Foliage:
            return "foliage";
    }
    return "?";
}

// Built at the first call, so the order of static initialisation does not matter. std::less<> lets
// find() take a string_view without making a string.
std::map<std::string, std::vector<DrawVariant>, std::less<>>& declarations() {
    static std::map<std::string, std::vector<DrawVariant>, std::less<>> byScene;
    return byScene;
}

} // namespace

TextureKind textureKindOf(const TextureData* texture) {
    if (!texture || (texture->gpuTexture == 0 && (texture->rgba.empty() || texture->width <= 0))) {
        return {};
    }
    const bool gpu = texture->gpuTexture != 0;
    // wraps is not listed and so keeps its default, true.
    return {true,
            gpu ? TexelFormat::Rgba8 : texture->format,
            powerOfTwo(texture->width),
            powerOfTwo(texture->height),
            !gpu && texture->mipmaps,
            texture->smooth};
}

TextureKind overlayTextureKindOf(const TextureData* texture) {
    TextureKind kind = textureKindOf(texture);
    kind.wraps = kind.present && texture->repeat;
    return kind;
}

// Shader and flags are fixed, so two overlay variants are equal exactly when their texture kinds
// are.
DrawVariant overlayVariant(const TextureKind& texture) {
    return {ShaderKind::Unlit, false, true, texture, true};
}

TextureKind paintedPicture(int width, int height) {
    return {true, TexelFormat::Rgba8, powerOfTwo(width), powerOfTwo(height), true, true};
}

std::string describe(const DrawVariant& v) {
    std::string text = v.overlay ? "overlay" : shaderName(v.shader);
    if (!v.overlay) {
        text += v.skinned ? " skinned" : "";
        text += v.transparent ? ", blended" : ", opaque";
    }
    text += v.texture.wraps ? ", wrapping" : ", clamped";
    if (!v.texture.present) {
        return text + ", no texture";
    }
    text += v.texture.format == TexelFormat::Coverage8 ? ", coverage" : ", RGBA8";
    text += v.texture.powerOfTwoWide ? " power-of-two wide" : " other width";
    text += v.texture.powerOfTwoHigh ? ", power-of-two high" : ", other height";
    text += v.texture.mipmaps ? " mipmapped" : "";
    text += v.texture.smooth ? " smooth" : " nearest";
    return text;
}

void declareSceneDrawVariants(std::string scene, std::vector<DrawVariant> variants) {
    declarations()[std::move(scene)] = std::move(variants);
}

// The reference survives declarations for other scenes, as map nodes stay put, but declaring the
// same scene again replaces the elements behind it.
const std::vector<DrawVariant>& sceneDrawVariants(std::string_view scene) {
    static const std::vector<DrawVariant> none;
    const auto& byScene = declarations();
    const auto it = byScene.find(scene);
    return it == byScene.end() ? none : it->second;
}

} // namespace eng
