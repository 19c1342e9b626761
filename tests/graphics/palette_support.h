// palette_support.h: a temporary data root and model folder, fatal reports as exceptions, and small
// base-palette GIFs, for the palette tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "platform/platform.h"
#include "platform/win32.h"

struct FatalReport {};

inline void ThrowOnFatal() { throw FatalReport{}; }

// Header and global colour table only: colour i is (i, 255 - i, i / 2).
inline std::string GifWithColours(int colours) {
  int code = 0;
  while ((2 << code) < colours) ++code;
  std::string gif = "GIF89a";
  gif += std::string("\x01\x00\x01\x00", 4);
  gif += static_cast<char>(0x80 | code);
  gif += std::string(2, '\0');
  for (int i = 0; i < (2 << code); ++i) {
    gif += static_cast<char>(i);
    gif += static_cast<char>(255 - i);
    gif += static_cast<char>(i / 2);
  }
  return gif + ";";
}

inline bool SetTestDisplayDepth(DWORD bits) {
  DEVMODEA mode{DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, bits, 640, 480};
  return ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_SUCCESSFUL && platform::CurrentDisplayMode().bitsPerPixel == 8;
}
inline void RestoreTestDisplay(const platform::DisplayMode&) { ChangeDisplaySettingsA(nullptr, 0); }

class PaletteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    savedExit_ = GameApp.pExitCallback;
    savedRoot_ = GameApp.DataRoot;
    savedModels_ = GameApp.ModelsFolder;
    GameApp.Start(GameApp.hMainWnd, nullptr, ThrowOnFatal);
    GameApp.DataRoot = (folder.Root().string() + "/").c_str();
    GameApp.ModelsFolder = folder.At("models").c_str();
    // A palette starts from the screen's colours when a window DC is there: these tests start from none.
    savedWindowDC_ = GameApp.hWindowDC;
    GameApp.hWindowDC = nullptr;
  }
  void TearDown() override {
    GameApp.hWindowDC = savedWindowDC_;
    GameApp.pExitCallback = savedExit_;
    GameApp.DataRoot = savedRoot_;
    GameApp.ModelsFolder = savedModels_;
  }
  static std::string LastBox() {
    const auto& boxes = platform::MessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }
  std::string ModelsPath(const std::string& file) const { return folder.At("models") + "\\" + file; }

  TempFolder folder;

 private:
  void (*savedExit_)() = nullptr;
  CRefString savedRoot_, savedModels_;
  HDC savedWindowDC_ = nullptr;
};
