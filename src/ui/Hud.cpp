// Hud.cpp: the HUD's global.
#include "ui/Hud.h"

CHud* pHud = nullptr;
