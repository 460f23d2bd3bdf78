#pragma once
// The sound player: short one-shot sounds, floating texts (a short animated
// text at a point of the board, with an optional sound) and explosions, each
// on a pooled object, so any number can overlap without creating objects
// during play. Each request runs as its own routine on this object, in scaled
// game time: it takes an object from its pool, plays, waits and gives the
// object back by deactivating it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render/animator.h"
#include "engine/routine.h"
#include "engine/singleton.h"

namespace td {

class AudioManager : public engine::Behaviour, public engine::Singleton<AudioManager> {
 public:
  void Awake() override;
  void OnDestroy() override { Release(this); }

  void PlaySound(const engine::AudioClip* clip, float volumeScale);
  void PlaySoundAnimation(const engine::AudioClip* clip, const std::string& text, float time, engine::Vector3 position,
                          engine::Color color, float volumeScale);
  void PlayExplosionAnimation(const engine::AudioClip* clip, std::shared_ptr<const engine::AnimatorController> anim,
                              int32_t aoe, engine::Vector3 position, float volumeScale);
  // Clamps the volume in place into 0..1.
  static void CheckVolume(float& volumeScale);

 private:
  engine::Routine SoundRoutine(const engine::AudioClip* clip, float volumeScale);
  engine::Routine FloatingTextRoutine(const engine::AudioClip* clip, std::string text, float time,
                                      engine::Vector3 position, engine::Color color, float volumeScale);
  engine::Routine ExplosionRoutine(const engine::AudioClip* clip, std::shared_ptr<const engine::AnimatorController> anim,
                                   int32_t aoe, engine::Vector3 position, float volumeScale);
};

}  // namespace td
