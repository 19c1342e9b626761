// Display.h: the display device layer: output-path switches, frame buffer, per-frame hooks.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Output-path switches (set by the command line and by display set-up).
extern int bGDIDisplay;
extern int bFullScreen;
extern int b3DDisabled;
extern int bD3DEmulation;
extern int bAllowTripleBuffer;
extern int bDirect3D;
extern std::uint8_t bTextureMapping;
extern int bGameOwnsScreen;

// The frame buffer the renderer draws into (8 bits per pixel).
extern std::uint8_t* FrameBuffer;
extern int FrameBufferPitch;
extern int FrameBufferWidth;
extern int FrameBufferHeight;
extern int ViewWidth;
extern int ViewHeight;

extern HDC hFrameDC;
extern HBITMAP hFrameDIB;

// Where the game picture lies on the desktop: the whole screen in full screen, else the window's client
// area in screen coordinates; the window procedure sets it on every WM_SIZE.
extern RECT ScreenRect;
void SetScreenRect(int left, int top, int right, int bottom);

int InitDisplay(HWND hwnd, HDC windowDC, HPALETTE palette);
// Fits the cameras' viewports to the frame buffer (there are no cameras yet: nothing to fit).
void SetupCameraViewports();
// The software renderer's left and right edge tables, one entry per frame-buffer row; made again
// when resize is non-zero or none exist. AppShutdown frees them.
void ResetRenderEngine(int resize);
extern int* LeftEdgeTable;
extern int* RightEdgeTable;
extern int nEdgeTableRows;
void CloseDisplay();
bool AllocFrameBuffer(int* width, int* height);

bool BeginScene();
bool EndScene();
int PresentFrame();
int SetSystemUIMode(int on);
int SetDisplayResolution(int which);
void MakePopupWindow(HWND hwnd);
int RefreshWindowFrame(HWND hwnd);

// DirectDraw presentation switches (set by DirectDraw set-up).
extern int bSysMemBackBuffer;
extern int bFlipPages;

// The drawing surface for software drawing outside the scene pass (the HUD) on the DirectDraw paths:
// lock it (its size comes back), unlock it, and take and give back its device context (none without one).
struct PaintSurfaceSize {
  int width;
  int height;
};
PaintSurfaceSize PaintSurface();
long UnlockPaintSurface();
HDC GetPaintSurfaceDC();
void ReleasePaintSurfaceDC(HDC dc);
