// The sprite HUD: run-length sprites and fills clipped on every edge, the gauges, the radar, the layout,
// the leave prompt, and the whole HUD over a match frame with its texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "graphics/Display.h"
#include "support/match_fixture.h"
#include "ui/HudKinds.h"
#include "ui/InfoBar.h"
#include "ui/ScoreText.h"
#include "ui/SpriteHud.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/Team.h"

namespace {

// A frame of w x h inside a guard of 64 bytes on every side, all 0xEE.
struct GuardedFrame {
  static constexpr int kGuard = 64;
  static constexpr std::uint8_t kGuardByte = 0xEE;
  GuardedFrame(int w, int h, bool bottomUp) : width(w), height(h), pitch(w + 3), bytes((pitch * h) + 2 * kGuard, kGuardByte) {
    frame = {bytes.data() + kGuard, w, h, pitch, bottomUp};
  }
  // The pixel at (x, y) of the picture as seen (row 0 on top), whatever the storage order.
  std::uint8_t At(int x, int y) const {
    const int line = frame.bBottomUp ? height - 1 - y : y;
    return bytes[static_cast<std::size_t>(kGuard + line * pitch + x)];
  }
  // Every byte outside the w x h pixels (guards and row padding) is still the guard byte.
  bool OutsideUntouched() const {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const long offset = static_cast<long>(i) - kGuard;
      const bool pixel = offset >= 0 && offset < pitch * height && offset % pitch < width;
      if (!pixel && bytes[i] != kGuardByte) return false;
    }
    return true;
  }
  int width, height, pitch;
  std::vector<std::uint8_t> bytes;
  Frame8 frame;
};

std::vector<std::uint8_t> Pattern(int w, int h, int kind) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t v = static_cast<std::uint8_t>((x * 7 + y * 13) % 250);
      if (kind == 0) v = RleSprite::kTransparent;        // all transparent
      if (kind == 2 && (x + y) % 2) v = RleSprite::kTransparent;  // alternating
      p[static_cast<std::size_t>(y * w + x)] = v;
    }
  return p;
}

TEST(ui_RleSprite, BlitsMatchAPixelCopyAndWriteNothingOutsideTheFrame) {
  struct Case {
    int w, h, kind;  // kind 0 transparent, 1 opaque, 2 alternating
    int x, y;
    bool bottomUp;
  } const cases[] = {
      {1, 1, 1, 0, 0, false},     {2, 3, 2, 5, 5, true},     {127, 4, 1, 10, 2, false},  {128, 4, 1, -20, 3, true},
      {300, 5, 1, -50, -2, false}, {300, 5, 2, 100, 10, true}, {128, 6, 0, 0, 0, false},  {40, 30, 2, -39, -29, true},
      {40, 30, 1, 199, 11, false}, {40, 30, 1, 150, -10, true}, {40, 30, 2, -100, 0, false}, {40, 30, 1, 200, 12, false},
      {40, 30, 1, 0, 12, true},   {40, 30, 1, -40, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " kind " << c.kind << " at " << c.x << "," << c.y
                                      << (c.bottomUp ? " bottom-up" : ""));
    const std::vector<std::uint8_t> pixels = Pattern(c.w, c.h, c.kind);
    auto sprite = EncodeRleSprite(pixels.data(), c.w, c.h, c.w);
    ASSERT_NE(sprite, nullptr);
    GuardedFrame g(200, 12, c.bottomUp);
    std::fill(g.bytes.begin() + GuardedFrame::kGuard, g.bytes.end() - GuardedFrame::kGuard, 1);
    RleBlit(g.frame, c.x, c.y, c.w, c.h, sprite.get());
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 200; ++x) {
        const int sx = x - c.x, sy = y - c.y;
        std::uint8_t want = 1;
        if (sx >= 0 && sy >= 0 && sx < c.w && sy < c.h) {
          const std::uint8_t p = pixels[static_cast<std::size_t>(sy * c.w + sx)];
          if (p != RleSprite::kTransparent) want = p;
        }
        ASSERT_EQ(g.At(x, y), want) << "at " << x << "," << y;
      }
    // Padding bytes of each row were filled with 1 too: only the guards must stay.
    for (int i = 0; i < GuardedFrame::kGuard; ++i) {
      ASSERT_EQ(g.bytes[static_cast<std::size_t>(i)], GuardedFrame::kGuardByte);
      ASSERT_EQ(g.bytes[g.bytes.size() - 1 - static_cast<std::size_t>(i)], GuardedFrame::kGuardByte);
    }
  }
}

TEST(ui_RleSprite, RunsHoldAtMost127PixelsAndBitmapsReadFromTheTopRow) {
  const std::vector<std::uint8_t> wide = Pattern(300, 1, 1);
  auto sprite = EncodeRleSprite(wide.data(), 300, 1, 300);
  ASSERT_NE(sprite, nullptr);
  // 127 + 127 + 46 opaque pixels, each run behind its control byte.
  ASSERT_EQ(sprite->Runs.size(), 303u);
  EXPECT_EQ(sprite->Runs[0], 0x80 | 127);
  EXPECT_EQ(sprite->Runs[128], 0x80 | 127);
  EXPECT_EQ(sprite->Runs[256], 0x80 | 46);

  // An 8-bit bitmap stores its rows bottom-up, padded to four bytes: the sprite's first row is the top.
  struct Dib {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
    std::uint8_t pixels[2][4];
  } dib{};
  dib.header = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 8, BI_RGB, 8, 0, 0, 256, 0};
  const std::uint8_t bottom[4] = {1, 2, 3, 0}, top[4] = {255, 9, 255, 0};
  std::memcpy(dib.pixels[0], bottom, 4);
  std::memcpy(dib.pixels[1], top, 4);
  auto fromDib = MakeRleSprite(&dib.header);
  ASSERT_NE(fromDib, nullptr);
  GuardedFrame g(3, 2, false);
  RleBlit(g.frame, 0, 0, 3, 2, fromDib.get());
  EXPECT_EQ(g.At(0, 0), GuardedFrame::kGuardByte);
  EXPECT_EQ(g.At(1, 0), 9);
  EXPECT_EQ(g.At(0, 1), 1);
  EXPECT_EQ(g.At(2, 1), 3);
  dib.header.biBitCount = 4;
  EXPECT_EQ(MakeRleSprite(&dib.header), nullptr);
}

TEST(ui_RleSprite, FilledRectanglesClipOnEveryEdge) {
  struct Case {
    int x, y, w, h;
  } const cases[] = {{2, 2, 3, 3}, {-2, -2, 4, 4}, {8, 6, 5, 5}, {-5, 3, 30, 2}, {3, -4, 2, 30},
                     {10, 0, 3, 3}, {0, 8, 3, 3}, {-3, 0, 3, 3}, {0, -3, 3, 3}, {-100, -100, 300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    for (bool bottomUp : {false, true}) {
      GuardedFrame g(10, 8, bottomUp);
      std::fill(g.bytes.begin() + GuardedFrame::kGuard, g.bytes.end() - GuardedFrame::kGuard, 0);
      FillRect8(g.frame, c.x, c.y, c.w, c.h, 7);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
          const bool in = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
          ASSERT_EQ(g.At(x, y), in ? 7 : 0) << x << "," << y;
        }
      for (int i = 0; i < GuardedFrame::kGuard; ++i) ASSERT_EQ(g.bytes[static_cast<std::size_t>(i)], GuardedFrame::kGuardByte);
    }
  }
}

// A small frame as rows of characters: '.' for 0, the index's digit otherwise.
std::vector<std::string> Picture(const GuardedFrame& g) {
  std::vector<std::string> rows;
  for (int y = 0; y < g.height; ++y) {
    std::string row;
    for (int x = 0; x < g.width; ++x) row += g.At(x, y) ? static_cast<char>('0' + g.At(x, y) % 10) : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(ui_SpriteHud, GaugesDrawOneBarOrAStaircase) {
  CHudGauge gauge;
  gauge.nSteps = 12;
  gauge.nMinHeight = 2;
  gauge.nMaxHeight = 8;
  gauge.nBarWidth = 9;
  gauge.nColour = 3;
  // A damage of 5: value 0.6, no whole step, one bar round(9 x 0.6) = 5 wide and 2 high at the bottom.
  gauge.fValue = 5.0f * 0.01f * 12.0f;
  gauge.nShown = 0;
  GuardedFrame one(12, 8, false);
  std::fill(one.bytes.begin() + GuardedFrame::kGuard, one.bytes.end() - GuardedFrame::kGuard, 0);
  gauge.Draw(one.frame);
  EXPECT_EQ(Picture(one), (std::vector<std::string>{"............", "............", "............",
                                                    "............", "............", "............",
                                                    "33333.......", "33333......."}));
  // Three steps: bars of heights 2, 2 + round(6/12) = 3 and 2 + round(12/12) = 3, nine wide each.
  gauge.nBarWidth = 2;
  gauge.nShown = 3;
  GuardedFrame stairs(8, 8, true);
  std::fill(stairs.bytes.begin() + GuardedFrame::kGuard, stairs.bytes.end() - GuardedFrame::kGuard, 0);
  gauge.Draw(stairs.frame);
  EXPECT_EQ(Picture(stairs), (std::vector<std::string>{"........", "........", "........", "........", "........",
                                                       "..3333..", "333333..", "333333.."}));
  gauge.nSteps = 0;
  GuardedFrame none(8, 8, false);
  std::fill(none.bytes.begin() + GuardedFrame::kGuard, none.bytes.end() - GuardedFrame::kGuard, 0);
  gauge.Draw(none.frame);
  EXPECT_EQ(Picture(none)[7], "........");
}

TEST(ui_SpriteHud, RevealBarsShowWholeStepsBelowTheirCount) {
  CHudRevealBar bar;
  bar.nSteps = 104;
  struct Case {
    float fraction;
    int shown;
  } const cases[] = {{1.0f, 103}, {0.0f, 0}, {0.5f, 52}, {1.5f, 103}, {-0.2f, 0}};
  for (const Case& c : cases) {
    bar.SetFraction(c.fraction);
    EXPECT_EQ(bar.nShown, c.shown) << c.fraction;
  }
}

TEST(ui_SpriteHud, TheRadarTurnsWithTheHeading) {
  CHudRadar radar;
  radar.nX = 50;
  radar.nY = 40;
  radar.Setup(104, 84, 187.5f, 100.0f);  // radii 50 and 40, scales over the larger extent
  EXPECT_EQ(radar.nRadiusX, 50);
  EXPECT_EQ(radar.nRadiusY, 40);
  struct Case {
    float sine, cosine, dx, dy;
    LONG x, y;
  } const cases[] = {
      {0.0f, 1.0f, 187.5f, 0.0f, 100, 40},  // heading 0: east is right
      {0.0f, 1.0f, 0.0f, 187.5f, 50, 0},    // north is up
      {1.0f, 0.0f, 187.5f, 0.0f, 50, -10},  // heading 90: what lies ahead along x is up
      {1.0f, 0.0f, 0.0f, 93.75f, 30, 40},
  };
  for (const Case& c : cases) {
    radar.fSin = c.sine;
    radar.fCos = c.cosine;
    const POINT p = radar.Map(c.dx, c.dy);
    EXPECT_EQ(p.x, c.x) << c.sine << " " << c.dx << "," << c.dy;
    EXPECT_EQ(p.y, c.y) << c.sine << " " << c.dx << "," << c.dy;
  }
}

TEST(ui_SpriteHud, TheLeavePromptHidesItself5000MsAfterItWasShown) {
  // Timed by the scene manager's frame time, across the clock's wrap too.
  Sceneman* saved = pSceneman;
  Sceneman scene;
  pSceneman = &scene;
  CSpriteHud hud(nullptr);
  for (std::uint32_t start : {1000u, 0xFFFFF000u}) {
    SCOPED_TRACE(start);
    scene.Timing.uNow = start;
    hud.ShowLeavePrompt();
    EXPECT_TRUE(hud.LeavePromptUp());
    scene.Timing.uNow = start + 4999;
    EXPECT_TRUE(hud.LeavePromptUp());
    scene.Timing.uNow = start + 5000;
    EXPECT_FALSE(hud.LeavePromptUp());
    EXPECT_EQ(hud.bLeavePromptShown, 0);
  }
  hud.ShowLeavePrompt();
  hud.HideLeavePrompt();
  EXPECT_FALSE(hud.LeavePromptUp());
  pSceneman = saved;
}

TEST(ui_HudKinds, TheFactoryMakesTheSpriteHudOnlyWhenAskedForOwnPanels) {
  std::unique_ptr<CHud> sprite(CreateHud(1, nullptr));
  std::unique_ptr<CHud> surface(CreateHud(0, nullptr));
  EXPECT_NE(dynamic_cast<CSpriteHud*>(sprite.get()), nullptr);
  EXPECT_NE(dynamic_cast<CSurfaceHud*>(surface.get()), nullptr);
}

// ---- over a frame with a device context ----

// Known colours at known entries; grey elsewhere.
constexpr int kYellowIndex = 10, kDamageRedIndex = 11, kLightRedIndex = 12, kCyanDarkIndex = 13, kCyanIndex = 14,
              kLineIndex = 15;

class ui_SpriteHudFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = GameApp.PicturesFolder;
    savedPalette_ = hDisplayPalette;
    GameApp.PicturesFolder = ZENTRIK_DATA_DIR "/assets8";
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
      const BYTE v = static_cast<BYTE>(20 + i / 4);
      lp->palPalEntry[i] = {v, v, v, 0};
    }
    lp->palPalEntry[0] = {0, 0, 0, 0};
    lp->palPalEntry[kYellowIndex] = {255, 255, 0, 0};
    lp->palPalEntry[kDamageRedIndex] = {200, 0, 0, 0};
    lp->palPalEntry[kLightRedIndex] = {255, 0, 0, 0};
    lp->palPalEntry[kCyanDarkIndex] = {0, 200, 200, 0};
    lp->palPalEntry[kCyanIndex] = {0, 255, 255, 0};
    lp->palPalEntry[kLineIndex] = {255, 255, 224, 0};
    palette_ = CreatePalette(lp);
    hDisplayPalette = palette_;

    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[256];
    } info{};
    info.header = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    for (int i = 0; i < 256; ++i)
      info.colours[i] = {lp->palPalEntry[i].peBlue, lp->palPalEntry[i].peGreen, lp->palPalEntry[i].peRed, 0};
    dc_ = CreateCompatibleDC(nullptr);
    dib_ = CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits_, nullptr, 0);
    SelectObject(dc_, reinterpret_cast<HGDIOBJ>(dib_));
    Target = {static_cast<std::uint8_t*>(bits_), kW, kH, (kW + 3) & ~3, false};
    savedTarget_ = CSpriteHud::TargetFrame;
    CSpriteHud::TargetFrame = [] { return Target; };
  }
  void TearDown() override {
    CSpriteHud::TargetFrame = savedTarget_;
    DeleteDC(dc_);
    DeleteObject(reinterpret_cast<HGDIOBJ>(dib_));
    hDisplayPalette = savedPalette_;
    DeleteObject(reinterpret_cast<HGDIOBJ>(palette_));
    GameApp.PicturesFolder = savedFolder_;
  }
  std::uint8_t At(int x, int y) const { return Target.pBase[y * Target.nPitch + x]; }
  void Clear() { std::memset(Target.pBase, 1, static_cast<std::size_t>(Target.nPitch * kH)); }
  // The pixels of index inside the rectangle.
  int Count(int index, int x, int y, int w, int h) const {
    int n = 0;
    for (int r = std::max(0, y); r < std::min(kH, y + h); ++r)
      for (int c = std::max(0, x); c < std::min(kW, x + w); ++c) n += At(c, r) == index;
    return n;
  }
  int Count(int index, const CHudElement& e) const { return Count(index, e.nX + e.nDx, e.nY + e.nDy, e.nWidth, e.nHeight); }

  static constexpr int kW = 640, kH = 480;
  static inline Frame8 Target;
  HDC dc_ = nullptr;
  HBITMAP dib_ = nullptr;
  void* bits_ = nullptr;
  HPALETTE palette_ = nullptr, savedPalette_ = nullptr;
  CRefString savedFolder_;
  Frame8 (*savedTarget_)() = nullptr;
};

TEST_F(ui_SpriteHudFrame, ThePanelsAreLaidOutForTheFrame) {
  for (int size : {0, 1}) {
    const int W = size ? 320 : 640, H = size ? 200 : 480;
    Target.nWidth = W;
    Target.nHeight = H;
    CSpriteHud hud(dc_);
    SCOPED_TRACE(W);
    ASSERT_GT(hud.PeriodFrame.nWidth, 0);
    ASSERT_GT(hud.HomeFrame.nHeight, 0);
    EXPECT_EQ(hud.PeriodFrame.nX, (W - hud.PeriodFrame.nWidth) / 2);
    EXPECT_EQ(hud.Clock.nX, hud.PeriodFrame.nX + 25);
    const int yA = H - 2 * hud.HomeFrame.nHeight - 3, yB = H - hud.HomeFrame.nHeight - 5;
    EXPECT_EQ(hud.HomeFrame.nY, yA);
    EXPECT_EQ(hud.Gauges[1].nY, yA + 36);
    EXPECT_EQ(hud.AwayFrame.nY, yB);
    EXPECT_EQ(hud.AwayScore.nX, hud.HomeFrame.nWidth - 32);
    EXPECT_EQ(hud.AwayScore.nY, yB + 25);
    EXPECT_EQ(hud.RadarFrame.nX, W - hud.RadarFrame.nWidth - 20);
    EXPECT_EQ(hud.RadarFrame.nY, H - hud.RadarFrame.nHeight - 20);
    EXPECT_EQ(hud.ShotFrame.nX, W - hud.ShotFrame.nWidth);
    int x = 0, y = 0;
    hud.GetShotCameraPos(&x, &y);
    EXPECT_EQ(x, hud.ShotFrame.nX + 25);
    EXPECT_EQ(y, 25);
    EXPECT_EQ(hud.ShotPowerBar.nX, hud.ShotFrame.nX + 35);
  }
  Target.nWidth = kW;
  Target.nHeight = kH;
}

TEST_F(ui_SpriteHudFrame, TheHudOverAMatchShowsScoresClockGaugesRadarAndMessages) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  match.Run(3);
  pSceneman->ResetScores();  // as the game's set-up does
  CSpriteHud hud(dc_);
  ASSERT_GT(hud.RadarFrame.nWidth, 0);
  // The controlled dromer 0 near dromer 2, dromer 1 far away; the main camera looks along +y.
  pSceneman->nControlledId = 0;
  match.Motion(0)->vPosition = {0.0f, 0.0f, 0.0f};
  match.Motion(2)->vPosition = {50.0f, 0.0f, 0.0f};
  match.Motion(1)->vPosition = {0.0f, 171.0f, 0.0f};
  match.Motion(3)->vPosition = {-20.0f, -20.0f, 0.0f};
  match.Motion(6)->vPosition = {0.0f, 60.0f, 0.0f};
  if (CSurfaceMotion* camera = match.Motion(Sceneman::kMainCamera)) camera->vFacing = {0.0f, 1.0f, 0.0f};
  match.Model(2)->GetRatings()->afRating[id_RAT_Damage] = 5.0f;
  // A message queued on the info bar goes up on the HUD's panel at its next drawing.
  CInfoBarList list;
  CInfoBarList* savedList = pInfoBarList;
  CHud* savedHud = pHud;
  pInfoBarList = &list;
  pHud = &hud;
  list.QueueText("Goal!", 1, 3000);
  Clear();
  hud.Draw(1);
  hud.DrawText(1, dc_);

  // The period light of period 1, in the red nearest (255, 0, 0).
  EXPECT_EQ(Count(kLightRedIndex, hud.PeriodFrame.nX + 19, hud.PeriodFrame.nY + 40, 9, 9), 81);
  // Gauges: the controlled dromer's in yellow, dromer 2's single 5 x 2 bar in dark red.
  EXPECT_GT(Count(kYellowIndex, hud.Gauges[0].nX, hud.Gauges[0].nY, 110, 9), 0);
  EXPECT_EQ(Count(kDamageRedIndex, hud.Gauges[1].nX, hud.Gauges[1].nY, 110, 9), 10);
  EXPECT_EQ(Count(kDamageRedIndex, hud.Gauges[1].nX, hud.Gauges[1].nY + 6, 5, 2), 10);
  // The radar: dromer 2 to the right of the centre, dromer 1 beyond 170 units not drawn, the Rok above
  // with its line.
  const POINT two = hud.Radar.Map(50.0f, 0.0f);
  EXPECT_EQ(Count(kCyanIndex, two.x, two.y, 4, 4), 16);
  EXPECT_GT(two.x, hud.Radar.nX);
  const POINT one = hud.Radar.Map(0.0f, 171.0f);
  EXPECT_EQ(Count(kDamageRedIndex, one.x, one.y, 4, 4), 0);
  const POINT rok = hud.Radar.Map(0.0f, 60.0f);
  // The line from the centre ends inside the dot.
  EXPECT_EQ(Count(kYellowIndex, rok.x, rok.y, 4, 4) + Count(kLineIndex, rok.x, rok.y, 4, 4), 16);
  EXPECT_GT(Count(kYellowIndex, rok.x, rok.y, 4, 4), 0);
  EXPECT_LT(rok.y, hud.Radar.nY);
  EXPECT_GT(Count(kLineIndex, rok.x + 1, rok.y + 4, 3, hud.Radar.nY - rok.y - 2), 0);

  // Texts: the clock of a fresh period, in yellow at its place; the message.
  EXPECT_EQ(hud.Clock.Text, "5:00");
  EXPECT_GT(Count(kYellowIndex, hud.Clock), 0);
  EXPECT_EQ(hud.bMessageShown, 1);
  EXPECT_EQ(hud.Message.Text, "Goal!");
  EXPECT_EQ(hud.Message.Colour, CInfoBarList::KindColour(1));
  EXPECT_GT(Count(static_cast<int>(GetNearestPaletteIndex(palette_, hud.Message.Colour)), hud.Message), 0);
  pInfoBarList = savedList;
  pHud = savedHud;
  EXPECT_EQ(hud.HomeScore.Text, "0");
  EXPECT_EQ(hud.AwayScore.Text, "0");
  EXPECT_GT(Count(kYellowIndex, hud.HomeScore), 0);
  EXPECT_GT(Count(kYellowIndex, hud.AwayScore), 0);

  // A goal for blue: the text changes once, and the next frames leave it.
  const int before = pSceneman->GetBlueScore();
  pSceneman->AddBlueScore();
  SetScoreText(kBlueSide);
  EXPECT_EQ(abScoreTextChanged[0], 1);
  hud.DrawText(1, dc_);
  EXPECT_EQ(hud.HomeScore.Text, std::to_string(before + 1));
  EXPECT_EQ(abScoreTextChanged[0], 0);
  EXPECT_EQ(hud.AwayScore.Text, "0");

  // The leave prompt: two lines centred in yellow, gone by themselves 5000 ms later.
  hud.ShowLeavePrompt();
  Clear();
  hud.DrawText(1, dc_);
  ASSERT_FALSE(hud.Prompt[0].Text.empty());
  EXPECT_EQ(hud.Prompt[0].nX, (kW - hud.Prompt[0].nWidth) / 2);
  EXPECT_EQ(hud.Prompt[1].nY, hud.Prompt[0].nY + hud.Prompt[0].nHeight + 6);
  EXPECT_GT(Count(kYellowIndex, hud.Prompt[0]), 0);
  EXPECT_GT(Count(kYellowIndex, hud.Prompt[1]), 0);
  pSceneman->Timing.uNow += 5000;
  Clear();
  hud.DrawText(1, dc_);
  EXPECT_EQ(Count(kYellowIndex, hud.Prompt[0]), 0);
  EXPECT_EQ(hud.bLeavePromptShown, 0);

  // The rosters: the own team's name in yellow at the top left.
  ASSERT_NE(pSceneman->pHomeTeam, nullptr);
  EXPECT_EQ(hud.OwnRoster[0].Text, pSceneman->pHomeTeam->szName);
  EXPECT_GT(Count(kYellowIndex, hud.OwnRoster[0]), 0);
}

TEST_F(ui_SpriteHudFrame, TheShotCameraPanelsShowOnlyInTheFramesThatAskForThem) {
  CSpriteHud hud(dc_);
  ASSERT_GT(hud.ShotFrame.nWidth, 0);
  ASSERT_GT(hud.Reticle.nWidth, 0);
  int x = 0, y = 0, w = 0, h = 0;
  hud.GetShotCameraPos(&x, &y);
  hud.GetReticleSize(&w, &h);
  EXPECT_EQ(w, hud.Reticle.nWidth);
  hud.SetShotCameraText("Striker");
  auto frameShown = [&] { return Count(1, hud.ShotFrame) < hud.ShotFrame.nWidth * hud.ShotFrame.nHeight; };
  auto written = [&](const CHudText& text) { return Count(kYellowIndex, text) > 0; };

  // The camera with its shot power: the power bar and the label "Shot Camera", the reticle where asked.
  Clear();
  hud.ShowShotCamera();
  hud.SetShotPower(100.0f);
  hud.ShowShotPower();
  hud.SetReticlePos(30, 20);
  hud.Draw(1);
  hud.DrawText(1, dc_);
  EXPECT_TRUE(frameShown());
  EXPECT_EQ(hud.ShotPowerBar.nShown, hud.ShotPowerBar.nSteps - 1);
  EXPECT_EQ(hud.Reticle.nX + hud.Reticle.nDx, x + 30);
  EXPECT_EQ(hud.Reticle.nY + hud.Reticle.nDy, y + 20);
  EXPECT_TRUE(written(hud.ShotLabel));
  EXPECT_EQ(hud.ShotLabel.Text, "Shot Camera");

  // The camera alone: its caption.
  Clear();
  hud.ShowShotCamera();
  hud.Draw(1);
  hud.DrawText(1, dc_);
  EXPECT_TRUE(frameShown());
  EXPECT_TRUE(written(hud.ShotCaption));
  EXPECT_EQ(hud.ShotCaption.Text, "Striker");

  // Not asked for again: nothing of it.
  Clear();
  hud.Draw(1);
  hud.DrawText(1, dc_);
  EXPECT_FALSE(frameShown());
  EXPECT_FALSE(written(hud.ShotCaption));
  EXPECT_FALSE(written(hud.ShotLabel));
}

TEST_F(ui_SpriteHudFrame, EveryCatalogueTeamHasItsLogoPicture) {
  MatchFixture match;
  ASSERT_NE(match.scene.pTeamCatalog, nullptr);
  const int teams = match.scene.pTeamCatalog->GetCount();
  ASSERT_GT(teams, 0);
  CSpriteHud hud(dc_);
  for (int i = 0; i < teams; ++i) {
    const CTeam* team = match.scene.pTeamCatalog->GetTeam(i);
    ASSERT_NE(team, nullptr);
    SCOPED_TRACE(team->szName);
    hud.SetHomeLogo(team->szLogo);
    EXPECT_STREQ(static_cast<const char*>(hud.HomeLogo.Name), team->szLogo);
    EXPECT_GT(hud.HomeLogo.nWidth, 0);
    EXPECT_GT(hud.HomeLogo.nHeight, 0);
  }
  hud.SetHomeLogo("nosuchlogo");
  EXPECT_EQ(hud.HomeLogo.nWidth, 0);
  EXPECT_EQ(hud.HomeLogo.pSprite, nullptr);
}

TEST_F(ui_SpriteHudFrame, TheCarrierSeesATrianglePointingToTheGoalItAttacks) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  CSpriteHud hud(dc_);
  CSurfaceMotion* rok = match.Motion(6);
  ASSERT_NE(rok, nullptr);
  CAttachRecord* savedAttach = rok->pAttach;
  CAttachRecord carrier{};
  if (CSurfaceMotion* camera = match.Motion(Sceneman::kMainCamera)) camera->vFacing = {0.0f, 1.0f, 0.0f};
  for (int id : {0, 1}) {
    SCOPED_TRACE(id);
    pSceneman->nControlledId = static_cast<std::int16_t>(id);
    carrier.nOwnerId = static_cast<std::int16_t>(id);
    rok->pAttach = &carrier;
    Clear();
    hud.Draw(1);
    const int above = Count(230, hud.Radar.nX - 20, hud.Radar.nY - 60, 44, 60);
    const int below = Count(230, hud.Radar.nX - 20, hud.Radar.nY + 4, 44, 60);
    // Odd ids attack up the radar (+y), even ones down.
    EXPECT_GT(id % 2 ? above : below, 0);
    EXPECT_EQ(id % 2 ? below : above, 0);
  }
  rok->pAttach = savedAttach;
}

}  // namespace
