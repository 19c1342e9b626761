// Tests of fonts and text: ink in the nearest colour at the right place, backgrounds, extents and the
// font-less path.
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi_text.h"
#include "platform/test_window.h"

namespace {

// Text is drawn through GDI into memory the tests can read back, and the pixels are then counted
// or boxed by colour. Dib8 supplies an 8-bit picture filled with one paper index, so ink,
// background and untouched pixels show as different values. The fixture skips its tests when no
// font can be had, while the last test runs with no usable font and expects the calls to succeed
// without drawing. The choice of font files outlives a single test, so it is reset afterwards. One
// test leaves the 8-bit picture for a 16-bit one, a window and a DirectDraw surface.
constexpr BYTE kPaper = 5;  // what a test picture starts as

// An 8-bit top-down DIB selected into a memory device context; the colour table has a few pure
// colours and grey everywhere else.
struct Dib8 {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  // Points into the memory of the DIB section, so it is valid only while bitmap exists. What GDI
  // draws shows up here directly.
  std::uint8_t* bits = nullptr;
  int width = 0, height = 0, stride = 0;

  // DIB rows are padded to four bytes: a width of 61 gives a stride of 64, while 200, 60 and 8
  // stay as they are.
  Dib8(int w, int h) : width(w), height(h), stride((w + 3) & ~3) {
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    // The negative height puts the top row first in memory, which lets At reach row y with y *
    // stride and no flipping.
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    // Grey goes in everywhere first and four entries are then replaced. Index 5, the paper, stays
    // grey and is far from the reds, blues and whites the tests ask for.
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{128, 128, 128, 0};
    table[0] = RGBQUAD{0, 0, 0, 0};
    // RGBQUAD lists blue first, so this is red 240, green 10, blue 10. Being slightly off pure
    // red, it shows whether a colour was matched to the table or passed through.
    table[1] = RGBQUAD{10, 10, 240, 0};   // red-ish
    table[2] = RGBQUAD{240, 10, 10, 0};   // blue-ish
    table[3] = RGBQUAD{255, 255, 255, 0};
    void* p = nullptr;
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<std::uint8_t*>(p);
    std::memset(bits, kPaper, static_cast<std::size_t>(stride) * h);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
  }
  // The device context goes first, because a bitmap cannot be deleted while it is selected into
  // one.
  ~Dib8() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  BYTE At(int x, int y) const { return bits[y * stride + x]; }

  // The box around every pixel of the given index; false when there is none.
  bool Bounds(BYTE index, RECT* box) const {
    // The box starts inside out, so the first match sets all four sides. Right and bottom are
    // exclusive: a lone pixel at (30, 15) gives {30, 15, 31, 16}. With no match the box stays
    // inside out and must not be used.
    bool any = false;
    *box = RECT{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) == index) {
          any = true;
          box->left = std::min<LONG>(box->left, x);
          box->top = std::min<LONG>(box->top, y);
          box->right = std::max<LONG>(box->right, x + 1);
          box->bottom = std::max<LONG>(box->bottom, y + 1);
        }
    return any;
  }
  // Adds one for a match and nothing otherwise. The padding bytes at the end of a row are left
  // out.
  int Count(BYTE index) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += At(x, y) == index;
    return n;
  }
};

class platform_GdiText : public testwin::PlatformTest {
 protected:
  // A skip here keeps the test body from running, but GoogleTest still calls TearDown.
  void SetUp() override {
    PlatformTest::SetUp();
    if (!platform::TextFontAvailable()) GTEST_SKIP() << "Liberation Sans is not installed";
  }
  void TearDown() override {
    platform::UseFontFiles(nullptr, nullptr);
    PlatformTest::TearDown();
  }
};

// A negative height asks for the character height and a positive one for the whole cell. Without
// antialiasing a pixel is either ink or not, which the exact index comparisons need. The caller
// deletes the font.
HFONT Font(int height, int weight = FW_NORMAL) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     NONANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
}

TEST_F(platform_GdiText, InkTakesTheNearestIndexInsideTheTextCell) {
  struct Case {
    int mode;
    bool paperKept;  // transparent: the picture shows between the strokes
  } cases[] = {{TRANSPARENT, true}, {OPAQUE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Dib8 dib(200, 60);
    HFONT font = Font(-20);
    SelectObject(dib.dc, font);
    EXPECT_EQ(GetNearestColor(dib.dc, RGB(255, 0, 0)), RGB(240, 10, 10));
    SetTextColor(dib.dc, RGB(255, 0, 0));
    // 250 in each channel is nearest to white, index 3, so a filled background can be told from
    // the grey paper.
    SetBkColor(dib.dc, RGB(250, 250, 250));
    SetBkMode(dib.dc, c.mode);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(dib.dc, "Hello", 5, &extent));
    ASSERT_TRUE(TextOutA(dib.dc, 30, 15, "Hello", 5));

    RECT ink;
    ASSERT_TRUE(dib.Bounds(1, &ink));
    EXPECT_GE(ink.left, 30);
    EXPECT_GE(ink.top, 15);
    EXPECT_LE(ink.right, 30 + extent.cx);
    EXPECT_LE(ink.bottom, 15 + extent.cy);
    // A single stray glyph would satisfy the four limits above, so the ink must also span more
    // than half of the measured width.
    EXPECT_GT(ink.right - ink.left, extent.cx / 2);
    // Index 2 is the blue entry. Red ink would land there if the red and blue channels were
    // swapped on the way.
    EXPECT_EQ(dib.Count(2), 0);  // nothing in any other colour
    // No antialiasing: only ink, background and paper.
    for (int y = 0; y < dib.height; ++y)
      for (int x = 0; x < dib.width; ++x) {
        BYTE v = dib.At(x, y);
        ASSERT_TRUE(v == 1 || v == 3 || v == kPaper) << x << "," << y << " " << int{v};
      }
    if (c.paperKept) {
      EXPECT_EQ(dib.Count(3), 0);
    } else {
      // The opaque background is the text cell itself, so its box must match the measured extent
      // exactly, where the ink only has to lie within it.
      RECT back;
      ASSERT_TRUE(dib.Bounds(3, &back));
      EXPECT_EQ(back.left, 30);
      EXPECT_EQ(back.top, 15);
      EXPECT_EQ(back.right, 30 + extent.cx);
      EXPECT_EQ(back.bottom, 15 + extent.cy);
    }
    // The pixel diagonally outside the cell's top left corner stays untouched in both modes.
    EXPECT_EQ(dib.At(29, 14), kPaper);
    DeleteObject(font);
  }
}

TEST_F(platform_GdiText, ExtentsAndMetricsGrowWithTheTextAndTheFont) {
  Dib8 dib(8, 8);
  HFONT small = Font(-12), large = Font(-30), bold = Font(-30, FW_BOLD), cell = Font(30);
  SelectObject(dib.dc, large);
  SIZE empty{}, one{}, two{}, three{};
  ASSERT_TRUE(GetTextExtentPoint32A(dib.dc, "", 0, &empty));
  // The same string is measured with counts 1, 2 and 3, giving "i", "ii" and "iiW". The count
  // decides what is measured, not the terminating zero.
  ASSERT_TRUE(GetTextExtentPoint32A(dib.dc, "iiW", 1, &one));
  ASSERT_TRUE(GetTextExtentPoint32A(dib.dc, "iiW", 2, &two));
  ASSERT_TRUE(GetTextExtentPoint32A(dib.dc, "iiW", 3, &three));
  EXPECT_EQ(empty.cx, 0);
  EXPECT_LT(0, one.cx);
  EXPECT_LT(one.cx, two.cx);
  EXPECT_LT(two.cx, three.cx);
  TEXTMETRICA large_tm{}, small_tm{}, bold_tm{}, cell_tm{};
  ASSERT_TRUE(GetTextMetricsA(dib.dc, &large_tm));
  // The height of an extent comes from the font and not from the letters, so it equals the font's
  // cell height.
  EXPECT_EQ(three.cy, large_tm.tmHeight);
  EXPECT_GT(large_tm.tmAscent, large_tm.tmHeight / 2);
  EXPECT_LT(large_tm.tmAscent, large_tm.tmHeight);
  EXPECT_GT(large_tm.tmAveCharWidth, 0);

  SelectObject(dib.dc, small);
  GetTextMetricsA(dib.dc, &small_tm);
  EXPECT_LT(small_tm.tmHeight, large_tm.tmHeight);
  EXPECT_LT(small_tm.tmAveCharWidth, large_tm.tmAveCharWidth);
  SelectObject(dib.dc, bold);
  GetTextMetricsA(dib.dc, &bold_tm);
  EXPECT_EQ(bold_tm.tmWeight, FW_BOLD);
  SIZE boldExtent{};
  GetTextExtentPoint32A(dib.dc, "iiW", 3, &boldExtent);
  // Same text and same requested height as the large font, so the extra width comes from the
  // weight alone.
  EXPECT_GT(boldExtent.cx, three.cx);
  // A positive height is the cell: ascent and descent together.
  SelectObject(dib.dc, cell);
  GetTextMetricsA(dib.dc, &cell_tm);
  EXPECT_NEAR(cell_tm.tmHeight, 30, 1);
  // The large font was asked for with -30, which leaves out the internal leading. Its cell is
  // therefore taller than one asked for as 30 in total.
  EXPECT_LT(cell_tm.tmHeight, large_tm.tmHeight);

  // The cell font is still selected here. Putting the stock font back first leaves none of the
  // four in use when they are deleted.
  SelectObject(dib.dc, GetStockObject(SYSTEM_FONT));
  for (HFONT f : {small, large, bold, cell}) EXPECT_TRUE(DeleteObject(f));
}

TEST_F(platform_GdiText, ExtTextOutFillsClipsAndSpacesAsAsked) {
  HFONT font = Font(-20);
  SIZE extent{};
  {
    // ETO_OPAQUE fills its rectangle even with a transparent background; ETO_CLIPPED keeps ink inside it.
    Dib8 dib(200, 60);
    SelectObject(dib.dc, font);
    SetTextColor(dib.dc, RGB(0, 0, 255));
    SetBkColor(dib.dc, RGB(255, 255, 255));
    SetBkMode(dib.dc, TRANSPARENT);
    GetTextExtentPoint32A(dib.dc, "WWWW", 4, &extent);
    // The rectangle is half as wide as the text, which starts at its left edge, so without
    // clipping the ink would run past r.right.
    RECT r{10, 10, 10 + extent.cx / 2, 50};
    ASSERT_TRUE(ExtTextOutA(dib.dc, 10, 10, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr));
    RECT ink, back;
    ASSERT_TRUE(dib.Bounds(2, &ink));
    ASSERT_TRUE(dib.Bounds(3, &back));
    EXPECT_LE(ink.right, r.right);
    EXPECT_GE(ink.left, r.left);
    EXPECT_EQ(back.left, r.left);
    EXPECT_EQ(back.right, r.right);
    EXPECT_EQ(back.bottom, r.bottom);
    // The right edge is exclusive: column r.right is the first one that neither the fill nor the
    // ink may touch.
    EXPECT_EQ(dib.At(r.right, 20), kPaper);
  }
  {
    // A spacing array of 30 pixels a character spreads the text wider than its own extent.
    Dib8 dib(200, 60);
    SelectObject(dib.dc, font);
    SetTextColor(dib.dc, RGB(0, 0, 255));
    SetBkMode(dib.dc, TRANSPARENT);
    const int spacing[4] = {30, 30, 30, 30};
    GetTextExtentPoint32A(dib.dc, "iiii", 4, &extent);
    ASSERT_TRUE(ExtTextOutA(dib.dc, 0, 0, 0, nullptr, "iiii", 4, spacing));
    RECT ink;
    ASSERT_TRUE(dib.Bounds(2, &ink));
    // The letters start at 0, 30, 60 and 90. From the left of the first stroke to the left of the
    // last is 90 pixels, and the width of the last stroke takes the ink beyond that.
    EXPECT_GT(ink.right - ink.left, 90);
    EXPECT_GT(ink.right - ink.left, extent.cx);
  }
  // Both pictures and their device contexts are gone by now, so the font is no longer selected
  // anywhere.
  DeleteObject(font);
}

TEST_F(platform_GdiText, AlignmentMovesTheTextAroundItsPoint) {
  struct Case {
    UINT align;
    bool leftOfX, aboveY;
  } cases[] = {{TA_LEFT | TA_TOP, false, false}, {TA_RIGHT | TA_TOP, true, false},
               {TA_LEFT | TA_BOTTOM, false, true}, {TA_LEFT | TA_BASELINE, false, true}};
  HFONT font = Font(-20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    // A new picture for each case keeps the ink of the previous alignment out of the box.
    Dib8 dib(200, 80);
    SelectObject(dib.dc, font);
    SetTextColor(dib.dc, RGB(255, 0, 0));
    SetBkMode(dib.dc, TRANSPARENT);
    SetTextAlign(dib.dc, c.align);
    EXPECT_EQ(GetTextAlign(dib.dc), c.align);
    ASSERT_TRUE(TextOutA(dib.dc, 100, 40, "Ab", 2));
    RECT ink;
    ASSERT_TRUE(dib.Bounds(1, &ink));
    if (c.leftOfX) EXPECT_LE(ink.right, 100); else EXPECT_GE(ink.left, 100);
    // The bottom is exclusive, so 41 still allows ink in row 40, the row of the point itself. "Ab"
    // has no descender, which is why the baseline case can share this limit with the bottom one.
    if (c.aboveY) EXPECT_LE(ink.bottom, 41); else EXPECT_GE(ink.top, 40);
  }
  DeleteObject(font);
}

TEST_F(platform_GdiText, SixteenBitTargetsWindowsAndSurfacesGetExactColours) {
  // A 16-bit DIB: the ink is the colour in 5-6-5.
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD), 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 100, -40, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
  // With BI_BITFIELDS the three channel masks follow the header where a colour table would
  // otherwise be: five bits of red, six of green, five of blue.
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, dib);
  SetTextColor(memory, RGB(0, 255, 0));
  SetBkMode(memory, TRANSPARENT);
  // Red 9 keeps its top five bits, 9 >> 3 = 1, and widens back to 8. Green 255 fills its six bits
  // and comes back unchanged.
  EXPECT_EQ(GetNearestColor(memory, RGB(9, 255, 0)), RGB(8, 255, 0));
  ASSERT_TRUE(TextOutA(memory, 2, 2, "Go", 2));
  const auto* pixels = static_cast<const std::uint16_t*>(bits);
  int green = 0, other = 0;
  // A row is 100 * 2 = 200 bytes, already a multiple of four, so there is no padding and the
  // picture can be read as one flat run.
  for (int i = 0; i < 100 * 40; ++i) {
    if (pixels[i] == 0x07E0) ++green;
    else if (pixels[i] != 0) ++other;
  }
  EXPECT_GT(green, 10);
  EXPECT_EQ(other, 0);
  DeleteDC(memory);
  DeleteObject(dib);

  // A window's own device context: the picture shows the text.
  HWND hwnd = testwin::Make(WS_POPUP | WS_VISIBLE, 0, 0, 120, 40);
  HDC dc = GetDC(hwnd);
  SetTextColor(dc, RGB(255, 255, 0));
  SetBkMode(dc, TRANSPARENT);
  ASSERT_TRUE(TextOutA(dc, 5, 5, "Hi", 2));
  ReleaseDC(hwnd, dc);
  int w = 0, h = 0;
  std::vector<std::uint32_t> picture;
  ASSERT_TRUE(platform::WindowPixels(hwnd, &w, &h, &picture));
  int yellow = 0;
  // The picture holds red in the highest of its three colour bytes, while a COLORREF holds it in
  // the lowest. Yellow is therefore 0xFFFF00 here.
  for (std::uint32_t p : picture) yellow += p == 0xFFFF00;
  EXPECT_GT(yellow, 10);

  // A DirectDraw surface's device context writes the text back on release.
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  // DirectDraw refuses to create surfaces until a cooperative level has been set.
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  d.dwWidth = 80;
  d.dwHeight = 30;
  d.ddpfPixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &surface, nullptr), DD_OK);
  HDC sdc = nullptr;
  ASSERT_EQ(surface->GetDC(&sdc), DD_OK);
  SetTextColor(sdc, RGB(255, 0, 0));
  SetBkMode(sdc, TRANSPARENT);
  ASSERT_TRUE(TextOutA(sdc, 2, 2, "Red", 3));
  // The device context has to be given back before Lock, as the surface is busy while it is out.
  ASSERT_EQ(surface->ReleaseDC(sdc), DD_OK);
  DDSURFACEDESC locked{};
  locked.dwSize = sizeof locked;
  ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  int red = 0;
  for (DWORD y = 0; y < locked.dwHeight; ++y)
    for (DWORD x = 0; x < locked.dwWidth; ++x) {
      std::uint16_t v;
      // lPitch counts bytes and may be more than 2 * 80 = 160, so the row offset is worked out in
      // bytes and the pixel copied out.
      std::memcpy(&v, static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch + 2 * x, 2);
      red += v == 0xF800;
    }
  surface->Unlock(nullptr);
  EXPECT_GT(red, 10);
  surface->Release();
  dd->Release();
}

TEST_F(platform_GdiText, FontsAreObjectsThatSelectAndDelete) {
  Dib8 dib(8, 8);
  HFONT font = Font(-20);
  HGDIOBJ stock = GetStockObject(SYSTEM_FONT);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(dib.dc, font), stock);  // a device context starts with the stock font
  EXPECT_EQ(SelectObject(dib.dc, stock), font);
  SelectObject(dib.dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dib.dc, &tm);
  int withFont = tm.tmHeight;
  // Deleting the selected font puts the stock one back rather than leaving a dead handle.
  EXPECT_TRUE(DeleteObject(font));
  // SelectObject returns what was selected before, so getting the stock font back shows that the
  // deletion had already put it in place.
  EXPECT_EQ(SelectObject(dib.dc, stock), stock);
  // Deleting a stock object reports success but has no effect: the next line gets the same handle
  // again.
  EXPECT_TRUE(DeleteObject(stock));
  EXPECT_EQ(GetStockObject(SYSTEM_FONT), stock);
  GetTextMetricsA(dib.dc, &tm);
  EXPECT_GT(tm.tmHeight, 0);
  EXPECT_NE(withFont, 0);

  EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
  // 7 is neither TRANSPARENT nor OPAQUE, so the call returns 0 and changes nothing. The next call
  // still finds the default, OPAQUE.
  EXPECT_EQ(SetBkMode(dib.dc, 7), 0);
  EXPECT_EQ(SetBkMode(dib.dc, TRANSPARENT), OPAQUE);
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
}

// Not a font fixture: this one runs whether or not the font is installed.
using platform_GdiTextNoFont = testwin::PlatformTest;

TEST_F(platform_GdiTextNoFont, TextSucceedsDrawingNothingAndSaysSoOnce) {
  platform::UseFontFiles("", "");
  Dib8 dib(60, 30);
  HFONT font = Font(-20);
  SelectObject(dib.dc, font);
  SetTextColor(dib.dc, RGB(255, 0, 0));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TextOutA(dib.dc, 0, 0, "Hello", 5));
  EXPECT_TRUE(TextOutA(dib.dc, 0, 0, "Again", 5));
  // Starting from 1 rather than 0 shows that the call really wrote the width.
  SIZE extent{1, 1};
  EXPECT_TRUE(GetTextExtentPoint32A(dib.dc, "Hello", 5, &extent));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(extent.cx, 0);
  // The background mode was left at its default, OPAQUE, so this also shows that no background was
  // filled.
  EXPECT_EQ(dib.Count(kPaper), dib.width * dib.height);
  EXPECT_NE(said.find("font"), std::string::npos);
  // The first line break must be the last character, so a second message would fail. Silence is
  // ruled out by the search for "font" above, since with no output both sides here would be npos.
  EXPECT_EQ(said.find('\n'), said.size() - 1);  // one line
  EXPECT_FALSE(platform::TextFontAvailable());
  DeleteObject(font);
  // This fixture does not reset the font files itself. The checks above are all EXPECT, so this
  // line is reached even when one fails.
  platform::UseFontFiles(nullptr, nullptr);
}

}  // namespace
