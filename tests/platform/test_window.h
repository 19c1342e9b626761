// test_window.h: a window for the platform tests that logs every message it receives, and the game's loop shape.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "platform/win32.h"

namespace testwin {

// Starts the sdl backend under a display: false (the headless backend back in place) when there is no
// display or it does not open, for the test to skip.
inline bool StartSdl() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  ::setenv("ZENTRIK_PLATFORM", "sdl", 1);
  char name[] = "zentrik";
  char* argv[] = {name, nullptr};
  ::testing::internal::CaptureStderr();
  const int status = platform::Start(1, argv);
  ::testing::internal::GetCapturedStderr();
  ::unsetenv("ZENTRIK_PLATFORM");
  if (status == 0) return true;
  platform::StartHeadless();
  return false;
}

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  int framesBefore;  // platform::FrameCount() when it arrived
};

inline std::vector<Logged> log;
// Answers a message instead of DefWindowProcA when it returns a value.
inline std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> hook;

inline LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  log.push_back(Logged{hwnd, msg, wParam, lParam, platform::FrameCount()});
  if (hook)
    if (std::optional<LRESULT> r = hook(hwnd, msg, wParam, lParam)) return *r;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline HWND Make(DWORD style = WS_POPUP, int x = 0, int y = 0, int width = 640, int height = 480,
                 HWND parent = nullptr) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, "PlatformTestWindow", &wc)) {
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "PlatformTestWindow";
    RegisterClassA(&wc);
  }
  return CreateWindowExA(0, "PlatformTestWindow", "test window", style, x, y, width, height, parent, nullptr,
                         nullptr, nullptr);
}

inline std::vector<UINT> Messages(HWND hwnd = nullptr) {
  std::vector<UINT> out;
  for (const Logged& l : log)
    if (!hwnd || l.hwnd == hwnd) out.push_back(l.msg);
  return out;
}

inline const Logged* Find(UINT msg) {
  for (const Logged& l : log)
    if (l.msg == msg) return &l;
  return nullptr;
}

// A window procedure that behaves like the game's: it follows activation, quits when destroyed.
struct Game {
  bool active = false;
  int frames = 0;
  std::function<void()> frame;

  void Install() {
    hook = [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
      if (msg == WM_ACTIVATEAPP) active = wParam != 0;
      if (msg == WM_DESTROY) PostQuitMessage(0);
      if (msg == WM_PAINT) ValidateRgn(hwnd, nullptr);
      return std::nullopt;
    };
  }

  // The program's loop: messages first, a frame when the queue is empty and the game is active,
  // else a wait. Returns false when it did not end within the given steps.
  bool Run(int maxSteps = 100000) {
    MSG msg;
    for (int i = 0; i < maxSteps; ++i) {
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return true;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      } else if (active) {
        ++frames;
        if (frame) frame();
      } else {
        WaitMessage();
      }
    }
    return false;
  }
};

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override {
    hook = nullptr;
    platform::StartHeadless();
  }
  void Restart(const platform::HeadlessOptions& options = {}) {
    platform::StartHeadless(options);
    log.clear();
    hook = nullptr;
  }
};

// A logical palette holding the given entries.
inline HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
  std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries.size());
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(entries.size());
  std::memcpy(logical->palPalEntry, entries.data(), sizeof(PALETTEENTRY) * entries.size());
  return CreatePalette(logical);
}

}  // namespace testwin
