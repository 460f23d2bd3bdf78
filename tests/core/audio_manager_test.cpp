// The sound player: pooled one-shots, floating texts and explosions, in scaled time.
#include <gtest/gtest.h>

#include "core/ObjectPooler.h"
#include "core/AudioManager.h"
#include "core/FloatingText.h"
#include "engine/render/world_text.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "tests/support/presentation_scene.h"

using namespace engine;

namespace td {
namespace {

// Runs the sound player against small pools and checks which pooled objects are active as scaled
// time passes. SetUp builds three pools, hands them to an ObjectPoolerManager, adds the player and
// runs one frame. A test then calls a Play method, advances the engine with Run and reads the
// result through Active or PooledObjects. The time scale is global state, so it is set to 1 before
// and after a test; otherwise a test that pauses or speeds up time would change the next one.
class AudioManagerTest : public ::testing::Test {
 protected:
  testing::PresentationScene scene;
  ObjectPooler* sounds = nullptr;
  ObjectPooler* texts = nullptr;
  ObjectPooler* explosions = nullptr;
  AudioManager* player = nullptr;

  void SetUp() override {
    Time::SetTimeScale(1);
    sounds = Pool("AudioPooler", 2, {});
    texts = Pool("AudioTextPooler", 1, FloatingTextPrefab());
    explosions = Pool("BulletExplosion", 1, ExplosionPrefab());
    auto* mgr = CreateObject("Pools")->AddComponent<ObjectPoolerManager>();
    mgr->AudioPooler = sounds;
    mgr->AudioTextPooler = texts;
    mgr->BulletExplosion = explosions;
    player = CreateObject("AudioManager")->AddComponent<AudioManager>();
    Run(1.0 / 60);
  }
  void TearDown() override { Time::SetTimeScale(1); }
  // Length and prefab are set before SetUp runs its one frame, so the pool already has its
  // settings when that frame starts.
  ObjectPooler* Pool(const char* name, int n, Prefab p) {
    auto* pool = CreateObject(name)->AddComponent<ObjectPooler>();
    pool->PoolLength = n;
    pool->PooledObject = std::move(p);
    return pool;
  }
  static int Active(ObjectPooler* pool) {
    int n = 0;
    // An empty slot counts as zero; an active object adds one.
    for (auto& o : pool->PooledObjects) n += o && o->activeSelf();
    return n;
  }
  void Run(double seconds) { scene.engine().RunFor(seconds, 60); }
};

TEST_F(AudioManagerTest, SoundsClampTheirVolumeAndLastTheClip) {
  player->PlaySound(nullptr, 1);
  EXPECT_EQ(Active(sounds), 0);
  const AudioClip* clip = MakeSilentClip("test/shot", 0.5f);
  player->PlaySound(clip, 1.7f);
  ASSERT_EQ(Active(sounds), 1);
  EXPECT_FLOAT_EQ(sounds->PooledObjects[0]->GetComponent<AudioSource>()->lastOneShotVolume(), 1);
  player->PlaySound(clip, -0.2f);
  EXPECT_FLOAT_EQ(sounds->PooledObjects[1]->GetComponent<AudioSource>()->lastOneShotVolume(), 0);
  // A third overlapping sound grows the pool by one.
  player->PlaySound(clip, 0.5f);
  EXPECT_EQ(sounds->PooledObjects.size(), 3u);
  // The clip lasts 0.5 s: at 0.45 s the three sounds are still active, and at 0.55 s they are free
  // again.
  Run(0.45);
  EXPECT_EQ(Active(sounds), 3);
  Run(0.1);
  EXPECT_EQ(Active(sounds), 0);
  player->PlaySound(clip, 0.5f);
  EXPECT_EQ(sounds->PooledObjects.size(), 3u);  // reused, not created
  float v = 3;
  AudioManager::CheckVolume(v);
  EXPECT_EQ(v, 1);
}

TEST_F(AudioManagerTest, FloatingTextShowsForTheLongerOfTimeAndClip) {
  const AudioClip* clip = MakeSilentClip("test/coin", 2.5f);
  player->PlaySoundAnimation(clip, "+15", 1, {3, 4, 0}, {1, 0.8f, 0, 1}, 1);
  GameObject* obj = texts->PooledObjects[0].get();
  ASSERT_TRUE(obj->activeSelf());
  EXPECT_EQ(obj->transform().position(), (Vector3{3, 4, 0}));
  auto* label = obj->GetComponentInChildren<TextMesh>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "+15");
  Run(1.0 / 60);
  EXPECT_EQ(obj->GetComponent<Animator>()->currentState(), "Show");
  // The clip's 2.5 s outlasts the requested 1 s. One frame plus 2.4 s is about 2.42 s, still
  // shown; 0.15 s more makes 2.57 s, past the end.
  Run(2.4);
  EXPECT_TRUE(obj->activeSelf());
  Run(0.15);
  EXPECT_FALSE(obj->activeSelf());
  // Without a clip it lasts exactly its time.
  player->PlaySoundAnimation(nullptr, "Wave 2", 1, {}, {1, 1, 1, 1}, 1);
  Run(0.98);
  EXPECT_TRUE(obj->activeSelf());
  Run(0.04);
  EXPECT_FALSE(obj->activeSelf());
}

TEST_F(AudioManagerTest, PausedTimeHoldsPooledObjectsAndFastTimeFreesThemSooner) {
  const AudioClip* clip = MakeSilentClip("test/long", 1.5f);
  player->PlaySound(clip, 1);
  Time::SetTimeScale(0);
  Run(5);
  EXPECT_EQ(Active(sounds), 1);
  Time::SetTimeScale(3);
  // At triple speed 0.45 s counts as 1.35 s, short of the 1.5 s clip, and 0.55 s counts as 1.65 s.
  // The 5 s at scale 0 added nothing.
  Run(0.45);
  EXPECT_EQ(Active(sounds), 1);
  Run(0.1);
  EXPECT_EQ(Active(sounds), 0);
}

TEST_F(AudioManagerTest, ExplosionScalesByRadiusAndWaitsItsAnimation) {
  auto anim = ExplosionController(0.8f);
  player->PlayExplosionAnimation(nullptr, anim, 150, {1, 1, 0}, 1);
  GameObject* obj = explosions->PooledObjects[0].get();
  ASSERT_TRUE(obj->activeSelf());
  // Radius 150 becomes scale 1.5 in x and y, while z stays 1.
  EXPECT_EQ(obj->transform().localScale, (Vector3{1.5f, 1.5f, 1}));
  EXPECT_EQ(obj->GetComponent<Animator>()->currentState(), "Idle");
  Run(0.75);
  EXPECT_TRUE(obj->activeSelf());
  Run(0.1);
  EXPECT_FALSE(obj->activeSelf());
}

}  // namespace
}  // namespace td
