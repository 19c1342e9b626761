// Vector.cpp: vectors of two and three floats, normalising, scaling and the full 4x4 matrix product.
#include "core/Vector.h"

#include <cmath>
#include <cstring>

#include "core/Quaternion.h"

namespace {

// The float constant widened to double: a length of exactly 1e-7f is not above it.
constexpr float kMinLength = 1e-7f;

// The length rule shared by every normaliser: compared in double, divided by the length as a float.
bool NormalizeN(float* const* c, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += static_cast<double>(*c[i]) * *c[i];
  double length = std::sqrt(sum);
  if (length > kMinLength) {
    float divisor = static_cast<float>(length);
    for (int i = 0; i < n; ++i) *c[i] /= divisor;
    return true;
  }
  for (int i = 0; i < n; ++i) *c[i] = 0.0f;
  return false;
}

}  // namespace

bool Vec2Normalize(Vec2& v) {
  float* c[] = {&v.x, &v.y};
  return NormalizeN(c, 2);
}

bool Vec2Normalize(Vec2& out, float x, float y) {
  out.x = x;
  out.y = y;
  return Vec2Normalize(out);
}

bool Vec3Normalize(Vec3& v) {
  float* c[] = {&v.x, &v.y, &v.z};
  return NormalizeN(c, 3);
}

bool Vec3NormalizeTo(const Vec3& source, Vec3& destination) {
  destination = source;
  return Vec3Normalize(destination);
}

bool Normalize3(float& x, float& y, float& z) {
  float* c[] = {&x, &y, &z};
  return NormalizeN(c, 3);
}

bool Normalize4(CQuaternion& q, float& x, float& y, float& z) {
  float* c[] = {&q.w, &x, &y, &z};
  return NormalizeN(c, 4);
}

Vec3& Vec3Scale(Vec3& v, float factor) {
  v.x *= factor;
  v.y *= factor;
  v.z *= factor;
  return v;
}

Vec3& Vec3ScaleTo(const Vec3& source, Vec3& destination, float factor) {
  destination.x = source.x * factor;
  destination.y = source.y * factor;
  destination.z = source.z * factor;
  return destination;
}

Vec3& Vec3ScaleTo2(const Vec3& source, Vec3& destination, float factor) {
  return Vec3ScaleTo(source, destination, factor);
}

const Vec3& NearerPoint(const Vec3& reference, const Vec3& first, const Vec3& second) {
  auto squared = [&reference](const Vec3& p) {
    float dx = p.x - reference.x, dy = p.y - reference.y, dz = p.z - reference.z;
    return dx * dx + dy * dy + dz * dz;
  };
  return squared(second) >= squared(first) ? first : second;
}

void Mat4MultiplyFull(float* out, const float* a, const float* b) {
  float result[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      result[r * 4 + c] =
          a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] + a[r * 4 + 3] * b[12 + c];
  std::memcpy(out, result, sizeof result);
}

void Mat4MultiplyFull(float* a, const float* b) {
  float copy[16];
  if (a == b) {  // a row written early would otherwise feed the rows after it
    std::memcpy(copy, b, sizeof copy);
    b = copy;
  }
  for (int r = 0; r < 4; ++r) {
    float* row = a + r * 4;
    float old[4] = {row[0], row[1], row[2], row[3]};
    for (int c = 0; c < 4; ++c) row[c] = old[0] * b[c] + old[1] * b[4 + c] + old[2] * b[8 + c] + old[3] * b[12 + c];
  }
}

float Vec3Length(const Vec3& v) { return std::sqrt(Vec3Dot(v, v)); }

bool Vec3IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
