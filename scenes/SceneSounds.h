#pragma once
// The scenes' sound set-up: each scene's music and effects sources on the
// two mixers.
#include <nlohmann/json_fwd.hpp>

#include "core/ResourcesManager.h"
#include "engine/audio/audio.h"
#include "engine/scene.h"

namespace td::scenes {

// An object `name` (under `parent`, when given) with an audio source on
// `mixer`.
engine::AudioSource* BuildSource(engine::Scene& scene, const char* name, engine::AudioMixer& mixer,
                                 engine::Transform* parent = nullptr);
// A source named "MusicSource" that loops `clip` on the music mixer from the
// moment it is built; the music switch silences it through the mixer.
engine::AudioSource* BuildMusicSource(engine::Scene& scene, const char* clip);
// A source named "EffectsSource" on the effects mixer, for the scene's
// button and event sounds.
engine::AudioSource* BuildEffectsSource(engine::Scene& scene);

// What plays now, for the headless driver's dump: the scene's music, the
// pooled sounds and the floating texts on show.
nlohmann::json DumpSound();

}  // namespace td::scenes
