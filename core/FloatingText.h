#pragma once
// Templates of the sound player's pooled objects: the floating text (a world
// text that rises and fades while its animator runs "Start", and rests on
// "End"), the explosion (a tinted disc whose animator the caller supplies)
// and a plain explosion controller ("Idle": grows and fades over `seconds`).
#include <memory>

#include "engine/render/animator.h"
#include "engine/scene.h"

namespace td {

engine::Prefab FloatingTextPrefab();
engine::Prefab ExplosionPrefab();
std::shared_ptr<const engine::AnimatorController> ExplosionController(float seconds);

}  // namespace td
