/*
 * Keeps a list of reusable objects in which inactive means free. GetPooledObject returns the first
 * free one and adds another when all are busy, so PoolLength is a starting size and not a limit.
 * The caller must activate what it receives before the next request.
 */
#include "core/ObjectPooler.h"

#include "engine/audio/audio.h"

namespace td {

void ObjectPooler::Initialize() {
  PooledObjects.clear();
  for (int i = 0; i < PoolLength; ++i) CreateObjectInPool();
}

void ObjectPooler::Initialize(std::vector<ComponentAdder> components) {
  // Stored before the objects are made, because CreateObjectInPool applies the list to each new
  // object, including those added later.
  componentsToAdd = std::move(components);
  Initialize();
}

engine::GameObject* ObjectPooler::CreateObjectInPool() {
  engine::Scene* scene = gameObject()->scene();
  engine::GameObject* obj = PooledObject ? scene->Instantiate(PooledObject)
                                         : scene->CreateObject(gameObject()->name + " PooledObject");
  obj->SetActive(false);
  PooledObjects.emplace_back(obj);
  for (const ComponentAdder& add : componentsToAdd)
    if (add) add(*obj);
  if (Parent) obj->transform().SetParent(Parent, false);
  return obj;
}

engine::GameObject* ObjectPooler::GetPooledObject() {
  ++handedOut;
  for (const auto& ref : PooledObjects) {
    engine::GameObject* obj = ref.get();
    // An object destroyed by someone else is skipped, never handed out.
    if (obj && !obj->destroyPending() && !obj->activeInHierarchy()) return obj;
  }
  return CreateObjectInPool();
}

void ObjectPoolerManager::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

void ObjectPoolerManager::Start() {
  if (ObjectPooler* text = AudioTextPooler.get()) {
    const float g = generalSize ? generalSize() : 1.f;
    text->transform().localScale = {g, g, 1};
  }
  if (ObjectPooler* audio = AudioPooler.get()) {
    // SoundRoutine looks for an AudioSource on the object itself, so each one in this pool is
    // given one.
    audio->componentsToAdd = {AddComponentOf<engine::AudioSource>()};
    audio->Initialize();
  }
}

}  // namespace td
