// Tests of the diagnostic text overlay's rings and text item stacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/DebugText.h"
#include "platform/gdi_text.h"

namespace {

// The rings, stacks, line counter and show switches are globals. Resetting them on both sides of a
// test keeps line numbers and slots predictable whatever ran before.
class core_DebugText : public ::testing::Test {
 protected:
  void SetUp() override { ResetDebugText(); }
  void TearDown() override { ResetDebugText(); }

  // Compares the stored length with the terminated text before returning it, so the callers below
  // also check that the two agree. The slot is a position in the ring, not the age of the line.
  static std::string Line(const CDebugRing& ring, int slot) {
    EXPECT_EQ(ring.anLengths[slot], static_cast<int>(std::string(ring.aszLines[slot]).size()));
    return ring.aszLines[slot];
  }
};

// The number is padded to four places and followed by a colon and a space. After eleven lines the
// count stays at 10, and nNext is 1 because the eleventh line went into slot 0.
TEST_F(core_DebugText, NumberedLinesRingAroundTenSlotsAndCountToTenAtMost) {
  AddDebugLine("first", 5);
  EXPECT_EQ(Line(DebugLines, 0), "   1: first");
  EXPECT_EQ(DebugLines.nCount, 1);
  EXPECT_EQ(DebugLines.nNext, 1);

  for (int i = 2; i <= 11; ++i) {
    std::string text = "line " + std::to_string(i);
    AddDebugLine(text.c_str(), static_cast<int>(text.size()));
  }
  EXPECT_EQ(Line(DebugLines, 0), "  11: line 11");  // the eleventh took the first slot
  EXPECT_EQ(Line(DebugLines, 1), "   2: line 2");
  EXPECT_EQ(Line(DebugLines, 9), "  10: line 10");
  EXPECT_EQ(DebugLines.nCount, 10);
  EXPECT_EQ(DebugLines.nNext, 1);
}

TEST_F(core_DebugText, TheLineCounterWrapsFrom9999To1) {
  nDebugLineCounter = 9998;
  AddDebugLine("a", 1);
  AddDebugLine("b", 1);
  EXPECT_EQ(Line(DebugLines, 0), "9999: a");
  EXPECT_EQ(Line(DebugLines, 1), "   1: b");
}

TEST_F(core_DebugText, LinesAreCutTo150CharactersAndTakeTheGivenLength) {
  std::string longText(200, 'L');
  AddDebugLine(longText.c_str(), 200);
  // The limit of 150 includes the six characters of the number prefix, which leaves 144 of the
  // text. The plain text at the end of this test has no prefix and keeps 150.
  EXPECT_EQ(Line(DebugLines, 0), "   1: " + std::string(144, 'L'));
  AddDebugLine("abcdef", 3);
  EXPECT_EQ(Line(DebugLines, 1), "   2: abc");
  // A null text is accepted whatever length comes with it: the line takes its number and slot but
  // holds only the prefix.
  AddDebugLine(nullptr, 5);
  EXPECT_EQ(Line(DebugLines, 2), "   3: ");

  AddDebugText(longText.c_str(), 200);
  EXPECT_EQ(Line(DebugTexts, 0), std::string(150, 'L'));
}

// Unlike the numbered ring, whose count stays at 10, this count drops to 1 when the eleventh text
// goes into slot 0. The nine older texts no longer count.
TEST_F(core_DebugText, PlainTextFillsTenSlotsThenStartsAgainAtTheFirst) {
  for (int i = 0; i < 10; ++i) {
    std::string text = "text " + std::to_string(i);
    AddDebugText(text.c_str(), static_cast<int>(text.size()));
    EXPECT_EQ(DebugTexts.nCount, i + 1);
  }
  EXPECT_EQ(Line(DebugTexts, 9), "text 9");
  AddDebugText("again", 5);
  EXPECT_EQ(Line(DebugTexts, 0), "again");
  EXPECT_EQ(DebugTexts.nCount, 1);
  AddDebugText("next", 4);
  EXPECT_EQ(Line(DebugTexts, 1), "next");
  EXPECT_EQ(DebugTexts.nCount, 2);
}

// The x values serve as labels for the order. The item with x 99 is refused by the full stack, and
// the pops that follow show that it displaced nothing.
TEST_F(core_DebugText, TextItemAndArrayStacksAreBoundedAndLastInFirstOut) {
  CTextItem item{};
  item.pText = "score";
  for (int i = 0; i < kMaxTextItems; ++i) {
    item.x = i;
    EXPECT_TRUE(PushTextItem(item));
  }
  item.x = 99;
  EXPECT_FALSE(PushTextItem(item));
  for (int i = kMaxTextItems - 1; i >= 0; --i) {
    const CTextItem* popped = PopTextItem();
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(popped->x, i);
  }
  EXPECT_EQ(PopTextItem(), nullptr);

  CTextItem items[3] = {};
  // The count of each array doubles as its label here, from 0 up to the last one that fits.
  for (int i = 0; i < kMaxTextArrays; ++i) EXPECT_TRUE(PushTextArray(items, i));
  EXPECT_FALSE(PushTextArray(items, 3));
  const CTextItem* popped = nullptr;
  int count = -1;
  ASSERT_TRUE(PopTextArray(&popped, &count));
  // The same pointer comes back, so the stack keeps the address and not a copy of the items. The
  // caller's array has to live until it is popped.
  EXPECT_EQ(popped, items);
  EXPECT_EQ(count, kMaxTextArrays - 1);
  // Starts at 1 because one array has been popped already. The last pop returns the first push,
  // the one with count 0.
  for (int i = 1; i < kMaxTextArrays; ++i) EXPECT_TRUE(PopTextArray(&popped, &count));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(PopTextArray(&popped, &count));
}

// Drawing: an 8-bit picture whose colour table has red at 1, blue at 2 and grey elsewhere, on paper 0.
class core_DebugTextDrawing : public core_DebugText {
 protected:
  // Rows of a DIB are padded to a multiple of four bytes. 500 is such a multiple, so at one byte a
  // pixel the row length equals the width, and Count can index with y * kWidth + x.
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 300;

  void SetUp() override {
    core_DebugText::SetUp();
    // The skip leaves the device context and bitmap null, and TearDown still runs, which is why it
    // tests both before deleting them.
    if (!platform::TextFontAvailable()) GTEST_SKIP() << "Liberation Sans is not installed";
    // BITMAPINFO declares room for a single colour, so the header and the full table of 256 are
    // laid out in one buffer. The negative height set below makes the picture top-down, with row 0
    // first in memory.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{128, 128, 128, 0};
    table[0] = RGBQUAD{0, 0, 0, 0};
    // RGBQUAD stores blue, green, red in that order, so 230 in the third place is red and in the
    // first place is blue.
    table[1] = RGBQUAD{0, 0, 230, 0};
    table[2] = RGBQUAD{230, 0, 0, 0};
    void* bits = nullptr;
    // The pixel memory belongs to the bitmap, so bits_ is valid only until the bitmap is deleted.
    bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap_, nullptr);
    bits_ = static_cast<std::uint8_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    SelectObject(dc_, bitmap_);
    // In the opaque mode the cell behind each character would be filled with the background
    // colour. This way only the strokes change pixels, and a count measures the text itself.
    SetBkMode(dc_, TRANSPARENT);
  }
  // The device context goes first, because a bitmap cannot be deleted while it is selected into
  // one.
  void TearDown() override {
    if (dc_) DeleteDC(dc_);
    if (bitmap_) DeleteObject(bitmap_);
    core_DebugText::TearDown();
  }

  // Pixels of the index inside [x0, x1) x [y0, y1).
  int Count(BYTE index, int x0, int y0, int x1, int y1) const {
    int n = 0;
    // The rectangle is clamped to the picture so that a generous one cannot read outside the pixel
    // memory.
    for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) n += bits_[y * kWidth + x] == index;
    return n;
  }
  int CountAll(BYTE index) const { return Count(index, 0, 0, kWidth, kHeight); }

  // Stores the pointer and not the characters, so the text must outlive the item. The callers pass
  // string literals.
  static CTextItem Item(const char* text, int x, int y, COLORREF colour) {
    CTextItem item{};
    item.pText = text;
    item.nLength = static_cast<int>(std::strlen(text));
    item.x = x;
    item.y = y;
    item.crColour = colour;
    return item;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  std::uint8_t* bits_ = nullptr;
};

TEST_F(core_DebugTextDrawing, ItemsAreAllPoppedAndEachDrawnInItsOwnNearestColour) {
  // Red, blue, red again: a colour kept from the previous item must still change back.
  ASSERT_TRUE(PushTextItem(Item("WWW", 10, 10, RGB(255, 0, 0))));
  ASSERT_TRUE(PushTextItem(Item("WWW", 10, 60, RGB(0, 0, 255))));
  // Close to red but not in the table. Entry 1 with red 230 is the nearest, so these pixels must
  // also get index 1.
  ASSERT_TRUE(PushTextItem(Item("WWW", 10, 110, RGB(250, 10, 10))));
  // Eight wide letters starting at x 10 run well past x 40, where the rectangle ends, so there is
  // something to cut off.
  CTextItem clipped = Item("WWWWWWWW", 10, 160, RGB(0, 0, 255));
  clipped.uOptions = ETO_CLIPPED;
  clipped.rcClip = RECT{10, 160, 40, 200};
  ASSERT_TRUE(PushTextItem(clipped));

  DrawTextItems(dc_);
  EXPECT_EQ(PopTextItem(), nullptr);
  EXPECT_GT(Count(1, 0, 10, kWidth, 50), 20);
  EXPECT_EQ(Count(2, 0, 10, kWidth, 50), 0);
  EXPECT_GT(Count(2, 0, 60, kWidth, 100), 20);
  EXPECT_EQ(Count(1, 0, 60, kWidth, 100), 0);
  EXPECT_GT(Count(1, 0, 110, kWidth, 150), 20);
  EXPECT_EQ(Count(2, 0, 110, kWidth, 150), 0);
  EXPECT_GT(Count(2, 10, 160, 40, 200), 0);
  EXPECT_EQ(Count(2, 40, 150, kWidth, 210), 0);  // cut at the item's rectangle
  // The item pushed last was blue, so red left in the device context shows that drawing went from
  // the top of the stack down to the first item.
  EXPECT_EQ(GetTextColor(dc_), RGB(230, 0, 0));  // the nearest colour, not the item's own

  int before = CountAll(1) + CountAll(2);
  DrawTextItems(dc_);  // nothing left to draw
  EXPECT_EQ(CountAll(1) + CountAll(2), before);
}

TEST_F(core_DebugTextDrawing, ArraysAreAllPoppedAndAnEmptyOneDrawsNothing) {
  CTextItem reds[2] = {Item("WW", 10, 10, RGB(255, 0, 0)), Item("WW", 100, 10, RGB(255, 0, 0))};
  CTextItem blues[1] = {Item("WW", 10, 60, RGB(0, 0, 255))};
  // A real item that would leave blue pixels at y 110 if a count of 0 or -3 were not respected.
  // The last check of this test looks at that area.
  CTextItem unused[1] = {Item("WW", 10, 110, RGB(0, 0, 255))};
  ASSERT_TRUE(PushTextArray(reds, 2));
  ASSERT_TRUE(PushTextArray(unused, 0));
  ASSERT_TRUE(PushTextArray(unused, -3));
  ASSERT_TRUE(PushTextArray(blues, 1));

  DrawTextArrays(dc_);
  const CTextItem* items = nullptr;
  int count = 0;
  EXPECT_FALSE(PopTextArray(&items, &count));
  EXPECT_GT(Count(1, 10, 10, 90, 50), 10);
  EXPECT_GT(Count(1, 100, 10, 200, 50), 10);
  EXPECT_GT(Count(2, 0, 60, kWidth, 100), 10);
  EXPECT_EQ(Count(1, 0, 60, kWidth, 100), 0);
  EXPECT_EQ(Count(2, 0, 100, kWidth, kHeight) + Count(1, 0, 100, kWidth, kHeight), 0);
}

TEST_F(core_DebugTextDrawing, DebugLinesDrawOnlyWhenShownInTheirColumns) {
  AddDebugLine("numbered", 8);
  AddDebugLine("second", 6);
  AddDebugText("plain", 5);
  // The debug lines are expected in the text colour already set in the device context, so red is
  // chosen here and index 1 is counted below.
  SetTextColor(dc_, RGB(255, 0, 0));

  DrawDebugLines(dc_);  // both switches start off
  EXPECT_EQ(CountAll(1), 0);

  bShowDebugLines = true;
  DrawDebugLines(dc_);
  // Numbered lines start at x 10 and plain texts at x 300. Both begin at y 60 and go down 20
  // pixels a line, so the third row at y 100 must stay empty.
  EXPECT_GT(Count(1, 10, 60, 290, 80), 10);   // line 1 at y = 60
  EXPECT_GT(Count(1, 10, 80, 290, 100), 10);  // line 2 at y = 80
  EXPECT_EQ(Count(1, 0, 0, kWidth, 60), 0);
  EXPECT_EQ(Count(1, 0, 0, 10, kHeight), 0);
  EXPECT_EQ(Count(1, 300, 0, kWidth, kHeight), 0);
  EXPECT_EQ(Count(1, 0, 100, kWidth, kHeight), 0);

  // The plain text goes onto the same picture, where the numbered lines are still visible. The
  // checks that follow therefore look only from x 300 to the right.
  bShowDebugLines = false;
  bShowDebugTexts = true;
  DrawDebugLines(dc_);
  bShowDebugTexts = false;
  EXPECT_GT(Count(1, 300, 60, kWidth, 80), 10);
  EXPECT_EQ(Count(1, 300, 80, kWidth, kHeight), 0);
}

}  // namespace
