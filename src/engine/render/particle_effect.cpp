#include "engine/render/particle_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_registry_internal.h"
#include "engine/render/render_settings.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// The column round the camera that rain and snow fill: radius, and top and bottom over the camera. Snow
// falls slowly, so a smaller, denser column shows as many flakes near the eye as a real snowfall.
struct FallColumn {
    float radius, top, bottom;
};
constexpr FallColumn kRainColumn{16.0f, 10.0f, -5.0f};
constexpr FallColumn kSnowColumn{13.0f, 9.0f, -5.0f};
constexpr int kRainDrops = 1800;
constexpr int kSnowFlakes = 1500;
// Metres per second of flake drift for one metre of foliage lean in RenderSettings::wind.
constexpr float kSnowWindDrift = 6.0f;
// The same for rain: the wind that bends the trees drives the drops sideways, so the streaks slant.
constexpr float kRainWindDrift = 8.0f;
constexpr float kRainFallSpeed = 12.5f; // metres per second, the middle of a drop's range
// A streak's half width and half length: what a falling drop smears over in a frame, wide enough to
// survive a software renderer's single sample per pixel at twenty metres.
constexpr glm::vec2 kRainStreak{0.02f, 0.5f};
// Streaks and flakes nearer the eye than x metres are not drawn, and fade in up to y metres.
constexpr glm::vec2 kRainClear{1.0f, 3.0f};
constexpr glm::vec2 kSnowClear{0.6f, 1.8f};
constexpr float kSnowSettleSeconds = 2.5f; // how long a flake lies on the ground before it has melted
constexpr int kSheetCell = 32;

// The skull: a round cranium with two eye holes and a narrower jaw, as a coverage mask.
float skullCoverage(float x, float y) {
    const float cranium = glm::length(glm::vec2(x, (y + 0.12f) * 1.05f)) < 0.42f ? 1.0f : 0.0f;
    const float jaw = (std::abs(x) < 0.24f && y > 0.1f && y < 0.42f) ? 1.0f : 0.0f;
    const float eyes =
        std::min(glm::length(glm::vec2(x - 0.16f, y + 0.05f)), glm::length(glm::vec2(x + 0.16f, y + 0.05f)));
    const float teeth = (y > 0.3f && std::fmod(x + 1.0f, 0.12f) < 0.03f) ? 1.0f : 0.0f;
    const float solid = std::max(cranium, jaw);
    return eyes < 0.1f || teeth > 0.0f ? 0.0f : solid;
}

} // namespace

std::uint32_t packColour(const glm::vec4& colour) {
    const glm::vec4 c = glm::clamp(colour, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + 0.5f;
    return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

void appendSpriteQuad(std::vector<SpriteVertex>& out, const glm::vec3& centre, const glm::vec3& right,
                      const glm::vec3& up, const glm::vec2& halfSize, const glm::vec2& uvMin,
                      const glm::vec2& uvMax, std::uint32_t colour) {
    const glm::vec3 r = right * halfSize.x, u = up * halfSize.y;
    const SpriteVertex topLeft{centre - r + u, uvMin, colour};
    const SpriteVertex topRight{centre + r + u, {uvMax.x, uvMin.y}, colour};
    const SpriteVertex bottomRight{centre + r - u, uvMax, colour};
    const SpriteVertex bottomLeft{centre - r - u, {uvMin.x, uvMax.y}, colour};
    // Clockwise on screen, the front-face order of the renderer.
    out.insert(out.end(), {bottomLeft, topLeft, topRight, bottomLeft, topRight, bottomRight});
}

ParticleEffect::ParticleEffect(ParticlePreset preset)
    : playOnAwake(preset == ParticlePreset::Rain || preset == ParticlePreset::Snow), m_preset(preset) {}

void ParticleEffect::setPreset(ParticlePreset preset) {
    m_preset = preset;
    m_particles.clear();
    m_emitting = false;
}

void ParticleEffect::awake() {
    m_rng.seed(static_cast<std::uint32_t>(id().index) * 2654435761u + 1u);
    m_particles.reserve(kMaxParticles);
}

void ParticleEffect::onEnable() {
    RenderRegistry<ParticleEffect>::add(this);
    if (playOnAwake && falls()) {
        play();
    }
}

void ParticleEffect::onDisable() {
    RenderRegistry<ParticleEffect>::remove(this);
}

const std::vector<Ref<ParticleEffect>>& ParticleEffect::all() {
    return RenderRegistry<ParticleEffect>::list();
}

float ParticleEffect::random(float lo, float hi) {
    return lo + (hi - lo) * (static_cast<float>(m_rng() - m_rng.min()) /
                             static_cast<float>(m_rng.max() - m_rng.min()));
}

glm::vec3 ParticleEffect::randomInSphere() {
    const float z = random(-1.0f, 1.0f), a = random(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::vec3(r * std::cos(a), z, r * std::sin(a)) * std::cbrt(random(0.0f, 1.0f));
}

void ParticleEffect::play() {
    if (falls()) {
        if (!m_emitting) {
            m_emitting = true;
            const glm::vec3 centre =
                Camera::main() ? Camera::main()->transform().position() : transform().position();
            const bool snow = m_preset == ParticlePreset::Snow;
            const int count =
                static_cast<int>(static_cast<float>(snow ? kSnowFlakes : kRainDrops) * emissionScale);
            while (static_cast<int>(m_particles.size()) < std::min(count, static_cast<int>(kMaxParticles))) {
                if (snow) {
                    spawnFlake(centre, true);
                } else {
                    spawnRainDrop(centre, true);
                }
            }
        }
        return;
    }
    emitBurst();
}

void ParticleEffect::playAt(const glm::vec3& position) {
    transform().setPosition(position);
    play();
}

void ParticleEffect::stop(bool clear) {
    m_emitting = false;
    if (clear) {
        m_particles.clear();
    }
}

void ParticleEffect::emitBurst() {
    const glm::vec3 origin = transform().position();
    const glm::vec3 forward = transform().forward();
    auto emit = [&](int count, auto&& make) {
        const int n = static_cast<int>(std::round(static_cast<float>(count) * emissionScale));
        for (int i = 0; i < n && m_particles.size() < kMaxParticles; ++i) {
            Particle p{origin, glm::vec3(0.0f), glm::vec4(1.0f), glm::vec2(0.1f), 0.0f, 0.0f, 1.0f, 0};
            make(p);
            m_particles.push_back(p);
        }
    };
    switch (m_preset) {
        case ParticlePreset::Blood:
            emit(36, [&](Particle& p) {
                p.velocity = randomInSphere() * 3.0f + glm::vec3(0.0f, random(1.0f, 3.0f), 0.0f);
                p.colour = {random(0.45f, 0.7f), 0.02f, 0.02f, 1.0f};
                p.size = glm::vec2(random(0.05f, 0.12f));
                p.life = random(0.5f, 0.9f);
            });
            break;
        case ParticlePreset::Dust:
            emit(24, [&](Particle& p) {
                p.position += randomInSphere() * 0.3f;
                p.velocity = randomInSphere() * 1.2f + glm::vec3(0.0f, random(0.2f, 0.8f), 0.0f);
                const float g = random(0.5f, 0.65f);
                p.colour = {g, g * 0.9f, g * 0.75f, 0.7f};
                p.size = glm::vec2(random(0.25f, 0.5f));
                p.growth = 1.2f;
                p.life = random(1.2f, 2.2f);
            });
            break;
        case ParticlePreset::MuzzleFlash:
            emit(10, [&](Particle& p) {
                p.position += forward * random(0.0f, 0.25f);
                p.velocity = forward * random(2.0f, 6.0f) + randomInSphere() * 0.6f;
                p.colour = {1.0f, random(0.7f, 0.9f), 0.3f, 1.0f};
                p.size = glm::vec2(random(0.08f, 0.2f));
                p.life = random(0.05f, 0.1f);
            });
            break;
        case ParticlePreset::Skull:
            emit(1, [&](Particle& p) {
                p.position += glm::vec3(0.0f, 1.0f, 0.0f);
                p.velocity = {0.0f, 0.6f, 0.0f};
                p.colour = {1.0f, 1.0f, 1.0f, 1.0f};
                p.size = glm::vec2(0.6f);
                p.life = 2.0f;
                p.sprite = 1;
            });
            emit(14, [&](Particle& p) {
                p.position += randomInSphere() * 0.5f + glm::vec3(0.0f, 0.6f, 0.0f);
                p.velocity = randomInSphere() * 0.8f + glm::vec3(0.0f, 0.5f, 0.0f);
                p.colour = {0.25f, 0.22f, 0.3f, 0.6f};
                p.size = glm::vec2(random(0.3f, 0.5f));
                p.growth = 0.8f;
                p.life = random(1.0f, 1.8f);
            });
            break;
        case ParticlePreset::Rain:
        case ParticlePreset::Snow:
            break;
    }
}

void ParticleEffect::spawnRainDrop(const glm::vec3& centre, bool anywhere) {
    const float a = random(0.0f, glm::two_pi<float>());
    const FallColumn& c = kRainColumn;
    const float r = c.radius * std::sqrt(random(0.0f, 1.0f));
    const float y = anywhere ? random(c.bottom, c.top) : c.top;
    Particle p{centre + glm::vec3(r * std::cos(a), y, r * std::sin(a)),
               {0.0f, -random(kRainFallSpeed - 1.5f, kRainFallSpeed + 1.5f), 0.0f},
               {0.86f, 0.89f, 0.96f, 0.75f},
               kRainStreak,
               0.0f,
               0.0f,
               1e9f,
               0};
    m_particles.push_back(p);
}

void ParticleEffect::spawnFlake(const glm::vec3& centre, bool anywhere) {
    const float a = random(0.0f, glm::two_pi<float>());
    const FallColumn& c = kSnowColumn;
    const float r = c.radius * std::sqrt(random(0.0f, 1.0f));
    const float y = anywhere ? random(c.bottom, c.top) : c.top;
    // Big flakes fall a little faster than small ones. The shade goes from white to a pale blue-grey, as
    // flakes seen against a bright sky look, so a snowfall still shows over the snow and the haze.
    const float big = random(0.0f, 1.0f);
    const float shade = random(0.74f, 0.96f);
    Particle p{centre + glm::vec3(r * std::cos(a), y, r * std::sin(a)),
               {0.0f, -(0.8f + 0.7f * big + random(0.0f, 0.2f)), 0.0f},
               {shade, shade + 0.02f, std::min(1.0f, shade + 0.08f), random(0.8f, 1.0f)},
               glm::vec2(0.04f + 0.05f * big * big),
               0.0f,
               0.0f,
               1e9f,
               0,
               random(0.0f, glm::two_pi<float>())};
    m_particles.push_back(p);
}

// Rain and snow fill a column round the main camera; what leaves the column starts again at its top,
// so the count stays steady as the camera moves. Snow sways and drifts with the wind, and a flake that
// reaches the ground lies there for a moment, melting, before it falls again from the top.
void ParticleEffect::updateFalling(float dt) {
    const glm::vec3 centre = Camera::main() ? Camera::main()->transform().position() : transform().position();
    m_eye = centre;
    const bool snow = m_preset == ParticlePreset::Snow;
    const FallColumn& column = snow ? kSnowColumn : kRainColumn;
    const glm::vec2 wind = RenderSettings::active().wind * (snow ? kSnowWindDrift : kRainWindDrift);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        Particle p = m_particles[i];
        bool gone = false;
        if (snow && p.life < 1e8f) {
            // Settled: melting where it lies.
            p.age += dt;
            gone = p.age >= p.life;
        } else {
            glm::vec3 v = p.velocity;
            if (snow) {
                p.phase += dt * (1.3f + 0.5f * std::sin(p.phase * 0.37f));
                v.x += wind.x + std::sin(p.phase) * 0.45f;
                v.z += wind.y + std::cos(p.phase * 0.8f) * 0.35f;
            } else {
                v.x += wind.x;
                v.z += wind.y;
            }
            p.position += v * dt;
            if (snow && groundHeight) {
                const float floor = groundHeight(p.position.x, p.position.z);
                if (p.position.y <= floor) {
                    p.position.y = floor + 0.02f;
                    p.age = 0.0f;
                    p.life = kSnowSettleSeconds * random(0.6f, 1.2f);
                }
            }
            gone = p.position.y < centre.y + column.bottom;
        }
        const glm::vec2 flat(p.position.x - centre.x, p.position.z - centre.z);
        // Out of the column's side (blown out, or the camera moved away): back in at any height, so a
        // camera that jumps is not left under a sky of slow flakes that have yet to come down.
        const bool outside = glm::length(flat) > column.radius * 1.2f;
        if ((gone || outside) && !m_emitting) {
            continue;
        }
        if (gone || outside) {
            const float a = random(0.0f, glm::two_pi<float>());
            const float r = column.radius * std::sqrt(random(0.0f, 1.0f));
            const float y = gone ? column.top : random(column.bottom, column.top);
            p.position = centre + glm::vec3(r * std::cos(a), y, r * std::sin(a));
            p.age = 0.0f;
            p.life = 1e9f;
        }
        m_particles[kept++] = p;
    }
    m_particles.resize(kept);
}

void ParticleEffect::update() {
    const float dt = Time::deltaTime();
    if (m_particles.empty() || dt <= 0.0f) {
        return;
    }
    if (falls()) {
        updateFalling(dt);
        return;
    }
    constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
    const float gravityScale =
        m_preset == ParticlePreset::Blood ? 1.0f : (m_preset == ParticlePreset::Dust ? -0.02f : 0.0f);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        Particle p = m_particles[i];
        p.age += dt;
        if (p.age >= p.life) {
            continue;
        }
        p.velocity += kGravity * gravityScale * dt;
        p.velocity *= 1.0f / (1.0f + 0.8f * dt);
        p.position += p.velocity * dt;
        m_particles[kept++] = p;
    }
    m_particles.resize(kept);
}

void ParticleEffect::appendSprites(std::vector<SpriteVertex>& out, const glm::vec3& cameraRight,
                                   const glm::vec3& cameraUp) const {
    const bool rain = m_preset == ParticlePreset::Rain;
    const bool snow = m_preset == ParticlePreset::Snow;
    // Rain streaks lie along the drops' flight, slanted by the wind; everything else faces the camera.
    const glm::vec2 wind = RenderSettings::active().wind * kRainWindDrift;
    const glm::vec3 up = rain ? glm::normalize(glm::vec3(-wind.x, kRainFallSpeed, -wind.y)) : cameraUp;
    for (const Particle& p : m_particles) {
        const bool settled = snow && p.life < 1e8f;
        const float t = rain || (snow && !settled) ? 0.0f : p.age / p.life;
        glm::vec4 colour = p.colour;
        colour.a *= rain ? 1.0f : (1.0f - t * t);
        if (rain || snow) {
            // A streak right at the eye would smear a bright bar across the whole view, a flake a white
            // blot: they fade out within a few metres, as a drop or flake that close is not seen.
            const glm::vec2 clear = rain ? kRainClear : kSnowClear;
            const float d = glm::length(p.position - m_eye);
            colour.a *= std::clamp((d - clear.x) / (clear.y - clear.x), 0.0f, 1.0f);
        }
        // A settled flake melts: it shrinks as it fades.
        const glm::vec2 size = p.size * (settled ? 1.0f - 0.5f * t : 1.0f + p.growth * t);
        const float u0 = p.sprite == 1 ? 0.5f : 0.0f;
        appendSpriteQuad(out, p.position, cameraRight, up, size, {u0, 0.0f}, {u0 + 0.5f, 1.0f},
                         packColour(colour));
    }
}

std::shared_ptr<const TextureData> ParticleEffect::spriteSheet() {
    static const std::shared_ptr<const TextureData> sheet = [] {
        auto t = std::make_shared<TextureData>();
        t->width = kSheetCell * 2;
        t->height = kSheetCell;
        t->rgba.assign(static_cast<std::size_t>(t->width * t->height * 4), 255);
        for (int y = 0; y < kSheetCell; ++y) {
            for (int x = 0; x < kSheetCell * 2; ++x) {
                const float fx = (static_cast<float>(x % kSheetCell) + 0.5f) / kSheetCell - 0.5f;
                const float fy = (static_cast<float>(y) + 0.5f) / kSheetCell - 0.5f;
                const float dot = std::clamp(1.0f - glm::length(glm::vec2(fx, fy)) * 2.0f, 0.0f, 1.0f);
                const float alpha =
                    x < kSheetCell ? dot * dot * (3.0f - 2.0f * dot) : skullCoverage(fx * 1.1f, fy * 1.1f);
                t->rgba[static_cast<std::size_t>((y * t->width + x) * 4 + 3)] =
                    static_cast<std::uint8_t>(alpha * 255.0f);
            }
        }
        t->revision = 1;
        return t;
    }();
    return sheet;
}

} // namespace eng
