// Tests of the GDI subset: DIB sections, BitBlt conversion and clipping, PatBlt, and what windows show.
#include <cstring>
#include <vector>

#include "platform/test_window.h"

namespace {

using platform_Gdi = testwin::PlatformTest;

// An 8- or 16-bit DIB section with what is needed to address its pixels. The memory at bits
// belongs to the bitmap and goes with it; the struct frees nothing, so a test that wants the
// bitmap gone deletes it itself.
struct Dib {
  HBITMAP bitmap = nullptr;
  std::uint8_t* bits = nullptr;
  int stride = 0;
  int height = 0;  // rows
  bool topDown = true;

  // The address of pixel (x, y), y counted from the top whatever the row order.
  std::uint8_t* At(int x, int y, int bytes) const {
    // In a bottom-up DIB the last picture row comes first in memory: with height 3, y = 0 is
    // memory row 2 and y = 2 is memory row 0.
    int row = topDown ? y : height - 1 - y;
    return bits + row * stride + x * bytes;
  }
};

// Builds the header and colour table in a byte buffer and asks for a section. When the section is
// refused, bitmap and bits stay null while stride and height are still filled in, so callers that
// go on to write pixels need a bitmap first.
Dib MakeDib(int width, int height, int bitCount, const std::vector<RGBQUAD>& colors = {}, DWORD compression = BI_RGB,
            UINT usage = DIB_RGB_COLORS) {
  // Room for 256 colours whatever the caller passes, because a biClrUsed of 0 on an 8-bit DIB
  // makes the reader take a full table. Without given colours that table is all black.
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = static_cast<WORD>(bitCount);
  h->biCompression = compression;
  // A full table is announced as 0, the usual form for 8 bits; a shorter one gives its real count.
  h->biClrUsed = static_cast<DWORD>(colors.size() == 256 ? 0 : colors.size());
  // The three channel masks (5, 6 and 5 bits) sit directly after the header, where a colour table
  // would start, so any colours passed along with BI_BITFIELDS are ignored.
  if (compression == BI_BITFIELDS) {
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
  } else if (!colors.empty()) {
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), colors.data(), colors.size() * sizeof(RGBQUAD));
  }
  Dib d;
  void* bits = nullptr;
  d.bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), usage, &bits, nullptr, 0);
  d.bits = static_cast<std::uint8_t*>(bits);
  // Rows are padded to four bytes: 3 pixels of 8 bits give (24 + 31) / 32 = 1 unit, so 4 bytes,
  // and 5 pixels give 2 units, so 8 bytes.
  d.stride = ((width * bitCount + 31) / 32) * 4;
  d.height = height < 0 ? -height : height;
  d.topDown = height < 0;
  return d;
}

std::vector<RGBQUAD> Colors(int count, RGBQUAD (*colour)(int)) {
  std::vector<RGBQUAD> c(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) c[static_cast<std::size_t>(i)] = colour(i);
  return c;
}

// A different colour for each index from 0 to 255, since red is the index itself. Blue wraps past
// 255 (index 100 gives 300, stored as 44). Index 0 is pure green, not black, so a pixel drawn with
// it differs from one never drawn.
RGBQUAD Shade(int i) {
  return RGBQUAD{static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
}

// Packs a table entry as 0xRRGGBB, the form in which WindowPixels is compared here: Shade(1) has
// red 1, green 254 and blue 3, which gives 0x01FE03.
std::uint32_t Rgb(const RGBQUAD& q) { return (std::uint32_t{q.rgbRed} << 16) | (q.rgbGreen << 8) | q.rgbBlue; }

// Pixels come row by row from the top, so pixel (x, y) is at y * width + x. The width is the one
// shown at that moment and can change with the display mode.
std::vector<std::uint32_t> Pixels(HWND hwnd, int* width = nullptr, int* height = nullptr) {
  std::vector<std::uint32_t> p;
  int w = 0, h = 0;
  EXPECT_TRUE(platform::WindowPixels(hwnd, &w, &h, &p));
  if (width) *width = w;
  if (height) *height = h;
  return p;
}

TEST_F(platform_Gdi, An8BitDibShowsInAWindowThroughItsColourTable) {
  struct Case {
    const char* name;
    int width, height;  // negative height: top-down rows
    int colorCount;
  };
  const Case cases[] = {
      {"top-down", 4, -3, 256},
      {"bottom-up with padded rows", 3, 2, 256},
      {"a short colour table", 5, -2, 8},  // indices past it show black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    HWND hwnd = testwin::Make(WS_POPUP, 0, 0, 8, 4);
    std::vector<RGBQUAD> table = Colors(c.colorCount, Shade);
    Dib dib = MakeDib(c.width, c.height, 8, table);
    ASSERT_NE(dib.bitmap, nullptr);
    for (int y = 0; y < dib.height; ++y)
      for (int x = 0; x < c.width; ++x) *dib.At(x, y, 1) = static_cast<std::uint8_t>(1 + x + 2 * y);
    HDC memory = CreateCompatibleDC(GetDC(hwnd));
    HGDIOBJ old = SelectObject(memory, dib.bitmap);
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(BitBlt(GetDC(hwnd), 0, 0, c.width, dib.height, memory, 0, 0, SRCCOPY));

    std::vector<std::uint32_t> shown = Pixels(hwnd);
    // The whole 8 x 4 window is checked, not just the blitted part, so a row padding byte drawn as
    // a pixel or a blit that runs too far shows up as a colour where black is expected.
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        std::uint32_t expected = 0;
        int index = 1 + x + 2 * y;
        if (x < c.width && y < dib.height && index < c.colorCount) expected = Rgb(table[static_cast<std::size_t>(index)]);
        EXPECT_EQ(shown[static_cast<std::size_t>(y * 8 + x)], expected) << x << "," << y;
      }
    }
    // The bitmap must leave the context before DeleteObject, which refuses a bitmap that is still
    // selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(dib.bitmap));
  }
}

// Both compressions must be read as 5-6-5. Channels widen by repeating their top bits: 0x8410
// holds red 16, green 32 and blue 16, and 16 becomes 128 + 4 = 0x84 while 32 becomes 128 + 2 =
// 0x82. A plain shift would turn full red into 0xF8 instead of 0xFF.
TEST_F(platform_Gdi, A16BitDibIsExpandedFrom565) {
  struct Case {
    std::uint16_t value;
    std::uint32_t rgb;
  };
  const Case cases[] = {
      {0x0000, 0x000000}, {0xF800, 0xFF0000}, {0x07E0, 0x00FF00}, {0x001F, 0x0000FF},
      {0xFFFF, 0xFFFFFF}, {0x8410, 0x848284},
  };
  for (DWORD compression : {BI_RGB, BI_BITFIELDS}) {
    SCOPED_TRACE(compression);
    Restart();
    HWND hwnd = testwin::Make(WS_POPUP, 0, 0, 8, 1);
    Dib dib = MakeDib(static_cast<int>(std::size(cases)), -1, 16, {}, compression);
    ASSERT_NE(dib.bitmap, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) std::memcpy(dib.At(static_cast<int>(i), 0, 2), &cases[i].value, 2);
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, dib.bitmap);
    // Eight columns are asked of a six-pixel source, so the call also reaches past its end; only
    // the six real pixels are compared.
    BitBlt(GetDC(hwnd), 0, 0, 8, 1, memory, 0, 0, SRCCOPY);
    std::vector<std::uint32_t> shown = Pixels(hwnd);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(shown[i], cases[i].rgb) << std::hex << cases[i].value;
  }
}

TEST_F(platform_Gdi, BitBltIsClippedToBothSides) {
  struct Case {
    const char* name;
    int x, y, srcX, srcY, width, height;
  };
  const Case cases[] = {
      {"inside", 1, 1, 0, 0, 4, 4},
      {"off the top left", -2, -1, 0, 0, 4, 4},
      {"off the bottom right", 6, 4, 0, 0, 4, 4},
      {"more than the source has", 1, 1, 2, 2, 4, 4},
      {"before the source", 0, 0, -1, -2, 3, 4},
      {"nothing", 2, 2, 0, 0, 0, 3},
  };
  constexpr int kW = 8, kH = 6, kSrc = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    HWND hwnd = testwin::Make(WS_POPUP, 0, 0, kW, kH);
    Dib dib = MakeDib(kSrc, -kSrc, 8, Colors(256, Shade));
    for (int y = 0; y < kSrc; ++y)
      for (int x = 0; x < kSrc; ++x) *dib.At(x, y, 1) = static_cast<std::uint8_t>(1 + x + kSrc * y);
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, dib.bitmap);
    // The call succeeds even when clipping leaves nothing to copy, as in the case of width 0.
    EXPECT_TRUE(BitBlt(GetDC(hwnd), c.x, c.y, c.width, c.height, memory, c.srcX, c.srcY, SRCCOPY));
    std::vector<std::uint32_t> shown = Pixels(hwnd);
    for (int py = 0; py < kH; ++py) {
      for (int px = 0; px < kW; ++px) {
        // Traces each window pixel back to its source pixel. For the case off the top left, window
        // (0, 0) comes from source (2, 1), which holds index 1 + 2 + 4 = 7. A pixel outside either
        // rectangle must keep the window's black.
        int sx = px - c.x + c.srcX, sy = py - c.y + c.srcY;
        bool inDest = px >= c.x && px < c.x + c.width && py >= c.y && py < c.y + c.height;
        bool inSource = sx >= 0 && sx < kSrc && sy >= 0 && sy < kSrc;
        std::uint32_t expected = inDest && inSource ? Rgb(Shade(1 + sx + kSrc * sy)) : 0;
        EXPECT_EQ(shown[static_cast<std::size_t>(py * kW + px)], expected) << px << "," << py;
      }
    }
  }
}

// Source and destination overlap, so the copy order matters. Moving down one row from the top
// would read rows already overwritten and leave 1 everywhere; the last row has to go first.
// Bottom-up DIBs reverse the order in memory, hence both layouts in both directions.
TEST_F(platform_Gdi, BitBltWithinOneBitmapScrollsWithoutSmearing) {
  struct Case {
    const char* name;
    int height;  // negative: top-down
    int destY, srcY;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"top-down, down one", -6, 1, 0, {1, 1, 2, 3, 4, 5}},
      {"top-down, up one", -6, 0, 1, {2, 3, 4, 5, 6, 6}},
      {"bottom-up, down one", 6, 1, 0, {1, 1, 2, 3, 4, 5}},
      {"bottom-up, up one", 6, 0, 1, {2, 3, 4, 5, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib dib = MakeDib(4, c.height, 8, Colors(256, Shade));
    for (int y = 0; y < 6; ++y) std::memset(dib.At(0, y, 1), y + 1, 4);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, dib.bitmap);
    // Five of the six rows move, and the row outside the destination keeps its value: scrolling up
    // leaves the final 6 in place, which gives 2, 3, 4, 5, 6, 6.
    ASSERT_TRUE(BitBlt(dc, 0, c.destY, 4, 5, dc, 0, c.srcY, SRCCOPY));
    for (int y = 0; y < 6; ++y)
      EXPECT_EQ(std::vector<int>(dib.At(0, y, 1), dib.At(4, y, 1)), std::vector<int>(4, c.rows[static_cast<std::size_t>(y)]))
          << "row " << y;
    // Deleting the context releases the bitmap, so this order lets DeleteObject succeed without
    // selecting the old bitmap back.
    DeleteDC(dc);
    DeleteObject(dib.bitmap);
  }
}

TEST_F(platform_Gdi, BitBltBetween8BitTablesKeepsIndicesOrMatchesColours) {
  std::vector<RGBQUAD> source(16, RGBQUAD{0, 0, 0, 0});
  source[1] = RGBQUAD{0, 0, 250, 0};  // nearly pure red
  source[2] = RGBQUAD{250, 10, 0, 0};  // nearly pure blue
  // White fills the unused entries so that they are far from the source colours. Only 7 (red), 9
  // (blue) and 0 (black) are near matches, and none of the two coloured ones shares its index with
  // the source table.
  std::vector<RGBQUAD> other(16, RGBQUAD{255, 255, 255, 0});
  other[0] = RGBQUAD{0, 0, 0, 0};
  other[7] = RGBQUAD{0, 0, 255, 0};
  other[9] = RGBQUAD{255, 0, 0, 0};

  Dib from = MakeDib(3, -1, 8, source);
  from.bits[0] = 1;
  from.bits[1] = 2;
  from.bits[2] = 0;
  Dib same = MakeDib(3, -1, 8, source);
  Dib different = MakeDib(3, -1, 8, other);
  HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
  SelectObject(src, from.bitmap);

  SelectObject(dst, same.bitmap);
  BitBlt(dst, 0, 0, 3, 1, src, 0, 0, SRCCOPY);
  EXPECT_EQ(std::vector<int>(same.bits, same.bits + 3), (std::vector<int>{1, 2, 0})) << "same table: the indices";

  // Selecting the second target releases the first. The source stays selected throughout, so only
  // the destination's table differs between the two blits.
  SelectObject(dst, different.bitmap);
  BitBlt(dst, 0, 0, 3, 1, src, 0, 0, SRCCOPY);
  EXPECT_EQ(std::vector<int>(different.bits, different.bits + 3), (std::vector<int>{7, 9, 0})) << "the nearest colours";
}

// A bitmap belongs to at most one context: selecting it into a second fails, and so does deleting
// it while selected. Selecting another bitmap or deleting the context frees it. Each memory
// context also has its own default bitmap, which no other context accepts.
TEST_F(platform_Gdi, BitmapsAreSelectedIntoOneDeviceContextAtATime) {
  Dib dib = MakeDib(2, 2, 8, Colors(256, Shade));
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HGDIOBJ stockA = SelectObject(a, dib.bitmap);
  ASSERT_NE(stockA, nullptr) << "the default bitmap comes back";
  EXPECT_EQ(SelectObject(b, dib.bitmap), nullptr) << "already in a";
  EXPECT_EQ(SelectObject(b, stockA), nullptr) << "a's default is a's own";
  EXPECT_FALSE(DeleteObject(dib.bitmap)) << "still selected";
  EXPECT_EQ(SelectObject(a, stockA), dib.bitmap);
  EXPECT_NE(SelectObject(b, dib.bitmap), nullptr);
  EXPECT_TRUE(DeleteDC(b));
  EXPECT_TRUE(DeleteObject(dib.bitmap)) << "deleting the context let the bitmap go";
  EXPECT_FALSE(DeleteObject(dib.bitmap)) << "gone";
  EXPECT_TRUE(DeleteDC(a));
  EXPECT_FALSE(DeleteDC(a));

  HWND hwnd = testwin::Make();
  // A window keeps one context for repeated GetDC calls, which is why the tests may call GetDC
  // inline. It cannot be removed with DeleteDC, and it takes no bitmap.
  EXPECT_EQ(GetDC(hwnd), GetDC(hwnd)) << "a window's own context";
  EXPECT_EQ(ReleaseDC(hwnd, GetDC(hwnd)), 1);
  EXPECT_FALSE(DeleteDC(GetDC(hwnd)));
  EXPECT_EQ(SelectObject(GetDC(hwnd), MakeDib(1, 1, 8).bitmap), nullptr);
}

TEST_F(platform_Gdi, DibSectionsOutsideWhatWeDrawAreRefused) {
  struct Case {
    const char* name;
    int width, height, bits;
    DWORD compression;
    UINT usage;
    bool made;
  };
  const Case cases[] = {
      {"8-bit", 5, 3, 8, BI_RGB, DIB_RGB_COLORS, true},
      {"16-bit 5-6-5 fields", 5, -3, 16, BI_BITFIELDS, DIB_RGB_COLORS, true},
      {"24-bit", 5, 3, 24, BI_RGB, DIB_RGB_COLORS, false},
      {"no width", 0, 3, 8, BI_RGB, DIB_RGB_COLORS, false},
      {"no height", 5, 0, 8, BI_RGB, DIB_RGB_COLORS, false},
      {"huge", 100000, 3, 8, BI_RGB, DIB_RGB_COLORS, false},
      {"run-length coded", 5, 3, 8, 1, DIB_RGB_COLORS, false},
      {"palette indices", 5, 3, 8, BI_RGB, DIB_PAL_COLORS, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib dib = MakeDib(c.width, c.height, c.bits, {}, c.compression, c.usage);
    EXPECT_EQ(dib.bitmap != nullptr, c.made);
    // A refused section must also leave the bits pointer null, so that a caller checking either
    // result sees the failure.
    EXPECT_EQ(dib.bits != nullptr, c.made);
  }
}

TEST_F(platform_Gdi, PatBltFillsWithAllBitsClearOrSet) {
  HWND hwnd = testwin::Make(WS_POPUP, 0, 0, 4, 2);
  HDC dc = GetDC(hwnd);
  // Starting at x = 3 with width -2 fills columns 1 and 2; column 3 itself stays black.
  EXPECT_TRUE(PatBlt(dc, 3, 0, -2, 1, WHITENESS));  // a negative width reaches left
  std::vector<std::uint32_t> shown = Pixels(hwnd);
  EXPECT_EQ(shown, (std::vector<std::uint32_t>{0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(PatBlt(dc, -5, -5, 100, 100, BLACKNESS));
  EXPECT_EQ(Pixels(hwnd), std::vector<std::uint32_t>(8, 0));
  EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, PATCOPY)) << "no brushes yet";

  Dib dib = MakeDib(4, 1, 8, Colors(256, Shade));
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, dib.bitmap);
  PatBlt(memory, 1, 0, 2, 1, WHITENESS);
  // On an 8-bit DIB WHITENESS sets every bit of the index, giving 255 whatever colour the table
  // has there. In this table entry 255 is not white.
  EXPECT_EQ(std::vector<int>(dib.bits, dib.bits + 4), (std::vector<int>{0, 255, 255, 0}));
}

TEST_F(platform_Gdi, AFullScreenWindowShowsTheCurrentModesPart) {
  HWND full = testwin::Make(WS_POPUP, 0, 0, 1024, 768);
  HDC dc = GetDC(full);
  // One white pixel is the last inside a 640 x 480 screen and the other lies just right of it, so
  // counting whites tells whether exactly that part is shown: two on the desktop, one in the
  // smaller mode.
  PatBlt(dc, 639, 479, 1, 1, WHITENESS);
  PatBlt(dc, 640, 0, 1, 1, WHITENESS);
  auto whites = [](const std::vector<std::uint32_t>& p) { return std::count(p.begin(), p.end(), 0xFFFFFFu); };

  int width = 0, height = 0;
  EXPECT_EQ(whites(Pixels(full, &width, &height)), 2);
  EXPECT_EQ(width, 1024);

  DEVMODEA game{DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 8, 640, 480};
  ChangeDisplaySettingsA(&game, 0);
  std::vector<std::uint32_t> shown = Pixels(full, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(whites(shown), 1);
  // The rows are now 640 wide, so the index uses the mode's width, not the window's 1024; this is
  // the last pixel of the result.
  EXPECT_EQ(shown[479 * 640 + 639], 0xFFFFFFu);

  ChangeDisplaySettingsA(nullptr, 0);
  Pixels(full, &width, &height);
  EXPECT_EQ(width, 1024) << "back to the desktop";

  HWND windowed = testwin::Make(WS_POPUP, 0, 0, 640, 480);
  ChangeDisplaySettingsA(&game, 0);
  ChangeDisplaySettingsA(nullptr, 0);
  Pixels(windowed, &width, &height);
  EXPECT_EQ(width, 640) << "a window smaller than the screen shows its client area";
  EXPECT_FALSE(platform::WindowPixels(nullptr, &width, &height, nullptr));
}

// Pens, brushes and shapes on an 8-bit DIB whose entries 0-3 are black, white, red and green.
TEST_F(platform_Gdi, PensAndBrushesDrawLinesRectanglesAndPolygons) {
  // The grey filler keeps entries 4 to 255 away from the pen and brush colours, so each of those
  // has one exact match among the first four.
  std::vector<RGBQUAD> table(256, RGBQUAD{128, 128, 128, 0});
  table[0] = {0, 0, 0, 0};
  table[1] = {255, 255, 255, 0};
  table[2] = {0, 0, 255, 0};
  table[3] = {0, 255, 0, 0};
  Dib dib = MakeDib(8, -6, 8, table);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, dib.bitmap);
  auto picture = [&] {
    std::vector<std::string> rows;
    for (int y = 0; y < 6; ++y) {
      std::string row;
      // Each index becomes a letter: 0 k, 1 w, 2 r, 3 g. The mask keeps the lookup inside the four
      // letters, so a higher index shows as the letter of its low two bits.
      for (int x = 0; x < 8; ++x) row += "kwrg"[*dib.At(x, y, 1) & 3];
      rows.push_back(row);
    }
    return rows;
  };
  auto clear = [&] {
    for (int y = 0; y < 6; ++y) std::memset(dib.At(0, y, 1), 1, 8);
  };

  // The default pen is black; a line leaves out its last point; the position moves to its end.
  clear();
  POINT was{};
  EXPECT_TRUE(MoveToEx(dc, 0, 0, &was));
  EXPECT_TRUE(LineTo(dc, 4, 0));
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, red);
  ASSERT_NE(oldPen, nullptr);
  // The line starts where the previous one ended, at (4, 0), and paints rows 0 to 2 of column 4.
  // The skipped end point (4, 3) is still the new position, which the next MoveToEx hands back.
  EXPECT_TRUE(LineTo(dc, 4, 3));
  EXPECT_TRUE(MoveToEx(dc, 7, 5, &was));
  EXPECT_EQ(was.x, 4);
  EXPECT_EQ(was.y, 3);
  EXPECT_TRUE(LineTo(dc, 20, 5));  // off the right edge: clipped
  EXPECT_EQ(picture(), (std::vector<std::string>{"kkkkrwww", "wwwwrwww", "wwwwrwww", "wwwwwwww", "wwwwwwww",
                                                 "wwwwwwwr"}));

  // A rectangle: the pen's outline inside, the brush's fill within it; right and bottom outside.
  clear();
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ oldBrush = SelectObject(dc, green);
  ASSERT_NE(oldBrush, nullptr);
  // Columns 1 to 5 and rows 1 to 4 are covered: red on the border, green in columns 2 to 4 of rows
  // 2 and 3.
  EXPECT_TRUE(Rectangle(dc, 1, 1, 6, 5));
  EXPECT_TRUE(Rectangle(dc, -3, -3, 1, 1));  // one corner of it inside: its outline's corner only
  EXPECT_EQ(picture(), (std::vector<std::string>{"rwwwwwww", "wrrrrrww", "wrgggrww", "wrgggrww", "wrrrrrww",
                                                 "wwwwwwww"}));

  // A polygon with a null pen: the fill alone, by pixel centres.
  clear();
  HPEN none = CreatePen(PS_NULL, 1, 0);
  SelectObject(dc, none);
  // On row y the slanted edge crosses the pixel centres' height at x = 5.5 - y. Row 0 fills
  // columns 0 to 4; the centre of column 5 lies exactly on the edge and is left out, and row 5
  // stays empty for the same reason.
  const POINT triangle[3] = {{0, 0}, {6, 0}, {0, 6}};
  EXPECT_TRUE(Polygon(dc, triangle, 3));
  EXPECT_EQ(picture(), (std::vector<std::string>{"gggggwww", "ggggwwww", "gggwwwww", "ggwwwwww", "gwwwwwww",
                                                 "wwwwwwww"}));
  EXPECT_FALSE(Polygon(dc, triangle, 1));
  EXPECT_EQ(CreatePen(2, 1, 0), nullptr);

  // Deleted while selected: the device context goes back to the stock pen and brush.
  EXPECT_TRUE(DeleteObject(none));
  // Unlike a bitmap, a pen or brush can be deleted while selected. The rectangle drawn next must
  // therefore have the stock pen's black outline, seen as k on both sides of row 1.
  EXPECT_TRUE(DeleteObject(green));
  clear();
  EXPECT_TRUE(Rectangle(dc, 0, 0, 3, 3));
  EXPECT_EQ(picture()[1], "kwkwwwww");
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
  DeleteDC(dc);
  DeleteObject(dib.bitmap);
}

}  // namespace
