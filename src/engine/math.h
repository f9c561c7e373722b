// Small value types shared by the whole engine: vectors, colours and the
// approximate equality the game uses to compare positions and tints.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  float sqr_length() const { return x * x + y * y + z * z; }
};

// Colours run from 0 to 1 in (red, green, blue, alpha) order.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color clear() { return {1.0f, 1.0f, 1.0f, 0.0f}; }
};

// Two positions or colours are the same when the squared length of their
// difference is below 1e-10: the threshold the game's comparisons are written for.
constexpr double kEqualitySqrEpsilon = 1e-10;

inline bool approx_equal(const Vec3& a, const Vec3& b) {
  return static_cast<double>((a - b).sqr_length()) < kEqualitySqrEpsilon;
}

inline bool approx_equal(const Color& a, const Color& b) {
  const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < kEqualitySqrEpsilon;
}

}  // namespace engine
