// Tests of the camera lens: viewport values, the projection against its closed form, viewpoint and
// rotation columns, the depth flip, point projection and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/ViewportRecord.h"
#include "core/ViewTransform.h"
#include "math_support.h"

namespace {

using mathtest::Apply;
using mathtest::FromTransform;
using mathtest::Mat;
using mathtest::MatNear;
using mathtest::Naive;

// The tangent of this angle is 1, so the division by the tangent drops out of the projection and
// the expected values stay simple.
constexpr float kQuarterPi = std::numbers::pi_v<float> / 4;

// Builds a viewport at the origin whose buffer is exactly as large as the view, with no padding
// between rows. The right and bottom edges are the last pixel, not the size: a width of 640 gives
// 639, which is what the clip box test expects. Members not named here stay zero.
ViewportRecord MakeViewport(int width, int height) {
  ViewportRecord v{};
  v.rcView = {0, 0, width, height};
  v.nViewWidth = v.nBufferWidth = width;
  v.nViewHeight = v.nBufferHeight = height;
  v.nPitch = width;
  v.nBufferSize = width * height;
  v.fRight = static_cast<float>(width - 1);
  v.fBottom = static_cast<float>(height - 1);
  return v;
}

// Matrices are laid out row by row and act on column vectors, so the translation sits in elements
// 3, 7 and 11. In a product the right-hand matrix therefore acts on the point first.
Mat TranslationBy(float x, float y, float z) { return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}; }

TEST(core_ViewTransform, A640By480ViewportGivesTheLensValues) {
  const CViewTransform lens(MakeViewport(640, 480), kQuarterPi);
  for (float h : {lens.fHalfWidth, lens.fHalfWidth2, lens.fHalfWidth3}) EXPECT_EQ(h, 320.0f);
  for (float h : {lens.fHalfHeight, lens.fHalfHeight2, lens.fHalfHeight3}) EXPECT_EQ(h, 240.0f);
  EXPECT_EQ(lens.fCentreX, 320.0f);
  EXPECT_EQ(lens.fCentreY, 240.0f);
  // The two factors are reciprocals, and the half sizes in centimetres follow from the first: 320
  // x 0.035277776 = 11.288889 and 240 x 0.035277776 = 8.466666.
  EXPECT_FLOAT_EQ(lens.fCmPerPoint, 0.035277776f);
  EXPECT_FLOAT_EQ(lens.fPointsPerCm, 28.346457f);
  EXPECT_FLOAT_EQ(lens.fHalfWidthCm, 11.288889f);
  EXPECT_FLOAT_EQ(lens.fHalfHeightCm, 8.466666f);
  EXPECT_EQ(lens.fFieldOfView, kQuarterPi);
  EXPECT_EQ(lens.GetFieldOfView(), kQuarterPi);
  // The tangent is taken of the field of view as given, not of half of it. The float angle is not
  // exactly pi/4, hence the tolerance on the double values.
  EXPECT_NEAR(lens.dTan, 1.0, 1e-7);
  EXPECT_NEAR(lens.dCos, std::sqrt(0.5), 1e-7);
  EXPECT_FLOAT_EQ(lens.fTan, 1.0f);
  EXPECT_EQ(lens.fFar, 1000.0f);
  EXPECT_EQ(lens.fFocal, 1.0f);
  // The values are pairs of minimum and maximum for x, y and depth; the maxima for x and y are the
  // last pixel, that for depth is the far distance.
  const float box[6] = {0, 639, 0, 479, 0, 1000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lens.aClipBox[i], box[i]) << "clip value " << i;
  EXPECT_EQ(lens.bProjective, 1);
  EXPECT_EQ(lens.bIdentity, 0);
}

// With a focal length of 1 a point at depth z lands at centre + half width x / (z t), and its depth maps to
// F (z - 1) / (z (F - 1)): 0 at z = 1 and 1 at the far plane. The aspect correction gives y the x scale.
TEST(core_ViewTransform, TheProjectionMatchesItsClosedForm) {
  struct Lens {
    int width, height;
    float fov;
  } lenses[] = {{640, 480, kQuarterPi}, {320, 200, 0.5f}, {512, 512, 1.2f}};
  // The depths run from the near plane at 1 to the far plane at 1000. For 640x480 with a tangent
  // of 1, the point (1, -2, 5) lands at x = 320 + 320 / 5 = 384 and y = 240 - 320 x 2 / 5 = 112,
  // with a depth of 4000 / 4995, about 0.801.
  const float points[][3] = {{0, 0, 1},     {0, 0, 1000}, {1, -2, 5},   {-30, 12, 200},
                             {0.5f, 0.25f, 2}, {7, 7, 999},   {-3, 1, 1.5f}};
  for (const Lens& l : lenses) {
    SCOPED_TRACE(testing::Message() << l.width << "x" << l.height << " fov " << l.fov);
    const CViewTransform lens(MakeViewport(l.width, l.height), l.fov);
    const Mat m = FromTransform(lens);
    const float t = static_cast<float>(std::tan(l.fov));
    const float hw = l.width * 0.5f, cx = l.width * 0.5f, cy = l.height * 0.5f, far = 1000.0f;
    for (const auto& p : points) {
      SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2]);
      auto h = Apply(m, p[0], p[1], p[2]);
      const float z = p[2];
      // The fourth component is the divisor for the other three. The tolerance grows with z
      // because the float error does.
      EXPECT_NEAR(h[3], t * z, 1e-4f * z);
      EXPECT_NEAR(h[0] / h[3], cx + hw * p[0] / (z * t), 1e-3f);
      // The half width is used here on purpose: it is the aspect correction, and the half height
      // would be right only for a square view.
      EXPECT_NEAR(h[1] / h[3], cy + hw * p[1] / (z * t), 1e-3f);
      EXPECT_NEAR(h[2] / h[3], far * (z - 1) / (z * (far - 1)), 1e-5f);
    }
    auto nearPoint = Apply(m, 0, 0, 1);
    EXPECT_NEAR(nearPoint[2] / nearPoint[3], 0.0f, 1e-6f);
    auto farPoint = Apply(m, 0, 0, 1000);
    EXPECT_NEAR(farPoint[2] / farPoint[3], 1.0f, 1e-6f);
  }
}

TEST(core_ViewTransform, BuildProjectionOverAMatrixMultipliesOnTheRight) {
  const ViewportRecord vp = MakeViewport(640, 480);
  const Mat projection = FromTransform(CViewTransform(vp, 0.9f));  // built over the identity

  CViewTransform lens(vp, 0.9f);
  // The constructor has already built a projection, so the matrix must go back to the identity
  // first. Otherwise the product below would hold two projections.
  lens.Reset();
  lens.SetRotationY(0.3f);
  lens.SetViewpoint({1, 2, 3});
  const Mat before = FromTransform(lens);
  const std::uint32_t counter = lens.nChangeCount;
  // The projection becomes the right-hand factor, so it acts on a point before the rotation and
  // viewpoint already held. For the usual order, build the projection first and set rotation and
  // viewpoint after it.
  lens.BuildProjection();
  EXPECT_TRUE(MatNear(FromTransform(lens), Naive(before, projection), 1e-5f));
  // The test asks just that the counter grows, not by how much.
  EXPECT_GT(lens.nChangeCount, counter);
  EXPECT_EQ(lens.bIdentity, 0);
}

TEST(core_ViewTransform, ANonProjectiveLensScalesByTheScreenScales) {
  CViewTransform lens;
  // The first argument, 0, selects the non-projective lens.
  lens.Init(0, MakeViewport(640, 480), 0.6f);
  // With an angle of 0.6 this is about 1.4617. The focal length is then about 16.50, and dividing
  // it by the half sizes in centimetres gives the expected scales: 1.4617 for x and 1.4617 x 4/3 =
  // 1.949 for y.
  const double cot = std::cos(0.6) / std::sin(0.6);
  EXPECT_EQ(lens.bProjective, 0);
  EXPECT_NEAR(lens.fFocal, 11.288889 * cot, 1e-5);
  EXPECT_NEAR(lens.fScreenScaleX, cot, 1e-6);
  EXPECT_NEAR(lens.fScreenScaleY, cot * 640.0 / 480.0, 1e-6);
  EXPECT_NEAR(lens.fInvScaleX, 1.0 / cot, 1e-6);
  // The inverse y scale is 0.75 / 1.4617, about 0.5131, and its square about 0.2633.
  EXPECT_NEAR(lens.fInvScaleYSq, std::pow(480.0 / 640.0 / cot, 2), 1e-6);
  EXPECT_EQ(lens.fTan, 0.0f);  // projective lenses only
  // Built from the lens's own floats, so the comparison with the matrix can be exact.
  const Mat expected = {lens.fScreenScaleX, 0, 0, 0, 0, lens.fScreenScaleY, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_TRUE(MatNear(FromTransform(lens), expected, 0.0f));
  EXPECT_EQ(lens.bIdentity, 0);

  lens.Reinit(MakeViewport(320, 240), 0.6f);  // keeps the lens non-projective
  EXPECT_EQ(lens.bProjective, 0);
  EXPECT_EQ(lens.fHalfWidth, 160.0f);
  // The same matrix still holds because the scales depend on the angle and the aspect ratio, and
  // 320x240 is 4:3 like 640x480. Halving the view halves the focal length and the half sizes
  // together.
  EXPECT_TRUE(MatNear(FromTransform(lens), expected, 1e-6f));
}

TEST(core_ViewTransform, ReinitStartsAgainFromTheIdentity) {
  CViewTransform lens(MakeViewport(640, 480), kQuarterPi);
  // The rotation and viewpoint are there to be wiped out. If either survived the call, the exact
  // comparison with a newly made lens would fail.
  lens.SetRotationX(0.4f);
  lens.SetViewpoint({5, 5, 5});
  lens.Reinit(MakeViewport(320, 200), 0.5f);
  const CViewTransform made(MakeViewport(320, 200), 0.5f);
  EXPECT_TRUE(MatNear(FromTransform(lens), FromTransform(made), 0.0f));
  EXPECT_EQ(lens.bProjective, 1);
  EXPECT_EQ(lens.fHalfHeight3, 100.0f);
  EXPECT_EQ(lens.aClipBox[1], 319.0f);
  EXPECT_EQ(lens.vEye.x, 0.0f);
}

TEST(core_ViewTransform, ViewpointColumns) {
  CViewTransform lens(MakeViewport(640, 480), kQuarterPi);
  lens.Reset();  // a fresh lens matrix
  lens.SetViewpoint({1, 2, 3});
  // The matrix holds the negated eye in column four, while GetViewpoint gives back the eye itself
  // with its sign unchanged.
  EXPECT_EQ(lens.At(0, 3), -1.0f);
  EXPECT_EQ(lens.At(1, 3), -2.0f);
  EXPECT_EQ(lens.At(2, 3), -3.0f);
  Vec3 eye{};
  EXPECT_EQ(&lens.GetViewpoint(eye), &eye);
  EXPECT_EQ(eye.x, 1.0f);
  EXPECT_EQ(eye.z, 3.0f);

  const std::uint32_t counter = lens.nChangeCount;
  // The step is added to the stored eye, so x goes from 1 to 2 and its column entry from -1 to -2.
  // The whole move counts as one change.
  lens.MoveViewpoint(1, 0, 0);
  EXPECT_EQ(lens.At(0, 3), -2.0f);
  EXPECT_EQ(lens.At(1, 3), -2.0f);
  EXPECT_EQ(lens.At(2, 3), -3.0f);
  lens.GetViewpoint(eye);
  EXPECT_EQ(eye.x, 2.0f);
  EXPECT_EQ(eye.y, 2.0f);
  EXPECT_EQ(eye.z, 3.0f);
  EXPECT_EQ(lens.nChangeCount, counter + 1);

  // Over a built projection the viewpoint is a translation by -eye applied first.
  CViewTransform built(MakeViewport(640, 480), 0.7f);
  const Mat before = FromTransform(built);
  built.SetViewpoint({4, -5, 6});
  EXPECT_TRUE(MatNear(FromTransform(built), Naive(before, TranslationBy(-4, 5, -6)), 1e-5f));
}

TEST(core_ViewTransform, SetRotationRotatesAndThenPutsTheRotatedTranslationInColumnFour) {
  struct Case {
    const char* name;
    void (CViewTransform::*set)(float);
    Mat rotation;  // for angle 0.5
    // Points into the shared lens below, where the setter stores the cosine and then the sine.
    // That lens must therefore be declared before the table and outlive it.
    const float* angles;
  };
  // Taken in float, because the matrix and the stored pair are compared with these values exactly.
  const float c = std::cos(0.5f), s = std::sin(0.5f);
  CViewTransform lens;
  const Case cases[] = {
      {"Y", &CViewTransform::SetRotationY, {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}, lens.aYAngle},
      {"X", &CViewTransform::SetRotationX, {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}, lens.aXAngle},
      {"Z", &CViewTransform::SetRotationZ, {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, lens.aZAngle},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // On the identity only the four rotation elements are written, even with a translation stored.
    lens.Reset();
    // Written straight to the field, so the matrix is still the identity and column four must stay
    // zero after the setter runs.
    lens.vTranslation = {1, 2, 3};
    (lens.*k.set)(0.5f);
    EXPECT_TRUE(MatNear(FromTransform(lens), k.rotation, 0.0f));
    EXPECT_EQ(k.angles[0], c);
    EXPECT_EQ(k.angles[1], s);
    EXPECT_EQ(lens.bIdentity, 0);

    // After the viewpoint: R x translation(-eye), the view transform of an eye.
    lens.Reset();
    // Here column four must be turned as well. For Z, (-1, -2, -3) becomes about (0.081, -2.235,
    // -3), since x is -c + 2s and y is -s - 2c.
    lens.SetViewpoint({1, 2, 3});
    (lens.*k.set)(0.5f);
    EXPECT_TRUE(MatNear(FromTransform(lens), Naive(k.rotation, TranslationBy(-1, -2, -3)), 1e-6f));

    // Row 3 of a projection is not touched.
    CViewTransform projected(MakeViewport(640, 480), kQuarterPi);
    const Mat before = FromTransform(projected);
    (projected.*k.set)(0.5f);
    // Elements 12 to 15 are row 3, which produces the divisor of a projected point. They must
    // match the earlier values bit for bit in effect, so the comparison has no tolerance.
    for (int i = 12; i < 16; ++i) EXPECT_EQ(projected.aMatrix[i], before[i]);
  }

  // Kept as the game has it: MoveViewpoint puts the translation in unrotated.
  lens.Reset();
  lens.SetViewpoint({1, 0, 0});
  lens.SetRotationZ(std::numbers::pi_v<float> / 2);
  // The tolerance is needed because the float nearest to pi/2 has a cosine that is not quite zero.
  EXPECT_NEAR(lens.At(1, 3), -1.0f, 1e-6f);  // (-1, 0, 0) rotated
  lens.MoveViewpoint(1, 0, 0);
  // The eye is now (2, 0, 0) and column four is its plain negative. Turned by the rotation it
  // would have been (0, -2, 0), so the earlier turned value is overwritten, not added to.
  EXPECT_EQ(lens.At(0, 3), -2.0f);
  EXPECT_EQ(lens.At(1, 3), 0.0f);
}

TEST(core_ViewTransform, FlipZMirrorsTheDepthAxisOnlyWhenAsked) {
  CViewTransform lens(MakeViewport(640, 480), kQuarterPi);
  const Mat before = FromTransform(lens);
  const std::uint32_t counter = lens.nChangeCount;
  // Without the request nothing may happen at all, not even a step of the change counter, so code
  // that watches the counter sees no change.
  lens.FlipZ(false);
  EXPECT_TRUE(MatNear(FromTransform(lens), before, 0.0f));
  EXPECT_EQ(lens.nChangeCount, counter);
  EXPECT_EQ(lens.vScale.z, 1.0f);

  lens.FlipZ(true);
  Mat flipped = before;
  // Column 2 is what z is multiplied by. Negating it in all four rows, the divisor row included,
  // makes a point at z land where one at -z did before.
  for (int r = 0; r < 4; ++r) flipped[r * 4 + 2] = -flipped[r * 4 + 2];
  EXPECT_TRUE(MatNear(FromTransform(lens), flipped, 0.0f));
  EXPECT_EQ(lens.vScale.z, -1.0f);
  EXPECT_EQ(lens.nChangeCount, counter + 1);
}

// ProjectPoint leaves out the tangent and the aspect correction: it agrees with the projection only for a
// field of view of pi/4, and in y only for a square view.
TEST(core_ViewTransform, ProjectPointAgreesWithTheProjectionOnlyForATangentOfOne) {
  // For 512x512 and a tangent of 1, both ways give x = 256 + 256 x 3/8 = 352 and y = 256 - 256 x
  // 2/8 = 192.
  const float point[3] = {3.0f, -2.0f, 8.0f};
  struct Case {
    int width, height;
    float fov;
    // False is a firm expectation too: the row fails if the two ways agree where they should
    // differ. At 640x480, ProjectPoint gives y = 240 - 60 = 180 but the projection gives 240 - 80
    // = 160. With an angle of 0.5 the projected x is about 431.7 instead of 352.
    bool xAgrees, yAgrees;
  } cases[] = {
      {512, 512, kQuarterPi, true, true},
      {640, 480, kQuarterPi, true, false},
      {512, 512, 0.5f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " fov " << c.fov);
    const CViewTransform lens(MakeViewport(c.width, c.height), c.fov);
    float x = 0, y = 0;
    lens.ProjectPoint({point[0], point[1], point[2]}, x, y);
    EXPECT_FLOAT_EQ(x, point[0] / point[2] * c.width * 0.5f + c.width * 0.5f);
    EXPECT_FLOAT_EQ(y, point[1] / point[2] * c.height * 0.5f + c.height * 0.5f);
    auto h = Apply(FromTransform(lens), point[0], point[1], point[2]);
    EXPECT_EQ(std::fabs(h[0] / h[3] - x) < 1e-3f, c.xAgrees);
    EXPECT_EQ(std::fabs(h[1] / h[3] - y) < 1e-3f, c.yAgrees);
  }
}

// Every member compared bit for bit.
::testing::AssertionResult SameLens(const CViewTransform& a, const CViewTransform& b) {
// The macro returns from the enclosing function on a difference and brings its own semicolon, so
// the uses below follow one another without any.
#define ZK_SAME(member)                                                \
  if (std::memcmp(&a.member, &b.member, sizeof a.member) != 0)         \
    return ::testing::AssertionFailure() << #member " differs";
  // The list is kept by hand. A member added to the lens has to be added here too, or the copy
  // test will pass without looking at it.
  ZK_SAME(aMatrix) ZK_SAME(vScale) ZK_SAME(vTranslation) ZK_SAME(aYAngle) ZK_SAME(aXAngle) ZK_SAME(aZAngle)
  ZK_SAME(bIdentity) ZK_SAME(bProjective) ZK_SAME(nChangeCount) ZK_SAME(fCmPerPoint) ZK_SAME(fPointsPerCm)
  ZK_SAME(fHalfWidth) ZK_SAME(fHalfHeight) ZK_SAME(fHalfWidth2) ZK_SAME(fHalfHeight2) ZK_SAME(fHalfWidth3)
  ZK_SAME(fHalfHeight3) ZK_SAME(fHalfHeightCm) ZK_SAME(fHalfWidthCm) ZK_SAME(fCentreX) ZK_SAME(fCentreY)
  ZK_SAME(fFieldOfView) ZK_SAME(dTan) ZK_SAME(dCos) ZK_SAME(dSin) ZK_SAME(fTan) ZK_SAME(fFar) ZK_SAME(fFocal)
  ZK_SAME(vEye) ZK_SAME(fScreenScaleX) ZK_SAME(fScreenScaleY) ZK_SAME(fInvScaleX) ZK_SAME(fInvScaleY)
  ZK_SAME(fInvScaleXSq) ZK_SAME(fInvScaleYSq) ZK_SAME(aClipBox)
#undef ZK_SAME
  return ::testing::AssertionSuccess();
}

TEST(core_ViewTransform, CopiesAndProductsKeepTheLens) {
  CViewTransform source(MakeViewport(640, 480), 0.8f);
  source.SetRotationY(0.2f);
  source.SetViewpoint({3, 1, 4});
  source.vScale = {2, 2, 2};
  // A recognisable count: the copy must carry it over unchanged, and the product must show exactly
  // one more.
  source.nChangeCount = 0xABCDu;
  CViewTransform flat;
  flat.Init(0, MakeViewport(320, 200), 1.0f);  // a lens with the screen scales set as well
  // The source is a projective lens, so these two values are borrowed from the flat one to give
  // the copy something definite to carry in the screen scale members.
  source.fScreenScaleX = flat.fScreenScaleX;
  source.fInvScaleYSq = flat.fInvScaleYSq;

  CViewTransform copy;
  copy.CopyFrom(source);
  EXPECT_TRUE(SameLens(copy, source));

  // The product by value: the first lens's members, the matrix this x other, counted once.
  const CViewTransform other(MakeViewport(320, 200), 0.4f);
  // The other lens differs in size and angle, so the checks below show whose members the product
  // has: half width 320, not 160, and field of view 0.8, not 0.4. Only the matrix mixes the two,
  // with the other lens acting on a point first.
  const CViewTransform product = source * other;
  EXPECT_TRUE(MatNear(FromTransform(product), Naive(FromTransform(source), FromTransform(other)), 1e-5f));
  EXPECT_EQ(product.nChangeCount, 0xABCEu);
  EXPECT_EQ(product.fHalfWidth, 320.0f);
  EXPECT_EQ(product.vEye.z, 4.0f);
  EXPECT_EQ(product.fFieldOfView, 0.8f);
  // The step of the counter belongs to the product; the left operand must keep its own count.
  EXPECT_EQ(source.nChangeCount, 0xABCDu);
}

}  // namespace
