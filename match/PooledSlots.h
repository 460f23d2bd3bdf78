#pragma once
// The pooled rows of the match's boxes and panels: a list of components that
// grows by copies of one prefab and is reused from the front.
#include <cstddef>
#include <vector>

#include "engine/scene.h"

namespace td {

// Entry `index` of `pollerList`; when the list is shorter, first a copy of
// `prefab` under `content` whose T is appended. Not activated here.
template <class T>
T* NextPooledSlot(std::vector<T*>& pollerList, const engine::Prefab& prefab, engine::Transform* content, int index) {
  if (index < 0) return nullptr;
  while (static_cast<size_t>(index) >= pollerList.size()) {
    engine::GameObject* go = engine::Instantiate(prefab, {}, content);
    T* slot = go ? go->GetComponent<T>() : nullptr;
    if (!slot) return nullptr;
    pollerList.push_back(slot);
  }
  return pollerList[static_cast<size_t>(index)];
}

}  // namespace td
