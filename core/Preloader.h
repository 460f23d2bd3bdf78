#pragma once
// The start scene's component: applies the stored music and effects switches
// to the mixers, then asks for the menus.
#include "engine/audio/audio.h"
#include "engine/behaviour.h"

namespace td {

class Preloader : public engine::Behaviour {
 public:
  engine::AudioSource* musicSource = nullptr;
  engine::AudioSource* effectsSource = nullptr;

  void Start() override;
  void CheckMusicEffects();
  void MusicOn();
  void MusicOff();
  void EffectsOn();
  void EffectsOff();

 private:
  // Moves the mixer of `source`'s output group to `snapshot` over 0.4 s.
  static void Transition(engine::AudioSource* source, const char* snapshot);
};

}  // namespace td
