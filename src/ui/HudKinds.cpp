// HudKinds.cpp: the choice of heads-up display.
#include "ui/HudKinds.h"

#include <new>

CHud* CreateHud(int ownPanels, HDC dc) {
  if (ownPanels) return new (std::nothrow) CSpriteHud(dc);
  return new (std::nothrow) CSurfaceHud();
}
