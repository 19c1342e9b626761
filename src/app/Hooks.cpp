// Hooks.cpp: the hooks the shell installs at set-up, from the layer that owns each service.
#include "app/Hooks.h"

#include "app/RenderMenu.h"
#include "app/Shell.h"
#include "core/GameApp.h"
#include "graphics/DDSurface.h"
#include "graphics/Display.h"
#include "graphics/Hud.h"
#include "graphics/ScenePass.h"
#include "input/MatchKeys.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "ui/HudSurfaces.h"
#include "ui/InfoBar.h"
#include "ui/ScoreText.h"
#include "ui/ToolDialogs.h"
#include "world/MatchHooks.h"

// Connects the lower layers to the shell, sound, HUD and front end by filling tables of function
// pointers that those layers call. InitApplication runs it before any of the global objects exist,
// so the small wrappers look up pSoundSystem, pInfoBarList and pHud at the moment of the call and
// do nothing, or answer false or 0, while the pointer is null. The tables are filled by position,
// so an entry's place decides which call it serves.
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
      GameFrame,
      FitSceneView,
      [] {
        // The reticle goes on top of the view, so it is skipped when no view was drawn.
        if (!DrawViewWindow()) return;
        if (CDDSurface* reticle = HudSurfaceTable[kHudReticle]) reticle->Draw();
      },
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
      TogglePause,
      GameFrame,
      RunAnimationPeek,
      [] { return pInfoBarList ? pInfoBarList->GetCount() : 0; },
      [](int n) { return pInfoBarList ? pInfoBarList->GetValue(n) : 0; },
      [](const char* prefix, int n, int kind, int duration) {
        if (pInfoBarList) pInfoBarList->QueueMessageWithPrefix(prefix, n, kind, duration);
      },
  };

  MatchKeyHooks = MatchKeyCalls{
      [] {
        // The switch is read after the command, so the caller gets the state that now holds,
        // whether or not it changed.
        TextureMenuCommand(GameApp.hMainMenu, 156);
        return bBilinearFilter;
      },
      [] { RunGameEndSteps(3); },
  };

  InfoBarPanelHooks = InfoBarPanel{
      [](const char* text, COLORREF colour) {
        if (pHud) pHud->SetMessage(text, colour);
      },
      [] {
        if (pHud) pHud->ShowMessage();
      },
      [] {
        if (pHud) pHud->HideMessage();
      },
  };
}
