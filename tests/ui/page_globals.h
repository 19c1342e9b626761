// page_globals.h: what a front-end page test changes, put back after it: the main window (a fresh one
// over the shipped pictures folder), the state word and the choices of the next match.
#pragma once

#include <cstdint>

#include "core/GameApp.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "ui/DataScreen.h"
#include "ui/FrontEnd.h"
#include "ui/Page.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"

class PageGlobals {
 public:
  PageGlobals() = default;
  // The main window and the pictures folder, once the fixture's own set-up has set up the application.
  void Open() {
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, "PageTestWindow", &wc)) {
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "PageTestWindow";
      RegisterClassA(&wc);
    }
    if (!hwnd)
      hwnd = CreateWindowExA(0, "PageTestWindow", "pages", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                             nullptr);
    GameApp.hMainWnd = hwnd;
    GameApp.PicturesFolder.Format("%s/assets8", ZENTRIK_DATA_DIR);
    // The layout's art comes from this test's pictures folder.
    FreeImageCache();
    LayoutPreloadPending = true;
  }
  ~PageGlobals() {
    CurrentPage = nullptr;
    FreeImageCache();
    LayoutPreloadPending = HubPreloadPending = true;
    GameApp.hMainWnd = window_;
    GameApp.PicturesFolder = pictures_;
    GameApp.FrontEndState = state_;
    LastFrontEndState = last_;
    CallerPageState = caller_;
    TournamentMode = tournament_;
    SaveLoadReturnState = saveLoadReturn_;
    GauntletFlag = gauntlet_;
    ChosenHomeTeam = home_;
    ChosenVisitorTeam = visitor_;
    ChosenArena = arena_;
    if (hwnd) DestroyWindow(hwnd);
  }
  PageGlobals(const PageGlobals&) = delete;
  PageGlobals& operator=(const PageGlobals&) = delete;

  // The release of a widget as the page sees it: the widget's own handling, then the notification.
  static void Release(CFrontEndPage& page, int index) {
    if (CWidget* widget = page.GetWidget(index)) widget->OnRelease();
    page.OnControl(kNotifyRelease, index);
  }

  HWND hwnd = nullptr;

 private:
  HWND window_ = GameApp.hMainWnd;
  CRefString pictures_ = GameApp.PicturesFolder;
  std::int32_t state_ = GameApp.FrontEndState, last_ = LastFrontEndState, caller_ = CallerPageState;
  std::int32_t tournament_ = TournamentMode, saveLoadReturn_ = SaveLoadReturnState, gauntlet_ = GauntletFlag;
  std::int32_t home_ = ChosenHomeTeam, visitor_ = ChosenVisitorTeam, arena_ = ChosenArena;
};
