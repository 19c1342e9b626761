// The software rasteriser: classification, lighting, fills, the edge walk, the span filler, the 2D
// fill and line at the buffer's edges, the draw-list sort and the render target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "core/DebugText.h"
#include "core/GameApp.h"
#include "graphics/raster_support.h"

namespace {

CMaterial Material(int colour, float diffuse = 1.0f, float ambient = 0.0f, float emittance = 0.0f) {
  CMaterial m;
  m.nColour = colour;
  m.fDiffuse = diffuse;
  m.fAmbient = ambient;
  m.fEmittance = emittance;
  return m;
}

}  // namespace

using graphics_Raster = RasterTest;

TEST_F(graphics_Raster, ClassifiesByScreenWindingAndOutcode) {
  UseBuffer(40, 40);
  struct Case {
    const char* what;
    std::vector<float> vertices;
    bool hasBack;
    int result;
    int outcode;
  } cases[] = {
      {"front, s = 400", ScreenVertices({{10, 10}, {0, 30}, {20, 30}}), false, 1, 0},
      {"back, s = -400, no back material", ScreenVertices({{10, 10}, {20, 30}, {0, 30}}), false, 0, 0},
      {"back with a back material", ScreenVertices({{10, 10}, {20, 30}, {0, 30}}), true, -1, 0},
      {"wholly left", ScreenVertices({{-5, 10}, {-1, 30}, {-9, 30}}), true, 0, 255},
      {"crossing the right side", ScreenVertices({{30, 10}, {20, 30}, {45, 30}}), false, 1, 2},
      // A back-facing triangle across the near plane waits for the cut to be faced.
      {"near crossing", {10, 10, -0.5f, 1, 20, 30, 0.5f, 1, 0, 30, 0.5f, 1}, false, 1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CPolygon p = MakePolygon({0, 1, 2});
    std::uint8_t outcode = 99;
    EXPECT_EQ(ClassifyPolygon(p, c.vertices.data(), c.hasBack, &outcode), c.result);
    EXPECT_EQ(outcode, c.outcode);
  }
}

TEST_F(graphics_Raster, LightsByEachDefaultLightOnTheSixteenStepRamp) {
  InitLightDirections();
  struct Case {
    int light;
    Vec3 normal;
    int kind;
    int index;
  } cases[] = {
      {0, {0, -1, 0}, 2, 44},  // i = 0.8387: 32 + trunc(0.8387 x 15)
      {0, {0, 0, 1}, 2, 40},   // i = 0.5446
      {0, {0, 1, 0}, 0, 32},   // facing away: the ramp's base
      {1, {0, 1, 0}, 2, 44},   // i = 0.8090
      {1, {0, -1, 0}, 0, 32},
      {2, {0, 0, -1}, 1, 47},  // i = 1: the ramp's top
      {2, {0, 0, 1}, 0, 32},
  };
  const CMaterial material = Material(32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ComponentLight = DefaultLights[c.light];
    float i = -5.0f;
    const int kind = LightPolygon(&i, material, &c.normal);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(ShadeColour(material, kind, i), static_cast<std::uint32_t>(c.index) * 0x01010101u);
  }
  float untouched = -5.0f;
  EXPECT_EQ(LightPolygon(&untouched, material, nullptr), 1);
  EXPECT_EQ(untouched, -5.0f);
  EXPECT_NEAR(DefaultLights[0].y, -0.8387f, 1e-4f);
  // Ambient and emittance add to the light; a colour outside the shaded range is kept as it is.
  ComponentLight = {0, 0, 1};
  float i = 0.0f;
  EXPECT_EQ(LightPolygon(&i, Material(32, 0.5f, 0.25f, 0.125f), &cases[1].normal), 2);
  EXPECT_FLOAT_EQ(i, 0.875f);
  EXPECT_EQ(ShadeColour(Material(5), 2, 0.5f), 5u);
  // Direct3D colours: each byte times the intensity under an opaque top byte.
  bDirect3D = 1;
  EXPECT_EQ(ShadeColour(Material(static_cast<int>(0xFF8040C0u)), 2, 0.5f), 0xFF402060u);
  EXPECT_EQ(ShadeColour(Material(static_cast<int>(0xFF8040C0u)), 1, 1.0f), 0xFF8040C0u);
  EXPECT_EQ(ShadeColour(Material(static_cast<int>(0xFF8040C0u)), 0, 0.0f), 0xFF000000u);
}

TEST_F(graphics_Raster, FillsFlatAndShadedPolygons) {
  InitLightDirections();
  ComponentLight = DefaultLights[0];
  const std::vector<float> v = ScreenVertices({{2, 1}, {0, 6}, {6, 6}, {9, 1}, {8, 10}, {14, 10}, {15, 3}});
  const CMaterial flat = Material(5), shaded = Material(32);
  const CMaterial* flatPair[2] = {&flat, nullptr};
  const CMaterial* shadedPair[2] = {&shaded, nullptr};
  const Vec3 down = {0, -1, 0};
  DrawPolygonSoft(nullptr, 0, MakePolygon({0, 1, 2}), flatPair, nullptr, v.data(), &down, 0);
  DrawPolygonSoft(nullptr, 0, MakePolygon({3, 4, 5, 6}), shadedPair, nullptr, v.data(), &down, 0);
  EXPECT_EQ(Picture({{5, '#'}, {44, 'o'}}), Rows({
                                                "................",
                                                "..#......o......",
                                                "..##.....ooo....",
                                                ".####....ooooooo",
                                                ".####....ooooooo",
                                                "######...ooooooo",
                                                "#######.oooooooo",
                                                "........ooooooo.",
                                                "........ooooooo.",
                                                "........ooooooo.",
                                                "........ooooooo.",
                                                "................",
                                            }));
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(graphics_Raster, ACachedColourAndABackMaterialChooseTheFill) {
  const std::vector<float> v = ScreenVertices({{1, 1}, {1, 4}, {4, 4}});
  const CMaterial front = Material(5), back = Material(7);
  const CMaterial* pair[2] = {&front, &back};
  const Vec3 n = {0, 0, 1};
  const std::uint32_t cached = 9;
  DrawPolygonSoft(nullptr, 0, MakePolygon({0, 1, 2}), pair, &cached, v.data(), &n, 0);
  EXPECT_EQ(Pixel(1, 2), 9);
  // A back face walks its vertices the other way round and takes the back material.
  DrawPolygonSoft(nullptr, 1, MakePolygon({0, 2, 1}), pair, &cached, v.data(), &n, 0);
  EXPECT_EQ(Pixel(1, 2), 7);
}

TEST_F(graphics_Raster, TwoTrianglesSharingAnEdgeLeaveNoGapAndMeetOnlyOnIt) {
  const std::vector<float> v = ScreenVertices({{1, 1}, {1, 9}, {12, 9}, {12, 1}});
  const CMaterial m = Material(1);
  const CMaterial* pair[2] = {&m, nullptr};
  std::vector<int> coverage(static_cast<std::size_t>(width_ * height_), 0);
  for (const CPolygon& p : {MakePolygon({0, 1, 2}), MakePolygon({0, 2, 3})}) {
    Clear();
    std::uint8_t outcode = 0;
    ASSERT_EQ(ClassifyPolygon(p, v.data(), false, &outcode), 1);
    DrawPolygonSoft(nullptr, 0, p, pair, nullptr, v.data(), nullptr, outcode);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) coverage[static_cast<std::size_t>(y * width_ + x)] += Pixel(x, y);
  }
  // Spans and rows are inclusive at both ends, so the shared diagonal belongs to both triangles: one
  // pixel a row, the one the shared edge's walk records, and nothing else twice.
  for (int y = 0; y < height_; ++y) {
    int twice = 0;
    for (int x = 0; x < width_; ++x) {
      const int c = coverage[static_cast<std::size_t>(y * width_ + x)];
      const bool inSquare = x >= 1 && x <= 12 && y >= 1 && y <= 9;
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(c > 0, inSquare);
      if (c == 2) ++twice;
    }
    EXPECT_EQ(twice, y >= 1 && y <= 9 ? 1 : 0) << "row " << y;
  }
}

TEST_F(graphics_Raster, HorizontalEdgesAndInvertedSpansDrawNothing) {
  EdgeScan = {11, 0, false, false};
  EXPECT_FALSE(ScanEdge(2, 5, 9, 5));
  EXPECT_FALSE(EdgeScan.bLeft || EdgeScan.bRight);
  // A polygon whose projection is a horizontal line.
  const std::vector<float> v = ScreenVertices({{1, 5}, {6, 5}, {12, 5}});
  const CMaterial m = Material(1);
  const CMaterial* pair[2] = {&m, nullptr};
  DrawPolygonSoft(nullptr, 0, MakePolygon({0, 1, 2}), pair, nullptr, v.data(), nullptr, 0);
  // A row whose left x lies right of its right x.
  EdgeScan = {3, 4, true, true};
  left_stack[3] = 9;
  right_stack[3] = 4;
  left_stack[4] = 2;
  right_stack[4] = 3;
  FillSpans8(0x01010101u);
  EXPECT_EQ(Picture({{1, '#'}}), Rows({
                                     "................",
                                     "................",
                                     "................",
                                     "................",
                                     "..##............",
                                     "................",
                                     "................",
                                     "................",
                                     "................",
                                     "................",
                                     "................",
                                     "................",
                                 }));
}

TEST_F(graphics_Raster, ScanEdgeRecordsOneXForEveryRowOfSteepAndShallowEdges) {
  UseBuffer(40, 8);
  struct Case {
    int x0, y0, x1, y1;
    std::vector<int> left;  // x recorded for rows y0..y1 (or y1..y0 for a right edge)
    bool rightEdge;
  } cases[] = {
      {0, 0, 2, 4, {0, 0, 1, 1, 2}, false},     // steep
      {0, 0, 10, 2, {0, 3, 10}, false},         // shallow, x increasing: a new row starts after the step
      {10, 0, 0, 2, {8, 3, 0}, false},          // shallow, x decreasing: a row keeps its last x
      {2, 0, 0, 1, {1, 0}, false},              // the walk's last step changes row
      {3, 0, 0, 1, {2, 0}, false},              // x decreasing, the last step stays on its row
      {0, 0, 3, 1, {0, 3}, false},              // the last step stays on its row
      {10, 2, 0, 0, {0, 3, 10}, true},          // a right edge is walked from its upper end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
    EdgeScan = {7, 0, false, false};
    ASSERT_TRUE(ScanEdge(c.x0, c.y0, c.x1, c.y1));
    const std::uint16_t* table = c.rightEdge ? right_stack : left_stack;
    const int top = std::min(c.y0, c.y1);
    for (std::size_t k = 0; k < c.left.size(); ++k)
      EXPECT_EQ(static_cast<std::int16_t>(table[top + static_cast<int>(k)]), c.left[k]) << "row " << top + k;
    EXPECT_EQ(c.rightEdge ? EdgeScan.bRight : EdgeScan.bLeft, true);
  }
}

TEST_F(graphics_Raster, SpanFillerWritesTheSameBytesWithAndWithoutPageFlipping) {
  UseBuffer(96, 1);
  for (int align = 0; align < 4; ++align)
    for (int length = 1; length <= 80; ++length) {
      std::vector<std::uint8_t> result[2];
      for (int flip = 0; flip < 2; ++flip) {
        bFlipPages = flip;
        Clear();
        EdgeScan = {0, 0, true, true};
        // Rows of the test buffer start 4-aligned only by chance: count alignment from the pointer.
        const int base = static_cast<int>((4 - reinterpret_cast<std::uintptr_t>(FrameBuffer) % 4) % 4);
        left_stack[0] = static_cast<std::uint16_t>(base + align);
        right_stack[0] = static_cast<std::uint16_t>(base + align + length - 1);
        FillSpans8(0x2A2A2A2Au);
        result[flip].assign(FrameBuffer, FrameBuffer + width_);
      }
      SCOPED_TRACE(testing::Message() << "align " << align << " length " << length);
      ASSERT_EQ(result[0], result[1]);
      ASSERT_EQ(std::count(result[0].begin(), result[0].end(), 0x2A), length);
    }
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(graphics_Raster, LinesPlotEveryStepAndClipToTheBuffer) {
  DrawLine8(5, 5, 5, 6, 1);
  EXPECT_EQ(std::count(FrameBuffer, FrameBuffer + pitch_ * height_, 1), 2);
  Clear();
  DrawLine8(5, 5, 5, 5, 1);
  EXPECT_EQ(std::count(FrameBuffer, FrameBuffer + pitch_ * height_, 1), 1);

  // Lines at and across the edges: the pixels inside are those of the same line drawn unclipped.
  struct Line {
    int x0, y0, x1, y1;
  } lines[] = {{-10, -3, 20, 14}, {0, 0, 15, 0}, {15, 11, 15, -20}, {-100, 5, 100, 6},
               {20, 2, -7, 9},    {3, -5, 12, 30}, {-1, -1, -1, 40}, {16, 0, 16, 11}};
  for (const Line& l : lines) {
    SCOPED_TRACE(testing::Message() << l.x0 << "," << l.y0 << " - " << l.x1 << "," << l.y1);
    UseBuffer(16, 12, 20);
    DrawLine8(l.x0, l.y0, l.x1, l.y1, 3);
    EXPECT_TRUE(GuardsIntact());
    std::vector<std::uint8_t> clipped;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) clipped.push_back(Pixel(x, y));
    // The same line in a buffer large enough to hold it, moved by (200, 200).
    UseBuffer(420, 420);
    DrawLine8(l.x0 + 200, l.y0 + 200, l.x1 + 200, l.y1 + 200, 3);
    std::vector<std::uint8_t> whole;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) whole.push_back(Pixel(x + 200, y + 200));
    EXPECT_EQ(clipped, whole);
  }
}

TEST_F(graphics_Raster, PolygonFillIn2DClipsToTheBuffer) {
  const std::int32_t corner[] = {-6, -4, -6, 3, 6, 3, 6, -4};
  FillPolygon2D(corner, 4, 0x77);
  const std::int32_t right[] = {12, 8, 12, 30, 40, 30, 40, 8};
  FillPolygon2D(right, 4, 0x78);
  EXPECT_EQ(Picture({{0x77, '#'}, {0x78, 'o'}}), Rows({
                                                    "#######.........",
                                                    "#######.........",
                                                    "#######.........",
                                                    "#######.........",
                                                    "................",
                                                    "................",
                                                    "................",
                                                    "................",
                                                    "............oooo",
                                                    "............oooo",
                                                    "............oooo",
                                                    "............oooo",
                                                }));
  EXPECT_TRUE(GuardsIntact());
  // Wholly above, below, left or right of the buffer: nothing, whatever the tables held before.
  // One triangle moved wholly above, below, left and right of the buffer: nothing, whatever the
  // tables held before.
  const std::int32_t shape[6] = {5, 0, 0, 7, 10, 7};
  const int moves[4][2] = {{0, -20}, {0, 20}, {-20, 0}, {20, 0}};
  std::int32_t outside[4][6];
  for (int m = 0; m < 4; ++m)
    for (int k = 0; k < 6; ++k) outside[m][k] = shape[k] + moves[m][k % 2];
  Clear();
  FillPolygon2D(shape, 3, 0x77);
  EXPECT_EQ(Pixel(5, 3), 0x77);
  Clear();
  for (const auto& tri : outside) FillPolygon2D(tri, 3, 0x77);
  EXPECT_EQ(std::count(FrameBuffer, FrameBuffer + pitch_ * height_, 0x77), 0);
  // Far-off points do not run the walk away.
  const std::int32_t huge[] = {-2000000000, -2000000000, 2000000000, 0, 0, 2000000000};
  FillPolygon2D(huge, 3, 0x79);
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(graphics_Raster, HeapSortOrdersAscendingAndLeavesTiesAsItsSiftDoes) {
  std::mt19937 random(7);
  for (int n : {1, 2, 3, 10, 57, 300}) {
    std::vector<float> keys(static_cast<std::size_t>(n));
    for (float& k : keys) k = std::uniform_real_distribution<float>(-50.0f, 50.0f)(random);
    std::vector<float> slots = {0.0f};
    slots.insert(slots.end(), keys.begin(), keys.end());
    HeapSort1(slots.data(), n, [](float k) { return k; });
    std::stable_sort(keys.begin(), keys.end());
    EXPECT_EQ(std::vector<float>(slots.begin() + 1, slots.end()), keys) << n;
  }
  // Equal keys: the heap sort is not stable; (a 1, b 1, c 0) comes out c, b, a.
  struct Item {
    char name;
    float key;
  };
  Item items[4] = {{' ', 0}, {'a', 1}, {'b', 1}, {'c', 0}};
  HeapSort1(items, 3, [](const Item& i) { return i.key; });
  EXPECT_EQ(std::string({items[1].name, items[2].name, items[3].name}), "cba");
}

TEST_F(graphics_Raster, TheRenderTargetTakesItsClipValuesFromTheView) {
  ViewportRecord record;
  std::uint8_t pixels[4];
  BuildViewport(&record, pixels, 640, 480, 644, 320, 240, 160, 120);
  EXPECT_EQ(record.rcView.right, 320);
  EXPECT_EQ(record.rcView.bottom, 240);
  EXPECT_EQ(record.nBufferSize, 644 * 480);
  EXPECT_FLOAT_EQ(record.fRight, 319.0f);
  EXPECT_FLOAT_EQ(record.fBottom, 239.0f);
  EXPECT_EQ(record.nOffsetX, 160);
  EXPECT_EQ(record.pView, nullptr);

  CViewTransform view(record, 0.74176493f);
  record.pView = &view;
  SetRenderTarget(record);
  EXPECT_EQ(pRenderView, &view);
  EXPECT_EQ(FrameBuffer, pixels);
  EXPECT_EQ(FrameBufferPitch, 644);
  const float expected[6] = {0, 319, 0, 239, 0, 1000};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(ClipValues[k], expected[k]) << k;
  bDirect3D = 1;
  SetRenderTarget(record);
  EXPECT_FLOAT_EQ(ClipValues[1], 320.0f);
  EXPECT_FLOAT_EQ(ClipValues[3], 240.0f);
}

TEST_F(graphics_Raster, ANearCutPolygonIsFacedAfterTheCut) {
  UseBuffer(16, 12);
  ClipValues[5] = 1000.0f;
  // One vertex behind the near plane; the clipped quadrilateral faces the viewer one way round.
  const std::vector<float> v = {2, 2, 0.5f, 1, 2, 10, 0.5f, 1, 12, 10, -0.5f, 1};
  const CMaterial m = Material(1), back = Material(2);
  const CMaterial* frontOnly[2] = {&m, nullptr};
  const CMaterial* withBack[2] = {&m, &back};
  std::uint8_t outcode = 0;
  const CPolygon front = MakePolygon({0, 1, 2}), reversed = MakePolygon({0, 2, 1});
  ASSERT_EQ(ClassifyPolygon(front, v.data(), false, &outcode), 1);
  ASSERT_EQ(outcode, kClipNear);
  DrawPolygonSoft(nullptr, 0, front, frontOnly, nullptr, v.data(), nullptr, outcode);
  EXPECT_EQ(Pixel(3, 8), 1);
  Clear();
  ASSERT_EQ(ClassifyPolygon(reversed, v.data(), false, &outcode), 1);
  DrawPolygonSoft(nullptr, 0, reversed, frontOnly, nullptr, v.data(), nullptr, outcode);
  EXPECT_EQ(std::count(FrameBuffer, FrameBuffer + pitch_ * height_, 1), 0) << "culled without a back material";
  DrawPolygonSoft(nullptr, 0, reversed, withBack, nullptr, v.data(), nullptr, outcode);
  EXPECT_EQ(Pixel(3, 8), 2);
}

TEST_F(graphics_Raster, LightTextShowsLightOne) {
  InitLightDirections();
  ResetDebugText();
  ShowLightText();
  ASSERT_EQ(DebugTexts.nCount, 2);
  EXPECT_STREQ(DebugTexts.aszLines[0], "Light: Distance  0.59 Attenuation 1.75");
  EXPECT_STREQ(DebugTexts.aszLines[1], "Light: Elevation Angle  033 Azimuth Angle  090");
  ResetDebugText();
  const Spherical s = VectorToSpherical(Vec3{0.0f, 2.0f, 0.0f});
  EXPECT_FLOAT_EQ(s.fAzimuth, 1.5707964f);
  EXPECT_FLOAT_EQ(s.fDistance, 2.0f);
  EXPECT_FLOAT_EQ(s.fElevation, 1.5707964f);
  EXPECT_FLOAT_EQ(VectorToSpherical(Vec3{0, 0, 0}).fElevation, 0.0f);
}
