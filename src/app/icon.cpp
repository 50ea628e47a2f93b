#include "app/icon.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba mix(const Rgba& under, const Rgba& over, float coverage) {
    const float a = over.a * coverage;
    return {under.r + (over.r - under.r) * a, under.g + (over.g - under.g) * a,
            under.b + (over.b - under.b) * a, under.a + (1.0f - under.a) * a};
}

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// One sample of the badge at (x, y) in [-0.5, 0.5], y down; aa is the width of an edge in those units.
Rgba sample(float x, float y, float aa) {
    const float r = std::sqrt(x * x + y * y);
    const auto inside = [aa](float distanceOutside) { return 1.0f - smoothstep(-aa, aa, distanceOutside); };
    Rgba c{0, 0, 0, 0};

    // Sky: warm at the top, fading to a dusky rose above the hills.
    const float t = std::clamp(y + 0.5f, 0.0f, 1.0f);
    const Rgba sky{0.99f - 0.25f * t, 0.62f - 0.30f * t, 0.25f + 0.10f * t, 1.0f};
    c = mix(c, sky, inside(r - 0.46f));
    // The sun, low behind the hills.
    c = mix(c, Rgba{1.0f, 0.90f, 0.55f, 1.0f}, inside(std::hypot(x + 0.12f, y - 0.05f) - 0.13f));
    // Two ranges of jungle hills.
    const float far = 0.08f + 0.05f * std::sin(x * 11.0f + 1.3f) + 0.03f * std::sin(x * 23.0f);
    c = mix(c, Rgba{0.22f, 0.36f, 0.22f, 1.0f}, inside(far - y) * inside(r - 0.46f));
    const float near = 0.20f + 0.04f * std::sin(x * 7.0f - 0.4f) + 0.025f * std::sin(x * 31.0f + 2.0f);
    c = mix(c, Rgba{0.08f, 0.20f, 0.11f, 1.0f}, inside(near - y) * inside(r - 0.46f));

    // The scope: a dark inner ring, a gold rim, the reticle and its red dot.
    const Rgba ink{0.06f, 0.06f, 0.07f, 1.0f};
    c = mix(c, ink, inside(std::abs(r - 0.33f) - 0.012f));
    const float cross = std::min(std::abs(x), std::abs(y));
    const bool onArm = r > 0.07f && r < 0.43f;
    c = mix(c, ink, onArm ? inside(cross - 0.011f) : 0.0f);
    c = mix(c, Rgba{0.85f, 0.12f, 0.08f, 1.0f}, inside(r - 0.032f));
    c = mix(c, Rgba{0.80f, 0.62f, 0.22f, 1.0f}, inside(std::abs(r - 0.475f) - 0.022f));
    c = mix(c, Rgba{0.98f, 0.85f, 0.45f, 1.0f}, inside(std::abs(r - 0.482f) - 0.006f));
    return c;
}

} // namespace

std::vector<std::uint8_t> paintIcon(int size) {
    size = std::max(size, 1);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    constexpr int kSub = 4; // 4 x 4 samples a pixel
    const float pixel = 1.0f / static_cast<float>(size);
    const float aa = std::max(pixel * 0.5f, 0.002f);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const float x =
                        (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) * pixel - 0.5f;
                    const float y =
                        (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) * pixel - 0.5f;
                    const Rgba s = sample(x, y, aa);
                    // Premultiplied while averaging, so the transparent corners do not darken the rim.
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            }
            const std::size_t at = (static_cast<std::size_t>(py) * size + px) * 4;
            const auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            rgba[at + 0] = a > 0 ? byte(r / a) : 0;
            rgba[at + 1] = a > 0 ? byte(g / a) : 0;
            rgba[at + 2] = a > 0 ? byte(b / a) : 0;
            rgba[at + 3] = byte(a / (kSub * kSub));
        }
    }
    return rgba;
}

} // namespace game
