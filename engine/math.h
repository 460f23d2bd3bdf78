/*
 * Does float arithmetic on plain values, component by component. The arithmetic operators return
 * new values, while += and -= change the object in place. Equality compares the floats exactly, so
 * results that differ only by rounding are unequal. Division doesn't check for zero; the
 * Normalized methods do guard against a tiny length.
 */
#pragma once
// Small value types shared by the engine and the game: vectors, colours,
// rectangles and a few float helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only comparing lengths; the limit must then be squared too: (3, 4)
  // gives 25, to be held against 5 * 5.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  Vector2 Normalized() const {
    float m = Magnitude();
    // A vector too short to have a reliable direction gives zero instead of a division by almost
    // nothing. (3, 4) has length 5 and gives (0.6, 0.8).
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Lets a Vector2 be passed wherever a Vector3 is expected, with z = 0. The way back is explicit,
  // through xy(), because it loses z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like a 2D engine
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  constexpr Vector2 xy() const { return {x, y}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Magenta() { return {1, 0, 1, 1}; }
  static constexpr Color From8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    // Maps 0..255 to 0..1, so 255 gives exactly 1 and 51 gives 0.2.
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  // Tints one colour by another, alpha included: white leaves it unchanged and Clear() gives all
  // zeros. Components aren't clamped.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

// Axis-aligned rectangle: x, y is the minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // The minimum edges belong to the rectangle and the maximum edges don't, so a point on the
  // border between two adjoining rectangles lies in just one of them. A width or height of zero or
  // less contains no point.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

namespace mathf {
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;
inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// Clamping t keeps the result from running past either end: Lerp(10, 20, 1.5) gives 20, not 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Returns the target itself once it is within reach, so repeated calls neither overshoot nor
  // jitter around it: from 0 to 10 in steps of 3 they give 3, 6, 9, 10.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline float Round(float v) { return std::nearbyint(v); }
// A triangle wave rising 0..1 over `length`, then falling back over the next `length`.
inline float PingPong(float t, float length) {
  // One full wave is length * 2 long. With length 2, t = 3 leaves m = 3 and gives 2 - |3 - 2| = 1,
  // on the way down; the peak is length itself, at m = length. The length must not be zero, as
  // fmod would then give NaN.
  float m = std::fmod(t, length * 2);
  // fmod keeps the sign of t, so a negative remainder is shifted up by one wave: with length 2, t
  // = -1 becomes 3.
  if (m < 0) m += length * 2;
  return length - std::fabs(m - length);
}
}  // namespace mathf

}  // namespace engine
