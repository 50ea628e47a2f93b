/*
 * Stores a material's named float and vector parameters and keeps a render target's texture handle
 * in step with its size. Parameters sit in unsorted lists of name and value pairs, searched from
 * the front by one helper that the setters and getters share. A RenderTexture owns one TextureData
 * for its whole life and edits it in place, so holders of the handle see each change.
 */
#include "engine/render/material.h"

#include "engine/log/log.h"

#include <algorithm>
#include <cassert>

namespace eng {
namespace {

constexpr std::string_view kMainTex = "_MainTex";

// A linear scan that compares the stored string with the view directly, so a lookup builds no
// temporary string. It returns end() when the name is absent.
template <class T>
auto findNamed(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}

template <class T>
auto findNamed(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}

} // namespace

Material::Material(ShaderKind shader, const glm::vec4& colour) : m_shader(shader), m_colour(colour) {}

void Material::setTextureOffset(std::string_view property, const glm::vec2& offset) {
    if (property != kMainTex) {
        log::error(cat("Material '", name, "': no texture property '", property, "' (only _MainTex)"));
        return;
    }
    m_offset = offset;
}

glm::vec2 Material::textureOffset(std::string_view property) const {
    if (property != kMainTex) {
        log::error(cat("Material '", name, "': no texture property '", property, "' (only _MainTex)"));
        return glm::vec2(0.0f);
    }
    return m_offset;
}

// Overwrites an existing entry before it considers appending, so a name appears at most once in
// the list. The view is copied into an owned string only on the first set.
void Material::setFloat(std::string_view name, float value) {
    auto it = findNamed(m_floats, name);
    if (it != m_floats.end()) {
        it->second = value;
    } else {
        m_floats.emplace_back(std::string(name), value);
    }
}

float Material::getFloat(std::string_view name, float fallback) const {
    auto it = findNamed(m_floats, name);
    return it != m_floats.end() ? it->second : fallback;
}

bool Material::hasFloat(std::string_view name) const {
    return findNamed(m_floats, name) != m_floats.end();
}

void Material::setVector(std::string_view name, const glm::vec4& value) {
    auto it = findNamed(m_vectors, name);
    if (it != m_vectors.end()) {
        it->second = value;
    } else {
        m_vectors.emplace_back(std::string(name), value);
    }
}

glm::vec4 Material::getVector(std::string_view name, const glm::vec4& fallback) const {
    auto it = findNamed(m_vectors, name);
    return it != m_vectors.end() ? it->second : fallback;
}

RenderTexture::RenderTexture(int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_texture(std::make_shared<TextureData>()) {
    assert(width > 0 && height > 0);
    m_texture->width = m_width;
    m_texture->height = m_height;
}

// Changes the shared TextureData rather than replacing it, so materials already holding texture()
// keep a valid handle. The revision bump marks the change.
void RenderTexture::resize(int width, int height) {
    assert(width > 0 && height > 0);
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_texture->width = m_width;
    m_texture->height = m_height;
    ++m_texture->revision;
}

} // namespace eng
