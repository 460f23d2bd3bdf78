#include "engine/render/renderable.h"

#include <algorithm>

#include "engine/render/sorting.h"

namespace engine {
namespace {
std::vector<Renderable*>& List() {
  static std::vector<Renderable*> l;
  return l;
}
uint64_t g_seq = 0;
}  // namespace

void Renderable::SetSortingLayer(std::string_view name) { sortingLayerID = SortingLayers::IdOf(name); }
const std::string& Renderable::sortingLayerName() const { return SortingLayers::NameOf(sortingLayerID); }

void Renderable::OnEnable() {
  if (listed_) return;
  listed_ = true;
  enableSeq_ = ++g_seq;
  List().push_back(this);
}

void Renderable::OnDisable() {
  if (!listed_) return;
  listed_ = false;
  auto& l = List();
  if (auto it = std::find(l.begin(), l.end(), this); it != l.end()) l.erase(it);
}

Vector2 Renderable::SortPosition() const { return transform().position().xy(); }

const std::vector<Renderable*>& Renderable::All() { return List(); }

}  // namespace engine
