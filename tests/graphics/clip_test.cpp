// View-volume clipping: polygon outcodes, the plane-by-plane clipper, spheres, and the buffer bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/Clip.h"
#include "graphics/raster_support.h"

namespace {

// The plane limits are read from the global ClipValues, so SetUp installs a box of 0 to 99 by 0 to
// 79 and TearDown puts the six earlier values back. A test may change single limits, as the 23-gon
// test does, without affecting the next.
class graphics_Clip : public ::testing::Test {
 protected:
  void SetUp() override {
    std::copy(ClipValues, ClipValues + 6, saved_);
    const float box[6] = {0, 99, 0, 79, 0, 1000};
    std::copy(box, box + 6, ClipValues);
  }
  void TearDown() override { std::copy(saved_, saved_ + 6, ClipValues); }

  // Packs a flat list of x, y, z, w quadruples into a buffer, clearing the other five floats. The
  // list may hold at most kClipVertices vertices.
  static ClipBuffer Fill(const std::vector<float>& vertices, std::int32_t mask = kClipMaskXYZW) {
    ClipBuffer b;
    b.nCount = static_cast<std::int32_t>(vertices.size() / 4);
    b.nMask = mask;
    for (int i = 0; i < b.nCount; ++i) {
      for (int k = 0; k < 9; ++k) b.aVertices[i].f[k] = 0.0f;
      for (int k = 0; k < 4; ++k) b.aVertices[i].f[k] = vertices[static_cast<std::size_t>(4 * i + k)];
    }
    return b;
  }

 private:
  float saved_[6] = {};
};

}  // namespace

TEST_F(graphics_Clip, TrianglesGetTheirOutcodesAndClipToTheView) {
  struct Case {
    const char* what;
    std::vector<float> vertices;  // three homogeneous vertices
    int outcode;
    int after;  // vertices after ClipPolygon; -1 dropped before clipping
  } cases[] = {
      {"inside", {10, 10, 0.5f, 1, 20, 10, 0.5f, 1, 10, 30, 0.5f, 1}, 0, 3},
      {"one vertex at -10 w", {-10, 10, 0.5f, 1, 20, 10, 0.5f, 1, 10, 30, 0.5f, 1}, kClipLeft, 4},
      {"wholly left", {-10, 10, 0.5f, 1, -20, 10, 0.5f, 1, -1, 30, 0.5f, 1}, 255, -1},
      {"wholly behind", {10, 10, -1, 1, 20, 10, -2, 1, 10, 30, -0.5f, 1}, 255, -1},
      {"only the far plane", {10, 10, 0.5f, 1, 20, 10, 2, 1, 10, 30, 0.5f, 1}, kClipFar, 3},
      {"-0.0 is inside", {-0.0f, 10, 0.5f, 1, 20, -0.0f, -0.0f, 1, 10, 30, 0.5f, 1}, 0, 3},
      {"right and bottom", {90, 70, 0.5f, 1, 120, 70, 0.5f, 1, 90, 100, 0.5f, 1}, kClipRight | kClipBottom, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CPolygon p = MakePolygon({0, 1, 2});
    // The outcode is the union of the planes the triangle crosses, while 255 means that all three
    // vertices lie beyond one and the same plane: x of -10, -20 and -1 are all left of 0.
    EXPECT_EQ(ClassifyPolygonOutcodes(p, c.vertices.data()), c.outcode);
    if (c.after < 0) continue;
    ClipBuffer b = Fill(c.vertices);
    const std::vector<ClipVertex> before(b.aVertices, b.aVertices + 3);
    EXPECT_EQ(ClipPolygon(static_cast<std::uint8_t>(c.outcode), b), 0);
    // For "right and bottom" the cut at x = 99 gives (90, 70) (99, 70) (99, 91) (90, 100), and the
    // cut at y = 79 then replaces the last two by (99, 79) and (90, 79), which leaves 4.
    ASSERT_EQ(b.nCount, c.after);
    for (int i = 0; i < b.nCount; ++i) {
      ClipVertex& v = b.aVertices[i];
      EXPECT_GE(v.x(), 0.0f);
      // The vertices are homogeneous, so x / w <= 99 is tested as x <= 99 w, with a small
      // allowance for rounding in the interpolated cuts.
      EXPECT_LE(v.x(), 99.0f * v.w() + 1e-3f);
      EXPECT_LE(v.y(), 79.0f * v.w() + 1e-3f);
    }
    // The far plane is reported but not cut: the vertex with z = 2 stays, and the nine floats of
    // each vertex are unchanged.
    if (c.outcode == kClipFar) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&b.aVertices[i], &before[static_cast<std::size_t>(i)], 36), 0);
    }
  }
  // The cut at x = 0 of the -10 w triangle: the quadrilateral (0, 20) (0, 10) (20, 10) (10, 30).
  ClipBuffer b = Fill({-10, 10, 0.5f, 1, 20, 10, 0.5f, 1, 10, 30, 0.5f, 1});
  ClipPolygon(kClipLeft, b);
  // Vertex 0 is outside and gives way to two cuts: first the one on the edge from the last vertex,
  // (10, 30) to (-10, 10), at y = 20, then the one towards vertex 1 at y = 10.
  const float expected[4][2] = {{0, 20}, {0, 10}, {20, 10}, {10, 30}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(b.aVertices[i].x(), expected[i][0], 1e-4f) << i;
    EXPECT_NEAR(b.aVertices[i].y(), expected[i][1], 1e-4f) << i;
  }
}

TEST_F(graphics_Clip, TheNearCutInterpolatesTextureCoordinatesOnlyUnderTheirMask) {
  for (std::int32_t mask : {kClipMaskXYZW, kClipMaskXYZW | kClipMaskUV}) {
    SCOPED_TRACE(mask);
    ClipBuffer b = Fill({10, 10, 1, 1, 20, 10, -1, 1, 10, 30, 1, 1}, mask);
    // u runs 0, 8, 16 and v 100, 101, 102. Vertex 1 is as far behind z = 0 as its neighbours are
    // in front, so both cuts fall half way: u 4 and 12, and v 101.5 on the second.
    for (int i = 0; i < 3; ++i) {
      b.aVertices[i].u() = static_cast<float>(8 * i);
      b.aVertices[i].v() = 100.0f + static_cast<float>(i);
    }
    ASSERT_EQ(ClipPolygon(kClipNear, b), 0);
    ASSERT_EQ(b.nCount, 4);
    // Vertex order: (v0), cut v0-v1 at z = 0, cut v1-v2, v2.
    EXPECT_NEAR(b.aVertices[1].z(), 0.0f, 1e-6f);
    EXPECT_NEAR(b.aVertices[1].x(), 15.0f, 1e-4f);
    EXPECT_NEAR(b.aVertices[2].z(), 0.0f, 1e-6f);
    if (mask & kClipMaskUV) {
      EXPECT_NEAR(b.aVertices[1].u(), 4.0f, 1e-4f);
      EXPECT_NEAR(b.aVertices[2].u(), 12.0f, 1e-4f);
      EXPECT_NEAR(b.aVertices[2].v(), 101.5f, 1e-4f);
    } else {  // the cut vertices keep what their slots held
      EXPECT_NE(b.aVertices[1].u(), 4.0f);
      EXPECT_NE(b.aVertices[2].u(), 12.0f);
    }
    EXPECT_EQ(b.nMask, mask);
  }
}

TEST_F(graphics_Clip, TheLargestModelPolygonCutByEveryPlaneFits) {
  // A 23-gon on an ellipse, placed so that one vertex pokes out of each side and one through the near
  // plane: every plane cuts off one corner and adds a vertex, 23 + 5.
  const int n = kMaxPolygonVertices;
  std::vector<double> c(n), s(n), t(n);
  for (int i = 0; i < n; ++i) {
    // Without the 0.1 the vertices i and 23 - i would share a cosine, and two of them would tie
    // for leftmost instead of one poking out.
    const double a = 2.0 * M_PI * i / n + 0.1;
    c[i] = std::cos(a);
    s[i] = std::sin(a);
    t[i] = std::cos(a - 2.3);  // the depth tilt peaks away from the four sides' corners
  }
  // Each plane halfway between the extreme vertex and the next one in.
  auto extremes = [](const std::vector<double>& v) {
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t last = sorted.size() - 1;
    return std::pair{(sorted[0] + sorted[1]) / 2, (sorted[last] + sorted[last - 1]) / 2};
  };
  const auto [cLow, cHigh] = extremes(c);
  const auto [sLow, sHigh] = extremes(s);
  const auto [tLow, tHigh] = extremes(t);
  (void)tHigh;
  // The offsets put the lower midpoints on x = 0, y = 0 and z = 0. Depth then reaches about 0.8,
  // short of w = 1, so the far plane stays uncrossed.
  const double x0 = -50 * cLow, y0 = -40 * sLow, z0 = -0.4 * tLow;
  ClipValues[1] = static_cast<float>(x0 + 50 * cHigh);
  ClipValues[3] = static_cast<float>(y0 + 40 * sHigh);
  std::vector<float> vertices;
  CPolygon p;
  p.nVertices = static_cast<std::int16_t>(n);
  for (int i = 0; i < n; ++i) {
    vertices.insert(vertices.end(), {static_cast<float>(x0 + 50 * c[i]), static_cast<float>(y0 + 40 * s[i]),
                                     static_cast<float>(z0 + 0.4 * t[i]), 1.0f});
    p.aIndex[i] = static_cast<std::int16_t>(i);
  }
  int outside = 0;
  for (int i = 0; i < n; ++i) {
    outside += ClassifyVertex(&vertices[static_cast<std::size_t>(4 * i)]) != 0;
  }
  // A plane that cuts off one vertex removes it and adds two, a net gain of one; the final count
  // needs five separate vertices outside.
  ASSERT_EQ(outside, 5);
  const std::uint8_t outcode = ClassifyPolygonOutcodes(p, vertices.data());
  ASSERT_EQ(outcode, kClipLeft | kClipRight | kClipTop | kClipBottom | kClipNear);
  ClipBuffer b = Fill(vertices);
  ASSERT_EQ(ClipPolygon(outcode, b), 0);
  EXPECT_EQ(b.nCount, kClipVertices);
  // A malformed polygon that crosses a plane on every edge would need more room: it is dropped, not written past.
  std::vector<float> zigzag;
  // Alternating x of 5 and -5 makes all 28 edges cross x = 0: 14 vertices kept plus 28 cuts would
  // be 42.
  for (int i = 0; i < kClipVertices; ++i) zigzag.insert(zigzag.end(), {i % 2 ? -5.0f : 5.0f, 2.0f * i, 0.5f, 1.0f});
  ClipBuffer z = Fill(zigzag);
  // Running out of room returns 1 and empties the buffer, so a caller that goes by the count draws
  // nothing.
  EXPECT_EQ(ClipPolygon(kClipLeft, z), 1);
  EXPECT_EQ(z.nCount, 0);
}

TEST_F(graphics_Clip, SpheresAreKeptUntilWhollyBeyondAPlane) {
  // The side tests take half the radius scaled by the view's size: 99 x 2 x 0.5 = 99 across x.
  struct Case {
    const char* what;
    float x, y, z, w, radius;
    int result;
  } cases[] = {
      {"inside", 50, 40, 0.5f, 1, 0.1f, 2},
      {"left by less than the scaled half radius", -98, 40, 0.5f, 1, 2, 2},
      {"left by more", -100, 40, 0.5f, 1, 2, 0},
      {"right, touching", 99 + 99, 40, 0.5f, 1, 2, 2},
      {"right by more", 99 + 99.5f, 40, 0.5f, 1, 2, 0},
      {"above by more", 50, -80, 0.5f, 1, 2, 0},
      {"behind, just touching the near plane", 50, 40, -2, 1, 2, 2},
      {"behind", 50, 40, -2.5f, 1, 2, 0},
      {"at the far plane", 50, 40, 3, 1, 2, 0},
      {"short of the far plane", 50, 40, 2.5f, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In depth the whole radius counts, and the two ends differ: with radius 2 a sphere touching
    // the near plane at z = -2 is kept, while one at z = w + 2 = 3 is already dropped.
    EXPECT_EQ(ClassifySphere(c.x, c.y, c.z, c.w, c.radius), c.result);
  }
}

TEST_F(graphics_Clip, ClipPolygonAllFindsThePlanesItself) {
  ClipBuffer inside = Fill({10, 10, 0.5f, 1, 20, 10, 0.5f, 1, 10, 30, 0.5f, 1});
  // The result is 2 for a polygon left as it was, 1 for one that was cut and 0 for one with
  // nothing left, whose count becomes 0 too.
  EXPECT_EQ(ClipPolygonAll(inside), 2);
  EXPECT_EQ(inside.nCount, 3);
  ClipBuffer left = Fill({-10, 10, 0.5f, 1, -20, 10, 0.5f, 1, -1, 30, 0.5f, 1});
  EXPECT_EQ(ClipPolygonAll(left), 0);
  EXPECT_EQ(left.nCount, 0);
  ClipBuffer crossing = Fill({-10, 10, 0.5f, 1, 20, 10, 0.5f, 1, 10, 30, 0.5f, 1});
  EXPECT_EQ(ClipPolygonAll(crossing), 1);
  EXPECT_EQ(crossing.nCount, 4);
}
