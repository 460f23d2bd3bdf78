/*
 * Plays clips on SDL_mixer channels and, while a recording runs, mixes the same sounds a second
 * time in software. Both paths start in PlayOn: the channel table remembers who owns each device
 * channel, and the voice list holds what the recording must still mix. Each Update ramps the
 * mixers, writes the recording up to the engine's clock and then refreshes channel volumes.
 * Sources judge whether they are playing from that clock and the clip's length, not from the
 * device, so they behave the same when nothing can be heard. Init comes before loading clips that
 * are to be heard, since samples are decoded only with an open device.
 */
#include "engine/audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/assets.h"
#include "engine/audio/wav_writer.h"
#include "engine/log.h"
#include "engine/engine.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

struct Channel {
  AudioSource* owner = nullptr;
  AudioMixer* mixer = nullptr;
  float volume = 0;  // before the mixer
};

// A sound being mixed into a recording: the device plays on its own clock,
// a recording follows the engine's (virtual when headless) one.
struct Voice {
  const Mix_Chunk* chunk = nullptr;
  size_t frame = 0;  // next sample frame of the chunk
  bool loop = false;
  bool played = false;  // started by Play (Stop ends it), not a one-shot
  AudioSource* owner = nullptr;
  AudioMixer* mixer = nullptr;
  float volume = 0;  // before the mixer
};

struct AudioState {
  bool init = false, open = false, headless = true;
  int freq = 44100, channels = 2, bytesPerSample = 2;
  Uint16 format = 0;
  // The transparent comparator lets LoadAudioClip search by string_view without building a string.
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
  Channel chans[kChannels];
  std::unique_ptr<WavWriter> recording;
  double recordStart = 0;  // engine real time the recording began
  std::vector<Voice> voices;
  // The process is ending: the clips' samples go with their cache (the
  // mixer frees a chunk whether or not its device is still open).
  ~AudioState() {
    // Shutdown nulls the chunks it frees, so this loop meets just those still held.
    for (auto& [k, c] : clips)
      if (c->chunk) Mix_FreeChunk(c->chunk);
  }
};
AudioState& A() {
  static AudioState a;
  return a;
}

// Falls back to the effects mixer and so never returns null; callers use the result unchecked.
AudioMixer* MixerOf(const AudioSource& s) {
  if (s.outputAudioMixerGroup && s.outputAudioMixerGroup->audioMixer) return s.outputAudioMixerGroup->audioMixer;
  return &audio::EffectsMixer();
}

double Now() { return Engine::Current() ? Engine::Current()->clock().realTime : 0.0; }

// Returns the channel, or -1 when nothing could be started. Sources ignore a failure, as their
// timing does not depend on it.
int PlayOn(const AudioClip* c, bool loop, bool played, AudioSource* owner, AudioMixer* mixer, float volume) {
  auto& a = A();
  if (!a.open || !c || !c->chunk) return -1;
  // The voice is added before a channel is requested, so the recording has the sound even when all
  // channels are busy.
  if (a.recording) a.voices.push_back({c->chunk, 0, loop, played, owner, mixer, volume});
  int ch = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return -1;
  a.chans[ch] = {owner, mixer, volume};
  // A channel keeps the volume of its previous sound, so it is set for each new one. Source volume
  // 0.5 under a mixer at 1 gives 64 of SDL's 128.
  Mix_Volume(ch, static_cast<int>(std::clamp(volume * mixer->volume(), 0.f, 1.f) * MIX_MAX_VOLUME));
  return ch;
}

// Drops the recording's voices of `owner`: all, or only the one Play began.
void DropVoices(const AudioSource* owner, bool playedOnly) {
  auto& v = A().voices;
  std::erase_if(v, [&](const Voice& x) { return x.owner == owner && (x.played || !playedOnly); });
}

// Mixes the voices into the recording up to the engine's clock.
void Record() {
  auto& a = A();
  if (!a.recording) return;
  // Counting from the start of the recording, rather than adding up frame times, keeps rounding
  // errors from piling up. At 44100 Hz, 0.5 s in, 22050 frames are due; if 21315 are written, this
  // call mixes 735.
  const int64_t due = std::llround((Now() - a.recordStart) * a.freq);
  const int64_t n = due - a.recording->frames();
  if (n <= 0) return;
  const size_t ch = static_cast<size_t>(a.channels);
  // Sums are held in 32 bits so that overlapping loud sounds do not wrap before the clamp below.
  std::vector<int32_t> mix(static_cast<size_t>(n) * ch, 0);
  for (Voice& v : a.voices) {
    const float gain = v.volume * v.mixer->volume();
    const auto* src = reinterpret_cast<const int16_t*>(v.chunk->abuf);
    // Two bytes a sample, which StartRecording guarantees by refusing other formats: 400 bytes of
    // stereo are 100 frames.
    const size_t frames = v.chunk->alen / (2 * ch);
    // An empty chunk would be read past its end when looped. Clearing the loop flag lets the erase
    // below remove the voice.
    if (frames == 0) {
      v.loop = false;
      v.frame = 0;
      continue;
    }
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
      // Tested before each read, so a loop can wrap several times within one block, while a
      // finished sound leaves the rest of the block untouched.
      if (v.frame >= frames) {
        if (!v.loop) break;
        v.frame = 0;
      }
      for (size_t c = 0; c < ch; ++c)
        mix[k * ch + c] += static_cast<int32_t>(std::lround(src[v.frame * ch + c] * gain));
      ++v.frame;
    }
  }
  std::erase_if(a.voices, [](const Voice& v) {
    return !v.loop && v.frame >= v.chunk->alen / (2 * static_cast<size_t>(A().channels));
  });
  std::vector<int16_t> out(mix.size());
  // Peaks are clipped to the 16-bit range: a sum of 40000 is written as 32767.
  for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
  a.recording->Write(out.data(), static_cast<size_t>(n));
}

}  // namespace

// ------------------------------------------------------------------ device

namespace audio {

AudioMixer& MusicMixer() {
  static AudioMixer m("Music");
  return m;
}
AudioMixer& EffectsMixer() {
  static AudioMixer m("Effects");
  return m;
}

void Init(bool headless) {
  auto& a = A();
  if (a.init) return;
  // Set before the device is tried, so a failed opening is not attempted again until Shutdown
  // clears the flag.
  a.init = true;
  a.headless = headless;
  // Headless runs decode clips (for their lengths) on a silent device.
  if (headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(std::string("No audio device: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogWarning(std::string("Audio cannot open: ") + Mix_GetError());
    return;
  }
  Mix_AllocateChannels(kChannels);
  Uint16 fmt = 0;
  // Clip lengths and the recording are computed from the values the device reports, not from those
  // requested.
  Mix_QuerySpec(&a.freq, &fmt, &a.channels);
  a.format = fmt;
  a.bytesPerSample = SDL_AUDIO_BITSIZE(fmt) / 8;
  a.open = true;
}

void Shutdown() {
  // Must come first: finishing the recording mixes its last stretch from chunks that are freed
  // below.
  StopRecording();
  auto& a = A();
  if (a.open) {
    Mix_HaltChannel(-1);
    for (auto& [k, c] : a.clips)
      if (c->chunk) {
        Mix_FreeChunk(c->chunk);
        c->chunk = nullptr;
      }
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (a.init) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  a.open = a.init = false;
  for (auto& ch : a.chans) ch = Channel{};
}

bool audible() { return A().open && !A().headless; }

bool StartRecording(const std::string& path) {
  auto& a = A();
  // An earlier recording is finished even if the new one then cannot start.
  StopRecording();
  if (!a.open) {
    LogError("Cannot record the sound to " + path + ": no audio device is open");
    return false;
  }
  if (a.format != AUDIO_S16SYS) {
    LogError("Cannot record the sound to " + path + ": the device does not mix 16-bit samples");
    return false;
  }
  auto w = std::make_unique<WavWriter>(path, a.freq, a.channels);
  if (!w->ok()) {
    LogError("Cannot record the sound to " + path + ": the file cannot be opened");
    return false;
  }
  a.recording = std::move(w);
  a.recordStart = Now();
  return true;
}

bool StopRecording() {
  auto& a = A();
  if (!a.recording) return true;
  // Mixes the time since the last Update, so the file reaches the moment of the stop.
  Record();
  const bool ok = a.recording->Close();
  if (!ok) LogError("The sound recording could not be written in full");
  a.recording.reset();
  a.voices.clear();
  return ok;
}

void Update(float realDt) {
  // The mixers move before Record runs, so the new block is written at this frame's volume.
  MusicMixer().Advance(realDt);
  EffectsMixer().Advance(realDt);
  Record();
  auto& a = A();
  if (!a.open) return;
  for (int i = 0; i < kChannels; ++i) {
    Channel& c = a.chans[i];
    // The mixer, not the owner, marks a slot in use: a sound may outlive its source, leaving the
    // owner null.
    if (!c.mixer) continue;
    if (!Mix_Playing(i)) {
      c = Channel{};
      continue;
    }
    Mix_Volume(i, static_cast<int>(std::clamp(c.volume * c.mixer->volume(), 0.f, 1.f) * MIX_MAX_VOLUME));
  }
}

}  // namespace audio

// ------------------------------------------------------------------- clips

const AudioClip* LoadAudioClip(std::string_view path) {
  auto& a = A();
  // Missing clips are cached too, so their error is logged once and the file is not looked for
  // again.
  if (auto it = a.clips.find(path); it != a.clips.end()) return it->second->missing ? nullptr : it->second.get();
  auto clip = std::make_unique<AudioClip>();
  clip->name = std::string(path);
  auto file = assets::Resolve(path, {".ogg", ".wav"});
  if (!file) {
    clip->missing = true;  // Resolve has named it
  } else if (a.open) {
    clip->chunk = Mix_LoadWAV(file->string().c_str());
    if (!clip->chunk) {
      LogError("Sound '" + std::string(path) + "' cannot be read: " + Mix_GetError());
      clip->missing = true;
    } else {
      // The loaded chunk is already in the device's format, hence the device's figures: 176400
      // bytes at 44100 Hz, stereo, 16-bit, last 1 second.
      clip->length = static_cast<float>(clip->chunk->alen) /
                     static_cast<float>(a.freq * a.channels * std::max(1, a.bytesPerSample));
    }
  } else {
    // No device: a WAV's length still comes from its header.
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(file->string().c_str(), &spec, &buf, &len)) {
      clip->length = static_cast<float>(len) /
                     static_cast<float>(spec.freq * spec.channels * std::max(1, SDL_AUDIO_BITSIZE(spec.format) / 8));
      SDL_FreeWAV(buf);
    } else {
      LogWarning("Sound '" + std::string(path) + "' has no known length without an audio device");
    }
  }
  AudioClip* raw = clip.get();
  a.clips.emplace(raw->name, std::move(clip));
  return raw->missing ? nullptr : raw;
}

const AudioClip* MakeSilentClip(const std::string& name, float seconds) {
  auto& a = A();
  auto clip = std::make_unique<AudioClip>();
  clip->name = name;
  clip->length = seconds;
  AudioClip* raw = clip.get();
  // Sharing the cache means LoadAudioClip with this name returns the silent clip without looking
  // for a file.
  a.clips[name] = std::move(clip);
  return raw;
}

// ------------------------------------------------------------------ mixers

AudioMixer::AudioMixer(std::string n) : name(std::move(n)) {
  group_.name = name;
  group_.audioMixer = this;
  for (auto [snap, vol] : {std::pair<const char*, float>{"On", 1.f}, {"Off", 0.f}}) {
    auto s = std::make_unique<AudioMixerSnapshot>();
    s->name = snap;
    s->volume = vol;
    s->audioMixer = this;
    snapshots_.push_back(std::move(s));
  }
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view n) {
  for (auto& s : snapshots_)
    if (s->name == n) return s.get();
  return nullptr;
}

void AudioMixer::TransitionTo(std::string_view n, float seconds) {
  if (auto* s = FindSnapshot(n)) s->TransitionTo(seconds);
  else LogWarning("Mixer " + name + " has no snapshot " + std::string(n));
}

void AudioMixerSnapshot::TransitionTo(float seconds) {
  AudioMixer* m = audioMixer;
  if (!m) return;
  m->target_ = name;
  // The ramp starts at the present volume, so interrupting a transition halfway causes no jump.
  m->from_ = m->volume_;
  m->to_ = volume;
  if (seconds <= 0) {
    m->volume_ = volume;
    m->rampLeft_ = m->rampTotal_ = 0;
  } else {
    m->rampLeft_ = m->rampTotal_ = seconds;
  }
}

void AudioMixer::Advance(float dt) {
  if (rampLeft_ <= 0) return;
  rampLeft_ = std::max(0.f, rampLeft_ - dt);
  // The share of the ramp completed. Going from 1 to 0 over 2 seconds, after 0.5 s rampLeft_ is
  // 1.5, t is 0.25 and the volume 0.75.
  float t = rampTotal_ > 0 ? 1 - rampLeft_ / rampTotal_ : 1;
  volume_ = from_ + (to_ - from_) * t;
  // Lands exactly on the target, whatever rounding the interpolation left.
  if (rampLeft_ <= 0) volume_ = to_;
}

// ----------------------------------------------------------------- sources

AudioSource::~AudioSource() {
  // Just the owner is cleared; the slot keeps its mixer, so Update goes on adjusting a sound that
  // is still ringing.
  for (auto& c : A().chans)
    if (c.owner == this) c.owner = nullptr;
  // One-shots ring out; the played clip ends with its source.
  DropVoices(this, true);
  for (auto& v : A().voices)
    if (v.owner == this) v.owner = nullptr;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  // Stop covers only what Play began. One-shots are ended here by resetting their end time,
  // dropping their voices and halting the channels this source still owns.
  oneShotEnd_ = -1;
  DropVoices(this, false);
  auto& a = A();
  for (int i = 0; i < kChannels; ++i)
    if (a.chans[i].owner == this) {
      if (a.open) Mix_HaltChannel(i);
      a.chans[i] = Channel{};
    }
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  // Set whether or not a channel is obtained, so isPlaying and time also work without a device.
  playStart_ = Now();
  channel_ = PlayOn(clip, loop, true, this, MixerOf(*this), mute ? 0.f : volume);
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
  if (!c) return;
  lastOneShot_ = c;
  lastOneShotVolume_ = volumeScale;
  // A short one-shot must not cut the time of a longer one: if one ends at 10 s and a new one at 7
  // s, the end stays at 10.
  oneShotEnd_ = std::max(oneShotEnd_, Now() + c->length);
  PlayOn(c, false, false, this, MixerOf(*this), mute ? 0.f : volume * volumeScale);
}

void AudioSource::Stop() {
  DropVoices(this, true);
  auto& a = A();
  // Once a clip has ended, its channel may have been given to another source; the owner check
  // keeps that sound from being halted.
  if (channel_ >= 0 && a.chans[channel_].owner == this) {
    if (a.open) Mix_HaltChannel(channel_);
    a.chans[channel_] = Channel{};
  }
  channel_ = -1;
  playStart_ = -1;
}

bool AudioSource::isPlaying() const {
  double now = Now();
  if (playStart_ >= 0 && clip && (loop || now < playStart_ + clip->length)) return true;
  return now < oneShotEnd_;
}

float AudioSource::time() const {
  if (playStart_ < 0 || !clip) return 0;
  double t = Now() - playStart_;
  // A looping 2-second clip started 5 seconds ago reports 1. Without looping the value stops at
  // the clip's length.
  if (loop && clip->length > 0) t = std::fmod(t, static_cast<double>(clip->length));
  return static_cast<float>(std::min<double>(t, clip->length));
}

float AudioSource::effectiveVolume() const { return (mute ? 0.f : volume) * MixerOf(*this)->volume(); }

}  // namespace engine
