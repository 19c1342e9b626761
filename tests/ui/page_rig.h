// page_rig.h: a front-end page's world for the page tests: a main window, a data root with a small team
// catalogue and ladder, a pictures folder of plain pictures whose sizes tell them apart, a scene manager,
// a sound system that records, and the front-end globals put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "input/KeyboardController.h"
#include "net/NetGlobals.h"
#include "platform/platform.h"
#include "platform/test_window.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "ui/Page.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"

class RecordingSound : public CSoundSystem {
 public:
  void PlaySound(int index) override { played.push_back(index); }
  // A mixer that takes every level, except that its music stops short of the top one: the page must
  // show what it reports.
  void SetMusicVolume(int level) override { music = std::clamp(std::min(level, musicCap), 0, 7); }
  int GetMusicVolume() const override { return music; }
  void SetEffectsVolume(int level) override { effects = std::clamp(level, 0, 7); }
  int GetEffectsVolume() const override { return effects; }
  std::vector<int> played;
  int musicCap = 7;
  int music = 4, effects = 7;
};

class PageRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    saved_ = Saved{GameApp.hMainWnd, GameApp.pExitCallback, GameApp.DataRoot, GameApp.PicturesFolder,
                   GameApp.FrontEndState, LastFrontEndState, pSceneman, pSoundSystem, TournamentMode,
                   NetworkGameOn, ChosenHomeTeam, ChosenVisitorTeam, ChosenArena, ActiveKeyboard,
                   OptionsReturnState};
    std::copy(BoundKeys, BoundKeys + kBoundKeyCount, savedKeys_);
    window = testwin::Make();
    exits = 0;
    GameApp.Start(window, nullptr, [] { ++exits; });
    GameApp.DataRoot = (folder.Root().string() + "/").c_str();
    GameApp.PicturesFolder = folder.At("pics").c_str();
    std::filesystem::create_directories(folder.At("pics"));
    // Three teams; the second has no exterior of its own.
    folder.Write("teams.cat", "T0.HTM\nT1.HTM\nT2.HTM\n");
    folder.Write("T0.HTM", "DefineTeam name = Zero tslogo = logo0 dromext = ext0\n");
    folder.Write("T1.HTM", "DefineTeam name = One tslogo = logo1\n");
    folder.Write("T2.HTM", "DefineTeam name = Two tslogo = logo2 dromext = ext2\n");
    folder.Write("gauntlet.cfg", "# no ladder\n");
    folder.Write("jumbo.txt", "# advertisements\njumbad01\n");
    scene = std::make_unique<Sceneman>();
    pSceneman = scene.get();
    pSoundSystem = &sound;
    TournamentMode = 0;
    NetworkGameOn = 0;
    ChosenHomeTeam = 0, ChosenVisitorTeam = 1, ChosenArena = 1;
    ActiveKeyboard = nullptr;
    GameApp.FrontEndState = 0;
  }
  void TearDown() override {
    page.reset();
    DestroyWindow(window);
    pSceneman = saved_.scene;
    scene.reset();
    std::copy(savedKeys_, savedKeys_ + kBoundKeyCount, BoundKeys);
    GameApp.Start(saved_.window, nullptr, saved_.exit);
    GameApp.DataRoot = saved_.root;
    GameApp.PicturesFolder = saved_.pictures;
    GameApp.FrontEndState = saved_.state;
    LastFrontEndState = saved_.lastState;
    pSoundSystem = saved_.sound;
    TournamentMode = saved_.tournament;
    NetworkGameOn = saved_.network;
    ChosenHomeTeam = saved_.home, ChosenVisitorTeam = saved_.visitor, ChosenArena = saved_.arena;
    ActiveKeyboard = saved_.keyboard;
    OptionsReturnState = saved_.optionsReturn;
  }

  // A plain picture of the pictures folder, width x height.
  void Picture(const std::string& name, int width, int height = 4) {
    assetlib::Dib dib = assetlib::MakeDib8(width, height, {{0, 0, 0}, {255, 255, 0}},
                                           assetlib::Bytes(static_cast<std::size_t>(width * height), 1));
    assetlib::WriteFile(folder.At("pics/" + name + ".bmp"), assetlib::BmpFile(dib, assetlib::BmpForm::File));
  }

  // The width of a widget's frame (0: no picture there).
  static int FrameWidth(const CWidget* widget, int frame = 0) {
    if (!widget || frame >= static_cast<int>(widget->aFrames.size()) || !widget->aFrames[frame].hBitmap) return 0;
    BITMAP info{};
    GetObjectA(widget->aFrames[frame].hBitmap, sizeof info, &info);
    return info.bmWidth;
  }
  static int BitmapWidth(HBITMAP bitmap) {
    BITMAP info{};
    return bitmap && GetObjectA(bitmap, sizeof info, &info) ? info.bmWidth : 0;
  }

  void Key(int key) { page->OnKeyDown(WM_KEYDOWN, static_cast<WPARAM>(key), 0); }
  // A press and release at a point.
  void Click(int x, int y) {
    page->OnMouse(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    page->OnMouse(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    page->OnMouse(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  void ClickWidget(int index) {
    const CWidget* widget = page->GetWidget(index);
    ASSERT_NE(widget, nullptr) << index;
    ASSERT_GT(widget->nWidth, 0) << index;
    Click(widget->nX + widget->nWidth / 2, widget->nY + widget->nHeight / 2);
  }

  static inline int exits = 0;
  HWND window = nullptr;
  TempFolder folder;
  std::unique_ptr<Sceneman> scene;
  RecordingSound sound;
  std::unique_ptr<CFrontEndPage> page;

 private:
  struct Saved {
    HWND window;
    void (*exit)();
    CRefString root, pictures;
    std::int32_t state, lastState;
    Sceneman* scene;
    CSoundSystem* sound;
    std::int32_t tournament, network, home, visitor, arena;
    CKeyboardController* keyboard;
    std::int32_t optionsReturn;
  };
  Saved saved_;
  std::int32_t savedKeys_[kBoundKeyCount] = {};
};
