/*
 * Each request becomes a coroutine that clamps its volume, picks a pool through
 * ObjectPoolerManager, sets up one object, waits and deactivates it. ObjectPooler treats an
 * inactive object as free, so the active flag is the only mark that an object is taken. A routine
 * must therefore activate its object before its first wait, or another request could be given the
 * same one. Without a manager or the needed pool, the request ends with no effect.
 */
#include "core/AudioManager.h"

#include <algorithm>

#include "core/ObjectPooler.h"
#include "engine/render/world_text.h"
#include "engine/scene.h"
#include "engine/ui/text.h"

namespace td {
namespace {

// Takes a pointer to member so that one check of the manager serves all three pools. The result is
// null when the manager is missing or its reference is empty.
ObjectPooler* Pool(engine::Ref<ObjectPooler> ObjectPoolerManager::*which) {
  ObjectPoolerManager* m = ObjectPoolerManager::Instance();
  return m ? (m->*which).get() : nullptr;
}

// Sets the text and colour of a floating text, a world text or a canvas one.
void SetText(engine::GameObject& go, const std::string& text, engine::Color color) {
  // A world text wins if the object has both kinds. The colour is written whole, which also
  // restores the alpha that the "Show" clip faded on the previous use.
  if (auto* t = go.GetComponentInChildren<engine::TextMesh>(true)) {
    t->text = text;
    t->color = color;
  } else if (auto* u = go.GetComponentInChildren<engine::ui::Text>(true)) {
    u->text = text;
    u->color = color;
  }
}

}  // namespace

void AudioManager::Awake() {
  if (!Claim(this)) engine::Destroy(this);  // a later duplicate removes only its component
}

void AudioManager::CheckVolume(float& v) { v = std::clamp(v, 0.f, 1.f); }

void AudioManager::PlaySound(const engine::AudioClip* clip, float volumeScale) {
  // SoundRoutine reads clip->length unchecked, so null stops here. The other two requests accept a
  // null clip and run silently.
  if (!clip) return;
  StartRoutine(SoundRoutine(clip, volumeScale));
}

void AudioManager::PlaySoundAnimation(const engine::AudioClip* clip, const std::string& text, float time,
                                      engine::Vector3 position, engine::Color color, float volumeScale) {
  // The routine takes its text by value, so its frame owns a copy that outlives the caller's
  // string during the wait.
  StartRoutine(FloatingTextRoutine(clip, text, time, position, color, volumeScale));
}

void AudioManager::PlayExplosionAnimation(const engine::AudioClip* clip,
                                          std::shared_ptr<const engine::AnimatorController> anim, int32_t aoe,
                                          engine::Vector3 position, float volumeScale) {
  StartRoutine(ExplosionRoutine(clip, std::move(anim), aoe, position, volumeScale));
}

engine::Routine AudioManager::SoundRoutine(const engine::AudioClip* clip, float volumeScale) {
  CheckVolume(volumeScale);
  ObjectPooler* pool = Pool(&ObjectPoolerManager::AudioPooler);
  if (!pool) co_return;
  // Held as a Ref because the object may be destroyed during the wait; it is tested again before
  // deactivation.
  engine::Ref<engine::GameObject> obj = pool->GetPooledObject();
  obj->SetActive(true);
  if (auto* src = obj->GetComponent<engine::AudioSource>()) src->PlayOneShot(clip, volumeScale);
  co_await engine::WaitForSeconds(clip->length);
  if (obj) obj->SetActive(false);
}

engine::Routine AudioManager::FloatingTextRoutine(const engine::AudioClip* clip, std::string text, float time,
                                                  engine::Vector3 position, engine::Color color, float volumeScale) {
  CheckVolume(volumeScale);
  ObjectPooler* pool = Pool(&ObjectPoolerManager::AudioTextPooler);
  if (!pool) co_return;
  engine::Ref<engine::GameObject> obj = pool->GetPooledObject();
  engine::Animator* anim = obj->GetComponentInChildren<engine::Animator>(true);
  if (anim) anim->SetTrigger("Start");
  obj->transform().SetPosition(position);
  // Pooled objects come back with whatever the last use left, so position, scale, text and colour
  // are all set anew.
  obj->transform().localScale = {1, 1, 1};
  SetText(*obj, text, color);
  obj->SetActive(true);
  float wait = time;
  if (clip) {
    if (auto* src = obj->GetComponentInChildren<engine::AudioSource>(true)) src->PlayOneShot(clip, volumeScale);
    // The longer of the two wins: time 1 with a 2.5 s clip waits 2.5 s, and with a 0.4 s clip
    // waits 1 s.
    wait = std::max(time, clip->length);
  }
  co_await engine::WaitForSeconds(wait);
  if (!obj) co_return;
  if (auto* a = obj->GetComponentInChildren<engine::Animator>(true)) a->SetTrigger("End");
  obj->SetActive(false);
}

engine::Routine AudioManager::ExplosionRoutine(const engine::AudioClip* clip,
                                               std::shared_ptr<const engine::AnimatorController> anim, int32_t aoe,
                                               engine::Vector3 position, float volumeScale) {
  CheckVolume(volumeScale);
  ObjectPooler* pool = Pool(&ObjectPoolerManager::BulletExplosion);
  if (!pool) co_return;
  engine::Ref<engine::GameObject> obj = pool->GetPooledObject();
  if (auto* a = obj->GetComponentInChildren<engine::Animator>(true)) {
    // The controller is replaced on every use, since the last explosion may have had another one.
    // It needs a state named "Idle", as ExplosionController has.
    a->SetController(anim);
    a->Play("Idle", 0);
  }
  obj->transform().SetPosition(position);
  // An aoe of 150 gives a scale of 1.5, so the disc of ExplosionPrefab, with its radius of 1,
  // reaches 1.5 units under an unscaled parent.
  obj->transform().localScale = {aoe * 0.01f, aoe * 0.01f, 1};
  obj->SetActive(true);
  const engine::AnimationClip* first = anim ? anim->firstClip() : nullptr;
  // Without a controller or a first clip the animation counts as 0 s, and the sound alone decides
  // the wait.
  float wait = first ? first->length : 0.f;
  if (clip) {
    if (auto* src = obj->GetComponentInChildren<engine::AudioSource>(true)) src->PlayOneShot(clip, volumeScale);
    wait = std::max(clip->length, wait);
  }
  co_await engine::WaitForSeconds(wait);
  if (obj) obj->SetActive(false);
}

}  // namespace td
