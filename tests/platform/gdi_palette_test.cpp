// Tests of GDI palettes (create, select, realise, delete, the news of a change), GetObjectA and
// device-dependent bitmaps.
#include <cstring>
#include <thread>
#include <vector>

#include "platform/test_window.h"

namespace {

using platform_GdiPalette = testwin::PlatformTest;

// Before anything is realised, the system palette already holds the static colours at both ends
// (a palette built around them keeps them), and black in between.
TEST_F(platform_GdiPalette, SystemPaletteStartsWithTheStaticColours) {
  HWND hwnd = testwin::Make();
  HDC dc = GetDC(hwnd);
  PALETTEENTRY system[256];
  ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, system), 256u);
  struct Row {
    int index;
    BYTE r, g, b;
  };
  const Row rows[] = {{0, 0, 0, 0},       {1, 128, 0, 0},     {7, 192, 192, 192}, {9, 166, 202, 240},
                      {10, 0, 0, 0},      {245, 0, 0, 0},     {246, 255, 251, 240}, {248, 128, 128, 128},
                      {251, 255, 255, 0}, {255, 255, 255, 255}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(system[row.index].peRed, row.r);
    EXPECT_EQ(system[row.index].peGreen, row.g);
    EXPECT_EQ(system[row.index].peBlue, row.b);
  }
  ReleaseDC(hwnd, dc);
}

TEST_F(platform_GdiPalette, SelectRealiseAndDelete) {
  HWND hwnd = testwin::Make();
  HDC dc = GetDC(hwnd);
  HPALETTE palette = testwin::MakePalette({{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}});
  ASSERT_NE(palette, nullptr);
  WORD count = 0;
  EXPECT_EQ(GetObjectA(palette, sizeof count, &count), 2);
  EXPECT_EQ(count, 3);

  HPALETTE original = SelectPalette(dc, palette, FALSE);
  ASSERT_NE(original, nullptr);  // the default palette
  EXPECT_EQ(RealizePalette(dc), 3u);
  PALETTEENTRY system[3];
  ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 3, system), 3u);
  EXPECT_EQ(system[1].peRed, 40);
  EXPECT_EQ(system[2].peBlue, 90);
  EXPECT_EQ(RealizePalette(dc), 0u);  // nothing changed the second time

  // A background selection changes no system colour.
  HPALETTE other = testwin::MakePalette({{1, 1, 1, 0}});
  EXPECT_EQ(SelectPalette(dc, other, TRUE), palette);
  EXPECT_EQ(RealizePalette(dc), 0u);

  // Deleting a selected palette leaves the device context with the default one, never a dead one.
  EXPECT_TRUE(DeleteObject(other));
  EXPECT_EQ(GetObjectA(other, sizeof count, &count), 0);
  EXPECT_EQ(SelectPalette(dc, palette, FALSE), original);
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_TRUE(DeleteObject(original));  // the default palette stays
  EXPECT_EQ(GetObjectA(original, sizeof count, &count), 2);
  EXPECT_EQ(count, 20);

  EXPECT_EQ(RealizePalette(reinterpret_cast<HDC>(0x1234)), GDI_ERROR);
  LOGPALETTE empty{0x300, 0, {}};
  EXPECT_EQ(CreatePalette(&empty), nullptr);
  DestroyWindow(hwnd);
}

// Who heard of a change of the system palette, and from whom: (window, changer) for each message.
std::vector<std::pair<HWND, HWND>> PaletteNews() {
  std::vector<std::pair<HWND, HWND>> out;
  for (const testwin::Logged& l : testwin::log)
    if (l.msg == WM_PALETTECHANGED) out.emplace_back(l.hwnd, reinterpret_cast<HWND>(l.wParam));
  return out;
}

TEST_F(platform_GdiPalette, AChangeOfTheSystemPaletteIsToldToEveryTopLevelWindow) {
  HWND main = testwin::Make();
  HWND other = testwin::Make();
  HWND child = testwin::Make(WS_CHILD, 0, 0, 10, 10, main);
  HPALETTE red = testwin::MakePalette({{255, 0, 0, 0}});
  HPALETTE green = testwin::MakePalette({{0, 255, 0, 0}});
  HPALETTE blue = testwin::MakePalette({{0, 0, 255, 0}});
  using News = std::vector<std::pair<HWND, HWND>>;
  struct Case {
    const char* name;
    HDC dc;
    HPALETTE palette;
    BOOL background;
    News expected;  // sent at once, in the window order
  };
  HDC memory = CreateCompatibleDC(nullptr);
  const Case cases[] = {
      {"a window's change names it", GetDC(main), red, FALSE, {{main, main}, {other, main}}},
      {"the same colours again: no change", GetDC(other), red, FALSE, {}},
      {"a background realisation changes nothing", GetDC(other), green, TRUE, {}},
      {"a child's change names the child", GetDC(child), green, FALSE, {{main, child}, {other, child}}},
      {"a memory context names no window", memory, blue, FALSE, {{main, nullptr}, {other, nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testwin::log.clear();
    SelectPalette(c.dc, c.palette, c.background);
    RealizePalette(c.dc);
    EXPECT_EQ(PaletteNews(), c.expected);
  }
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PALETTECHANGED, WM_PALETTECHANGED, PM_NOREMOVE)) << "sent, not posted";

  // Off the main thread (the splash timer's) the news is posted, for the main thread to take.
  testwin::log.clear();
  std::thread([&] {
    SelectPalette(GetDC(main), red, FALSE);
    RealizePalette(GetDC(main));
  }).join();
  EXPECT_EQ(PaletteNews(), News{});
  while (PeekMessageA(&msg, nullptr, WM_PALETTECHANGED, WM_PALETTECHANGED, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(PaletteNews(), (News{{main, main}, {other, main}}));

  DeleteDC(memory);
  for (HPALETTE p : {red, green, blue}) DeleteObject(p);
}

// A DIB block as the picture readers hand it over: header, colour table, rows.
struct DibBlock {
  std::vector<std::uint8_t> bytes;
  BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
  const BITMAPINFO* Info() { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
  std::uint8_t* Pixels() { return bytes.data() + sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD); }
  int colors = 0;
};

DibBlock MakeBlock(int width, int height, int bits, const std::vector<RGBQUAD>& colors, const std::vector<std::uint8_t>& rows) {
  DibBlock b;
  b.colors = static_cast<int>(colors.size());
  b.bytes.resize(sizeof(BITMAPINFOHEADER) + colors.size() * sizeof(RGBQUAD) + rows.size());
  BITMAPINFOHEADER* h = b.Header();
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = static_cast<WORD>(bits);
  h->biCompression = BI_RGB;
  h->biClrUsed = static_cast<DWORD>(colors.size());
  if (!colors.empty())
    std::memcpy(b.bytes.data() + sizeof(BITMAPINFOHEADER), colors.data(), colors.size() * sizeof(RGBQUAD));
  if (!rows.empty()) std::memcpy(b.Pixels(), rows.data(), rows.size());
  return b;
}

// The window's pixels after the bitmap is blitted to its corner.
std::vector<std::uint32_t> Shown(HWND hwnd, HBITMAP bitmap, int width, int height) {
  HDC dc = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  EXPECT_TRUE(BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY));
  SelectObject(memory, previous);
  DeleteDC(memory);
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  platform::WindowPixels(hwnd, &w, &h, &pixels);
  std::vector<std::uint32_t> corner;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) corner.push_back(pixels[static_cast<std::size_t>(y) * w + x]);
  return corner;
}

TEST_F(platform_GdiPalette, DeviceDependentBitmapsFromEveryDepth) {
  HWND hwnd = testwin::Make();
  ShowWindow(hwnd, SW_SHOWNORMAL);
  HDC dc = GetDC(hwnd);
  const std::vector<RGBQUAD> two = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
  struct Case {
    const char* name;
    DibBlock block;
    std::vector<std::uint32_t> expected;  // 3 x 2, top row first
  } cases[] = {
      // Bottom-up rows, each padded to four bytes.
      {"8 bits", MakeBlock(3, 2, 8, two, {1, 1, 0, 0, /**/ 0, 1, 0, 0}),
       {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000}},
      {"1 bit", MakeBlock(3, 2, 1, two, {0xA0, 0, 0, 0, /**/ 0x40, 0, 0, 0}),
       {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF}},
      {"4 bits", MakeBlock(3, 2, 4, two, {0x01, 0x00, 0, 0, /**/ 0x10, 0x10, 0, 0}),
       {0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000}},
      // Top-down 24 bits: blue, green, red bytes.
      {"24 bits top-down", MakeBlock(3, -2, 24, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 9, 9, 9, 0, 0, 0, 255, 255, 255, 0, 0, 0}),
       {0x030201, 0x060504, 0x090807, 0x090909, 0x000000, 0xFFFFFF}},
      {"16 bits 5-5-5", MakeBlock(3, 1, 16, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0}),
       {0xFF0000, 0x00FF00, 0x0000FF}},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    HBITMAP bitmap = CreateDIBitmap(dc, k.block.Header(), CBM_INIT, k.block.Pixels(), k.block.Info(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmBitsPixel, 32);
    int rows = static_cast<int>(info.bmHeight);
    EXPECT_EQ(Shown(hwnd, bitmap, 3, rows), k.expected);
    EXPECT_TRUE(DeleteObject(bitmap));
  }

  // What cannot be made: an info of another size than the header (its rows would be read past
  // their end), another compression, a colour-index table, an unknown device context.
  DibBlock good = MakeBlock(3, 2, 8, two, std::vector<std::uint8_t>(8, 0));
  BITMAPINFOHEADER bigger = *good.Header();
  bigger.biHeight = 200;
  EXPECT_EQ(CreateDIBitmap(dc, &bigger, CBM_INIT, good.Pixels(), good.Info(), DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(CreateDIBitmap(dc, good.Header(), CBM_INIT, good.Pixels(), good.Info(), DIB_PAL_COLORS), nullptr);
  good.Header()->biCompression = 1;
  EXPECT_EQ(CreateDIBitmap(dc, good.Header(), CBM_INIT, good.Pixels(), good.Info(), DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(CreateDIBitmap(reinterpret_cast<HDC>(0x1234), &bigger, 0, nullptr, nullptr, 0), nullptr);
  // Without CBM_INIT the bitmap is black, of the header's size.
  HBITMAP blank = CreateDIBitmap(dc, &bigger, 0, nullptr, nullptr, 0);
  ASSERT_NE(blank, nullptr);
  BITMAP info{};
  GetObjectA(blank, sizeof info, &info);
  EXPECT_EQ(info.bmHeight, 200);
  EXPECT_EQ(Shown(hwnd, blank, 2, 1), (std::vector<std::uint32_t>{0, 0}));
  DeleteObject(blank);
  EXPECT_EQ(GetObjectA(blank, sizeof info, &info), 0);
  DestroyWindow(hwnd);
}

TEST_F(platform_GdiPalette, TheNearestPaletteIndexIsTheFirstOfTheNearestEntries) {
  HPALETTE palette = testwin::MakePalette({{0, 0, 0, 0}, {255, 255, 0, 0}, {200, 0, 0, 0}, {255, 255, 0, 0}});
  struct Case {
    COLORREF colour;
    UINT index;
  } const cases[] = {
      {RGB(255, 255, 0), 1},  // exact, and the first of two equal entries
      {RGB(250, 240, 10), 1},
      {RGB(255, 0, 0), 2},
      {RGB(10, 10, 10), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetNearestPaletteIndex(palette, c.colour), c.index) << c.colour;
  DeleteObject(palette);
  EXPECT_EQ(GetNearestPaletteIndex(nullptr, RGB(1, 2, 3)), CLR_INVALID);
}

}  // namespace
