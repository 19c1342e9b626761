// RenderMenu.h: the texture popup's commands, the About box and the Plans dialog launcher.
#pragma once

#include "platform/win32.h"
#include "platform/windlg.h"

// Follows what the output path can draw (texture mapping a, bilinear filtering b): the model folder,
// the render options, the texture items of the menu and the two switches below.
void InitTextureMenu(HMENU menu, int textureMapping, int bilinear);
extern int bBilinearFilter;
extern int bPerspectiveTextures;
// Menu commands 142, 156 and 157; the new state of the option switched, 0 when nothing changed.
int TextureMenuCommand(HMENU menu, int id);
void ShowAboutBox(HINSTANCE instance, HWND owner);
INT_PTR AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
void ShowPlansDialog(HINSTANCE instance, HWND owner);
