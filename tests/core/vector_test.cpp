// Tests of the vector helpers: the normalising rule in every form, scaling, the nearer point and the 4x4 product.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/Quaternion.h"
#include "core/Vector.h"
#include "math_support.h"

namespace {

using mathtest::Mat;
using mathtest::MatNear;
using mathtest::Naive;

struct NormalizeCase {
  const char* name;
  float in[4];
  // The 1-2-2 row shows why this is needed: a two-component form would see (1, 2) and give about
  // (0.447, 0.894), not the thirds the row expects.
  int minDimension;  // the case means something only for forms with at least this many components
  bool ok;
  // On a row with ok false this is all zero, so a refused vector must come out cleared, not left
  // as it was.
  float out[4];
};

// The next float above 1e-7f. Paired with the rows at exactly 1e-7f, it pins the limit as a strict
// greater-than: one float step decides between a unit vector and a refusal.
const float kJustAbove = std::nextafter(1e-7f, 1.0f);

const NormalizeCase kNormalizeCases[] = {
    {"3-4-5", {3, 4, 0, 0}, 2, true, {0.6f, 0.8f, 0, 0}},
    {"negative axis", {-5, 0, 0, 0}, 2, true, {-1, 0, 0, 0}},
    {"1e-8 is too short", {1e-8f, 0, 0, 0}, 2, false, {0, 0, 0, 0}},
    {"exactly 1e-7 is not above it", {1e-7f, 0, 0, 0}, 2, false, {0, 0, 0, 0}},
    {"exactly 1e-7 on another axis", {0, -1e-7f, 0, 0}, 2, false, {0, 0, 0, 0}},
    {"just above 1e-7", {kJustAbove, 0, 0, 0}, 2, true, {1, 0, 0, 0}},
    {"zero", {0, 0, 0, 0}, 2, false, {0, 0, 0, 0}},
    {"1-2-2", {1, 2, 2, 0}, 3, true, {1.0f / 3, 2.0f / 3, 2.0f / 3, 0}},
    {"z only", {0, 0, 1e-7f, 0}, 3, false, {0, 0, 0, 0}},
    {"four halves", {1, 1, 1, 1}, 4, true, {0.5f, 0.5f, 0.5f, 0.5f}},
    {"fourth only, short", {0, 0, 0, 1e-7f}, 4, false, {0, 0, 0, 0}},
};

// Every form, run over the first n components of a 4-component value.
struct Form {
  const char* name;
  int dimension;
  // The result is the helper's own success flag, which the test compares with the ok column.
  std::function<bool(float*)> run;  // normalises v[0..dimension) in place
};

std::vector<Form> Forms() {
  return {
      {"Vec2Normalize", 2,
       [](float* v) {
         Vec2 p{v[0], v[1]};
         bool ok = Vec2Normalize(p);
         v[0] = p.x, v[1] = p.y;
         return ok;
       }},
      {"Vec2Normalize from two floats", 2,
       [](float* v) {
         // The 99s are marks that must vanish. The input goes in through the two floats, so a
         // refused row passes only if the helper itself writes the zeros.
         Vec2 p{99.0f, 99.0f};
         bool ok = Vec2Normalize(p, v[0], v[1]);
         v[0] = p.x, v[1] = p.y;
         return ok;
       }},
      {"Vec3Normalize", 3,
       [](float* v) {
         Vec3 p{v[0], v[1], v[2]};
         bool ok = Vec3Normalize(p);
         v[0] = p.x, v[1] = p.y, v[2] = p.z;
         return ok;
       }},
      {"Vec3NormalizeTo", 3,
       [](float* v) {
         const Vec3 source{v[0], v[1], v[2]};
         // Filled with 99 for the same reason: a destination left unwritten on a refused vector
         // would show up in the comparison with zero.
         Vec3 p{99.0f, 99.0f, 99.0f};
         bool ok = Vec3NormalizeTo(source, p);
         // This has to come before the next line, while v[0] still holds the input.
         EXPECT_EQ(source.x, v[0]);  // the source is left alone
         v[0] = p.x, v[1] = p.y, v[2] = p.z;
         return ok;
       }},
      {"Normalize3", 3, [](float* v) { return Normalize3(v[0], v[1], v[2]); }},
      {"Normalize4", 4,
       [](float* v) {
         // The w member is the first component and the three floats are the rest. If the 99s
         // entered the length, the row of four ones would not come out as halves.
         CQuaternion q{v[0], 99.0f, 99.0f, 99.0f};
         bool ok = Normalize4(q, v[1], v[2], v[3]);
         v[0] = q.w;
         EXPECT_EQ(q.x, 99.0f);  // only w of the quaternion takes part
         return ok;
       }},
  };
}

TEST(core_Vector, EveryNormaliserKeepsTheOneLengthRule) {
  for (const Form& form : Forms()) {
    for (const NormalizeCase& c : kNormalizeCases) {
      if (form.dimension < c.minDimension) continue;
      SCOPED_TRACE(std::string(form.name) + ": " + c.name);
      // The forms work in place, so each run gets a fresh copy and the table row stays intact for
      // the next form.
      float v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
      EXPECT_EQ(form.run(v), c.ok);
      for (int i = 0; i < form.dimension; ++i) EXPECT_FLOAT_EQ(v[i], c.out[i]) << "component " << i;
    }
  }
}

TEST(core_Vector, NormalisedRandomVectorsHaveUnitLengthAndTheirDirection) {
  mathtest::Random random;
  for (int i = 0; i < 200; ++i) {
    // An exponent from -3 to 5 spreads the scales from 0.001 to 100000, so the rule is tried on
    // short and long vectors, not just those near unit length.
    float scale = std::pow(10.0f, random.Uniform(-3.0f, 5.0f));
    Vec3 v{random.Uniform(-1, 1) * scale, random.Uniform(-1, 1) * scale, random.Uniform(-1, 1) * scale};
    Vec3 n;
    ASSERT_TRUE(Vec3NormalizeTo(v, n));
    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-6);
    // Parallel and the same way round: the cross product vanishes and the dot product is the length.
    double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    // The quotient is the length of n times the cosine of the angle between the vectors. With n
    // already known to be a unit vector, 1 means the same direction and -1 would mean the opposite
    // one.
    EXPECT_NEAR((double(v.x) * n.x + double(v.y) * n.y + double(v.z) * n.z) / length, 1.0, 1e-6);
    // A second pass changes nothing to speak of.
    Vec3 again = n;
    ASSERT_TRUE(Vec3Normalize(again));
    // The tolerance is about two float steps just above 1, enough for the rounding of a second
    // division.
    EXPECT_NEAR(again.x, n.x, 2.5e-7f);
    EXPECT_NEAR(again.y, n.y, 2.5e-7f);
    EXPECT_NEAR(again.z, n.z, 2.5e-7f);
  }
}

TEST(core_Vector, ScalingInPlaceAndIntoADestination) {
  Vec3 v{1.0f, -2.0f, 0.5f};
  // The call returns its argument by reference, which the address comparison proves. The factors
  // and components are exact in binary, so the results can be compared with plain equality.
  EXPECT_EQ(&Vec3Scale(v, 2.0f), &v);
  EXPECT_EQ(v.x, 2.0f);
  EXPECT_EQ(v.y, -4.0f);
  EXPECT_EQ(v.z, 1.0f);

  // Both functions must have the same signature, or the braced list has no common pointer type to
  // loop over.
  for (auto scaleTo : {&Vec3ScaleTo, &Vec3ScaleTo2}) {
    const Vec3 source{1.0f, -2.0f, 0.5f};
    Vec3 out{};
    EXPECT_EQ(&scaleTo(source, out, -3.0f), &out);
    EXPECT_EQ(out.x, -3.0f);
    EXPECT_EQ(out.y, 6.0f);
    EXPECT_EQ(out.z, -1.5f);
    EXPECT_EQ(source.y, -2.0f);
  }
}

TEST(core_Vector, NearerPointKeepsTheFirstOnATie) {
  // The origin is deliberately not zero. In the first row both points are 1 away from it, but
  // measured from (0, 0, 0) the second would be nearer and the row would fail.
  const Vec3 origin{1.0f, 1.0f, 1.0f};
  struct Case {
    const char* name;
    Vec3 first, second;
    bool wantFirst;
  } cases[] = {
      {"tie on one axis", {2, 1, 1}, {0, 1, 1}, true},
      {"tie on different axes", {1, 3, 1}, {1, 1, -1}, true},
      {"the same point", {5, 5, 5}, {5, 5, 5}, true},
      {"first nearer", {1, 1, 1.5f}, {1, 1, 3}, true},
      {"second nearer", {1, 1, 3}, {1, 1, 1.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3& chosen = NearerPoint(origin, c.first, c.second);
    // Addresses are compared because values can't tell the two apart in the row with the same
    // point twice. It also shows that the function returns a reference to one of its arguments,
    // not to a copy.
    EXPECT_EQ(&chosen, c.wantFirst ? &c.first : &c.second);
  }
}

TEST(core_Vector, FullProductMatchesTheTextbookProductInEveryForm) {
  mathtest::Random random;
  for (int i = 0; i < 50; ++i) {
    const Mat a = random.Matrix(), b = random.Matrix();
    const Mat expected = Naive(a, b);

    Mat out;
    Mat4MultiplyFull(out.data(), a.data(), b.data());
    EXPECT_TRUE(MatNear(out, expected, 1e-5f));

    Mat intoA = a;  // the output may be either input
    Mat4MultiplyFull(intoA.data(), intoA.data(), b.data());
    EXPECT_TRUE(MatNear(intoA, expected, 1e-5f));
    Mat intoB = b;
    Mat4MultiplyFull(intoB.data(), a.data(), intoB.data());
    EXPECT_TRUE(MatNear(intoB, expected, 1e-5f));

    Mat inPlace = a;
    // The form with two arguments takes the left factor from the destination, so the result is a
    // times b, not b times a.
    Mat4MultiplyFull(inPlace.data(), b.data());
    EXPECT_TRUE(MatNear(inPlace, expected, 1e-5f));

    Mat squared = a;  // in place by itself: every row still reads the old matrix
    // Row 1 of the product needs the old row 0 of the right factor, which here is the same array
    // that receives the result. Writing row 0 without having kept its old values would spoil the
    // later rows.
    Mat4MultiplyFull(squared.data(), squared.data());
    EXPECT_TRUE(MatNear(squared, Naive(a, a), 1e-5f));
  }
}

}  // namespace
