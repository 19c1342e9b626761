// DDraw.h: the DirectDraw output paths: set-up and display modes, presentation, restore and tear-down.
#pragma once

#include "graphics/Display.h"
#include "platform/win32.h"

// The DirectDraw object (lpDDShared is the copy published to the rest of the program once set-up
// succeeded), the presentation surfaces and, in window mode, the clipper.
extern LPDIRECTDRAW lpDD;
extern LPDIRECTDRAW lpDDShared;
extern LPDIRECTDRAWSURFACE lpFrontSurface;
extern LPDIRECTDRAWSURFACE lpBackSurface;
extern LPDIRECTDRAWSURFACE lpPaintSurface;
extern LPDIRECTDRAWCLIPPER lpClipper;

extern int bPrimaryDisplayDevice;  // 0 when a secondary driver with 3D support was kept
extern int bSkipSrcColorKey;
extern int TransparentKeyPixel;
extern int BufferCount;  // surfaces in the flipping chain, primary included

constexpr int FrameModeWidth = 640;
constexpr int FrameModeHeight = 480;
extern int DisplayModeWidth;
extern int DisplayModeHeight;
extern int DisplayModeDepth;

struct DDDisplayModeRecord {
  int width;
  int height;
  int bitsPerPixel;
};
extern DDDisplayModeRecord SavedDisplayMode;
extern DDDisplayModeRecord* SavedDesktopMode;  // only when a secondary device runs full screen (new; DDRelease deletes it)

extern DDCAPS DDDriverCaps;
extern DDCAPS DDEmulationCaps;

// Set-up and display modes.
// What set-up calls to find and open DirectDraw drivers: the platform's own, or a test's fakes.
struct DDSetupCalls {
  HRESULT (*DirectDrawEnumerateA)(LPDDENUMCALLBACKA callback, void* context);
  HRESULT (*DirectDrawCreate)(GUID* guid, IDirectDraw** out, IUnknown* outer);
};
extern DDSetupCalls DDSetupSteps;
DDSetupCalls DDPlatformSetupCalls();
bool DDInit(HPALETTE palette);
bool DDCreateSurfaces();
bool DDBenchmarkFlip();
BOOL DDEnumCallback(GUID* guid, char* description, char* name, void* context);
void DDResetGlobals();
bool DDSaveDisplayMode(LPDIRECTDRAW dd);
bool DDGetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps);
bool DDGetSurfaceDesc(LPDIRECTDRAWSURFACE surface, DDSURFACEDESC* desc);
HRESULT DDSetWindowedDepth(HWND hwnd, int bitsPerPixel);
int DDSetDisplaySettings(int which);
[[noreturn]] void DDInitFailed(int error);
LPDIRECTDRAWSURFACE DDCreateOffscreenSurface(int width, int height, int systemMemory, int transparent);
DWORD DDColorToPixel(LPDIRECTDRAWSURFACE surface, COLORREF colour);
const char* DDErrorText(HRESULT result);
// The low twelve bits of a result, the number the surface classes' messages give.
inline int DDResultLow12(HRESULT result) { return static_cast<int>(static_cast<DWORD>(result) & 0xFFF); }
HRESULT DDLastResult();
void DDSetLastResult(HRESULT result);

// Presentation, restore and tear-down.
int DDClearBackBuffer(COLORREF colour);
bool DDClearScreen();
// The scene pass's lock of the drawing surface (FrameBuffer then points into it), and its unlock.
bool DDLockSceneSurface(DDSURFACEDESC* desc);
void DDUnlockSceneSurface(const DDSURFACEDESC& desc);
int DDEndScene();
int DDPresent();
bool DDFlip();
HRESULT DDBlitToPrimary();
bool DDFlipToGDI(int flag);
bool DDCopyFrameToWindow();
HBITMAP DDSurfaceToDIB(LPDIRECTDRAWSURFACE surface);
HRESULT DDRestoreSurfaces();
void DDRelease();
