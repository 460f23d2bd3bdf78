/*
 * Applies the stored sound switches to the mixers before requesting the scene load. The four
 * on/off methods also save the switch, so they serve both start-up and later changes.
 */
#include "core/Preloader.h"

#include "core/Loading.h"
#include "core/PrefsManager.h"

namespace td {

void Preloader::Start() {
  CheckMusicEffects();
  if (Loading* l = Loading::Instance()) l->LoadScene(1, 1);
}

void Preloader::CheckMusicEffects() {
  // Without a preferences instance both switches count as off, and nothing is saved.
  PrefsManager* prefs = PrefsManager::Instance();
  if (prefs && prefs->AreEffectsOn())
    EffectsOn();
  else
    EffectsOff();
  if (prefs && prefs->AreMusicOn())
    MusicOn();
  else
    MusicOff();
}

void Preloader::Transition(engine::AudioSource* source, const char* snapshot) {
  // A missing source, group, mixer or snapshot skips the fade, but the callers still store the
  // switch.
  if (!source || !source->outputAudioMixerGroup || !source->outputAudioMixerGroup->audioMixer) return;
  if (auto* s = source->outputAudioMixerGroup->audioMixer->FindSnapshot(snapshot)) s->TransitionTo(0.4f);
}

void Preloader::MusicOn() {
  Transition(musicSource, "On");
  if (auto* p = PrefsManager::Instance()) p->SetAreMusicOn(true);
}
void Preloader::MusicOff() {
  Transition(musicSource, "Off");
  if (auto* p = PrefsManager::Instance()) p->SetAreMusicOn(false);
}
void Preloader::EffectsOn() {
  Transition(effectsSource, "On");
  if (auto* p = PrefsManager::Instance()) p->SetAreEffectsOn(true);
}
void Preloader::EffectsOff() {
  Transition(effectsSource, "Off");
  if (auto* p = PrefsManager::Instance()) p->SetAreEffectsOn(false);
}

}  // namespace td
