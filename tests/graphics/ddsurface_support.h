// ddsurface_support.h: a 640x480 8-bit DirectDraw screen (primary with a palette, an off-screen back
// buffer) handed to the surface elements, a pictures folder of small 8-bit BMPs, and pixel reading.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "graphics/DDSurface.h"
#include "graphics/DDraw.h"
#include "platform/platform.h"
#include "platform/test_window.h"
#include "platform/win32.h"

namespace ddtest {

// Indices of the test palette: every entry is distinct, so pictures keep their indices through GDI.
constexpr int kYellow = 7;
// Picked out by index so tests can name them. Their formula values are skipped in Colour, where 7
// would otherwise give {7, 14, 248}.
constexpr int kGrey = 8;
constexpr int kWhite = 255;

// Outside the three fixed entries red equals the index, so no two of those can match. For example,
// 1 gives {1, 48, 154}, and 128 gives green 139, which keeps it apart from kGrey.
inline assetlib::Rgb Colour(int i) {
  if (i == kYellow) return {255, 255, 0};
  if (i == kGrey) return {128, 128, 128};
  if (i == kWhite) return {255, 255, 255};
  return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>((i * 37 + 11) & 255),
          static_cast<std::uint8_t>((i * 101 + 53) & 255)};
}

// Entry i is Colour(i). The screen palette and the written BMPs are both built from this list, so
// a colour has the same index in each.
inline std::vector<assetlib::Rgb> Palette() {
  std::vector<assetlib::Rgb> p;
  for (int i = 0; i < 256; ++i) p.push_back(Colour(i));
  return p;
}

class DDScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    platform::ClearMessageBoxes();
    // Saved ahead of the first ASSERT, because TearDown restores both values even when SetUp stops
    // early.
    savedPictures_ = GameApp.PicturesFolder;
    savedWindowDC_ = GameApp.hWindowDC;
    GameApp.PicturesFolder = folder.Root().string().c_str();
    GameApp.hWindowDC = GetDC(nullptr);
    // Both globals are set again for each test, so a value changed by the previous one does not
    // carry over. 255 is also kWhite.
    TransparentKeyPixel = 255;
    bSkipSrcColorKey = 0;

    window = testwin::Make();
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    // Exclusive mode has to be granted before the display mode is changed and the primary surface
    // is created.
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    // A primary surface takes its size and format from the display mode, so only the caps are
    // given.
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
    std::vector<PALETTEENTRY> entries;
    for (const assetlib::Rgb& c : Palette()) entries.push_back(PALETTEENTRY{c.red, c.green, c.blue, 0});
    // DDPCAPS_ALLOW256 makes entries 0 and 255 definable too; without it entry 0 would not hold
    // {0, 11, 53}.
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries.data(), &palette, nullptr), DD_OK);
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    back = Offscreen(640, 480);
    ASSERT_NE(back, nullptr);

    CDDSurface::SharedDD = nullptr;
    CDDSurface seed(dd, primary, back);
  }

  // Runs after a failed SetUp as well, hence the null checks. The shared pointers are cleared
  // before the releases, so none is left pointing at a surface the fixture has given up.
  void TearDown() override {
    platform::RefuseRestores(false);
    platform::SetDirectDrawCaps(nullptr, nullptr);
    CDDSurface::SharedDD = nullptr;
    CDDSurface::SharedFront = nullptr;
    CDDSurface::SharedBack = nullptr;
    if (back) back->Release();
    if (palette) palette->Release();
    if (primary) primary->Release();
    if (dd) dd->Release();
    DestroyWindow(window);
    GameApp.PicturesFolder = savedPictures_;
    GameApp.hWindowDC = savedWindowDC_;
  }

  // Returns null on failure; otherwise the caller owns the surface and must release it. With no
  // pixel format given, it follows the 8-bit display mode.
  LPDIRECTDRAWSURFACE Offscreen(int width, int height) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    LPDIRECTDRAWSURFACE s = nullptr;
    return dd->CreateSurface(&desc, &s, nullptr) == DD_OK ? s : nullptr;
  }

  // A picture of the pictures folder from rows of palette indices, the top row first.
  void WritePicture(const std::string& name, int width, int height, const std::vector<std::uint8_t>& indices) {
    assetlib::Dib dib = assetlib::MakeDib8(width, height, Palette(), indices);
    // The name is passed without its extension. A failed ASSERT leaves only this helper, and the
    // calling test carries on.
    ASSERT_TRUE(assetlib::WriteFile(folder.At(name + ".bmp"), assetlib::BmpFile(dib, assetlib::BmpForm::File)));
  }
  void WriteSolidPicture(const std::string& name, int width, int height, std::uint8_t index) {
    WritePicture(name, width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, index));
  }

  static void FillSurface(LPDIRECTDRAWSURFACE s, DWORD pixel) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = pixel;
    // The null destination rectangle fills the whole surface, and on an 8-bit surface the fill
    // colour is a palette index.
    ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }

  // Row y of a surface, columns x0 .. x0 + count - 1.
  static std::vector<int> Row(LPDIRECTDRAWSURFACE s, int y, int x0, int count) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    std::vector<int> out;
    if (s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return out;
    // Rows are lPitch bytes apart, which can be more than the width. Neither y nor the columns are
    // checked, so the caller must stay inside the surface.
    const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
    for (int x = x0; x < x0 + count; ++x) out.push_back(row[x]);
    s->Unlock(nullptr);
    return out;
  }
  // -1 reports a failed lock and cannot be mistaken for an index, since those run from 0 to 255.
  static int Pixel(LPDIRECTDRAWSURFACE s, int x, int y) {
    std::vector<int> r = Row(s, y, x, 1);
    return r.empty() ? -1 : r[0];
  }
  static void SetPixelValue(LPDIRECTDRAWSURFACE s, int x, int y, std::uint8_t v) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // With a pitch of 640, x = 3 and y = 2 write byte 1283.
    static_cast<std::uint8_t*>(desc.lpSurface)[static_cast<std::ptrdiff_t>(y) * desc.lPitch + x] = v;
    s->Unlock(nullptr);
  }

  // A row pattern: each character stands for the index the legend gives it.
  static std::vector<int> Pattern(const std::string& chars, const std::vector<std::pair<char, int>>& legend) {
    std::vector<int> out;
    // With the legend {'Y', 7}, {'G', 8}, "YGY" becomes 7, 8, 7. A character missing from the
    // legend adds nothing, which shortens the row, and one listed twice adds both indices.
    for (char c : chars)
      for (const auto& [key, index] : legend)
        if (key == c) out.push_back(index);
    return out;
  }

  TempFolder folder;
  HWND window = nullptr;
  LPDIRECTDRAW dd = nullptr;
  LPDIRECTDRAWSURFACE primary = nullptr;
  LPDIRECTDRAWSURFACE back = nullptr;
  LPDIRECTDRAWPALETTE palette = nullptr;

 private:
  CRefString savedPictures_;
  HDC savedWindowDC_ = nullptr;
};

}  // namespace ddtest
