// The screen elements: pictures with colour keys and captions, gauges and damage bars drawn by fills,
// the framed bar, text, and their contents after a loss.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/DDElements.h"
#include "graphics/ddsurface_support.h"

namespace {

using ddtest::DDScreenTest;

// These three indices differ from each other and from the key colour 17 used below, so a pixel
// read back tells which drawing step wrote it.
constexpr int kPictureIndex = 20;
constexpr int kFillIndex = 40;
constexpr int kBackdrop = 9;

class graphics_DDElementsTest : public DDScreenTest {
 protected:
  void SetUp() override {
    DDScreenTest::SetUp();
    // A width of 104 leaves a bar of 100 pixels between insets of 2, so one unit of value is one
    // pixel; being wider than high makes the gauge horizontal.
    WriteSolidPicture("gauge", 104, 12, kPictureIndex);
  }

  // Row 5 of the back buffer under a gauge drawn at (0, 0): what each bar column shows.
  std::vector<int> GaugeRow() { return Row(back, 5, 0, 104); }
  // The clear is written before the fill because the fill covers its start: Expected(22, 102) is
  // picture at 0 and 1, fill at 2 to 21, 248 at 22 to 101, and picture again from 102. An end of 0
  // leaves that step out.
  static std::vector<int> Expected(int fillEnd, int clearedEnd) {
    std::vector<int> row(104, kPictureIndex);
    for (int x = 2; x < clearedEnd; ++x) row[x] = 248;
    for (int x = 2; x < fillEnd; ++x) row[x] = kFillIndex;
    return row;
  }
};

TEST_F(graphics_DDElementsTest, GaugeValues) {
  struct Case {
    int before;  // -1: a fresh gauge
    int value;
    int clamped;
    int current;
    int fillEnd;      // the bar is filled from x 2 up to here
    int clearedEnd;   // and cleared to the background up to here beyond it
  };
  const Case cases[] = {
      {-1, 50, 0, 50, 52, 0},
      {-1, 150, 1, 100, 102, 0},
      {-1, -5, 1, 0, 2, 102},  // the value is compared before it is cut
      {80, 20, 0, 20, 22, 102},  // shrinking clears the whole bar first
      {20, 60, 0, 60, 62, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.value);
    FillSurface(back, kBackdrop);
    CDDBarGauge gauge;
    ASSERT_EQ(gauge.Create("gauge", 0), 0);  // system memory: no video pixels
    ASSERT_NE(gauge.GetSurface(), nullptr);
    gauge.SetForeColor(kFillIndex);
    if (c.before >= 0) gauge.SetValue(c.before);
    // SetValue returns 1 when it had to cut the value to 0..100. It also draws the gauge to the
    // back buffer, which is why GaugeRow can read it below without a Draw.
    EXPECT_EQ(gauge.SetValue(c.value), c.clamped);
    EXPECT_EQ(gauge.GetValue(), c.current);
    EXPECT_EQ(gauge.GetFillEnd(), c.fillEnd);
    EXPECT_EQ(GaugeRow(), Expected(c.fillEnd, c.clearedEnd));
    EXPECT_EQ(Pixel(back, 10, 1), kPictureIndex);  // the inset stays the picture's
    EXPECT_EQ(Pixel(back, 10, 10), kPictureIndex);
  }
}

TEST_F(graphics_DDElementsTest, AnUnchangedValueRedrawsNothingUntilInvalidated) {
  CDDBarGauge gauge;
  gauge.Create("gauge", 0);
  gauge.SetForeColor(kFillIndex);
  gauge.SetValue(50);
  // The 99 is a marker on the gauge's own surface: it survives a SetValue that skips drawing and
  // is painted over by one that redraws.
  SetPixelValue(gauge.GetSurface(), 10, 5, 99);
  gauge.SetValue(50);
  EXPECT_EQ(Pixel(gauge.GetSurface(), 10, 5), 99);
  gauge.Invalidate();
  gauge.SetValue(50);
  EXPECT_EQ(Pixel(gauge.GetSurface(), 10, 5), kFillIndex);
}

TEST_F(graphics_DDElementsTest, AnInvisibleGaugeIgnoresValues) {
  CDDBarGauge gauge;
  gauge.Create("gauge", 0);
  gauge.SetVisible(0);
  // A visible gauge returns 1 for 150; the 0 here shows that an invisible one returns before the
  // value is cut or stored.
  EXPECT_EQ(gauge.SetValue(150), 0);
  EXPECT_EQ(gauge.GetValue(), 0);
}

TEST_F(graphics_DDElementsTest, ATallPictureMakesAVerticalGaugeFilledFromTheBottom) {
  WriteSolidPicture("tall", 8, 104, kPictureIndex);
  CDDBarGauge gauge;
  gauge.Create("tall", 0);
  gauge.SetForeColor(kFillIndex);
  EXPECT_EQ(gauge.IsHorizontal(), 0);
  gauge.SetValue(25);
  // The end counts up from the bottom: 104 - 25 - 2 = 77 is the first filled row, and the fill
  // covers rows 77 to 101, 25 of them.
  EXPECT_EQ(gauge.GetFillEnd(), 104 - 25 - 2);
  EXPECT_EQ(Pixel(gauge.GetSurface(), 4, 101), kFillIndex);
  EXPECT_EQ(Pixel(gauge.GetSurface(), 4, 77), kFillIndex);
  EXPECT_EQ(Pixel(gauge.GetSurface(), 4, 76), kPictureIndex);
}

TEST_F(graphics_DDElementsTest, DamageBarStaircase) {
  FillSurface(back, kBackdrop);
  CDDDamageBar bar;
  bar.Create("gauge", 7, 0, 1);
  bar.SetForeColor(kFillIndex);
  bar.SetValue(45);
  ASSERT_EQ(bar.GetFillEnd(), 47);
  // Segments end at 13, 28, 43 and 47, 2, 3, 4 and 5 pixels high over the bar's bottom (row 10).
  const std::vector<std::pair<char, int>> legend{{'.', kPictureIndex}, {'#', kFillIndex}};
  const char* rows[] = {
      //         1         2         3         4
      // 234567890123456789012345678901234567890123456789
      "..................................................",  // 4
      "...........................................####...",  // 5
      "............................###################...",  // 6
      ".............##################################...",  // 7
      "..#############################################...",  // 8
      "..#############################################...",  // 9
      "..................................................",  // 10
  };
  // Each string covers columns 0 to 49. The fill ends at 47, the value 45 plus the inset of 2, so
  // the last three columns still show the picture.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Row(back, 4 + i, 0, 50), Pattern(rows[i], legend)) << "row " << 4 + i;
}

TEST_F(graphics_DDElementsTest, TransparentPictureKeysOutItsTopLeftColour) {
  // 17 is the top-left pixel and so the key; it also occurs inside the picture, and there too the
  // backdrop has to show.
  WritePicture("keyed", 4, 3, {17, 1, 2, 17, 1, 17, 17, 2, 3, 3, 3, 3});
  CDDBitMap picture;
  ASSERT_EQ(picture.Load("keyed", 1, 1), 0);  // system memory uses no video memory
  FillSurface(back, kBackdrop);
  picture.SetPosition(5, 5);
  EXPECT_EQ(picture.Draw(), 1);
  EXPECT_EQ(Row(back, 5, 5, 4), (std::vector<int>{kBackdrop, 1, 2, kBackdrop}));
  EXPECT_EQ(Row(back, 6, 5, 4), (std::vector<int>{1, kBackdrop, kBackdrop, 2}));
  EXPECT_EQ(Row(back, 7, 5, 4), (std::vector<int>{3, 3, 3, 3}));
}

TEST_F(graphics_DDElementsTest, MissingPictureIsReported) {
  CDDBitMap picture;
  // Load returns the video memory used, so 0 comes back from a success in system memory as well;
  // the null surface is what tells the failure.
  EXPECT_EQ(picture.Load("absent", 0, 1), 0);
  EXPECT_EQ(picture.GetSurface(), nullptr);
  const auto& boxes = platform::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Cannot open absent!");
  EXPECT_EQ(boxes[1].text, "CDDBitMap::Create FAILED! No BitMap loaded!\n");
  EXPECT_EQ(picture.Draw(), 0);
}

TEST_F(graphics_DDElementsTest, CaptionSitsCentredUnderThePicture) {
  WriteSolidPicture("wide", 101, 10, kPictureIndex);
  // Deriving gives the test access to pCaption, so it can put in a caption of an exact width,
  // which a text measured by its font would not give.
  struct Captioned : CDDBitMap {
    void Give(CDDText* text) {
      delete pCaption;
      pCaption = text;
    }
  };
  struct Case {
    int captionWidth;
    int dx;  // left of the picture; halves round toward minus infinity
  };
  // The offset is (101 - captionWidth) / 2 rounded down: 61 / 2 gives 30, and -3 / 2 gives -2
  // where integer division in C++ would give -1. The caption's y is 50 + 10 + 2 = 62.
  for (const Case& c : {Case{40, 30}, Case{104, -2}, Case{101, 0}}) {
    Captioned picture;
    picture.Load("wide", 0, 1);
    auto* caption = new CDDText();
    caption->CDDSurface::Create(c.captionWidth, 8, 0, 1);
    picture.Give(caption);
    picture.SetPosition(200, 50);
    EXPECT_EQ(caption->GetPosition().x, 200 + c.dx) << c.captionWidth;
    EXPECT_EQ(caption->GetPosition().y, 62) << c.captionWidth;
  }
}

TEST_F(graphics_DDElementsTest, ChangeBitMapReloadsOnlyAnotherName) {
  WriteSolidPicture("first", 4, 4, 30);
  WriteSolidPicture("second", 6, 2, 31);
  CDDBitMap picture;
  picture.Load("first", 0, 1);
  LPDIRECTDRAWSURFACE surface = picture.GetSurface();
  // With the file gone a reload would fail with a message box, so the empty box list proves that
  // "FIRST" matched "first" without regard to case and nothing was read.
  std::filesystem::remove(folder.At("first.bmp"));
  EXPECT_EQ(picture.ChangeBitMap("FIRST", 0), 0);
  EXPECT_EQ(picture.GetSurface(), surface);
  EXPECT_TRUE(platform::MessageBoxes().empty());
  picture.ChangeBitMap("second", 0);
  EXPECT_EQ(picture.GetSize().cx, 6);
  EXPECT_STREQ(picture.GetFileName(), "second");
  EXPECT_EQ(Pixel(picture.GetSurface(), 5, 1), 31);
}

TEST_F(graphics_DDElementsTest, FramedBarUncoversItsFill) {
  std::vector<std::uint8_t> frame(20 * 6, 17);
  // The frame is keyed out except for its bottom row, and the fill is keyed out in its top row.
  // Row 0 therefore shows the backdrop, the middle rows the fill, and row 5 the frame lying over
  // the fill.
  for (int x = 0; x < 20; ++x) frame[5 * 20 + x] = 50;
  WritePicture("frbar", 20, 6, frame);
  std::vector<std::uint8_t> fill(20 * 6, 30);
  for (int x = 0; x < 20; ++x) fill[x] = 17;  // its top-left pixel is its key as well
  WritePicture("bar01", 20, 6, fill);
  CDDFramedBar bar;
  ASSERT_EQ(bar.Create("bar", 0, 1), 20 * 6);  // transparent: video memory without colour-key hardware
  ASSERT_NE(bar.GetFillBitMap(), nullptr);
  bar.SetPosition(10, 20);
  EXPECT_EQ(bar.GetFillBitMap()->GetPosition().x, 10);
  FillSurface(back, kBackdrop);
  // A value of 8 uncovers the fill's first 8 columns, while the frame is drawn at its full width.
  EXPECT_EQ(bar.SetValue(8), 1);
  const std::vector<std::pair<char, int>> legend{{'.', kBackdrop}, {'f', 30}, {'=', 50}};
  EXPECT_EQ(Row(back, 20, 10, 20), Pattern("....................", legend));
  EXPECT_EQ(Row(back, 22, 10, 20), Pattern("ffffffff............", legend));
  EXPECT_EQ(Row(back, 25, 10, 20), Pattern("====================", legend));
  FillSurface(back, kBackdrop);
  bar.SetValue(40);  // no more than the fill's width
  EXPECT_EQ(Row(back, 22, 10, 20), Pattern("ffffffffffffffffffff", legend));
}

TEST_F(graphics_DDElementsTest, TextIsYellowOnItsBackground) {
  CDDText text;
  ASSERT_GT(text.Create("MS Sans Serif", 16, "HM", 1, 0), 0);
  SIZE size = text.GetSize();
  ASSERT_GT(size.cx, 4);
  ASSERT_GT(size.cy, 0);
  EXPECT_EQ(text.GetBackColor(), static_cast<DWORD>(ddtest::kWhite));
  EXPECT_EQ(text.GetForeColor(), static_cast<DWORD>(ddtest::kYellow));
  FillSurface(back, kBackdrop);
  EXPECT_EQ(text.SetText("HM"), 1);
  // Transparent: only the strokes land, in yellow.
  int yellow = 0, other = 0;
  // Glyph shapes depend on the font, so the pixels are counted by colour instead of being compared
  // with a pattern.
  for (int y = 0; y < size.cy; ++y)
    for (int v : Row(back, y, 0, size.cx)) {
      if (v == ddtest::kYellow)
        ++yellow;
      else if (v != kBackdrop)
        ++other;
    }
  EXPECT_GT(yellow, 10);
  EXPECT_EQ(other, 0);
  EXPECT_STREQ(text.GetText(), "HM");
}

TEST_F(graphics_DDElementsTest, AfterALossTextAndFillAreDrawnAgain) {
  CDDText text;
  text.Create("MS Sans Serif", 16, "HM", 0, 1);
  text.SetText(nullptr);
  CDDBarGauge gauge;
  gauge.Create("gauge", 0);
  gauge.SetForeColor(kFillIndex);
  gauge.SetPosition(0, 100);
  gauge.SetValue(50);
  std::vector<int> textRows;
  for (int y = 0; y < text.GetSize().cy; ++y)
    for (int v : Row(text.GetSurface(), y, 0, text.GetSize().cx)) textRows.push_back(v);

  platform::LoseSurfaces(text.GetSurface());
  platform::LoseSurfaces(gauge.GetSurface());
  EXPECT_EQ(Pixel(gauge.GetSurface(), 10, 5), -1);  // lost: no lock
  // A draw meets the loss and restores; the next one shows the contents again.
  EXPECT_EQ(text.Draw(), 0);
  EXPECT_EQ(gauge.Draw(), 0);
  std::vector<int> again;
  for (int y = 0; y < text.GetSize().cy; ++y)
    for (int v : Row(text.GetSurface(), y, 0, text.GetSize().cx)) again.push_back(v);
  EXPECT_EQ(again, textRows);
  EXPECT_EQ(Row(gauge.GetSurface(), 5, 0, 104), Expected(52, 0));
  FillSurface(back, kBackdrop);
  EXPECT_EQ(gauge.Draw(), 1);
  // The gauge stands at y 100, so its row 5 is row 105 here, and the fill ends at 2 + 50 = 52.
  EXPECT_EQ(Row(back, 105, 0, 104), Expected(52, 0));
}

TEST_F(graphics_DDElementsTest, AnimationLetsGoOfTheLockedBackBufferForTheBlit) {
  WriteSolidPicture("anim01", 4, 4, 30);
  WritePicture("anim02", 4, 4, {17, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31});
  CDDAnimBitMap anim;
  anim.Create("anim", 2, 1);
  EXPECT_EQ(anim.GetFrameCount(), 2);
  EXPECT_EQ(anim.GetSize().cx, 4);
  FillSurface(back, kBackdrop);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  // A locked surface refuses a blit, so ShowFrame has to unlock the back buffer, blit and lock it
  // again. Exactly one successful Unlock afterwards shows that the caller's lock is back and not
  // doubled.
  ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  RECT dest{8, 8, 12, 12};
  EXPECT_EQ(anim.ShowFrame(2, &dest), 1);
  // Locked again for whoever held it.
  EXPECT_EQ(back->Unlock(nullptr), DD_OK);
  EXPECT_EQ(back->Unlock(nullptr), DDERR_NOTLOCKED);
  // Frame numbers match the file names: 2 shows anim02, whose top-left 17 is keyed out, and 3 is
  // beyond the count and shows nothing.
  EXPECT_EQ(Row(back, 8, 8, 4), (std::vector<int>{kBackdrop, 31, 31, 31}));
  EXPECT_EQ(anim.ShowFrame(3, &dest), 0);
}

}  // namespace
