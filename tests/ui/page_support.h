// page_support.h: a headless main window whose paints go to PaintScreen, a page that records what it is
// told, a sound system that records what it plays, and small bitmaps and pictures to build pages from.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assetlib/assetlib.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "platform/platform.h"
#include "platform/test_window.h"
#include "platform/win32.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "ui/Page.h"

namespace pagetest {

using Control = std::pair<UINT, int>;

class RecordingPage : public CFrontEndPage {
 public:
  bool OnKey(WPARAM key, LPARAM) override { return ownKey && ownKey(key); }
  void OnControl(UINT message, int index) override { controls.emplace_back(message, index); }

  std::vector<Control> controls;
  std::function<bool(WPARAM)> ownKey;
};

class RecordingSound : public CSoundSystem {
 public:
  void PlaySound(int index) override { played.push_back(index); }
  std::vector<int> played;
};

inline assetlib::Rgb Colour(int i) {
  return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>((i * 37 + 11) & 255),
          static_cast<std::uint8_t>((i * 101 + 53) & 255)};
}

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    platform::ClearMessageBoxes();
    platform::SetClock(10000);
    savedWindow_ = GameApp.hMainWnd;
    savedPictures_ = GameApp.PicturesFolder;
    savedSound_ = pSoundSystem;
    savedPage_ = CurrentPage;
    window = testwin::Make(WS_POPUP | WS_VISIBLE);
    GameApp.hMainWnd = window;
    GameApp.PicturesFolder = folder.Root().string().c_str();
    pSoundSystem = &sound;
    testwin::hook = [this](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (msg != WM_PAINT) return std::nullopt;
      ++paints;
      PaintScreen();
      return 0;
    };
    // Whatever the window asked for at its creation is painted before the test starts.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    paints = 0;
  }

  void TearDown() override {
    CurrentPage = savedPage_;
    FreeImageCache();
    testwin::hook = nullptr;
    if (window) DestroyWindow(window);
    GameApp.hMainWnd = savedWindow_;
    GameApp.PicturesFolder = savedPictures_;
    pSoundSystem = savedSound_;
  }

  // A width x height bitmap of one colour (the test palette's entry index).
  HBITMAP Bitmap(int width, int height, int index) {
    assetlib::Dib dib = assetlib::MakeDib8(width, height, {Colour(index)},
                                           assetlib::Bytes(static_cast<std::size_t>(width * height), 0));
    assetlib::Bytes block = assetlib::DibBlock(dib);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    HDC dc = GetDC(window);
    HBITMAP bitmap = CreateDIBitmap(dc, header, CBM_INIT, block.data() + 40 + 4, reinterpret_cast<BITMAPINFO*>(header),
                                    DIB_RGB_COLORS);
    ReleaseDC(window, dc);
    return bitmap;
  }

  // A picture of the pictures folder: width x height pixels of one index of a 256-colour table.
  void Picture(const std::string& name, int width, int height, int index) {
    std::vector<assetlib::Rgb> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(Colour(i));
    assetlib::Dib dib = assetlib::MakeDib8(width, height, palette,
                                           assetlib::Bytes(static_cast<std::size_t>(width * height),
                                                           static_cast<std::uint8_t>(index)));
    assetlib::WriteFile(folder.At(name + ".bmp"), assetlib::BmpFile(dib, assetlib::BmpForm::File));
  }

  std::uint32_t Pixel(int x, int y) {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    if (!platform::WindowPixels(window, &width, &height, &pixels) || x >= width || y >= height) return 0xFFFFFFFF;
    return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& box : platform::MessageBoxes()) out.push_back(box.text);
    return out;
  }

  TempFolder folder;
  HWND window = nullptr;
  RecordingSound sound;
  int paints = 0;

 private:
  HWND savedWindow_ = nullptr;
  CRefString savedPictures_;
  CSoundSystem* savedSound_ = nullptr;
  CFrontEndPage* savedPage_ = nullptr;
};

}  // namespace pagetest
