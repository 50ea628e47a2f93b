/*
 * Turns the saved environment and weather into four volume levels and applies them to looping
 * sounds. buildAmbience creates the loops at volume 0 and puts the component on the same object;
 * start() then finds each loop by its clip name, so the names in both places must match. The water
 * loop sits on its own object, outside that lookup, and keeps its fixed 0.6.
 */
#include "content/mission/mission_ambience.h"

#include "engine/audio/sound_loop.h"
#include "engine/core/game_object.h"
#include "game/saved_progress.h"

namespace game {

AmbienceMix ambienceFor(const std::string& env, const std::string& weather) {
    AmbienceMix mix;
    // A field left out of the braces keeps its default of 0, so snow has no insects and the desert
    // no birds.
    if (env == "Snow") {
        mix = {.wind = 0.55f, .birds = 0.1f};
    } else if (env == "Forest") {
        mix = {.wind = 0.18f, .birds = 0.55f, .insects = 0.08f};
    } else if (env == "Desert") {
        mix = {.wind = 0.45f, .insects = 0.25f};
    } else {
        mix = {.wind = 0.25f, .birds = 0.35f, .insects = 0.05f};
    }
    if (weather == "Night") {
        // The birds sleep; crickets take over, except in the snow.
        mix.insects = env == "Snow" ? 0.0f : 0.4f;
        mix.birds = 0.0f;
    } else if (weather == "Rainy") {
        mix.rain = 0.6f;
        // Rain adjusts wind and birds instead of replacing them: in the forest wind goes from 0.18
        // to 0.28 and birds from 0.55 to 0.11.
        mix.wind += 0.1f;
        mix.birds *= 0.2f;
        mix.insects = 0.0f;
    }
    return mix;
}

void MissionAmbience::start() {
    const AmbienceMix mix = ambienceFor(progress::read(progress::kEnv), progress::read(progress::kWeather));
    for (eng::SoundLoop* loop : gameObject().getComponents<eng::SoundLoop>()) {
        if (loop->clipName == "wind_loop") {
            loop->volume = mix.wind;
        } else if (loop->clipName == "birds_loop") {
            loop->volume = mix.birds;
        } else if (loop->clipName == "insects_loop") {
            loop->volume = mix.insects;
        } else if (loop->clipName == "rain_loop") {
            loop->volume = mix.rain;
        }
    }
}

void buildAmbience(const glm::vec3& waterPosition) {
    eng::GameObject* beds = eng::GameObject::create("Ambience");
    for (const char* clip : {"wind_loop", "birds_loop", "insects_loop", "rain_loop"}) {
        auto* loop = beds->addComponent<eng::SoundLoop>(clip, 0.0f);
        loop->glideSeconds = 1.5f;
    }
    beds->addComponent<MissionAmbience>();

    eng::GameObject* stream = eng::GameObject::create("WaterSound");
    stream->transform().setPosition(waterPosition);
    auto* water = stream->addComponent<eng::SoundLoop>("water_loop", 0.6f);
    water->spatialBlend = 1.0f;
    water->minDistance = 8.0f;
    water->maxDistance = 200.0f;
    water->glideSeconds = 1.5f;
}

} // namespace game
