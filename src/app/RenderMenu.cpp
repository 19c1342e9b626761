// RenderMenu.cpp: the texture popup's commands, the About box and the Plans dialog launcher.
#include "app/RenderMenu.h"

#include <memory>

#include "ai/PlanCompiler.h"
#include "app/Setup.h"
#include "app/Shell.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "resources/Menu.h"
#include "ui/FrontEnd.h"
#include "ui/PlansDialog.h"

namespace {

constexpr int kAboutDialog = 314;
constexpr int kAboutOk = 1031;
constexpr int kAboutSetup = 1032;

}  // namespace

int bBilinearFilter = 0;
int bPerspectiveTextures = 0;

void InitTextureMenu(HMENU menu, int textureMapping, int bilinear) {
  SetModelFolder(textureMapping);
  SetRenderOption(0, textureMapping);
  SetRenderOption(1, textureMapping);
  SetRenderOption(2, bilinear);
  auto follow = [menu](UINT id, int on) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  };
  follow(resources::IDM_TEXTURE, textureMapping);
  follow(resources::IDM_PERSPECTIVE, textureMapping);
  follow(resources::IDM_BILINEAR, bilinear);
  bBilinearFilter = bilinear;
  bPerspectiveTextures = textureMapping;
}

// Texture mapping needs Direct3D or the texture-drawing library, neither of which exists yet: it is
// never available, so every texture command changes nothing.
int TextureMenuCommand(HMENU menu, int id) { return 0; }

void ShowAboutBox(HINSTANCE instance, HWND owner) {
  INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(kAboutDialog), owner, AboutDlgProc, 0);
  if (result == 0) {
    // "Setup": the lobby, seen as a change at the next idle step.
    SetFrontEndState(3);
    LastFrontEndState = kFrontEndInMatch;
  } else if (result == 1 && FrameRate.bEnabled) {
    ++FrameRate.nStartReads;
    FrameRate.uStartTime = timeGetTime();
  }
  TogglePause(owner, 1);
}

// The version texts and the font of the box join here with its template and the version block.
INT_PTR AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: return 1;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id == IDCANCEL || id == kAboutOk || id == kAboutSetup) EndDialog(dialog, id == kAboutSetup ? 0 : 1);
      return 0;
    }
    default: return 0;
  }
}

// The dialog works with a compiler of its own, kept here so that it goes also when the dialog fails to open.
void ShowPlansDialog(HINSTANCE instance, HWND owner) {
  auto compiler = std::make_unique<CPlanCompiler>();
  RunPlansDialog(instance, owner, compiler.get());
}
