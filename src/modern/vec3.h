// A small three-vector for the sky library's geometry.
#pragma once

#include <cmath>

namespace galilean::modern {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
constexpr double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed, so x cross y gives z; swapping the arguments flips the sign.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(Vec3 a) { return std::sqrt(dot(a, a)); }
// The vector must not be zero: 1 / 0 is infinite, and infinity times 0 makes each component NaN.
// For (3, 0, 4) the norm is 5, giving about (0.6, 0, 0.8).
inline Vec3 unit(Vec3 a) { return (1 / norm(a)) * a; }

}  // namespace galilean::modern
