// Draw variants: what a draw looks like to a driver that compiles each shader anew for every state it is
// drawn in, at the first draw in that state (llvmpipe, the software renderer: 50-200 ms of LLVM a
// variant). A scene declares the variants it draws (declareSceneDrawVariants) and the renderer compiles
// them on a worker thread of its own while the scene is loading, where nobody waits for them; the
// renderer also records every variant it draws (RenderSystem::drawnVariants), so a test can hold a
// scene's declaration to what it really draws.
//
// A variant is the program (the material's shader kind, skinned or not), whether it is blended, and the
// kind of its main texture: the driver keys a compiled shader by the texture's format, whether its sides
// are powers of two, whether it has a mip chain and how it is filtered, not by its size or pixels.
// Pure values; any thread.
#pragma once

#include "engine/render/draw_list_2d.h"
#include "engine/render/material.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct TextureKind {
    bool present = false; // false: no texture (drawn with plain white)
    TexelFormat format = TexelFormat::Rgba8;
    bool powerOfTwoWide = true; // its width is a power of two
    bool powerOfTwoHigh = true; // its height
    bool mipmaps = true;
    bool smooth = true;
    bool wraps = true; // sampled with repeat wrapping: every surface's; a 2D picture's only if it scrolls
    bool operator==(const TextureKind&) const = default;
};

// The kind of a texture (null: none) as a surface samples it. A render target's texture counts as an
// RGBA8 picture of its own filtering without mip chain.
TextureKind textureKindOf(const TextureData* texture);
// The same as the 2D overlay samples it: wrapping only if the picture scrolls (TextureData::repeat).
TextureKind overlayTextureKindOf(const TextureData* texture);
// A painted RGBA8 picture with a mip chain of the given size, the kind of every skin, hide and backdrop.
TextureKind paintedPicture(int width, int height);

struct DrawVariant {
    ShaderKind shader = ShaderKind::Lit; // Sky: the sky behind a camera's scene
    bool skinned = false;
    bool transparent = false;
    TextureKind texture;
    bool overlay = false; // a picture of the 2D overlay, drawn into the window (shader and flags unused)
    bool operator==(const DrawVariant&) const = default;
};
// A picture of that kind in the 2D overlay.
DrawVariant overlayVariant(const TextureKind& texture);

// "lit skinned, opaque, RGBA8 power-of-two mipmapped smooth", for messages.
std::string describe(const DrawVariant& variant);

// The variants a scene draws, by the scene's name; a later declaration for the name replaces the
// earlier one. Main thread.
void declareSceneDrawVariants(std::string scene, std::vector<DrawVariant> variants);
// The declaration for a scene; empty when it has none.
const std::vector<DrawVariant>& sceneDrawVariants(std::string_view scene);

} // namespace eng
