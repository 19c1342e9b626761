// HudKinds.cpp: the choice of heads-up display, and what each tells of its shot camera's window.
#include "ui/HudKinds.h"

#include <algorithm>
#include <new>

#include "graphics/DDSurface.h"
#include "graphics/Display.h"
#include "ui/HudSurfaces.h"

CHud* CreateHud(int ownPanels, HDC dc) {
  if (ownPanels) return new (std::nothrow) CSpriteHud(dc);
  return new (std::nothrow) CSurfaceHud();
}

void CSurfaceHud::Layout() { LayoutHudSurfaces(FrameBufferWidth, FrameBufferHeight); }

CDDSurface* CSurfaceHud::GetShotCameraSurface() { return HudSurfaceTable[kHudShotCamera]; }

void CSurfaceHud::GetShotCameraSize(int* width, int* height) {
  int w = 0, h = 0;
  if (CDDSurface* window = HudSurfaceTable[kHudShotCamera]) {
    SIZE size = window->GetSize();
    POINT origin = window->GetOrigin();
    w = std::max<int>(0, size.cx - 2 * origin.x);
    h = std::max<int>(0, size.cy - 2 * origin.y);
  }
  if (width) *width = w;
  if (height) *height = h;
}

// The surface HUD's window is a surface of its own: its picture area starts at the surface's corner.
void CSurfaceHud::GetShotCameraPos(int* x, int* y) {
  if (x) *x = 0;
  if (y) *y = 0;
}
