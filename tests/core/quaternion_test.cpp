// Tests of the rotation quaternions (matrix round trips, the Hamilton product) and the slerp segment.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/Quaternion.h"
#include "core/Transform.h"
#include "math_support.h"

namespace {

using mathtest::Mat;
using mathtest::QuatNear;

CTransform Rotation(const CQuaternion& q) {
  CTransform t;
  q.ToMatrix(t);
  return t;
}

CQuaternion Negated(const CQuaternion& q) { return {-q.w, -q.x, -q.y, -q.z}; }

float Dot(const CQuaternion& a, const CQuaternion& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

// The rotation by angle about a unit axis.
CQuaternion AboutAxis(float angle, float x, float y, float z) {
  float s = std::sin(angle / 2);
  return {std::cos(angle / 2), x * s, y * s, z * s};
}

TEST(core_Quaternion, FromMatrixOfTheIdentityAndOfHalfTurns) {
  CTransform identity;
  CQuaternion q{};
  q.FromMatrix(identity);
  EXPECT_TRUE(QuatNear(q, {1, 0, 0, 0}, 0.0f));

  // diag(1, -1, -1): half a turn about X.
  CTransform halfX;
  halfX.At(1, 1) = -1.0f;
  halfX.At(2, 2) = -1.0f;
  q.FromMatrix(halfX);
  EXPECT_TRUE(QuatNear(q, {0, 1, 0, 0}, 0.0f));

  // Half-turns about the axes and diagonals come back as themselves (or negated), with w = 0.
  const float r2 = 1.0f / std::sqrt(2.0f), r3 = 1.0f / std::sqrt(3.0f);
  const CQuaternion halfTurns[] = {
      {0, 1, 0, 0},  {0, 0, 1, 0},    {0, 0, 0, 1},   {0, r3, r3, r3}, {0, r3, -r3, r3},
      {0, -r3, r3, r3}, {0, r2, r2, 0}, {0, 0, r2, -r2}, {0, r2, 0, r2}, {0, 0.6f, 0.0f, 0.8f},
  };
  for (const CQuaternion& half : halfTurns) {
    SCOPED_TRACE(testing::Message() << half.x << " " << half.y << " " << half.z);
    q.FromMatrix(Rotation(half));
    EXPECT_EQ(q.w, 0.0f);
    EXPECT_TRUE(QuatNear(q, half, 2e-6f) || QuatNear(q, Negated(half), 2e-6f));
  }

  // The trace of a half-turn about any axis rounds to a few float steps off 0; it must still be read as
  // a half-turn, not as no turn.
  mathtest::Random random;
  for (int i = 0; i < 1000; ++i) {
    const Vec3 axis = random.Unit();
    const CQuaternion half{0.0f, axis.x, axis.y, axis.z};
    q.FromMatrix(Rotation(half));
    EXPECT_EQ(q.w, 0.0f);
    EXPECT_TRUE(QuatNear(q, half, 2e-6f) || QuatNear(q, Negated(half), 2e-6f)) << "sample " << i;
  }
}

TEST(core_Quaternion, FromMatrixOfToMatrixGivesTheQuaternionOrItsNegation) {
  mathtest::Random random;
  for (int i = 0; i < 500; ++i) {
    CQuaternion q = random.UnitQuaternion();
    if (i % 5 == 0) {  // near half-turns: w small
      q.w *= 0.01f;
      float n = std::sqrt(Dot(q, q));
      q = {q.w / n, q.x / n, q.y / n, q.z / n};
    }
    CQuaternion back{};
    back.FromMatrix(Rotation(q));
    EXPECT_GE(back.w, 0.0f);
    // The trace branch divides by w, so its rounding grows as w shrinks; below w = 0.001 the matrix is read
    // as a half-turn, off by about w.
    const float w = std::fabs(q.w);
    float tolerance = 2e-6f + (w < 0.001f ? 3.0f * w : 1e-6f / w);
    EXPECT_TRUE(QuatNear(back, q, tolerance) || QuatNear(back, Negated(q), tolerance)) << "sample " << i;
  }
}

TEST(core_Quaternion, ToMatrixWritesAProperRotationIntoTheNineElementsOnly) {
  mathtest::Random random;
  for (int i = 0; i < 50; ++i) {
    const CQuaternion q = random.UnitQuaternion();
    CTransform t(1);
    Mat before = random.Matrix();
    mathtest::Store(t, before);
    t.bIdentity = 1;  // flags and counter are the caller's business
    t.nChangeCount = 41;
    q.ToMatrix(t);
    EXPECT_EQ(t.bIdentity, 1);
    EXPECT_EQ(t.bProjective, 1);
    EXPECT_EQ(t.nChangeCount, 41u);
    for (int k : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(t.aMatrix[k], before[k]) << "element " << k;

    // Orthonormal rows, determinant +1.
    for (int r = 0; r < 3; ++r)
      for (int s = 0; s < 3; ++s) {
        float dot = t.At(r, 0) * t.At(s, 0) + t.At(r, 1) * t.At(s, 1) + t.At(r, 2) * t.At(s, 2);
        EXPECT_NEAR(dot, r == s ? 1.0f : 0.0f, 1e-5f);
      }
    const float* m = t.aMatrix;
    float det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
                m[2] * (m[4] * m[9] - m[5] * m[8]);
    EXPECT_NEAR(det, 1.0f, 1e-5f);
  }
}

TEST(core_Quaternion, ToMatrixIsTheTransposeOfTheColumnVectorRotation) {
  // A quarter turn about Z: the matrix sends X to -Y, so it turns the other way for column vectors.
  CTransform t = Rotation(AboutAxis(std::numbers::pi_v<float> / 2, 0, 0, 1));
  auto p = mathtest::Apply(mathtest::FromTransform(t), 1, 0, 0);
  EXPECT_NEAR(p[0], 0.0f, 1e-6f);
  EXPECT_NEAR(p[1], -1.0f, 1e-6f);
  EXPECT_NEAR(p[2], 0.0f, 1e-6f);
}

TEST(core_Quaternion, MultiplyIsTheHamiltonProduct) {
  struct Case {
    CQuaternion a, b, product;
  } cases[] = {
      {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},    // i j = k
      {{0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, -1}},   // j i = -k
      {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}},    // j k = i
      {{0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}},    // k i = j
      {{0, 1, 0, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}},   // i i = -1
      {{2, 0, 0, 0}, {0, 1, 2, 3}, {0, 2, 4, 6}},    // a real factor scales
      {{1, 2, 3, 4}, {5, 6, 7, 8}, {-60, 12, 30, 24}},
  };
  for (const Case& c : cases) {
    CQuaternion q = c.a;
    q.Multiply(c.b);
    EXPECT_TRUE(QuatNear(q, c.product, 0.0f));
  }

  // With the matrices above, the matrix of p q is the matrix of q times that of p.
  mathtest::Random random;
  for (int i = 0; i < 50; ++i) {
    const CQuaternion p = random.UnitQuaternion(), q = random.UnitQuaternion();
    CQuaternion pq = p;
    pq.Multiply(q);
    Mat expected = mathtest::Naive(mathtest::FromTransform(Rotation(q)), mathtest::FromTransform(Rotation(p)));
    EXPECT_TRUE(mathtest::MatNear(mathtest::FromTransform(Rotation(pq)), expected, 1e-5f));
  }
}

// ---- slerp segment ----

TEST(core_SlerpSeg, EvalReachesBothEndsAndStaysOnTheGreatCircle) {
  mathtest::Random random;
  for (int i = 0; i < 100; ++i) {
    const CQuaternion q0 = random.UnitQuaternion();
    CQuaternion q1 = random.UnitQuaternion();
    const CQuaternion original1 = q1;
    CSlerpSeg seg{};
    InitSlerpSeg(seg, q0, q1);
    const CQuaternion end = Dot(q0, original1) < 0 ? Negated(original1) : original1;
    EXPECT_TRUE(QuatNear(q1, end, 0.0f));
    EXPECT_TRUE(QuatNear(seg.qCurrent, q0, 0.0f));  // the start before the first Eval
    ASSERT_GT(seg.fAngle, 0.0f);
    EXPECT_LE(seg.fAngle, std::numbers::pi_v<float> / 2 + 1e-6f);  // always the short way

    ASSERT_TRUE(seg.Eval(0.0f));
    EXPECT_TRUE(QuatNear(seg.qCurrent, q0, 2e-5f));
    ASSERT_TRUE(seg.Eval(1.0f));
    EXPECT_TRUE(QuatNear(seg.qCurrent, end, 2e-5f));
    ASSERT_TRUE(seg.Eval(0.5f));
    const CQuaternion& mid = seg.qCurrent;
    EXPECT_NEAR(Dot(mid, mid), 1.0f, 1e-4f);
    EXPECT_NEAR(Dot(mid, q0), std::cos(seg.fAngle / 2), 1e-4f);
    EXPECT_NEAR(Dot(mid, end), std::cos(seg.fAngle / 2), 1e-4f);
  }
}

TEST(core_SlerpSeg, EveryInitialiserTakesTheShortWay) {
  const CQuaternion q0 = AboutAxis(0.3f, 0, 0, 1);
  const CQuaternion q1 = Negated(AboutAxis(0.9f, 0, 0, 1));  // turns 0.6 rad apart, as the negated end shows

  CSlerpSeg byValues{};
  CQuaternion end = q1;
  InitSlerpSeg(byValues, q0, end);
  EXPECT_TRUE(QuatNear(end, Negated(q1), 0.0f));  // the caller's quaternion was turned round
  EXPECT_NEAR(byValues.fAngle, 0.3f, 1e-5f);

  CSlerpSeg inPlace{};
  inPlace.qStartDiv = q0;
  inPlace.qEndDiv = q1;
  inPlace.InitInPlace();
  EXPECT_NEAR(inPlace.fAngle, 0.3f, 1e-5f);

  CSlerpSeg fromTransforms{};
  fromTransforms.InitFromTransforms(Rotation(q0), Rotation(q1));
  EXPECT_NEAR(fromTransforms.fAngle, 0.3f, 1e-5f);

  for (CSlerpSeg* seg : {&byValues, &inPlace, &fromTransforms}) {
    ASSERT_TRUE(seg->Eval(0.0f));
    EXPECT_TRUE(QuatNear(seg->qCurrent, q0, 1e-5f));
    ASSERT_TRUE(seg->Eval(0.5f));
    EXPECT_TRUE(QuatNear(seg->qCurrent, AboutAxis(0.6f, 0, 0, 1), 1e-5f));
    ASSERT_TRUE(seg->Eval(1.0f));
    EXPECT_TRUE(QuatNear(seg->qCurrent, Negated(q1), 1e-5f));
  }
}

TEST(core_SlerpSeg, EqualOrNearlyEqualRotationsHoldThatRotation) {
  const CQuaternion q = AboutAxis(1.1f, 0.6f, 0.0f, 0.8f);
  struct Case {
    const char* name;
    CQuaternion end;
  } cases[] = {
      {"equal", q},
      {"negated (the same rotation)", Negated(q)},
      {"0.0005 rad apart", [&] {
         CQuaternion e = q;
         e.Multiply(AboutAxis(0.0005f, 1, 0, 0));
         return e;
       }()},
      // The dot product rounds above 1: acos of it has no value, the segment must still hold.
      {"a hair longer than unit", {q.w * 1.000001f, q.x * 1.000001f, q.y * 1.000001f, q.z * 1.000001f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSlerpSeg byValues{};
    CQuaternion end = c.end;
    InitSlerpSeg(byValues, q, end);
    CSlerpSeg inPlace{};
    inPlace.qStartDiv = q;
    inPlace.qEndDiv = c.end;
    inPlace.InitInPlace();
    CSlerpSeg fromTransforms{};
    fromTransforms.InitFromTransforms(Rotation(q), Rotation(c.end));
    CQuaternion held{};
    held.FromMatrix(Rotation(q));

    for (CSlerpSeg* seg : {&byValues, &inPlace, &fromTransforms}) {
      EXPECT_EQ(seg->fAngle, 0.0f);
      const CQuaternion start = seg == &fromTransforms ? held : q;
      for (float t : {0.0f, 0.25f, 1.0f}) {
        EXPECT_FALSE(seg->Eval(t));
        EXPECT_TRUE(QuatNear(seg->qCurrent, start, 1e-6f));
      }
    }
  }

  // Just past the threshold the segment interpolates again.
  CQuaternion apart = q;
  apart.Multiply(AboutAxis(0.004f, 1, 0, 0));
  CSlerpSeg seg{};
  InitSlerpSeg(seg, q, apart);
  EXPECT_NEAR(seg.fAngle, 0.002f, 1e-4f);
  EXPECT_TRUE(seg.Eval(0.5f));
}

TEST(core_SlerpSeg, EvalEasedStepsBackThroughItsTableAndStaysInsideIt) {
  CQuaternion end = AboutAxis(1.0f, 0, 1, 0);
  CSlerpSeg seg{};
  InitSlerpSeg(seg, AboutAxis(0.0f, 0, 1, 0), end);
  const float table[] = {0.0f, 0.25f, 0.5f, 1.0f};
  CSlerpStepper stepper{3.5f, 1.0f, table, 4, {}};

  auto slerpAt = [&seg](float t) {
    CSlerpSeg copy = seg;
    copy.Eval(t);
    return copy.qCurrent;
  };
  struct Step {
    float time;  // after the call
    float param;
  } steps[] = {{2.5f, 0.5f}, {1.5f, 0.25f}, {0.5f, 0.0f}, {-0.5f, 0.0f}, {-1.5f, 0.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.time);
    EXPECT_TRUE(seg.EvalEased(stepper));
    EXPECT_FLOAT_EQ(stepper.fTime, s.time);
    EXPECT_TRUE(QuatNear(stepper.qOut, slerpAt(s.param), 0.0f));
  }
  stepper.fTime = 10.0f;  // past the end: the last entry
  EXPECT_TRUE(seg.EvalEased(stepper));
  EXPECT_TRUE(QuatNear(stepper.qOut, slerpAt(1.0f), 0.0f));

  CSlerpStepper empty{1.0f, 0.5f, nullptr, 0, {}};
  EXPECT_FALSE(seg.EvalEased(empty));

  CSlerpSeg still{};
  CQuaternion same = AboutAxis(0.5f, 1, 0, 0);
  InitSlerpSeg(still, same, same);
  stepper.fTime = 2.0f;
  EXPECT_FALSE(still.EvalEased(stepper));
  EXPECT_TRUE(QuatNear(stepper.qOut, same, 0.0f));
}

}  // namespace
