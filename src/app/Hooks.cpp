// Hooks.cpp: the hooks the shell installs at set-up, from the layer that owns each service.
#include "app/Hooks.h"

#include "app/RenderMenu.h"
#include "app/Shell.h"
#include "core/GameApp.h"
#include "graphics/Display.h"
#include "graphics/ScenePass.h"
#include "sound/SoundSystem.h"
#include "ui/Hud.h"
#include "ui/HudSurfaces.h"
#include "ui/InfoBar.h"
#include "ui/ScoreText.h"
#include "world/MatchHooks.h"

namespace {

bool HudShotCameraWindow(int* width, int* height, int* x, int* y) {
  if (!pHud) return false;
  pHud->GetShotCameraSize(width, height);
  pHud->GetShotCameraOrigin(x, y);
  return true;
}

}  // namespace

void InstallHooks() {
  GameApp.pSystemUIMode = SetSystemUIMode;
  GameApp.pStopMusic = [] {
    if (pSoundSystem) pSoundSystem->StopCd();
  };

  DisplayHooks = DisplayCalls{
      InitTextureMenu,
      CreateHudSurfaces,
      RestoreHudSurfaces,
      DeleteHudSurfaces,
      [] {
        if (pHud) pHud->Layout();
      },
      HudShotCameraWindow,
      GameFrame,
      FitSceneView,
  };

  MatchHooks = MatchCalls{
      [] {
        if (!pInfoBarList) return false;
        pInfoBarList->ClearQueue();
        return true;
      },
      [](int n, int kind, int duration) {
        if (pInfoBarList) pInfoBarList->QueueMessage(n, kind, duration);
      },
      [](const char* text, int kind, int duration) {
        if (pInfoBarList) pInfoBarList->QueueText(text, kind, duration);
      },
      SetScoreText,
      RefreshScoreText,
      [] { return pHud != nullptr; },
      TogglePause,
      GameFrame,
  };
}
