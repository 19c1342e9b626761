// Hud.cpp: the HUD's global, and the answers of a HUD without a shot camera's window, reticle or marker.
#include "graphics/Hud.h"

CHud* pHud = nullptr;

void CHud::GetShotCameraSize(int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
}

void CHud::GetShotCameraPos(int* x, int* y) {
  if (x) *x = 0;
  if (y) *y = 0;
}

void CHud::GetReticleSize(int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
}

void CHud::GetMarkerSize(int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
}
