#pragma once
// Audio over SDL_mixer: clips loaded by asset path, sources, and two mixers
// (music and effects) with "On" and "Off" snapshots and timed transitions.
//
// Headless: nothing is heard (SDL's dummy audio driver), but clips still
// decode so their lengths are known, sources report isPlaying for a clip's
// length of real time, and mixer transitions ramp on the real clock; a
// recording (StartRecording) mixes what would be heard into a WAV file.
// A missing clip logs an error naming it and plays as silence.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"

struct Mix_Chunk;

namespace engine {

class AudioMixer;

class AudioClip {
 public:
  std::string name;     // asset path
  float length = 0;     // seconds
  Mix_Chunk* chunk = nullptr;
  bool missing = false;
};

// The cached clip for `path` (".wav" or ".ogg"); nullptr, with an error
// naming it, when missing.
const AudioClip* LoadAudioClip(std::string_view path);
// A clip of `seconds` silence (tests and placeholders), not backed by a file.
const AudioClip* MakeSilentClip(const std::string& name, float seconds);

class AudioMixerSnapshot {
 public:
  std::string name;
  float volume = 1;  // 0..1
  AudioMixer* audioMixer = nullptr;
  // Ramps the mixer to this snapshot over `seconds` of real time.
  void TransitionTo(float seconds);
};

class AudioMixerGroup {
 public:
  std::string name;
  AudioMixer* audioMixer = nullptr;
};

class AudioMixer {
 public:
  explicit AudioMixer(std::string name);
  std::string name;
  AudioMixerGroup* group() { return &group_; }
  AudioMixerSnapshot* FindSnapshot(std::string_view snapshot);
  void TransitionTo(std::string_view snapshot, float seconds);
  float volume() const { return volume_; }
  // The snapshot last transitioned to ("On" at start).
  const std::string& targetSnapshot() const { return target_; }
  bool transitioning() const { return rampLeft_ > 0; }
  void Advance(float realDt);

 private:
  friend class AudioMixerSnapshot;
  std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
  AudioMixerGroup group_;
  float volume_ = 1, from_ = 1, to_ = 1;
  float rampLeft_ = 0, rampTotal_ = 0;
  std::string target_ = "On";
};

namespace audio {
AudioMixer& MusicMixer();
AudioMixer& EffectsMixer();
// Opens the audio device (dummy driver when headless). Safe to call twice.
void Init(bool headless);
void Shutdown();
// Ramps the mixers and applies volumes to playing channels (frame hook).
void Update(float realDt);
bool audible();  // a real device is open
// Writes what the sources play, mixed as the device would hear it, to the
// WAV file `path`, in step with the engine's clock (virtual when headless),
// so the file is as long as the time run. False, with an error, when the
// device is not open or the file cannot be made.
bool StartRecording(const std::string& path);
// Finishes the file; false, with an error, when writing it failed.
bool StopRecording();
}  // namespace audio

class AudioSource : public Behaviour {
 public:
  const AudioClip* clip = nullptr;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  AudioMixerGroup* outputAudioMixerGroup = nullptr;  // effects when null

  void Play();
  void PlayOneShot(const AudioClip* c, float volumeScale = 1);
  void Stop();
  // True while `clip` plays (Play) or a one-shot still sounds.
  bool isPlaying() const;
  float time() const;  // seconds into the clip started by Play
  // Volume the source plays at now (its volume times its mixer's).
  float effectiveVolume() const;
  // Last one-shot volume scale (tests read it).
  float lastOneShotVolume() const { return lastOneShotVolume_; }
  const AudioClip* lastOneShotClip() const { return lastOneShot_; }

  void OnEnable() override;  // plays when playOnAwake
  void OnDisable() override;
  ~AudioSource() override;

 private:
  double playStart_ = -1;      // real time Play began
  double oneShotEnd_ = -1;     // real time the last one-shot ends
  int channel_ = -1;           // mixer channel of Play
  float lastOneShotVolume_ = 0;
  const AudioClip* lastOneShot_ = nullptr;
};

}  // namespace engine
