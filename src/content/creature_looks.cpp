#include "content/creature_looks.h"

#include "content/creature_looks_internal.h"
#include "content/menu_stage_paint.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/material.h"
#include "platform/creature_ai.h"

#include <cmath>
#include <map>
#include <mutex>

namespace game {
namespace {

constexpr int kHideSize = 128;

struct Look {
    std::shared_ptr<eng::Material> material;
    CreatureHides hides;
};

// Process-wide, so the look set in the menu stays on the creatures of every later scene. The renderer
// keys its GPU copies by the texture and drops them when a texture goes, so these may outlive any
// scene (and the renderer). Materials: main thread only.
std::map<std::string, Look>& looks() {
    static std::map<std::string, Look> all;
    return all;
}

// The hides may be painted on the scene loader's workers, so they have their own locks: one for the
// cache and one for each kind's pair, so that several kinds can be painted at once.
struct KindHides {
    std::mutex mutex;
    CreatureHides hides;
};
struct HideCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<KindHides>> byKind;
};
HideCache& hideCache() {
    static HideCache cache;
    return cache;
}

std::uint32_t seedOf(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

float luminance(const glm::vec3& c) {
    return glm::dot(c, glm::vec3(0.3f, 0.59f, 0.11f));
}

// The natural hide: scaly bands for the hunters, fur for the grazers; very pale hides get bold stripes.
std::shared_ptr<const eng::TextureData> plainHide(const eng::CreatureKind& kind) {
    constexpr int n = kHideSize;
    const std::uint32_t seed = seedOf(kind.name);
    const glm::vec3 base = kind.colour;
    const glm::vec3 dark = base * 0.55f;
    const glm::vec3 light = glm::min(base * 1.25f + glm::vec3(0.04f), glm::vec3(1.0f));
    const bool striped = luminance(base) > 0.8f;
    paint::Canvas c(n, n);
    for (int y = 0; y < n && c.painted(); ++y) {
        for (int x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            glm::vec3 p = base;
            if (striped) {
                const float warp = paint::fractalNoise(fx, fy, 32, n, 3, seed) * 1.6f;
                const float s = std::sin((fy / n * 8.0f + warp) * 6.2831853f);
                p = s > 0.15f ? glm::vec3(0.08f) : base;
            } else if (kind.aggressive) {
                const float warp = paint::fractalNoise(fx, fy, 32, n, 3, seed) * 1.2f;
                const float band = 0.5f + 0.5f * std::sin((fy / n * 5.0f + warp) * 6.2831853f);
                p = glm::mix(base, dark, band > 0.72f ? 0.75f : 0.0f);
                // Scales: a fine cell pattern with light rims.
                const float scale = paint::valueNoise(fx, fy, 4, n, seed + 11u);
                p *= 0.86f + 0.24f * scale;
                if (paint::valueNoise(fx, fy, 8, n, seed + 23u) > 0.82f) {
                    p = glm::mix(p, light, 0.5f);
                }
            } else {
                const float fur = paint::fractalNoise(fx, fy, 8, n, 3, seed);
                const float patch = paint::fractalNoise(fx, fy, 32, n, 3, seed + 5u);
                p = glm::mix(dark, light, 0.25f + 0.5f * fur) * (0.9f + 0.2f * patch);
            }
            c.set(x, y, paint::opaque(glm::clamp(p, 0.0f, 1.0f)));
        }
    }
    return c.toTexture();
}

// The armoured look: riveted plates, crimson with gold seams on the hunters, steel with brass on the
// grazers, tinted a little by the kind's own colour.
std::shared_ptr<const eng::TextureData> armouredHide(const eng::CreatureKind& kind) {
    constexpr int n = kHideSize;
    constexpr int kPlate = 32;
    const std::uint32_t seed = seedOf(kind.name) + 77u;
    const glm::vec3 plate = glm::mix(
        kind.aggressive ? glm::vec3(0.62f, 0.08f, 0.06f) : glm::vec3(0.45f, 0.5f, 0.58f), kind.colour, 0.2f);
    const glm::vec3 seam = kind.aggressive ? glm::vec3(0.95f, 0.72f, 0.2f) : glm::vec3(0.78f, 0.6f, 0.3f);
    paint::Canvas c(n, n);
    for (int y = 0; y < n && c.painted(); ++y) {
        for (int x = 0; x < n; ++x) {
            // Every other row of plates is shifted half a plate, like scale armour.
            const int row = y / kPlate;
            const int sx = (x + (row % 2) * kPlate / 2) % n;
            const float u = static_cast<float>(sx % kPlate) / kPlate,
                        v = static_cast<float>(y % kPlate) / kPlate;
            const float edge = std::min({u, 1.0f - u, v, 1.0f - v});
            glm::vec3 p = plate * (1.15f - 0.45f * v); // lit from above
            p *= 0.92f + 0.16f * paint::valueNoise(static_cast<float>(x), static_cast<float>(y), 16, n, seed);
            if (edge < 0.06f) {
                p = seam * (0.8f + 0.4f * (1.0f - v));
            }
            const glm::vec2 corner(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
            if (glm::length(corner - glm::vec2(0.16f)) < 0.06f) {
                p = glm::vec3(0.95f, 0.9f, 0.8f); // rivet
            }
            c.set(x, y, paint::opaque(glm::clamp(p, 0.0f, 1.0f)));
        }
    }
    return c.toTexture();
}

Look& lookOf(const eng::CreatureKind& kind) {
    Look& look = looks()[kind.name];
    if (!look.material) {
        look.hides = creatureHides(kind);
        // White, so the hide shows in its own colours (the model's vertex colours still shade it).
        look.material = eng::Material::create(eng::ShaderKind::Lit, glm::vec4(1.0f));
        look.material->name = "Creature look " + kind.name;
        look.material->setMainTexture(look.hides.plain);
    }
    return look;
}

} // namespace

CreatureHides creatureHides(const eng::CreatureKind& kind) {
    std::shared_ptr<KindHides> slot;
    {
        HideCache& cache = hideCache();
        const std::lock_guard<std::mutex> lock(cache.mutex);
        auto& entry = cache.byKind[kind.name];
        if (!entry) {
            entry = std::make_shared<KindHides>();
        }
        slot = entry;
    }
    const std::lock_guard<std::mutex> lock(slot->mutex);
    if (!slot->hides.plain) {
        slot->hides.plain = plainHide(kind);
        slot->hides.armoured = armouredHide(kind);
    }
    return slot->hides;
}

std::shared_ptr<eng::Material> creatureLookMaterial(const eng::CreatureKind& kind) {
    return lookOf(kind).material;
}

CreatureLooks creatureLooks(const std::vector<eng::CreatureKind>& kinds) {
    CreatureLooks out;
    for (const eng::CreatureKind& kind : kinds) {
        const Look& look = lookOf(kind);
        if (kind.aggressive) {
            out.dinoMaterials.push_back(look.material);
            out.plainDino.push_back(look.hides.plain);
            out.armouredDino.push_back(look.hides.armoured);
        } else {
            out.animalMaterials.push_back(look.material);
            out.plainAnimal.push_back(look.hides.plain);
            out.armouredAnimal.push_back(look.hides.armoured);
        }
    }
    return out;
}

void releaseCreatureLooks() {
    looks().clear();
    const std::lock_guard<std::mutex> lock(hideCache().mutex);
    hideCache().byKind.clear();
}

} // namespace game
