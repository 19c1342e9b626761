// Tests of the transform: flags and change counter, the four product paths, rotations, scale, translation,
// the inverse, transposition and the rotation between two vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>

#include "core/Transform.h"
#include "math_support.h"

namespace {

using mathtest::Apply;
using mathtest::FromTransform;
using mathtest::Mat;
using mathtest::MatNear;
using mathtest::Naive;
using mathtest::Store;
using mathtest::TopRowsNear;
using mathtest::WithAffineRow3;

// Makes a transform holding m, with its counter still at 0. The matrix is stored without going
// through the transform's own operations, so the identity flag is cleared by hand; left set,
// operations that take a short cut for an identity would overlook the stored values.
CTransform Built(const Mat& m, std::uint8_t projective) {
  CTransform t(projective);
  Store(t, m);
  t.bIdentity = 0;
  return t;
}

// Matrices are listed row by row, so element (r, c) is at r * 4 + c.
Mat Diagonal(float x, float y, float z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }

// The offsets sit in the fourth column, at 3, 7 and 11, as suits column vectors multiplied from
// the right.
Mat Translation(float x, float y, float z) { return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}; }

// Expands along the first row of the upper left 3x3 part. The translation and row 3 play no role,
// so this is the factor by which volumes change, negative for a reflection.
float Det3(const CTransform& t) {
  const float* m = t.aMatrix;
  return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
         m[2] * (m[4] * m[9] - m[5] * m[8]);
}

TEST(core_Transform, InitGivesTheIdentityWithZeroAnglesAndCounter) {
  CTransform t;
  // Dirties the counter and an angle first, so that Init has something to clear.
  t.nChangeCount = 9;
  t.aYAngle[0] = 0.5f;
  t.Init(1);
  EXPECT_TRUE(MatNear(FromTransform(t), mathtest::Identity(), 0.0f));
  EXPECT_EQ(t.bIdentity, 1);
  EXPECT_EQ(t.bProjective, 1);
  EXPECT_EQ(t.nChangeCount, 0u);
  Vec3 scale{};
  // GetScale fills its argument and returns a reference to that same object, hence the comparison
  // of addresses.
  EXPECT_EQ(&t.GetScale(scale), &scale);
  EXPECT_EQ(scale.x, 1.0f);
  EXPECT_EQ(scale.z, 1.0f);
  EXPECT_EQ(t.GetTranslation()->x, 0.0f);
  for (float v : {t.aYAngle[0], t.aYAngle[1], t.aXAngle[0], t.aXAngle[1], t.aZAngle[0], t.aZAngle[1]})
    EXPECT_EQ(v, 0.0f);

  t.TranslateXYZ(1, 2, 3);
  t.Reset();  // keeps the projective flag
  EXPECT_EQ(t.bProjective, 1);
  EXPECT_EQ(t.bIdentity, 1);
  EXPECT_EQ(t.aMatrix[3], 0.0f);

  CTransform* heap = new CTransform;
  EXPECT_EQ(heap->Destroy(), 0);
}

TEST(core_Transform, FlagAndCounterRules) {
  // subject: the transform whose flag and counter are watched. Each starts with the counter at 7, either
  // fresh (identity flag set) or holding a built matrix.
  using Op = std::function<std::optional<std::uint32_t>(CTransform&)>;
  // A row runs one operation and states what should become of the flag and the counter. Operations
  // that do not return a counter give nullopt, and the check of the returned value is skipped for
  // them.
  struct Case {
    const char* name;
    bool fresh;
    Op op;
    std::uint8_t identityAfter;
    // How far the counter should move, 0 or 1. Even the operations with several internal steps
    // count once.
    std::uint32_t advance;
  };
  const Vec3 a{1, 0, 0}, b{0, 1, 0};
  // A unit scale is skipped only when the matrix is still flagged as identity; on a built one it
  // clears nothing but still counts. Translations and rotations have no such short cut, so even a
  // zero offset clears the flag and counts. Where a temporary CTransform() does the work, the
  // subject is the target, because that is where the change is recorded.
  const Case cases[] = {
      {"ApplyScale (1, 1, 1) on a fresh transform", true, [](CTransform& t) { return t.ApplyScale(); }, 1, 0},
      {"ApplyScale (2, 1, 1) on a fresh transform", true,
       [](CTransform& t) {
         t.vScale = {2, 1, 1};
         return t.ApplyScale();
       },
       0, 1},
      {"ApplyScale (1, 1, 1) on a built transform", false, [](CTransform& t) { return t.ApplyScale(); }, 0, 1},
      {"SetScale (1, 1, 1) into a fresh target", true,
       [](CTransform& t) { return CTransform().SetScale(1, 1, 1, t); }, 1, 0},
      {"SetScale (1, 1, 3) into a fresh target", true,
       [](CTransform& t) { return CTransform().SetScale(1, 1, 3, t); }, 0, 1},
      {"SetScale (1, 1, 1) into a built target", false,
       [](CTransform& t) { return CTransform().SetScale(1, 1, 1, t); }, 0, 1},
      {"ApplyTranslation of zero", true, [](CTransform& t) { return t.ApplyTranslation(); }, 0, 1},
      {"SetTranslation", true, [](CTransform& t) { return t.SetTranslation(0, 0, 0); }, 0, 1},
      {"Translate", true, [](CTransform& t) { return t.Translate({0, 0, 0}); }, 0, 1},
      {"TranslateXYZ", false, [](CTransform& t) { return t.TranslateXYZ(1, 0, 0); }, 0, 1},
      {"RotateY", true, [](CTransform& t) { return t.RotateY(); }, 0, 1},
      {"RotateX", false, [](CTransform& t) { return t.RotateX(); }, 0, 1},
      {"RotateZ", true, [](CTransform& t) { return t.RotateZ(); }, 0, 1},
      {"Multiply", true, [](CTransform& t) { return t.Multiply(CTransform()); }, 0, 1},
      {"MultiplyInto counts on out", true,
       [](CTransform& t) { return CTransform().MultiplyInto(t, CTransform()); }, 0, 1},
      {"Product4x4 counts on the destination", true,
       [](CTransform& t) { return CTransform().Product4x4(t, CTransform()); }, 0, 1},
      {"SetRotationBetween", true, [&](CTransform& t) { return t.SetRotationBetween(a, b); }, 0, 1},
      {"SetRotationBetweenByAngle", true,
       [&](CTransform& t) { return t.SetRotationBetweenByAngle(a, b, 1.0f); }, 0, 1},
      {"Transpose changes neither", true,
       [](CTransform& t) {
         t.Transpose();
         return std::nullopt;
       },
       1, 0},
      {"Transpose of a built transform", false,
       [](CTransform& t) {
         t.Transpose();
         return std::nullopt;
       },
       0, 0},
      {"GetTransposed clears the target's flag only", true,
       [](CTransform& t) {
         CTransform().GetTransposed(t);
         return std::nullopt;
       },
       0, 0},
      {"Invert clears the target's flag only", true,
       [](CTransform& t) {
         CTransform().Invert(t);
         return std::nullopt;
       },
       0, 0},
  };
  mathtest::Random random;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTransform subject = c.fresh ? CTransform() : Built(WithAffineRow3(random.Matrix()), 0);
    // A start other than 0 tells a counter left alone from one that was reset, and makes the
    // returned old value recognisable.
    subject.nChangeCount = 7;
    std::optional<std::uint32_t> returned = c.op(subject);
    EXPECT_EQ(subject.bIdentity, c.identityAfter);
    EXPECT_EQ(subject.nChangeCount, 7u + c.advance);
    if (returned) {
      EXPECT_EQ(*returned, 7u) << "the counter's old value";
    }
  }
}

TEST(core_Transform, TheCounterWrapsToZero) {
  CTransform t;
  // Two steps below the wrap: the translation takes it to 0xFFFFFFFF and the rotation to 0. Code
  // that watches the counter can therefore test for a difference, but not for a larger value.
  t.nChangeCount = 0xFFFFFFFEu;
  EXPECT_EQ(t.TranslateXYZ(1, 0, 0), 0xFFFFFFFEu);
  EXPECT_EQ(t.RotateZ(), 0xFFFFFFFFu);
  EXPECT_EQ(t.nChangeCount, 0u);
  EXPECT_EQ(t.SetTranslation(0, 0, 0), 0u);
  EXPECT_EQ(t.nChangeCount, 1u);
}

// The four paths of Multiply and MultiplyInto against the textbook product. A non-projective operand's row 3
// is read as (0, 0, 0, 1) whatever it holds; with neither projective, row 3 is not computed.
TEST(core_Transform, MultiplyPathsMatchTheTextbookProduct) {
  mathtest::Random random;
  // Fills the output matrix beforehand, so that elements a product leaves alone can be recognised
  // afterwards.
  const Mat sentinel = random.Matrix();
  for (int pa = 0; pa < 2; ++pa)
    for (int pb = 0; pb < 2; ++pb)
      for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(testing::Message() << "this projective " << pa << ", other projective " << pb);
        const Mat a = random.Matrix(), b = random.Matrix();  // every row 3 is stale unless projective
        const CTransform ta = Built(a, pa), tb = Built(b, pb);
        // A non-projective operand is given a clean row 3 here because its random one must not
        // influence the result. Using the raw matrices would let that stale row leak into the
        // expected values.
        const Mat expected = Naive(pa ? a : WithAffineRow3(a), pb ? b : WithAffineRow3(b));

        CTransform multiplied = ta;
        multiplied.nChangeCount = 3;
        EXPECT_EQ(multiplied.Multiply(tb), 3u);
        const Mat product = FromTransform(multiplied);
        EXPECT_TRUE(TopRowsNear(product, expected, 1e-5f));
        // The result is projective as soon as one operand is, since row 3 can then differ from (0,
        // 0, 0, 1).
        EXPECT_EQ(multiplied.bProjective, pa | pb);
        EXPECT_EQ(multiplied.nChangeCount, 4u);

        // Starts with the projective flag at 0, so the flag checked later must come from the
        // operands.
        CTransform out = Built(sentinel, 0);
        CTransform source = ta;
        EXPECT_EQ(source.MultiplyInto(out, tb), 0u);
        const Mat into = FromTransform(out);
        EXPECT_TRUE(TopRowsNear(into, expected, 1e-5f));
        EXPECT_EQ(out.bProjective, pa | pb);
        EXPECT_EQ(out.nChangeCount, 1u);
        EXPECT_TRUE(MatNear(FromTransform(source), a, 0.0f));  // this is left alone
        EXPECT_EQ(source.nChangeCount, 0u);

        const Mat byValue = FromTransform(ta * tb);
        EXPECT_TRUE(TopRowsNear(byValue, expected, 1e-5f));

        // Without a projective operand the three forms differ in row 3, and which old values
        // remain depends on the matrix each one writes into.
        for (int c = 0; c < 4; ++c) {
          if (!pa && !pb) {
            EXPECT_EQ(product[12 + c], a[12 + c]) << "Multiply keeps this row 3";
            EXPECT_EQ(into[12 + c], sentinel[12 + c]) << "MultiplyInto leaves out's row 3";
            EXPECT_EQ(byValue[12 + c], a[12 + c]) << "the product by value starts from a copy of this";
          } else {
            // The tolerance is relative for values above 1 and absolute below: an expected 50
            // allows 5e-4, an expected 0.1 still 1e-5. A purely relative one would be too strict
            // near zero.
            EXPECT_NEAR(product[12 + c], expected[12 + c], 1e-5f * std::fmax(1.0f, std::fabs(expected[12 + c])));
            EXPECT_NEAR(into[12 + c], expected[12 + c], 1e-5f * std::fmax(1.0f, std::fabs(expected[12 + c])));
          }
        }
      }
}

TEST(core_Transform, MultiplyByItselfAndTheFullProduct) {
  mathtest::Random random;
  for (int projective = 0; projective < 2; ++projective) {
    // An affine matrix gets a proper row 3 so that all sixteen elements can be compared even on
    // the path that does not compute that row.
    const Mat a = projective ? random.Matrix() : WithAffineRow3(random.Matrix());
    CTransform t = Built(a, projective);
    // The operand is also the result, so no element may be overwritten while a later one still
    // needs its old value.
    t.Multiply(t);
    EXPECT_TRUE(MatNear(FromTransform(t), Naive(a, a), 1e-5f));

    CTransform u = Built(a, projective);
    // All three roles fall on one object, the hardest case of overlap.
    u.MultiplyInto(u, u);
    EXPECT_TRUE(MatNear(FromTransform(u), Naive(a, a), 1e-5f));
  }

  // Product4x4 always multiplies all sixteen elements, whatever the flags say.
  const Mat a = random.Matrix(), b = random.Matrix();
  CTransform destination;
  // Both flags are 0 although both matrices have a random row 3. A product that obeyed the flags
  // would give different numbers.
  Built(a, 0).Product4x4(destination, Built(b, 0));
  EXPECT_TRUE(MatNear(FromTransform(destination), Naive(a, b), 1e-5f));
  EXPECT_EQ(destination.bIdentity, 0);
  EXPECT_EQ(destination.nChangeCount, 1u);
}

TEST(core_Transform, RotationsMultiplyOnTheRight) {
  // The angle members hold a cosine in slot 0 and a sine in slot 1, not an angle, so the caller
  // works these out before rotating.
  const float c = std::cos(0.7f), s = std::sin(0.7f);
  struct Case {
    const char* name;
    std::function<void(CTransform&)> setAngle;
    std::function<std::uint32_t(CTransform&)> rotate;
    Mat rotation;
  } cases[] = {
      {"Y", [&](CTransform& t) { t.aYAngle[0] = c, t.aYAngle[1] = s; }, [](CTransform& t) { return t.RotateY(); },
       {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}},
      {"X", [&](CTransform& t) { t.aXAngle[0] = c, t.aXAngle[1] = s; }, [](CTransform& t) { return t.RotateX(); },
       {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}},
      {"Z", [&](CTransform& t) { t.aZAngle[0] = c, t.aZAngle[1] = s; }, [](CTransform& t) { return t.RotateZ(); },
       {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
  };
  mathtest::Random random;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTransform fresh;
    k.setAngle(fresh);
    k.rotate(fresh);
    // Zero tolerance: on an identity the rotation's values must arrive unrounded.
    EXPECT_TRUE(MatNear(FromTransform(fresh), k.rotation, 0.0f));

    for (int projective = 0; projective < 2; ++projective) {
      const Mat m = projective ? random.Matrix() : WithAffineRow3(random.Matrix());
      CTransform t = Built(m, projective);
      k.setAngle(t);
      k.rotate(t);
      // The rotation is the right-hand factor, so for column vectors it acts before what the
      // matrix already does. Swapping the factors would turn the result about the outer axes
      // instead.
      EXPECT_TRUE(MatNear(FromTransform(t), Naive(m, k.rotation), 1e-5f));
    }
  }
}

TEST(core_Transform, RotateYPointChecksAndTheZeroAnglesOfInit) {
  CTransform t;
  // Cosine 0 and sine 1 are a quarter turn with exact numbers, so the results can be compared
  // without a tolerance. The x axis goes to (0, 0, -1) and the z axis to (1, 0, 0).
  t.aYAngle[0] = 0.0f;
  t.aYAngle[1] = 1.0f;
  t.RotateY();
  EXPECT_EQ(t.At(0, 2), 1.0f);
  EXPECT_EQ(t.At(2, 0), -1.0f);
  auto p = Apply(FromTransform(t), 1, 0, 0);
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[1], 0.0f);
  EXPECT_EQ(p[2], -1.0f);
  p = Apply(FromTransform(t), 0, 0, 1);
  EXPECT_EQ(p[0], 1.0f);
  EXPECT_EQ(p[2], 0.0f);

  // Kept as the game has it: Init leaves every cosine 0, so rotating before setting an angle zeroes
  // the two columns of that rotation.
  CTransform unset;
  // Translating first gives the fourth column known values. RotateX mixes only columns 1 and 2, so
  // the 1 at (0, 0) and the offset 2 at (1, 3) must survive.
  unset.TranslateXYZ(1, 2, 3);
  unset.RotateX();
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(unset.At(r, 1), 0.0f);
    EXPECT_EQ(unset.At(r, 2), 0.0f);
  }
  EXPECT_EQ(unset.At(0, 0), 1.0f);
  EXPECT_EQ(unset.At(1, 3), 2.0f);
}

TEST(core_Transform, ScaleAndTranslationAsProducts) {
  mathtest::Random random;
  for (int projective = 0; projective < 2; ++projective) {
    SCOPED_TRACE(projective);
    const Mat m = projective ? random.Matrix() : WithAffineRow3(random.Matrix());

    CTransform scaled = Built(m, projective);
    scaled.vScale = {2.0f, -0.5f, 3.0f};
    scaled.ApplyScale();
    // A scale on the right multiplies columns: column 0 by 2, column 1 by -0.5, column 2 by 3. The
    // fourth column keeps its values.
    EXPECT_TRUE(MatNear(FromTransform(scaled), Naive(m, Diagonal(2.0f, -0.5f, 3.0f)), 1e-6f));

    CTransform moved = Built(m, projective);
    moved.vTranslation = {1.5f, -2.0f, 0.25f};
    moved.ApplyTranslation();
    // Only the fourth column changes, gaining the offset after it has passed through the first
    // three columns. On a matrix that is already rotated the move therefore follows the rotated
    // axes.
    EXPECT_TRUE(MatNear(FromTransform(moved), Naive(m, Translation(1.5f, -2.0f, 0.25f)), 1e-5f));

    // SetScale: diag(s) x this into the target's first three columns; the target's fourth column stays.
    // A projective source's row 3 is scaled by column.
    const Mat targetBefore = random.Matrix();
    // The target holds unrelated numbers and is not flagged as identity, so the full path is taken
    // and any element left alone shows its old value.
    CTransform target = Built(targetBefore, 0);
    Built(m, projective).SetScale(2.0f, 3.0f, 4.0f, target);
    const float s[3] = {2.0f, 3.0f, 4.0f};
    for (int r = 0; r < 3; ++r) {
      // Here the factor belongs to the row, unlike ApplyScale: all of row 1 is multiplied by 3.
      for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(target.At(r, c), m[r * 4 + c] * s[r]);
      EXPECT_EQ(target.At(r, 3), targetBefore[r * 4 + 3]);
    }
    for (int c = 0; c < 3; ++c)
      EXPECT_FLOAT_EQ(target.At(3, c), projective ? m[12 + c] * s[c] : targetBefore[12 + c]);
    EXPECT_EQ(target.At(3, 3), targetBefore[15]);
    // The target also remembers the factors, not just the scaled matrix.
    EXPECT_EQ(target.vScale.y, 3.0f);

    CTransform self = Built(m, projective);  // the target may be this transform
    self.SetScale(2.0f, 3.0f, 4.0f, self);
    // Row 1 is enough to show the effect of overlap: three elements scaled once by 3, and the
    // fourth equal to the old offset because source and target are the same matrix.
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(self.At(1, c), c < 3 ? m[4 + c] * 3.0f : m[7]);
  }

  CTransform fresh;
  fresh.vTranslation = {1, 2, 3};
  fresh.ApplyTranslation();
  EXPECT_TRUE(MatNear(FromTransform(fresh), Translation(1, 2, 3), 0.0f));
  // With no rotation or scale the offsets simply add: (1, 2, 3) + (1, 1, 1) + (0, 0, 10) = (2, 3,
  // 14).
  fresh.Translate({1, 1, 1});
  fresh.TranslateXYZ(0, 0, 10);
  EXPECT_TRUE(MatNear(FromTransform(fresh), Translation(2, 3, 14), 0.0f));
  EXPECT_EQ(fresh.vTranslation.z, 3.0f);  // only SetTranslation changes the stored translation
  // Replaces the offset in the matrix instead of adding to it; otherwise x would be 1, not -1.
  fresh.SetTranslation(-1, 0, 0);
  EXPECT_TRUE(MatNear(FromTransform(fresh), Translation(-1, 0, 0), 0.0f));
  EXPECT_EQ(fresh.vTranslation.x, -1.0f);

  CTransform fresh2;  // a fresh target only takes the diagonal
  Built(mathtest::Random().Matrix(), 0).SetScale(5, 6, 7, fresh2);
  EXPECT_TRUE(MatNear(FromTransform(fresh2), Diagonal(5, 6, 7), 0.0f));
}

TEST(core_Transform, InvertIsTheAffineInverse) {
  mathtest::Random random;
  int checked = 0;
  // Counts accepted matrices only, so the ones skipped below do not reduce the number of checks to
  // fewer than 100.
  while (checked < 100) {
    const Mat m = WithAffineRow3(random.Matrix());
    const CTransform t = Built(m, 0);
    if (std::fabs(Det3(t)) < 0.2f) continue;  // keep the rounding small
    ++checked;
    CTransform inverse, back;
    inverse.nChangeCount = 5;
    ASSERT_TRUE(t.Invert(inverse));
    // Invert leaves the counter alone, so code that watches it does not learn of the new matrix
    // from it.
    EXPECT_EQ(inverse.nChangeCount, 5u);
    // Both orders are multiplied out, because a wrong row or column in the translation part could
    // upset one product more visibly than the other.
    EXPECT_TRUE(MatNear(Naive(FromTransform(inverse), m), mathtest::Identity(), 1e-4f));
    EXPECT_TRUE(MatNear(Naive(m, FromTransform(inverse)), mathtest::Identity(), 1e-4f));
    ASSERT_TRUE(inverse.Invert(back));
    EXPECT_TRUE(MatNear(FromTransform(back), m, 1e-4f));

    // Row 3 of a projective transform is ignored; the inverse's row 3 is (0, 0, 0, 1).
    Mat projectiveM = m;
    projectiveM[12] = 0.5f, projectiveM[14] = -2.0f, projectiveM[15] = 3.0f;
    CTransform fromProjective;
    ASSERT_TRUE(Built(projectiveM, 1).Invert(fromProjective));
    // Exact equality shows that the projective row takes no part in the arithmetic; even a
    // difference in rounding would fail.
    EXPECT_TRUE(MatNear(FromTransform(fromProjective), FromTransform(inverse), 0.0f));

    CTransform inPlace = t;
    // The offsets of the inverse depend on both the old offsets and the inverted 3x3 part, so
    // overlap would spoil them if results were stored too early.
    ASSERT_TRUE(inPlace.Invert(inPlace));
    EXPECT_TRUE(MatNear(FromTransform(inPlace), FromTransform(inverse), 0.0f));
  }

  struct Singular {
    const char* name;
    Mat m;
  } singular[] = {
      {"a zero row", {1, 2, 3, 4, 0, 0, 0, 5, 7, 8, 9, 6, 0, 0, 0, 1}},
      {"a zero column", {1, 0, 3, 4, 4, 0, 6, 5, 7, 0, 9, 6, 0, 0, 0, 1}},
      {"equal rows", {1, 2, 3, 4, 1, 2, 3, 5, 7, 8, 9, 6, 0, 0, 0, 1}},
      {"all zero", {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1}},
  };
  for (const Singular& c : singular) {
    SCOPED_TRACE(c.name);
    CTransform target = Built(random.Matrix(), 1);
    // The flag does not match the random matrix on purpose: a failed inversion must leave it at 1,
    // and clearing it would be noticed.
    target.bIdentity = 1;
    target.nChangeCount = 12;
    const CTransform before = target;
    EXPECT_FALSE(Built(c.m, 0).Invert(target));
    // Compares the bytes, so a failed inversion may not store anything different, not even a zero
    // of the other sign.
    EXPECT_EQ(std::memcmp(target.aMatrix, before.aMatrix, sizeof target.aMatrix), 0);
    EXPECT_EQ(target.bIdentity, 1);
    EXPECT_EQ(target.nChangeCount, 12u);
  }
}

TEST(core_Transform, TransposeInPlaceAndIntoATarget) {
  mathtest::Random random;
  const Mat m = random.Matrix();
  Mat transposed;
  // Built by moving (r, c) to (c, r) over all sixteen elements, so the offsets at 3, 7 and 11 end
  // up in row 3.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) transposed[c * 4 + r] = m[r * 4 + c];

  CTransform t = Built(m, 0);
  t.Transpose();
  EXPECT_TRUE(MatNear(FromTransform(t), transposed, 0.0f));
  // Transposing twice restores the matrix, and t is used as the original again below.
  t.Transpose();
  EXPECT_TRUE(MatNear(FromTransform(t), m, 0.0f));

  CTransform target;
  t.GetTransposed(target);
  EXPECT_TRUE(MatNear(FromTransform(target), transposed, 0.0f));
  // Source and target are the same, so an element has to be saved before its mirror image
  // overwrites it.
  t.GetTransposed(t);
  EXPECT_TRUE(MatNear(FromTransform(t), transposed, 0.0f));
}

// Kept as the game has them: for column vectors the matrix sends b onto a, and opposite vectors give -I.
TEST(core_Transform, RotationBetweenVectorsIsTransposedAndOppositeVectorsGiveMinusI) {
  // A projective random matrix as the start shows that the old content is replaced and not
  // multiplied.
  CTransform t = Built(mathtest::Random().Matrix(), 1);
  t.SetRotationBetween({1, 0, 0}, {0, 1, 0});
  Mat m = FromTransform(t);
  auto p = Apply(m, 1, 0, 0);  // a goes to (0, -1, 0), not to b
  EXPECT_FLOAT_EQ(p[0], 0.0f);
  EXPECT_FLOAT_EQ(p[1], -1.0f);
  EXPECT_FLOAT_EQ(p[2], 0.0f);
  p = Apply(m, 0, 1, 0);  // b goes to a
  EXPECT_FLOAT_EQ(p[0], 1.0f);
  EXPECT_FLOAT_EQ(p[1], 0.0f);
  // Elements 3, 7 and 11 are the offsets, 12 to 14 the first part of row 3. Neither may keep
  // anything of the random start.
  for (int k : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(m[k], 0.0f) << "element " << k;
  EXPECT_EQ(m[15], 1.0f);

  mathtest::Random random;
  for (int i = 0; i < 100; ++i) {
    const Vec3 a = random.Unit(), b = random.Unit();
    CTransform r;
    // Expects unit vectors, which Unit supplies.
    r.SetRotationBetween(a, b);
    const Mat rm = FromTransform(r);
    auto image = Apply(rm, b.x, b.y, b.z);
    // Checks b going to a, the direction this matrix takes for column vectors; the image of a is
    // some other vector in general.
    EXPECT_NEAR(image[0], a.x, 1e-5f);
    EXPECT_NEAR(image[1], a.y, 1e-5f);
    EXPECT_NEAR(image[2], a.z, 1e-5f);
    // A determinant of +1 rules out a reflection, which could also carry b to a.
    EXPECT_NEAR(Det3(r), 1.0f, 1e-4f);

    // With the true angle between them the by-angle form gives the same matrix.
    float angle = std::acos(a.x * b.x + a.y * b.y + a.z * b.z);
    CTransform byAngle;
    byAngle.SetRotationBetweenByAngle(a, b, angle);
    EXPECT_TRUE(TopRowsNear(FromTransform(byAngle), rm, 1e-4f));
  }

  // In both rows a x b is zero, so there is no axis to turn about and only the diagonal remains.
  struct Degenerate {
    const char* name;
    Vec3 a, b;
    float diagonal, det;
  } degenerate[] = {
      {"a = b", {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, 1.0f, 1.0f},
      {"a = -b", {0, 0.6f, 0.8f}, {0, -0.6f, -0.8f}, -1.0f, -1.0f},  // a reflection, not a rotation
  };
  for (const Degenerate& d : degenerate) {
    SCOPED_TRACE(d.name);
    CTransform r;
    r.SetRotationBetween(d.a, d.b);
    EXPECT_TRUE(MatNear(FromTransform(r), Diagonal(d.diagonal, d.diagonal, d.diagonal), 1e-6f));
    // Three factors of -1 multiply to -1, which is why opposite vectors give a mirror image of a
    // model and not a turned one.
    EXPECT_NEAR(Det3(r), d.det, 1e-5f);
  }

  // Another angle: a x b is divided by sin(angle), so the axis is not a unit one. Vectors 60 degrees apart
  // with a right angle give the axis (0, 0, sin 60) and the matrix is no rotation.
  const float s60 = std::sqrt(3.0f) / 2;
  CTransform skewed;
  // The cosine of the angle passed is 0 and its sine 1, so the element for the axis is 0 + (sin
  // 60)^2 * (1 - 0) = 0.75. A true rotation about z would have 1 there.
  skewed.SetRotationBetweenByAngle({1, 0, 0}, {0.5f, s60, 0}, std::numbers::pi_v<float> / 2);
  // The positive sine above the diagonal and the negative one below show the transposed layout
  // here too.
  EXPECT_NEAR(skewed.At(0, 1), s60, 1e-6f);
  EXPECT_NEAR(skewed.At(1, 0), -s60, 1e-6f);
  EXPECT_NEAR(skewed.At(2, 2), 0.75f, 1e-6f);
  EXPECT_NEAR(skewed.At(0, 0), 0.0f, 1e-6f);
}

}  // namespace
