// Vector.h: vectors of two and three floats, normalising, scaling and the full 4x4 matrix product.
#pragma once

#include <cstddef>

struct Vec2 {
  float x, y;
};

// Laid out as three floats, so it stands wherever the game keeps a float[3].
struct Vec3 {
  float x, y, z;

  float& operator[](std::size_t i) { return (&x)[i]; }
  const float& operator[](std::size_t i) const { return (&x)[i]; }
};
static_assert(sizeof(Vec3) == 3 * sizeof(float));

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(const Vec3& v) { return {-v.x, -v.y, -v.z}; }
inline Vec3 operator*(const Vec3& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
inline Vec3 operator*(float k, const Vec3& v) { return {v.x * k, v.y * k, v.z * k}; }
inline float Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Vec3Length(const Vec3& v);
bool Vec3IsFinite(const Vec3& v);

class CQuaternion;

// Every normaliser divides only by a length above 1e-7; a shorter vector becomes zero and the result is false.
bool Vec2Normalize(Vec2& v);
bool Vec2Normalize(Vec2& out, float x, float y);  // out = (x, y), normalised
bool Vec3Normalize(Vec3& v);
bool Vec3NormalizeTo(const Vec3& source, Vec3& destination);
bool Normalize3(float& x, float& y, float& z);
// The quaternion's w with three separate floats, as one 4-component value.
bool Normalize4(CQuaternion& q, float& x, float& y, float& z);

Vec3& Vec3Scale(Vec3& v, float factor);
Vec3& Vec3ScaleTo(const Vec3& source, Vec3& destination, float factor);
Vec3& Vec3ScaleTo2(const Vec3& source, Vec3& destination, float factor);

// The second point only when it is strictly nearer to the reference: a tie keeps the first.
const Vec3& NearerPoint(const Vec3& reference, const Vec3& first, const Vec3& second);

// Row-major 4x4 matrices of 16 floats. out = a x b; out may be a or b.
void Mat4MultiplyFull(float* out, const float* a, const float* b);
// a = a x b, row by row (b may be a).
void Mat4MultiplyFull(float* a, const float* b);
