// math_support.h: reference arithmetic and seeded random values shared by the vector, quaternion,
// transform and lens tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "core/Quaternion.h"
#include "core/Transform.h"
#include "core/Vector.h"

namespace mathtest {

using Mat = std::array<float, 16>;

// Plain reference arithmetic on row-major 4x4 float arrays, with repeatable random inputs and
// comparisons that name the first element out of tolerance. Tests copy a transform's elements out
// with FromTransform or in with Store, compute the expected matrix here, and pass both to a
// comparison inside EXPECT_TRUE.
inline Mat FromTransform(const CTransform& t) {
  Mat m;
  std::memcpy(m.data(), t.aMatrix, sizeof t.aMatrix);
  return m;
}

// Copies the elements alone; bIdentity and the other fields of t keep their values.
inline void Store(CTransform& t, const Mat& m) { std::memcpy(t.aMatrix, m.data(), sizeof t.aMatrix); }

// The textbook product, in double.
inline Mat Naive(const Mat& a, const Mat& b) {
  Mat r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Summing in double leaves the conversion to float as the main rounding step, so the
      // reference is more exact than a float product.
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a[i * 4 + k]) * b[k * 4 + j];
      r[i * 4 + j] = static_cast<float>(sum);
    }
  return r;
}

inline Mat Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

inline Mat WithAffineRow3(Mat m) {
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
  return m;
}

// The point (x, y, z, 1) through m, as a column vector.
inline std::array<float, 4> Apply(const Mat& m, float x, float y, float z) {
  std::array<float, 4> out;
  // Elements 3, 7 and 11 act as the translation, since the point's fourth component is 1. The
  // result is not divided by out[3].
  for (int r = 0; r < 4; ++r) out[r] = m[r * 4] * x + m[r * 4 + 1] * y + m[r * 4 + 2] * z + m[r * 4 + 3];
  return out;
}

class Random {
 public:
  // The fixed default seed makes failures repeatable; two default-built objects yield the same
  // sequence.
  explicit Random(unsigned seed = 20240611u) : engine_(seed) {}
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
  Mat Matrix() {
    Mat m;
    for (float& v : m) v = Uniform(-2.0f, 2.0f);
    return m;
  }
  // Draws again whenever Vec3Normalize reports failure, so the caller gets only normalised
  // vectors.
  Vec3 Unit() {
    for (;;) {
      Vec3 v{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
      if (Vec3Normalize(v)) return v;
    }
  }
  CQuaternion UnitQuaternion() {
    for (;;) {
      CQuaternion q{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
      float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
      // Short candidates are rejected, as dividing by a length near zero would magnify rounding
      // errors.
      if (n > 0.1f) return {q.w / n, q.x / n, q.y / n, q.z / n};
    }
  }

 private:
  std::mt19937 engine_;
};

inline ::testing::AssertionResult MatNear(const Mat& actual, const Mat& expected, float tolerance) {
  for (int i = 0; i < 16; ++i) {
    // The tolerance is absolute up to magnitude 1 and relative beyond: 1e-5 allows an error of
    // 1e-3 around 100.
    float scale = std::fmax(1.0f, std::fabs(expected[i]));
    // Written as a negated <= so that a NaN, for which every ordered comparison is false, counts
    // as a failure.
    if (!(std::fabs(actual[i] - expected[i]) <= tolerance * scale))
      return ::testing::AssertionFailure() << "element (" << i / 4 << ", " << i % 4 << "): " << actual[i]
                                           << " instead of " << expected[i];
  }
  return ::testing::AssertionSuccess();
}

// Rows 0-2 only, for products whose row 3 has a rule of its own.
inline ::testing::AssertionResult TopRowsNear(const Mat& actual, const Mat& expected, float tolerance) {
  Mat a = actual, e = expected;
  // Row 3 is zeroed in both copies, so it compares equal whatever it held.
  for (int i = 12; i < 16; ++i) a[i] = e[i] = 0.0f;
  return MatNear(a, e, tolerance);
}

inline ::testing::AssertionResult QuatNear(const CQuaternion& a, const CQuaternion& b, float tolerance) {
  // Compared component by component, so q and -q differ although they are the same rotation; a
  // test that accepts either must try both.
  const float d[4] = {a.w - b.w, a.x - b.x, a.y - b.y, a.z - b.z};
  for (float v : d)
    if (!(std::fabs(v) <= tolerance))
      return ::testing::AssertionFailure() << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z
                                           << ") instead of (" << b.w << ", " << b.x << ", " << b.y << ", "
                                           << b.z << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace mathtest
