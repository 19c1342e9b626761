// Shell.cpp: the program entry, the message loop, the match frame and the activation rules.
#include "app/Shell.h"

#include "app/Setup.h"
#include "core/GameApp.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "graphics/Hud.h"
#include "input/MatchKeys.h"
#include "ui/FrontEnd.h"
#include "world/Sceneman.h"

// Runs the program from entry to exit: messages first, and a frame when none is waiting. RunFrame
// sends control to the match frame or the front end by GameApp.FrontEndState, and its result tells
// the loop whether to sleep. Activation and pausing work through the scene manager's run state,
// where 1 means running; SetPaused(1) sets it running and SetPaused(0) stops it.
std::uint8_t bStarted = 0;
std::uint8_t bDestroyed = 0;
std::int32_t pauseUIMode = 0;
std::uint8_t bShowHudArt = 1;

// The scene step reads pSceneman when it is called, so the table can be built before a scene
// manager exists.
GameFrameSteps DisplayFrameSteps() {
  return {
      [] { return BeginScene(); },
      [] {
        if (pSceneman) pSceneman->Frame();
      },
      [] { return EndScene(); },
      [] { return PresentFrame(); },
      [] { PaintSurface(); },
      [] { UnlockPaintSurface(); },
      [] { return GetPaintSurfaceDC(); },
      [](HDC dc) { ReleasePaintSurfaceDC(dc); },
  };
}

GameFrameSteps FrameSteps = DisplayFrameSteps();

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand) {
  (void)commandLine;  // set-up reads the whole command line, program path included
  if (RegisterAtomClass(instance)) return 0;

  HWND hwnd = InitApplication(instance, previous, showCommand, GetCommandLineA());
  // MainWndPaint tests this flag too, so a WM_PAINT that arrives while InitApplication is still
  // working draws no match frame.
  bStarted = hwnd != nullptr;
  if (bStarted) {
    if (FrameRate.bEnabled) {
      ++FrameRate.nStartReads;
      FrameRate.uStartTime = timeGetTime();
    }
    MSG msg;
    for (;;) {
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      } else if (RunFrame(hwnd)) {
        // A nonzero result means the game is inactive, so the thread sleeps until a message comes
        // instead of spinning.
        WaitMessage();
      }
    }
  }
  RegisterAtomClass(instance);
  return 0;
}

int RunFrame(HWND hwnd) {
  if (!GameApp.bActive) return 1;

  ValidateRgn(hwnd, nullptr);
  if (GameApp.FrontEndState == kFrontEndInMatch) {
    GameFrame();
    LastFrontEndState = kFrontEndInMatch;
  } else {
    FrontEndFrame();
  }
  FrameRate.Tick();
  // The flag is read again because activation may have changed during the frame.
  return GameApp.bActive ? 0 : 1;
}

int GameFrame() {
  if (FrameRate.bEnabled) {
    ++FrameRate.nStartReads;
    FrameRate.uFrameStart = timeGetTime();
  }
  FrameSteps.BeginScene();
  FrameSteps.SceneFrame();
  FrameSteps.EndScene();
  if (FrameRate.bEnabled) {
    ++FrameRate.nOtherReads;
    FrameRate.dSceneTime += static_cast<double>(timeGetTime() - FrameRate.uFrameStart);
  }

  if (pHud) {
    if (!bDirect3D && !bGDIDisplay) {
      // The drawing needs the surface locked and the text needs a device context, so the lock is
      // given up before the context is requested. Without a context the text is skipped for this
      // frame.
      FrameSteps.LockPaintSurface();
      pHud->Draw(bShowHudArt);
      FrameSteps.UnlockPaintSurface();
      if (HDC dc = FrameSteps.GetPaintSurfaceDC()) {
        pHud->DrawText(bShowHudArt, dc);
        FrameSteps.ReleasePaintSurfaceDC(dc);
      }
    } else {
      pHud->Draw(bShowHudArt);
      pHud->DrawText(bShowHudArt, nullptr);
    }
  }

  FrameSteps.PresentFrame();
  if (FrameRate.bEnabled) {
    ++FrameRate.nOtherReads;
    // Both times count from uFrameStart, so the frame time contains the scene time: a scene done
    // at 12 ms and a picture shown at 20 ms add 12 and 20.
    FrameRate.dFrameTime += static_cast<double>(timeGetTime() - FrameRate.uFrameStart);
  }
  return ++FrameRate.nFrames;
}

void MainWndActivateApp(HWND hwnd, int active) {
  std::uint8_t now = active ? 1 : 0;
  // Repeated notices stop here, so the saved run state and UI mode are not overwritten by a second
  // deactivation.
  if (bDestroyed || now == GameApp.bActive) return;
  GameApp.bActive = now;

  if (now) {
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    if (bFullScreen) SetDisplayResolution(0);
    if (KeyPauseFlag) {
      GameApp.savedUIMode = SetSystemUIMode(0);
      GameFrame();  // show the paused picture again; the match stays paused
      return;
    }
    if (pSceneman) {
      if (GameApp.savedRunState == 1) pSceneman->SetPaused(1);
      if (pSceneman->GetRunState() == 1) {
        GameApp.savedUIMode = SetSystemUIMode(GameApp.savedUIMode);
        return;
      }
    }
    // A paused match runs for the one repaint and is paused again; without a scene manager only the repaint happens.
    TogglePause(hwnd, 0);
    // Sent, not posted: the paint is finished before the second toggle pauses the match again.
    SendMessageA(hwnd, WM_PAINT, 0, 0);
    TogglePause(hwnd, 0);
    return;
  }

  // With a key pause on, the match is already stopped, and the saved run state stays as it was.
  if (!KeyPauseFlag && pSceneman) {
    GameApp.savedRunState = static_cast<std::int16_t>(pSceneman->GetRunState());
    if (GameApp.savedRunState == 1) pSceneman->SetPaused(0);
  }
  // After the pause, which sets the normal class: an inactive game always ends at idle class.
  SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
  GameApp.savedUIMode = SetSystemUIMode(1);
  if (bFullScreen) SetDisplayResolution(1);
}

// Returns the run state after the switch, or 1 without a scene manager. The UI mode replaced at
// the pause is kept in pauseUIMode and put back on resuming.
std::int16_t TogglePause(HWND hwnd, int makePopup) {
  if (!pSceneman) return 1;
  if (pSceneman->GetRunState() == 1) {
    pSceneman->SetPaused(0);
    pauseUIMode = SetSystemUIMode(1);
  } else {
    pSceneman->SetPaused(1);
    SetSystemUIMode(pauseUIMode);
  }
  if (makePopup) MakePopupWindow(hwnd);
  return static_cast<std::int16_t>(pSceneman->GetRunState());
}
