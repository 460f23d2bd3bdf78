/*
 * Creates audio sources routed to the music or effects mixer, and reports the current sound state
 * as JSON. The music and effects builders share one helper and fix the object names. The dump
 * finds the music again by the name "MusicSource", so that name must match in both places.
 */
#include "scenes/SceneSounds.h"

#include <nlohmann/json.hpp>

#include "core/ObjectPooler.h"
#include "engine/render/world_text.h"

namespace td::scenes {

engine::AudioSource* BuildSource(engine::Scene& scene, const char* name, engine::AudioMixer& mixer,
                                 engine::Transform* parent) {
  auto* src = scene.CreateObject(name, parent)->AddComponent<engine::AudioSource>();
  src->outputAudioMixerGroup = mixer.group();
  return src;
}

engine::AudioSource* BuildMusicSource(engine::Scene& scene, const char* clip) {
  engine::AudioSource* src = BuildSource(scene, "MusicSource", engine::audio::MusicMixer());
  src->clip = engine::LoadAudioClip(clip);
  src->loop = true;
  // Started last, once the clip and the loop flag are in place.
  src->Play();
  return src;
}

engine::AudioSource* BuildEffectsSource(engine::Scene& scene) {
  return BuildSource(scene, "EffectsSource", engine::audio::EffectsMixer());
}

// The text scale appears only when the text pool exists; the other keys are present in every
// result, with empty arrays when there are no pools.
nlohmann::json DumpSound() {
  nlohmann::json j;
  j["musicMixer"] = engine::audio::MusicMixer().volume();
  j["effectsMixer"] = engine::audio::EffectsMixer().volume();
  engine::GameObject* music = engine::FindObject("MusicSource");
  auto* src = music ? music->GetComponent<engine::AudioSource>() : nullptr;
  // Null when the object, its source or its clip is missing. A stopped track is still listed, with
  // playing false.
  j["music"] = src && src->clip ? nlohmann::json{{"clip", src->clip->name}, {"playing", src->isPlaying()}}
                                : nlohmann::json(nullptr);
  j["sounds"] = nlohmann::json::array();
  j["floatingTexts"] = nlohmann::json::array();
  ObjectPoolerManager* pools = ObjectPoolerManager::InstanceIfAny();
  if (!pools) return j;
  if (ObjectPooler* p = pools->AudioPooler.get())
    for (const auto& o : p->PooledObjects)
      if (o && o->activeInHierarchy())
        if (auto* s = o->GetComponent<engine::AudioSource>(); s && s->lastOneShotClip())
          j["sounds"].push_back(s->lastOneShotClip()->name);
  if (ObjectPooler* p = pools->AudioTextPooler.get()) {
    j["textScale"] = p->transform().localScale.x;
    for (const auto& o : p->PooledObjects) {
      // Inactive pooled objects are waiting for reuse and are not on show.
      if (!o || !o->activeInHierarchy()) continue;
      auto* t = o->GetComponentInChildren<engine::TextMesh>(true);
      const engine::Vector3 at = o->transform().position();
      // An object without a text mesh is still listed, with empty text and its position.
      j["floatingTexts"].push_back({{"text", t ? t->text : ""}, {"x", at.x}, {"y", at.y}});
    }
  }
  return j;
}

}  // namespace td::scenes
