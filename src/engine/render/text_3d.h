// Text3D: a line (or lines) of text placed in the scene, such as the distance label over a creature.
//
// The text is drawn centred on its object's position and turned to face the camera. Glyphs come from
// one atlas baked from the DejaVu Sans font the first time any text is drawn or measured; characters
// outside printable ASCII show as '?'. If the font file cannot be read, the error is logged once and
// texts draw nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/sprite_vertex.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Text3D : public Component {
public:
    Text3D() = default;
    explicit Text3D(std::string text, float characterSize = 0.5f)
        : text(std::move(text)), characterSize(characterSize) {}

    std::string text;
    glm::vec4 colour{1.0f};
    float characterSize = 0.5f; // height of a line in metres (scaled by the object's scale)
    bool faceCamera = true;     // false: lies in the object's own X/Y plane, reading along +X

    // Width and height of the text block in metres.
    glm::vec2 measure() const;
    // For the renderer: the glyph quads, facing a camera with the given axes.
    void appendSprites(std::vector<SpriteVertex>& out, const glm::vec3& cameraRight,
                       const glm::vec3& cameraUp) const;
    // The glyph atlas (white, coverage in alpha); null if the font could not be loaded.
    static std::shared_ptr<const TextureData> atlas();
    static const std::vector<Ref<Text3D>>& all();

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
