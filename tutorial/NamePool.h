#pragma once
// The display names the tutorial offers when the player asks for a random
// one or leaves the nickname blank: invented single and two-word names of at
// most 15 characters.
#include <array>
#include <cstddef>

namespace td {

inline constexpr size_t kNamePoolSize = 450;

const std::array<const char*, kNamePoolSize>& NamePool();

}  // namespace td
