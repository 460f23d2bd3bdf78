#pragma once
// Sorting layers: named draw layers, drawn in the order they are declared.
// Within a layer, renderers draw by their order (lower first), then by the
// layer's position rule, then in the order they were enabled.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Which corner of the board draws first when renderers of one order are sorted
// by position (the later ones draw on top).
enum class PositionSort { None, BottomLeftFirst, BottomRightFirst, TopLeftFirst, TopRightFirst };

class SortingLayers {
 public:
  // Replaces the layer list ("Default" is always present; it is added first
  // when missing).
  static void Set(const std::vector<std::string>& names);
  // Index of a layer by name; an unknown name is appended at the end.
  static int IdOf(std::string_view name);
  static const std::string& NameOf(int id);
  static int count();
  static void SetPositionSort(std::string_view layer, PositionSort sort);
  static PositionSort positionSort(int id);
};

}  // namespace engine
