#include "engine/render/renderable.h"

#include <algorithm>

#include "engine/render/sorting.h"

namespace engine {
namespace {
std::vector<Renderable*>& List() {
  // Never destroyed: renderables that outlive static destruction still unlist.
  static auto* l = new std::vector<Renderable*>();
  return *l;
}
uint64_t g_seq = 0;
}  // namespace

void Renderable::SetSortingLayer(std::string_view name) { sortingLayerID = SortingLayers::IdOf(name); }
const std::string& Renderable::sortingLayerName() const { return SortingLayers::NameOf(sortingLayerID); }

void Renderable::OnEnable() {
  if (listed_) return;
  listed_ = true;
  enableSeq_ = ++g_seq;
  auto& l = List();
  listIndex_ = static_cast<std::uint32_t>(l.size());
  l.push_back(this);
}

// A renderable destroyed without its "disabled" callback (a subclass that
// does not pass it on) still leaves the list: it must not stay there dangling.
Renderable::~Renderable() { Unlist(); }

void Renderable::OnDisable() { Unlist(); }

void Renderable::Unlist() {
  if (!listed_) return;
  listed_ = false;
  auto& l = List();
  Renderable* last = l.back();
  l[listIndex_] = last;
  last->listIndex_ = listIndex_;
  l.pop_back();
}

Vector2 Renderable::SortPosition() const { return transform().position().xy(); }

const std::vector<Renderable*>& Renderable::All() { return List(); }

}  // namespace engine
