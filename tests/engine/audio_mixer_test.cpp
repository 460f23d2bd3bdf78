// Mixers' snapshot transitions, sources' playing time, missing sounds.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "render_fixture.h"

using namespace engine;

namespace {

// Checks how mixer volumes ramp, how long a source counts as playing, and what a missing sound
// does. The mixers are reached through global functions and one test leaves music at "Off", so the
// fixture switches both to "On" without a ramp before each test.
class AudioTest : public engine::testing::PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    audio::MusicMixer().TransitionTo("On", 0);
    audio::EffectsMixer().TransitionTo("On", 0);
  }
};

TEST_F(AudioTest, SnapshotTransitionsRampInRealTime) {
  AudioMixer& music = audio::MusicMixer();
  EXPECT_FLOAT_EQ(music.volume(), 1);
  music.FindSnapshot("Off")->TransitionTo(0.4f);
  EXPECT_EQ(music.targetSnapshot(), "Off");
  Time::SetTimeScale(0);  // real time still runs
  eng->RunFor(0.2, 60);
  // Half of the 0.4 s ramp from 1 to 0 has run, which gives 0.5. At 60 frames a second the volume
  // falls about 0.042 per frame, so the tolerance covers one frame.
  EXPECT_NEAR(music.volume(), 0.5f, 0.05f);
  eng->RunFor(0.25, 60);
  EXPECT_FLOAT_EQ(music.volume(), 0);
  EXPECT_FALSE(music.transitioning());
  music.TransitionTo("On", 0);
  EXPECT_FLOAT_EQ(music.volume(), 1);
  EXPECT_EQ(music.FindSnapshot("Loud"), nullptr);
  Time::SetTimeScale(1);
}

TEST_F(AudioTest, SourcesPlayForTheClipsLengthAndFollowTheirMixer) {
  const AudioClip* clip = MakeSilentClip("test/beep", 0.5f);
  auto* src = CreateObject("src")->AddComponent<AudioSource>();
  src->outputAudioMixerGroup = audio::MusicMixer().group();
  src->volume = 0.8f;
  src->PlayOneShot(clip, 0.5f);
  EXPECT_TRUE(src->isPlaying());
  eng->RunFor(0.4, 60);
  EXPECT_TRUE(src->isPlaying());
  eng->RunFor(0.15, 60);
  EXPECT_FALSE(src->isPlaying());

  src->clip = clip;
  src->loop = true;
  src->Play();
  eng->RunFor(2, 60);
  EXPECT_TRUE(src->isPlaying());
  // The one-shot's scale of 0.5 must not stay on the source: 0.8 times the mixer's 1 is expected,
  // not 0.4.
  EXPECT_NEAR(src->effectiveVolume(), 0.8f, 1e-5);
  audio::MusicMixer().TransitionTo("Off", 0);
  EXPECT_FLOAT_EQ(src->effectiveVolume(), 0);
  // Deactivating the object silences the source.
  src->gameObject()->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, MissingSoundIsNamedAndSilent) {
  LogCapture log;
  EXPECT_EQ(LoadAudioClip("Sounds/no_such_sound"), nullptr);
  EXPECT_TRUE(log.Contains("Sounds/no_such_sound"));
  auto* src = CreateObject("src")->AddComponent<AudioSource>();
  // A failed load returns null, so playing null must be accepted and start nothing.
  src->PlayOneShot(nullptr, 1);
  EXPECT_FALSE(src->isPlaying());
}

}  // namespace
