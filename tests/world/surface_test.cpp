// Tests of the surfaces: heights, normals, inside tests and line meetings of the arena bowl and of planes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/GameApp.h"
#include "world/Surface.h"

namespace {

// Half axes of the arena ellipsoid along x, y and z, centred on the origin. The expected values
// below are worked out from these.
constexpr float kA = 105.0f, kB = 187.5f, kC = 105.0f;

// Left side of the ellipsoid equation: 1 on the surface, less inside, more outside. The cast on
// the first factor makes each product a double, so the tight tolerances below are not used up by
// float rounding.
double OnEllipsoid(const Vec3& p) {
  return static_cast<double>(p.x) * p.x / (kA * kA) + static_cast<double>(p.y) * p.y / (kB * kB) +
         static_cast<double>(p.z) * p.z / (kC * kC);
}

double Distance(const Vec3& a, const Vec3& b) {
  return std::sqrt(static_cast<double>(a.x - b.x) * (a.x - b.x) + static_cast<double>(a.y - b.y) * (a.y - b.y) +
                   static_cast<double>(a.z - b.z) * (a.z - b.z));
}

// Compares each component by itself with an absolute tolerance. A NaN component fails, as it is
// near nothing.
void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace

TEST(world_Surface, TheArenaBowlIsOneSurfaceWithItsFixedShape) {
  CEllipsoidSurface& bowl = InitArenaBowl();
  EXPECT_EQ(&bowl, &ArenaBowl());
  EXPECT_EQ(bowl.fA, kA);
  EXPECT_EQ(bowl.fB, kB);
  EXPECT_EQ(bowl.fC, kC);
  EXPECT_FLOAT_EQ(bowl.GetFriction(), 0.01f);
  EXPECT_FLOAT_EQ(bowl.GetElasticity(), 0.95f);
  EXPECT_EQ(bowl.nKind, CSurface::kEllipsoid);
}

// Each half axis is 2.2 shorter than the arena's: 105 becomes 102.8 and 187.5 becomes 185.3.
TEST(world_Surface, TheCameraBowlLiesJustInsideTheArenaBowl) {
  CEllipsoidSurface& bowl = InitCameraBowl();
  EXPECT_EQ(&bowl, &CameraBowl());
  EXPECT_NE(&bowl, &ArenaBowl());
  EXPECT_FLOAT_EQ(bowl.fA, 102.8f);
  EXPECT_FLOAT_EQ(bowl.fB, 185.3f);
  EXPECT_FLOAT_EQ(bowl.fC, 102.8f);
  EXPECT_FLOAT_EQ(bowl.GetFriction(), 0.01f);
  EXPECT_FLOAT_EQ(bowl.GetElasticity(), 0.5f);
  // A point on the arena's floor is outside it; 2.2 above the floor it is on it.
  EXPECT_FALSE(bowl.IsInside(Vec3{0.0f, 0.0f, -kC}));
  // This is z = -102.79, a hundredth inside the camera bowl's lowest point at -102.8, so rounding
  // does not decide the result.
  EXPECT_TRUE(bowl.IsInside(Vec3{0.0f, 0.0f, -kC + 2.21f}));
}

// Heights belong to the lower half, so they are negative inside and 0 on the rim; outside it the
// answer is the fixed value 1. At x = 52.5, half the axis, 1 - 0.25 leaves 0.75 under the root,
// about -90.9.
TEST(world_Surface, BowlHeightsInsideOnAndOutsideTheRim) {
  struct Case {
    float x, y, height;
  } cases[] = {
      {0.0f, 0.0f, -105.0f},  {105.0f, 0.0f, 0.0f},   {110.0f, 0.0f, 1.0f},
      {0.0f, 187.5f, 0.0f},   {0.0f, -190.0f, 1.0f},  {52.5f, 0.0f, -105.0f * std::sqrt(0.75f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_NEAR(ArenaBowl().HeightAt(c.x, c.y), c.height, 1e-4f);
  }
}

// The cases take z, x and y in turn as the axis that is clearly not zero. When all three are
// within the tolerance there is no direction to give, and the result is null.
TEST(world_Surface, BowlNormalsPointToTheCentreByTheirAxisBranch) {
  struct Case {
    const char* what;
    Vec3 point;
    bool has;
    Vec3 normal;
  } cases[] = {
      {"floor", {0.0f, 0.0f, -105.0f}, true, {0.0f, 0.0f, 1.0f}},
      {"top of the ellipsoid", {0.0f, 0.0f, 105.0f}, true, {0.0f, 0.0f, -1.0f}},
      {"rim, z within the tolerance: the x branch", {105.0f, 0.0f, -0.00005f}, true, {-1.0f, 0.0f, 0.0f}},
      {"negative x end", {-105.0f, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}},
      {"y branch", {0.0f, 187.5f, 0.0f}, true, {0.0f, -1.0f, 0.0f}},
      {"centre", {0.0f, 0.0f, 0.0f}, false, {}},
      {"within every tolerance of the centre", {0.00009f, -0.00009f, 0.00009f}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3* n = ArenaBowl().NormalAt(c.point);
    ASSERT_EQ(n != nullptr, c.has);
    // The assertion above has already matched null against the case, so only cases without a
    // normal stop here.
    if (!n) continue;
    // The result points to the normal stored in the surface, so a caller that needs it after
    // another query should copy it.
    EXPECT_EQ(n, ArenaBowl().LastNormal());
    ExpectNear(*n, c.normal);
  }
}

TEST(world_Surface, BowlLineMeetings) {
  CEllipsoidSurface& bowl = ArenaBowl();
  Vec3 out{}, nearer{}, farther{};
  // A vertical line through (0, 0, 10).
  ASSERT_EQ(bowl.IntersectRay({0, 0, 1}, {0, 0, 10}, out), 1);
  // Of the two meetings the one nearer the given point is taken: the top is 95 away, the bottom
  // 115.
  ExpectNear(out, {0, 0, 105});
  ASSERT_EQ(bowl.IntersectFromTo({0, 0, 10}, {0, 0, -10}, out), 1);
  // With two points the distance counts from the second one. From z = -10 the bottom is 95 away
  // and the top 115, so the meeting may lie well beyond both points.
  ExpectNear(out, {0, 0, -105});
  ASSERT_EQ(bowl.IntersectSegment({0, 0, 10}, {0, 0, -10}, nearer, farther), 1);
  ExpectNear(nearer, {0, 0, -105});
  ExpectNear(farther, {0, 0, 105});
  // Along y through a point off the axis.
  ASSERT_EQ(bowl.IntersectRay({0, 2, 0}, {0, 10, -63}, out), 1);
  ExpectNear(out, {0, 150, -63}, 1e-3f);  // 187.5 * sqrt(1 - 0.36)
  // Equally far both ways: the second root, -(o + sqrt(h)), is taken as the nearer.
  ASSERT_EQ(bowl.IntersectRay({0, 2, 0}, {0, 0, -63}, out), 1);
  ExpectNear(out, {0, -150, -63}, 1e-3f);
  // Beyond the rim the line misses and the out point is left alone.
  out = {7, 7, 7};
  EXPECT_EQ(bowl.IntersectRay({0, 0, 1}, {200, 0, 0}, out), 0);
  ExpectNear(out, {7, 7, 7});
  // A tangent line touches once.
  ASSERT_EQ(bowl.IntersectSegment({105, 0, 10}, {105, 0, -10}, nearer, farther), 1);
  // The two roots fall together here, and the square root turns a tiny rounding error under it
  // into a much larger one in z, hence the wide tolerance.
  ExpectNear(nearer, {105, 0, 0}, 2e-2f);
  ExpectNear(farther, {105, 0, 0}, 2e-2f);
}

TEST(world_Surface, AShortOrNullDirectionNeverGivesPointsOffTheLine) {
  CEllipsoidSurface& bowl = ArenaBowl();
  Vec3 nearer{}, farther{};
  // Every component under the axis tolerance: still a line, met where it should be.
  ASSERT_EQ(bowl.IntersectSegment({9.99995f, 0, -50}, {10, 0, -50}, nearer, farther), 1);
  // The ellipsoid equation solved for x at z = -50 gives about 92.3. The second point has x = 10,
  // so the positive end is the nearer one.
  const float x = kA * std::sqrt(1.0f - 2500.0f / (kC * kC));
  ExpectNear(nearer, {x, 0, -50}, 1e-3f);
  ExpectNear(farther, {-x, 0, -50}, 1e-3f);
  // The sevens are a marker: a call that finds no meeting must leave them as they are.
  Vec3 out = {7, 7, 7};
  EXPECT_EQ(bowl.IntersectRay({0, 0, 0}, {0, 0, -50}, out), 0);
  EXPECT_EQ(bowl.IntersectRay({NAN, 0, 1}, {0, 0, -50}, out), 0);
  ExpectNear(out, {7, 7, 7});
}

// Checks properties instead of fixed answers: both ends satisfy the equation, they come in order
// of distance from p, and the normals there point inwards. The fixed seed repeats the same lines
// on each run.
TEST(world_Surface, RandomLinesThroughTheInsideMeetTheEllipsoidTwice) {
  CEllipsoidSurface& bowl = ArenaBowl();
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int trial = 0; trial < 2000; ++trial) {
    SCOPED_TRACE(trial);
    Vec3 p;
    // Draws from the surrounding box until the point is clearly inside. The limit of 0.98 keeps p
    // off the surface, so the line really has two separate meetings.
    do {
      p = {unit(random) * kA, unit(random) * kB, unit(random) * kC};
    } while (OnEllipsoid(p) >= 0.98);
    Vec3 d = {unit(random), unit(random), unit(random)};
    if (trial % 7 == 0) d.x = 0.0f;  // lines that take the y or z parametrisation
    if (trial % 11 == 0) d.x = d.y = 0.0f;
    // Stepping back by d makes p the second point, from which nearer and farther are measured.
    Vec3 from = {p.x - d.x, p.y - d.y, p.z - d.z};
    Vec3 nearer{}, farther{}, ray{};
    ASSERT_EQ(bowl.IntersectSegment(from, p, nearer, farther), 1);
    EXPECT_NEAR(OnEllipsoid(nearer), 1.0, 1e-5);
    EXPECT_NEAR(OnEllipsoid(farther), 1.0, 1e-5);
    // The slack covers points almost halfway between both ends, where rounding may swap them.
    EXPECT_LE(Distance(nearer, p), Distance(farther, p) + 1e-3);
    // The same line by point and direction (d itself, not to - from rounded).
    ASSERT_EQ(bowl.IntersectRay(d, p, ray), 1);
    EXPECT_NEAR(OnEllipsoid(ray), 1.0, 1e-5);
    EXPECT_LE(Distance(ray, p), Distance(farther, p) + 1e-2);

    for (const Vec3& q : {nearer, farther}) {
      Vec3* n = bowl.NormalAt(q);
      ASSERT_NE(n, nullptr);
      const double length = std::sqrt(static_cast<double>(n->x) * n->x + n->y * n->y + n->z * n->z);
      EXPECT_NEAR(length, 1.0, 1e-5);
      // The gradient of the ellipsoid equation, 2x / a² and so on, points outwards at a surface
      // point.
      const double gx = 2.0 * q.x / (kA * kA), gy = 2.0 * q.y / (kB * kB), gz = 2.0 * q.z / (kC * kC);
      const double g = std::sqrt(gx * gx + gy * gy + gz * gz);
      // The cosine between normal and gradient must be -1, meaning exactly opposite. At the floor
      // the gradient points down and the normal up.
      EXPECT_NEAR((n->x * gx + n->y * gy + n->z * gz) / (g * length), -1.0, 1e-4);
    }
  }
}

TEST(world_Surface, BowlInsideTestsAndDirectionalRadius) {
  CEllipsoidSurface& bowl = ArenaBowl();
  EXPECT_TRUE(bowl.Contains({0, 0, -105}));
  // The surface itself still counts as contained; a tenth below it the equation gives about 1.002.
  EXPECT_FALSE(bowl.Contains({0, 0, -105.1f}));
  EXPECT_TRUE(bowl.IsOnSurface({0, 0, -104}));  // 0.981 of the way out
  EXPECT_FALSE(bowl.IsOnSurface({0, 0, -104.9f}));
  struct Case {
    Vec3 d;
    float radius;
  } cases[] = {{{0, 1, 0}, 62.5f}, {{1, 0, 0}, 35.0f}, {{0, 0, -3}, 35.0f}, {{0, 0, 0}, 0.0f}, {{1, 1, 1}, 48.75f}};
  // A direction along an axis gives a third of that half axis, 187.5 / 3 = 62.5 or 105 / 3 = 35.
  // Neither length nor sign matters, as {0, 0, -3} shows, and a null direction gives 0.
  for (const Case& c : cases) EXPECT_NEAR(bowl.DirectionalRadius(c.d), c.radius, 1e-3f);
}

// The expected point lies where the direction from the z axis through the given point crosses the
// rim, with z unchanged. Where x is 0 or almost 0 the sign of y chooses the end, and the centre,
// which has no direction, gets the negative x end.
TEST(world_Surface, NearestRimPointKeepsHeightAndIsTrueOnTheYAxis) {
  struct Case {
    const char* what;
    Vec3 point, rim;
  } cases[] = {
      {"positive x", {10, 0, -50}, {105, 0, -50}},
      {"negative x", {-10, 0, 3}, {-105, 0, 3}},
      {"on the y axis, north", {0, 50, -20}, {0, 187.5f, -20}},
      {"on the y axis, south", {0, -50, 7}, {0, -187.5f, 7}},
      {"next to the y axis", {0.000005f, 120, 0}, {0, 187.5f, 0}},
      {"a diagonal", {30, 40, -1}, {0, 0, -1}},  // checked on the rim below
      {"the centre: the negative x end", {0, 0, -9}, {-105, 0, -9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out{};
    EXPECT_EQ(&ArenaBowl().NearestPoint(c.point, out), &out);
    // The diagonal case has no rim point in the table. Its point (30, 40) is scaled by about 2.80
    // to roughly (84.1, 112.2), checked here by the rim equation and the ratio.
    if (c.point.x == 30) {
      EXPECT_NEAR(out.x * out.x / (kA * kA) + out.y * out.y / (kB * kB), 1.0, 1e-5);
      EXPECT_NEAR(out.y / out.x, 40.0 / 30.0, 1e-5);
      // The ratio alone would also accept the opposite rim point, where both signs are turned.
      EXPECT_GT(out.x, 0);
      EXPECT_EQ(out.z, -1);
    } else {
      ExpectNear(out, c.rim, 1e-3f);
    }
  }
}

TEST(world_Surface, PlaneHeightsOnSurfaceAndRays) {
  CPlaneSurface plane({0, 0, 1}, {0, 0, 2}, 0.1f, 0.5f);
  EXPECT_EQ(plane.nKind, CSurface::kPlane);
  EXPECT_FLOAT_EQ(plane.HeightAt(0, 0), 2.0f);
  EXPECT_FLOAT_EQ(plane.HeightAt(-40, 13), 2.0f);
  EXPECT_EQ(plane.bCoefficients, 1);
  // Points near the plane still count as on it: 0.005 away is accepted, 0.02 is not.
  EXPECT_TRUE(plane.IsOnSurface({5, 5, 2.005f}));
  EXPECT_FALSE(plane.IsOnSurface({5, 5, 2.02f}));
  // A plane has no outside, so even a point far below it is contained.
  EXPECT_TRUE(plane.Contains({1e6f, 0, -1e6f}));
  EXPECT_EQ(plane.NormalAt({3, 3, 3}), plane.LastNormal());
  // A plane has no radius, which is reported as -1, unlike the 0 of the ellipsoid for a null
  // direction.
  EXPECT_EQ(plane.DirectionalRadius({0, 1, 0}), -1.0f);

  // There are three results: 1 for a meeting, 0 for a parallel line and -1 for a direction too
  // short to use. The slanted line starts at z = 4 and falls one per unit of x, so it reaches z =
  // 2 after two steps, at (2, 0, 2).
  struct Case {
    const char* what;
    Vec3 d, o;
    int result;
    Vec3 out;
  } cases[] = {
      {"parallel", {1, 0, 0}, {0, 0, 5}, 0, {}},
      {"null direction", {0, 0, 0}, {0, 0, 5}, -1, {}},
      {"within 1e-7 of null", {5e-8f, -5e-8f, 0}, {0, 0, 5}, -1, {}},
      {"down from above", {0, 0, -1}, {3, 4, 10}, 1, {3, 4, 2}},
      {"behind the point: t is negative", {0, 0, -1}, {3, 4, 0}, 1, {3, 4, 2}},
      {"slanted", {1, 0, -1}, {0, 0, 4}, 1, {2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = {7, 7, 7};
    EXPECT_EQ(plane.IntersectRay(c.d, c.o, out), c.result);
    ExpectNear(out, c.result == 1 ? c.out : Vec3{7, 7, 7});
  }
  Vec3 out{};
  // Both points lie above the plane, so the line is followed past them down to z = 2.
  ASSERT_EQ(plane.IntersectFromTo({1, 1, 9}, {1, 1, 8}, out), 1);
  ExpectNear(out, {1, 1, 2});
}

TEST(world_Surface, PlaneCoefficientsFromASlopeOrAnUprightNormal) {
  const float s = std::sqrt(0.5f);
  // Through (0, 0, 1) this normal gives z = x + 1, so the height at x = 3 is 4 whatever y is.
  CPlaneSurface slope({-s, 0, s}, {0, 0, 1}, 0, 0);  // rises one per unit of x
  EXPECT_NEAR(slope.HeightAt(3, 8), 4.0f, 1e-5f);
  // An upright plane has no single height over a point, and HeightAt answers 0, even on the plane
  // itself.
  CPlaneSurface wall({1, 0, 0}, {5, 0, 0}, 0, 0);
  EXPECT_EQ(wall.HeightAt(5, 1), 0.0f);
  EXPECT_EQ(wall.HeightAt(-20, 30), 0.0f);

  CPlaneSurface ramp;
  // The edges from the first point are (1, 0, 1) and (0, 1, 0). Their cross product (-1, 0, 1) is
  // scaled to length 1, so the order of the points decides which way the normal faces.
  ramp.InitFromPoints({0, 0, 1}, {1, 0, 2}, {0, 1, 1}, 0.2f, 0.3f);
  ExpectNear(ramp.vNormal, {-s, 0, s});
  EXPECT_NEAR(ramp.HeightAt(2, 5), 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(ramp.GetFriction(), 0.2f);
  EXPECT_FLOAT_EQ(ramp.GetElasticity(), 0.3f);
  // A new set of points drops the coefficients of the old plane.
  ramp.InitFromPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0);
  // Coefficients left from the old ramp would still give 3 here.
  EXPECT_NEAR(ramp.HeightAt(2, 5), 0.0f, 1e-5f);
}

TEST(world_Surface, AZeroNormalOrPointsInALineAreFatal) {
  // The process ends with code 1, so each statement runs in a child process, whose error output
  // must contain the message.
  EXPECT_EXIT(CPlaneSurface({0, 0, 0}, {1, 2, 3}, 0, 0), ::testing::ExitedWithCode(1),
              "REAL_ZERO Normal in Plane Construction!");
  // Points in a line give parallel edges, whose cross product is zero.
  EXPECT_EXIT(
      {
        CPlaneSurface plane;
        plane.InitFromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0, 0);
      },
      ::testing::ExitedWithCode(1), "REAL_ZERO Normal in Plane Construction!");
  // Two equal points give an edge of no length, which also leaves no normal.
  EXPECT_EXIT(
      {
        CPlaneSurface plane;
        plane.InitFromPoints({4, 4, 4}, {4, 4, 4}, {1, 0, 0}, 0, 0);
      },
      ::testing::ExitedWithCode(1), "REAL_ZERO Normal in Plane Construction!");
}

TEST(world_Surface, ScratchTransformIsMadeOnceAndReset) {
  CEllipsoidSurface surface(10, 20, 30, 0, 0);
  // Peek only looks and makes nothing, so it is null until the first Get.
  EXPECT_EQ(surface.PeekScratchTransform(), nullptr);
  CTransform* scratch = surface.GetScratchTransform();
  ASSERT_NE(scratch, nullptr);
  scratch->SetTranslation(1, 2, 3);
  EXPECT_EQ(surface.GetScratchTransform(), scratch);
  // The second Get hands back the same transform set to identity again, so the translation is
  // gone. A caller must not expect its contents to survive another Get.
  EXPECT_EQ(scratch->At(0, 3), 0.0f);
  EXPECT_EQ(scratch->bIdentity, 1);
  EXPECT_EQ(surface.PeekScratchTransform(), scratch);

  CSurface* owned = new CPlaneSurface({0, 0, 1}, {0, 0, 0}, 0, 0);
  owned->GetScratchTransform();
  // The null result can be assigned back to the pointer that was deleted; passing null is allowed
  // and gives null too.
  EXPECT_EQ(CSurface::DeleteIfNotNull(owned), nullptr);
  EXPECT_EQ(CSurface::DeleteIfNotNull(nullptr), nullptr);
}

TEST(world_Surface, EllipsoidHeightGridSamplesRowByRow) {
  CEllipsoidSurface surface(10, 10, 5, 0, 0);
  // Two rows and three columns over x from -15 to 15 and y from 0 to 10 make steps of 10 and 5.
  // Samples start at the lower edges and stop one step before the upper ones: x is -15, -5, 5 and
  // y is 0, 5.
  CTransform* scratch = surface.BuildHeightGrid(2, 3, -15, 0, 15, 10);
  EXPECT_EQ(scratch, surface.PeekScratchTransform());
  EXPECT_EQ(surface.nGridRows, 2);
  EXPECT_EQ(surface.nGridColumns, 3);
  // Each sample takes three floats, x, y and height, and the array has three more at its end,
  // which are not compared below.
  ASSERT_EQ(surface.aHeightGrid.size(), 2u * 3u * 3u + 3u);
  // Samples at x = -15 lie outside the ellipsoid and have height 0 here. At (-5, 5) the root is of
  // 1 - 0.25 - 0.25 = 0.5.
  const float expected[] = {-15, 0, 0, -5, 0, -5 * std::sqrt(0.75f), 5, 0, -5 * std::sqrt(0.75f),
                            -15, 5, 0, -5, 5, -5 * std::sqrt(0.5f),  5, 5, -5 * std::sqrt(0.5f)};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(surface.aHeightGrid[i], expected[i], 1e-5f) << i;
  // No grid for a shape that has no samples.
  surface.BuildHeightGrid(0, 4, 0, 0, 1, 1);
  // The refused call leaves the earlier grid as it was.
  EXPECT_EQ(surface.nGridRows, 2);
  CPlaneSurface plane({0, 0, 1}, {0, 0, 0}, 0, 0);
  // A plane still gives back a transform but stores no samples, so the result alone does not show
  // that a grid exists.
  EXPECT_NE(plane.BuildHeightGrid(4, 4, 0, 0, 1, 1), nullptr);
  EXPECT_TRUE(plane.aHeightGrid.empty());
}
