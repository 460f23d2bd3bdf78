// Object pools: first free object in creation order, growth by one, no shrinking.
#include <gtest/gtest.h>

#include "core/ObjectPooler.h"
#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "tests/support/presentation_scene.h"

using namespace engine;

namespace td {
namespace {

// An empty component whose presence on a pooled object shows that the template or the list of
// components was applied.
struct Marker : Behaviour {};

class ObjectPoolerTest : public ::testing::Test {
 protected:
  testing::PresentationScene scene;
  ObjectPooler* MakePool(const char* name, int length, Prefab prefab = {}) {
    auto* pool = CreateObject(name)->AddComponent<ObjectPooler>();
    // Length and template have to be set before the frame below, because the pool reads them when
    // it fills itself there.
    pool->PoolLength = length;
    pool->PooledObject = std::move(prefab);
    scene.engine().Frame(1.0 / 60);  // Start initialises it
    return pool;
  }
};

TEST_F(ObjectPoolerTest, GrowsByOneWhenAllAreInUseAndReusesTheLowestFree) {
  Prefab creep{"Creep", [](GameObject& root) { root.AddComponent<Marker>(); }};
  ObjectPooler* pool = MakePool("Creep1", 4, creep);
  ASSERT_EQ(pool->PooledObjects.size(), 4u);
  std::vector<GameObject*> taken;
  for (int i = 0; i < 4; ++i) {
    GameObject* g = pool->GetPooledObject();
    EXPECT_EQ(g, pool->PooledObjects[i].get());
    // GetPooledObject does not mark what it returns. An object counts as taken once the caller
    // activates it, and without this line the next call would return the same one.
    g->SetActive(true);
    taken.push_back(g);
  }
  GameObject* fifth = pool->GetPooledObject();
  EXPECT_EQ(pool->PooledObjects.size(), 5u);
  EXPECT_EQ(fifth, pool->PooledObjects[4].get());
  // The object added by growth is built from the same template as the first four.
  EXPECT_NE(fifth->GetComponent<Marker>(), nullptr);
  fifth->SetActive(true);
  // Freeing the second and the fifth: the second comes back first.
  taken[1]->SetActive(false);
  fifth->SetActive(false);
  // The lowest index wins, not the object freed last. It has to be activated again before the pool
  // moves on to the fifth.
  EXPECT_EQ(pool->GetPooledObject(), taken[1]);
  taken[1]->SetActive(true);
  EXPECT_EQ(pool->GetPooledObject(), fifth);
  for (GameObject* g : taken) g->SetActive(false);
  scene.engine().RunFrames(3);
  EXPECT_EQ(pool->PooledObjects.size(), 5u);  // never shrinks
  // An object destroyed elsewhere is never handed out.
  Destroy(taken[0]);
  scene.engine().Frame(1.0 / 60);
  GameObject* next = pool->GetPooledObject();
  // The test leaves open which object comes back, as long as there is one and it is not the
  // destroyed one.
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, taken[0]);
}

TEST_F(ObjectPoolerTest, WithoutTemplateObjectsAreNamedAndGetTheirComponents) {
  GameObject* holder = CreateObject("holder");
  auto* pool = CreateObject("Sounds")->AddComponent<ObjectPooler>();
  pool->PoolLength = 2;
  pool->Parent = &holder->transform();
  // Initialize fills the pool at once, so no frame is run before the checks. Parent is set first
  // because the new objects are attached to it as they are created.
  pool->Initialize({AddComponentOf<AudioSource>(), AddComponentOf<Marker>()});
  ASSERT_EQ(pool->PooledObjects.size(), 2u);
  GameObject* g = pool->PooledObjects[0].get();
  EXPECT_EQ(g->name, "Sounds PooledObject");
  EXPECT_FALSE(g->activeSelf());
  EXPECT_NE(g->GetComponent<AudioSource>(), nullptr);
  EXPECT_NE(g->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(g->transform().parent(), &holder->transform());
  // Re-initialising starts a new list; the old objects stay in the scene.
  pool->Initialize();
  EXPECT_EQ(pool->PooledObjects.size(), 2u);
  EXPECT_NE(pool->PooledObjects[0].get(), g);
  // Two objects from each of the two calls hang under the holder, although the pool lists just the
  // later two.
  EXPECT_EQ(holder->transform().childCount(), 4);
}

TEST_F(ObjectPoolerTest, ManagerGivesTheAudioPoolItsSources) {
  auto* audioPool = CreateObject("AudioPooler")->AddComponent<ObjectPooler>();
  audioPool->PoolLength = 3;
  auto* textPool = CreateObject("AudioTextPooler")->AddComponent<ObjectPooler>();
  textPool->PoolLength = 1;
  auto* mgr = CreateObject("Pools")->AddComponent<ObjectPoolerManager>();
  mgr->AudioPooler = audioPool;
  mgr->AudioTextPooler = textPool;
  scene.engine().Frame(1.0 / 60);
  // Neither pool has a template, so the AudioSource components can only come from the manager.
  // Exactly 3 objects also shows that the pool's own start and the manager's setup do not add up
  // to 6 in the list.
  ASSERT_EQ(audioPool->PooledObjects.size(), 3u);
  for (auto& o : audioPool->PooledObjects) EXPECT_NE(o->GetComponent<AudioSource>(), nullptr);
  EXPECT_EQ(textPool->transform().localScale, (Vector3{1, 1, 1}));
  EXPECT_EQ(ObjectPoolerManager::Instance(), mgr);
}

}  // namespace
}  // namespace td
