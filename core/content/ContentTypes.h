#pragma once
// Small value types used inside content records: vectors, colours, asset
// references, and the enums that only content records use.
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/enums.h"

namespace td {

// Each converts to any other vector, colour or rectangle type built from the
// same floats (such as the engine's), so records can be handed to drawing and
// physics code directly.
struct Vec2f {
  float x = 0, y = 0;
  bool operator==(const Vec2f&) const = default;
  template <class V>
    requires(!std::is_same_v<V, Vec2f> && std::is_constructible_v<V, float, float>)
  constexpr operator V() const {
    return V(x, y);
  }
};
struct Vec2i {
  int32_t x = 0, y = 0;
  bool operator==(const Vec2i&) const = default;
};
struct Vec3f {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3f&) const = default;
  template <class V>
    requires(!std::is_same_v<V, Vec3f> && std::is_constructible_v<V, float, float, float>)
  constexpr operator V() const {
    return V(x, y, z);
  }
};
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;
  template <class C>
    requires(!std::is_same_v<C, Color> && std::is_constructible_v<C, float, float, float, float>)
  constexpr operator C() const {
    return C(r, g, b, a);
  }
};
// An axis-aligned rectangle in world units: lower-left corner and size.
struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const RectF&) const = default;
  template <class R>
    requires(!std::is_same_v<R, RectF> && std::is_constructible_v<R, float, float, float, float>)
  constexpr operator R() const {
    return R(x, y, width, height);
  }
};

// Asset references: paths without extension relative to assets/; empty = none.
using SpriteRef = std::string;
using SoundRef = std::string;
using TemplateRef = std::string;    // object, particle, trail or look template
using AnimatorRef = std::string;    // animation controller

enum class WeaponType : int32_t {
  Melee1H = 0, Melee2H = 1, MeleePaired = 2, Bow = 3, Firearms1H = 4, Firearms2H = 5, FirearmsPaired = 6, Supplies = 7
};
enum class GameCategory : int32_t { Solo = 0, Team = 1, Coop = 2 };
enum class Road : int32_t { Road1 = 0, Road2 = 1, Road3 = 2 };

TD_ENUM_NAMES(WeaponType, "Melee1H", "Melee2H", "MeleePaired", "Bow", "Firearms1H", "Firearms2H", "FirearmsPaired",
              "Supplies");
TD_ENUM_NAMES(GameCategory, "Solo", "Team", "Coop");
TD_ENUM_NAMES(Road, "Road1", "Road2", "Road3");

}  // namespace td
