// hub_fixture.h: the front-end pages under test: a main window, a pictures folder of small pictures
// whose sizes tell them apart, a sound system that records what it plays, a scene manager for the
// period, the gauntlet and the end flags, and the front end's globals put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "core/GameApp.h"
#include "platform/platform.h"
#include "platform/test_window.h"
#include "sound/SoundSystem.h"
#include "ui/DataScreen.h"
#include "ui/FrontEnd.h"
#include "world/Sceneman.h"

namespace hubtest {

class RecordingSound : public CSoundSystem {
 public:
  void PlaySound(int index) override { played.push_back(index); }
  std::vector<int> played;
};

// Every picture gets its own size, so that a frame's width and height tell which picture it shows.
class PictureFolder {
 public:
  PictureFolder() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("zk-pages-" + std::to_string(random()));
    std::filesystem::create_directories(root_);
  }
  ~PictureFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  PictureFolder(const PictureFolder&) = delete;
  PictureFolder& operator=(const PictureFolder&) = delete;

  std::string Path() const { return root_.string(); }
  // The size of the picture written under that name (written on first use).
  FrameSize Add(const std::string& name) {
    auto found = sizes_.find(name);
    if (found != sizes_.end()) return found->second;
    const int n = static_cast<int>(sizes_.size());
    const FrameSize size{8 + n % 97, 4 + n / 97};
    sizes_[name] = size;
    const std::vector<assetlib::Rgb> palette = {{0, 0, 0}, {255, 255, 255}, {200, 30, 30}};
    assetlib::Bytes pixels(static_cast<std::size_t>(size.cx * size.cy), static_cast<std::uint8_t>(n % 3));
    assetlib::WriteFile((root_ / (name + ".bmp")).string(),
                        assetlib::BmpFile(assetlib::MakeDib8(size.cx, size.cy, palette, pixels), assetlib::BmpForm::File));
    return size;
  }
  void AddAll(std::initializer_list<const char*> names) {
    for (const char* name : names) Add(name);
  }
  // The name + "", "r" and "d".
  void AddButton(const std::string& name) {
    for (const char* suffix : {"", "r", "d"}) Add(name + suffix);
  }
  FrameSize Size(const std::string& name) const {
    auto found = sizes_.find(name);
    return found == sizes_.end() ? FrameSize{} : found->second;
  }

 private:
  std::filesystem::path root_;
  std::map<std::string, FrameSize> sizes_;
};

// What a frame shows, as the picture name its size belongs to ("" for none).
inline std::string FrameName(const PictureFolder& pictures, const CWidget& widget, int frame,
                             const std::vector<std::string>& candidates) {
  if (frame >= widget.GetFrameCount()) return "(no frame)";
  const WidgetFrame& f = widget.aFrames[static_cast<std::size_t>(frame)];
  if (!f.hBitmap) return "";
  BITMAP info{};
  GetObjectA(f.hBitmap, sizeof info, &info);
  for (const std::string& name : candidates) {
    const FrameSize size = pictures.Size(name);
    if (size.cx == info.bmWidth && size.cy == info.bmHeight) return name;
  }
  return "(unknown)";
}

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = testwin::Make();
    savedWindow_ = GameApp.hMainWnd;
    savedPictures_ = GameApp.PicturesFolder;
    savedState_ = GameApp.FrontEndState;
    GameApp.hMainWnd = window_;
    GameApp.PicturesFolder = pictures.Path().c_str();
    savedSound_ = pSoundSystem;
    pSoundSystem = &sound;
    savedScene_ = pSceneman;
    scene = new Sceneman;
    pSceneman = scene;
    GameApp.FrontEndState = 4;
    LastFrontEndState = 3;
    TournamentMode = ChosenGameType = LoungeMenuLevel = CallerPageState = 0;
    FreeImageCache();
    LayoutPreloadPending = HubPreloadPending = true;
    platform::ClearMessageBoxes();
  }
  void TearDown() override {
    CurrentPage = nullptr;
    FreeImageCache();
    LayoutPreloadPending = HubPreloadPending = true;
    TournamentMode = ChosenGameType = LoungeMenuLevel = CallerPageState = 0;
    pSceneman = savedScene_;
    delete scene;
    pSoundSystem = savedSound_;
    GameApp.FrontEndState = savedState_;
    GameApp.PicturesFolder = savedPictures_;
    GameApp.hMainWnd = savedWindow_;
    DestroyWindow(window_);
  }

  // The layout of the data screens and the hub's art, so that those pages find their pictures.
  void AddDataScreenArt() {
    pictures.AddAll({"Hviewl", "1data3", "1data4", "1data5", "1gray6", "1data1", "1data2", "2five3", "2five4",
                     "2five5", "2gray6", "2five1", "2five2", "3gray3", "3gray4", "3gray5", "3gray6", "3game1",
                     "3game2", "4gray3", "4gray4", "4gray5", "4gray6", "4stat1", "4stat2", "4stat3", "4gamgr3",
                     "4gamgr4", "4gamgr5", "4gamcl1", "4gamcl2", "4gamcl3", "2three3", "2three4", "2three5",
                     "2three1", "2three2"});
    for (const char* button : {"info", "award", "done", "roster", "gamob1", "Arena", "Strite", "Stleft", "gamob2",
                               "savlod"})
      pictures.AddButton(button);
  }

  // Steps an animation widget as the page's pass does: one frame, then the paint that reports its end.
  static void StepAndDraw(CFrontEndPage& page, int index) {
    CWidget* widget = page.GetWidget(index);
    widget->Animate();
    HDC dc = GetDC(GameApp.hMainWnd);
    widget->Draw(dc, page.GetPalette(), index);
    ReleaseDC(GameApp.hMainWnd, dc);
  }

  static void Click(CFrontEndPage& page, int x, int y) {
    page.OnMouse(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    page.OnMouse(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
    page.OnMouse(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  static void ClickWidget(CFrontEndPage& page, int index) {
    const CWidget* w = page.GetWidget(index);
    ASSERT_NE(w, nullptr) << index;
    Click(page, w->nX + w->nWidth / 2, w->nY + w->nHeight / 2);
  }

  PictureFolder pictures;
  RecordingSound sound;
  Sceneman* scene = nullptr;

 private:
  HWND window_ = nullptr, savedWindow_ = nullptr;
  CRefString savedPictures_;
  std::int32_t savedState_ = 0;
  CSoundSystem* savedSound_ = nullptr;
  Sceneman* savedScene_ = nullptr;
};

}  // namespace hubtest
