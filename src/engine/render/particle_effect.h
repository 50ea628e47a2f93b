// ParticleEffect: the game's small visual effects — blood, dust, muzzle flash, the skull shown where a
// creature dies, and rain — as CPU-simulated, camera-facing sprites.
//
// play() emits a burst at the object's position (rain and snow instead start falling around the main
// camera and keep going until stop()). Rain falls as fast upright streaks; snow as slow round flakes
// that sway, drift with the wind and, given the height of the ground, lie on it a moment and melt away.
// Simulation runs in update() with scaled time, so effects slow down in bullet time and freeze while paused;
// it needs no GL and runs headless. The renderer draws every effect's sprites in one batch. Particles live in
// world space: moving the object after play() does not drag a burst along. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/sprite_vertex.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace eng {

enum class ParticlePreset { Blood, Dust, MuzzleFlash, Skull, Rain, Snow };

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec4 colour;
    glm::vec2 size;      // half width, half height in metres
    float growth;        // size change per second, as a factor of the starting size
    float age;           // seconds
    float life;          // seconds
    std::uint8_t sprite; // 0 soft dot, 1 skull
    float phase = 0.0f;  // snow: where the flake is in its sway, radians
};

class ParticleEffect : public Component {
public:
    explicit ParticleEffect(ParticlePreset preset = ParticlePreset::Dust);

    ParticlePreset preset() const { return m_preset; }
    void setPreset(ParticlePreset preset);
    // Rain and snow start by themselves when their object becomes active; bursts wait for play().
    bool playOnAwake;
    // Multiplies the burst size (and the density of rain and snow), >= 0.
    float emissionScale = 1.0f;
    // Snow: the height of the ground at (x, z), where flakes settle; unset, they fall through to the
    // bottom of the column round the camera. Called for every falling flake every frame: keep it cheap.
    std::function<float(float x, float z)> groundHeight;

    // Emits a burst at the object's position (along its forward for the muzzle flash), or starts rain.
    void play();
    // Moves the object to position, then play().
    void playAt(const glm::vec3& position);
    // Stops emitting; clear = also remove the particles that are alive.
    void stop(bool clear = false);
    // True while particles are alive or rain or snow is emitting.
    bool isPlaying() const { return m_emitting || !m_particles.empty(); }
    const std::vector<Particle>& particles() const { return m_particles; }

    // For the renderer: the sprites of every alive particle, facing a camera with the given axes.
    void appendSprites(std::vector<SpriteVertex>& out, const glm::vec3& cameraRight,
                       const glm::vec3& cameraUp) const;
    // The sprite sheet shared by all effects (soft dot and skull side by side).
    static std::shared_ptr<const TextureData> spriteSheet();
    static const std::vector<Ref<ParticleEffect>>& all();

    static constexpr std::size_t kMaxParticles = 2048;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void emitBurst();
    bool falls() const { return m_preset == ParticlePreset::Rain || m_preset == ParticlePreset::Snow; }
    void spawnRainDrop(const glm::vec3& centre, bool anywhere);
    void spawnFlake(const glm::vec3& centre, bool anywhere);
    void updateFalling(float dt);
    float random(float lo, float hi);
    glm::vec3 randomInSphere();

    ParticlePreset m_preset;
    std::vector<Particle> m_particles;
    bool m_emitting = false;
    glm::vec3 m_eye{0.0f}; // where the main camera was at the last update of rain or snow
    std::minstd_rand m_rng;
};

} // namespace eng
