// ParticleEffect: the game's small visual effects — blood, dust, muzzle flash, the skull shown where a
// creature dies, and rain — as CPU-simulated, camera-facing sprites.
//
// play() emits a burst at the object's position (rain instead starts falling around the main camera
// and keeps going until stop()). Simulation runs in update() with scaled time, so effects slow down in
// bullet time and freeze while paused; it needs no GL and runs headless. The renderer draws every
// effect's sprites in one batch. Particles live in world space: moving the object after play() does not
// drag a burst along. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/sprite_vertex.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace eng {

enum class ParticlePreset { Blood, Dust, MuzzleFlash, Skull, Rain };

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec4 colour;
    glm::vec2 size;      // half width, half height in metres
    float growth;        // size change per second, as a factor of the starting size
    float age;           // seconds
    float life;          // seconds
    std::uint8_t sprite; // 0 soft dot, 1 skull
};

class ParticleEffect : public Component {
public:
    explicit ParticleEffect(ParticlePreset preset = ParticlePreset::Dust);

    ParticlePreset preset() const { return m_preset; }
    void setPreset(ParticlePreset preset);
    // Rain starts by itself when its object becomes active; bursts wait for play().
    bool playOnAwake;
    // Multiplies the burst size (and rain's density), >= 0.
    float emissionScale = 1.0f;

    // Emits a burst at the object's position (along its forward for the muzzle flash), or starts rain.
    void play();
    // Moves the object to position, then play().
    void playAt(const glm::vec3& position);
    // Stops emitting; clear = also remove the particles that are alive.
    void stop(bool clear = false);
    // True while particles are alive or rain is emitting.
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
    void spawnRainDrop(const glm::vec3& centre, bool anywhere);
    float random(float lo, float hi);
    glm::vec3 randomInSphere();

    ParticlePreset m_preset;
    std::vector<Particle> m_particles;
    bool m_emitting = false;
    std::minstd_rand m_rng;
};

} // namespace eng
