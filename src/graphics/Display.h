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
// -m: the arena's model comes from the shaded folder even while texture mapping is on.
extern int bShadedDrome;

// The frame buffer the renderer draws into (8 bits per pixel, top-down on every path).
extern std::uint8_t* FrameBuffer;
extern int FrameBufferPitch;
extern int FrameBufferWidth;
extern int FrameBufferHeight;
extern int ViewWidth;
extern int ViewHeight;
// "BottomUpDIB" until the GDI frame buffer is made, then "TopDownDIB " (the statistics overlay shows it).
extern const char* FrameBufferOrientation;

extern HDC hFrameDC;
extern HBITMAP hFrameDIB;

// Where the game picture lies on the desktop: the whole screen in full screen, else the window's client
// area in screen coordinates; the window procedure sets it on every WM_SIZE.
extern RECT ScreenRect;
void SetScreenRect(int left, int top, int right, int bottom);

// The window, its device context and the logical palette InitDisplay was given.
extern HWND hDisplayWindow;
extern HDC hDisplayWindowDC;
extern HPALETTE hDisplayPalette;

// The two light-debug switches: the scene pass shows the light text while both are on.
extern int bShowLightText;
extern int bShowLightAngles;

int InitDisplay(HWND hwnd, HDC windowDC, HPALETTE palette);
void CloseDisplay();
bool AllocFrameBuffer(int* width, int* height);

// The software renderer's edge tables, one 16-bit entry per frame-buffer row (nEdgeStackRows of them).
extern std::uint16_t* left_stack;
extern std::uint16_t* right_stack;
extern int nEdgeStackRows;
int ResetRenderEngine(int resize);
void FreeEdgeStacks();
// Where a view of the given size lies centred in the frame (0 in a size: the whole frame).
POINT CentredViewOffset(int viewWidth, int viewHeight);

// The scene pass (DrawScene, RenderScene, SetupCameraViewports) lives in graphics/ScenePass.h.
bool BeginScene();
bool EndScene();
void ClearFrameBuffer();
int PresentFrame();

// The texture menu's render options: [0] texture mapping, [1] perspective texturing, [2] bilinear filter.
extern int RenderOptions[3];
void GetRenderOptions(int* options);
void SetRenderOption(int n, int value);
void SetRenderState(int option, int value);

int SetSystemUIMode(int on);
int SetDisplayResolution(int which);
void MakePopupWindow(HWND hwnd);
int RefreshWindowFrame(HWND hwnd);

// The optional texture-drawing library: loaded only when the command line asks for it and only from
// the program's own folder. TextureLibraryLoader is the loader it goes through (tests watch it).
struct DrawPolyFrameDesc {
  std::int32_t nWidth;
  std::int32_t nHeight;
  std::int32_t nPitch;
  std::int32_t nBitsPerPixel;
  std::uint8_t* pBuffer;
};
using QvxInitDrawPolyFn = void (*)(DrawPolyFrameDesc* frame, int xOffset, int yOffset);
using QvxDrawTexPolyFn = void (*)(void* polygon);
extern HMODULE hTextureLibrary;
extern QvxInitDrawPolyFn qvxInitDrawPoly;
extern QvxDrawTexPolyFn qvxDrawTexPoly;
extern HMODULE (*TextureLibraryLoader)(const char* name);
bool LoadTextureLibrary();
void FreeTextureLibrary();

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

// What the display reaches in the layers above it: the render-option menu, the HUD's surfaces, the
// match frame, and the scene pass with the shot camera's window. The shell installs them at set-up;
// the display skips a hook that is not installed.
struct DisplayCalls {
  void (*InitTextureMenu)(HMENU menu, int textureMapping, int bilinear);
  int (*CreateHudSurfaces)();   // the HUD's DirectDraw elements, made once the surfaces exist
  void (*RestoreHudSurfaces)(); // after a surface loss: every element restored, its texts and panels redrawn
  void (*DeleteHudSurfaces)();  // at tear-down
  int (*GameFrame)();           // one match frame (the frame-rate calibration runs them)
  int (*FitSceneView)();        // the main camera refitted to the frame; the screen size
  // The end of a DirectDraw frame: the viewing camera's window surface, when it has one, drawn over the
  // frame with the HUD's reticle over that.
  void (*DrawViewWindow)();
};
extern DisplayCalls DisplayHooks;
