// MatchKeys.cpp: the in-match keys.
#include "input/MatchKeys.h"

#include "core/GameApp.h"
#include "graphics/Hud.h"
#include "world/MatchHooks.h"
#include "world/Sceneman.h"

std::int32_t KeyPauseFlag = 0;

bool MatchRunning() { return GameApp.FrontEndState == kFrontEndInMatch && pSceneman && pSceneman->GetRunState() == 1; }

int HandleGameKey(int key) {
  if (!MatchRunning()) return 0;
  // The typed codes, the bench keys '1'/'2' and the bound Jump and QuickShot keys join here with the
  // controlled dromer and the key bindings.
  switch (key) {
    case VK_ADD:
    case VK_OEM_PLUS:
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
      // The volume and screen-size steps: taken, their effect comes with the sound volumes and SetScreenSize.
      return 1;
    case VK_F7:
    case VK_F8:
      // The texture switches act only while texture mapping is on, which needs Direct3D; always taken.
      return 1;
    default:
      return 0;
  }
}

void HandleMatchKey(HWND hwnd, int key) {
  // The leave prompt (Esc, Enter), the camera key (Tab) and the goalie keys (F9, F10) join here with the
  // HUD's prompt and the models; there is no network game yet to refuse the Pause key in.
  if (key != VK_PAUSE || GameApp.FrontEndState != kFrontEndInMatch || !pHud || !pSceneman) return;
  if (pSceneman->GetRunState() == 1) {
    if (MatchHooks.GameFrame) MatchHooks.GameFrame();  // the pause message shows at once
    KeyPauseFlag = 1;
    pSceneman->SetPaused(0);
  } else if (KeyPauseFlag) {
    KeyPauseFlag = 0;
    pSceneman->SetPaused(1);
  }
}
