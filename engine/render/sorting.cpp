/*
 * Keeps one process-wide list of layer names, where a layer's index is its id, with a position
 * rule stored beside each name. Names and rules are two parallel lists, so a change to one must be
 * matched in the other. Set rebuilds both and resets the rules to None, so ids and rules from
 * before the call no longer hold.
 */
#include "engine/render/sorting.h"

namespace engine {
namespace {
struct Layers {
  std::vector<std::string> names{"Default"};
  std::vector<PositionSort> sorts{PositionSort::None};
};
Layers& L() {
  static Layers l;
  return l;
}
}  // namespace

void SortingLayers::Set(const std::vector<std::string>& names) {
  auto& l = L();
  l.names.clear();
  l.sorts.clear();
  bool hasDefault = false;
  for (auto& n : names) hasDefault |= n == "Default";
  if (!hasDefault) {
    l.names.push_back("Default");
    l.sorts.push_back(PositionSort::None);
  }
  for (auto& n : names) {
    l.names.push_back(n);
    l.sorts.push_back(PositionSort::None);
  }
}

int SortingLayers::IdOf(std::string_view name) {
  auto& l = L();
  for (size_t i = 0; i < l.names.size(); ++i)
    if (l.names[i] == name) return static_cast<int>(i);
  l.names.emplace_back(name);
  l.sorts.push_back(PositionSort::None);
  return static_cast<int>(l.names.size() - 1);
}

// An id out of range gives the first layer's name. The reference lasts until Set or a newly added
// layer changes the list.
const std::string& SortingLayers::NameOf(int id) {
  auto& l = L();
  return (id >= 0 && id < static_cast<int>(l.names.size())) ? l.names[id] : l.names[0];
}

int SortingLayers::count() { return static_cast<int>(L().names.size()); }

void SortingLayers::SetPositionSort(std::string_view layer, PositionSort sort) { L().sorts[IdOf(layer)] = sort; }

PositionSort SortingLayers::positionSort(int id) {
  auto& l = L();
  return (id >= 0 && id < static_cast<int>(l.sorts.size())) ? l.sorts[id] : PositionSort::None;
}

}  // namespace engine
