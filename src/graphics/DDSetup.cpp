// DDSetup.cpp: DirectDraw set-up: driver, cooperative level and display mode, presentation rules,
// the presentation surfaces, and the shared DirectDraw helpers of the surface classes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/GameApp.h"
#include "graphics/D3DSetup.h"
#include "graphics/DDraw.h"

// Opens DirectDraw, picks a device, a display mode and a buffering plan, then builds the surfaces
// the program presents through. DDInit has to run first: it clears the globals, lets
// DDEnumCallback keep a secondary 3D device or opens the primary one, and settles the mode,
// BufferCount and the colour-key rule. DDCreateSurfaces relies on those results, may time flipping
// against blitting, and then makes the front and back surfaces and the 3D device. The steps hand
// their state on in globals. Some failures return false so that GDI can take over; others end the
// program through DDInitFailed.
LPDIRECTDRAW lpDD = nullptr;
LPDIRECTDRAW lpDDShared = nullptr;
LPDIRECTDRAWSURFACE lpFrontSurface = nullptr;
LPDIRECTDRAWSURFACE lpBackSurface = nullptr;
LPDIRECTDRAWSURFACE lpPaintSurface = nullptr;
LPDIRECTDRAWCLIPPER lpClipper = nullptr;

int bPrimaryDisplayDevice = 1;
// When 1, DDCreateOffscreenSurface sets no source key, and DDCreateSurfaces puts a destination key
// on the back buffer instead.
int bSkipSrcColorKey = 0;
int TransparentKeyPixel = 255;
// Counts the front buffer as well, so 3 means one front and two back buffers. Zero asks DDInit to
// choose; any other value is kept as it stands.
int BufferCount = 0;
int DisplayModeWidth = 640;
int DisplayModeHeight = 480;
int DisplayModeDepth = 8;

DDDisplayModeRecord SavedDisplayMode = {0, 0, 0};
// Owned heap record of the desktop mode, made only for a secondary device in full screen. A null
// pointer means there is no desktop mode to go back to.
DDDisplayModeRecord* SavedDesktopMode = nullptr;

DDCAPS DDDriverCaps = {};
DDCAPS DDEmulationCaps = {};

DDSetupCalls DDPlatformSetupCalls() { return DDSetupCalls{::DirectDrawEnumerateA, ::DirectDrawCreate}; }
// DDInit and DDEnumCallback reach DirectDraw through this table, so changing its pointers
// redirects both without editing either.
DDSetupCalls DDSetupSteps = DDPlatformSetupCalls();

namespace {

constexpr UINT kHighColourText = 168;
constexpr int kBenchmarkPasses = 100;
// Three blocks of 64 bytes. The offset runs from 0 to 99, so the last pass needs 99 + 192 = 291
// bytes of surface.
constexpr int kWriteTestBytes = 192;

HRESULT LastResult = DD_OK;
GUID DriverGuid = {};  // the secondary driver enumeration kept

// Records a result and hands it straight back, so a call can be wrapped in place and DDLastResult
// can still report it later.
HRESULT Note(HRESULT hr) {
  LastResult = hr;
  return hr;
}

// Falling back to GDI after the cooperative level was set: the window returns to the normal level
// and DirectDraw is let go, so that the GDI path has the screen to itself.
bool FallBackToGdi() {
  // Direct3D is let go while lpDD is still alive. The constant false lets DDInit leave with a
  // single return statement.
  D3DRelease();
  if (lpDD) {
    lpDD->SetCooperativeLevel(GameApp.hMainWnd, DDSCL_NORMAL);
    lpDD->Release();
    lpDD = nullptr;
  }
  return false;
}

HRESULT CreatePlainPrimary(LPDIRECTDRAWSURFACE* out) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
  return Note(lpDD->CreateSurface(&desc, out, nullptr));
}

HRESULT CreateFlippingPrimary(LPDIRECTDRAWSURFACE* out) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  // The chain length leaves out the front buffer: BufferCount 3 asks for 2 back buffers, while 2,
  // 1 or 0 all ask for 1, since a flipping chain needs at least one.
  desc.dwBackBufferCount = static_cast<DWORD>(std::max(1, BufferCount - 1));
  return Note(lpDD->CreateSurface(&desc, out, nullptr));
}

// GetAttachedSurface adds a reference, so the caller has to release the back buffer as well as the
// front one.
HRESULT GetBackBuffer(LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE* out) {
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  return Note(front->GetAttachedSurface(&caps, out));
}

// Makes a frame for blitting, not flipping: it lives in system memory and takes the frame size,
// which is held apart from the display mode size.
HRESULT CreateSystemFrame(LPDIRECTDRAWSURFACE* out) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = FrameModeWidth;
  desc.dwHeight = FrameModeHeight;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  return Note(lpDD->CreateSurface(&desc, out, nullptr));
}

// Takes the pointer by reference and nulls it, so a second call does nothing and the same variable
// can be used for another surface.
void ReleaseSurface(LPDIRECTDRAWSURFACE& surface) {
  if (surface) surface->Release();
  surface = nullptr;
}

// Zeroes the whole surface once; false when it cannot be locked.
bool ZeroSurface(LPDIRECTDRAWSURFACE surface) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (FAILED(Note(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))) return false;
  // The pitch can be larger than the visible row, so pitch times height also covers the padding at
  // the end of each row.
  std::memset(desc.lpSurface, 0, static_cast<std::size_t>(desc.lPitch) * desc.dwHeight);
  surface->Unlock(desc.lpSurface);
  return true;
}

// The two write patterns of the benchmark, at byte offset of the locked surface (skipped when the
// surface is too small to hold them there).
void WriteTestA(const DDSURFACEDESC& desc, int offset) {
  // The smallest surface that passes holds offset + 192 bytes; at offset 10 that is 202. A smaller
  // one is left untouched, and the pass then times only the lock, fill and flip.
  if (static_cast<std::size_t>(desc.lPitch) * desc.dwHeight < static_cast<std::size_t>(offset + kWriteTestBytes)) return;
  auto* p = static_cast<std::uint8_t*>(desc.lpSurface) + offset;
  const std::uint32_t zero32 = 0;
  const std::uint16_t zero16 = 0;
  // Clears 64 bytes as 16 double words, the next 64 as 32 words and the last 64 one byte at a
  // time. The offset is often odd, and memcpy keeps such unaligned writes well defined.
  for (int i = 0; i < 64; i += 4) std::memcpy(p + i, &zero32, 4);
  for (int i = 64; i < 128; i += 2) std::memcpy(p + i, &zero16, 2);
  for (int i = 128; i < 192; ++i) p[i] = 0;
}

void WriteTestB(const DDSURFACEDESC& desc, int offset) {
  if (static_cast<std::size_t>(desc.lPitch) * desc.dwHeight < static_cast<std::size_t>(offset + kWriteTestBytes)) return;
  auto* p = static_cast<std::uint8_t*>(desc.lpSurface) + offset;
  // Storing into a volatile makes the two reads count, so the optimiser can't drop them; reading
  // back from the surface is part of what this pattern measures.
  volatile std::uint32_t sink;
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  sink = word;
  std::memcpy(&word, p + 32, 4);
  sink = word;
  (void)sink;
  const std::uint32_t zero32 = 0;
  const std::uint16_t zero16 = 0;
  for (int i = 0; i < 64; i += 4) std::memcpy(p + i, &zero32, 4);
  // Goes over the same 64 bytes again in 16-bit steps, so this pattern touches 128 bytes in all
  // but writes the first half twice.
  for (int i = 0; i < 64; i += 2) std::memcpy(p + i, &zero16, 2);
  for (int i = 64; i < 128; ++i) p[i] = 0;
}

// Milliseconds for 100 flip passes with the given lock flags and write pattern; false on a failed flip.
bool TimeFlips(LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE back, DWORD lockFlags, bool patternA, DWORD* elapsed) {
  // Both times are unsigned, so the difference stays right even if the millisecond counter wraps
  // during the run.
  DWORD start = timeGetTime();
  for (int pass = 0; pass < kBenchmarkPasses; ++pass) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    // A failed lock only skips the writes. The fill and flip still run, so the pass count stays at
    // 100.
    if (SUCCEEDED(Note(back->Lock(nullptr, &desc, lockFlags, nullptr)))) {
      if (patternA)
        WriteTestA(desc, pass);
      else
        WriteTestB(desc, pass);
      back->Unlock(desc.lpSurface);
    }
    // The fill colour stays zero from the initialiser, so each pass clears the back buffer to
    // pixel value 0.
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    // On failure *elapsed is left unwritten, so the caller must not use it after a false return.
    if (FAILED(Note(front->Flip(nullptr, DDFLIP_WAIT)))) return false;
  }
  *elapsed = timeGetTime() - start;
  return true;
}

// DirectDraw checks dwSize to learn which version of the structure it was given, so a caps record
// must carry its size before GetCaps sees it.
DDCAPS EmptyCaps() {
  DDCAPS caps{};
  caps.dwSize = sizeof caps;
  return caps;
}

void SetWindowClientSize(HWND hwnd, int width, int height) {
  // The platform's windows have no frame: the client area is the whole window.
  SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  RECT work{}, window{};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(hwnd, &window)) return;
  // Moves the window only right or down. With a work area starting at (0, 28), a window at (0, 0)
  // goes to (0, 28), while one at (50, 100) stays put.
  if (window.left < work.left || window.top < work.top)
    SetWindowPos(hwnd, nullptr, std::max(window.left, work.left), std::max(window.top, work.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace

HRESULT DDLastResult() { return LastResult; }

// Lets a helper replace the recorded result, as DDCreateOffscreenSurface does when a call succeeds
// but yields no surface.
void DDSetLastResult(HRESULT result) { LastResult = result; }

// Drops the interface pointers without releasing them, so whatever they held must already have
// been released. BufferCount and the display mode values are not reset here.
void DDResetGlobals() {
  lpDD = nullptr;
  lpDDShared = nullptr;
  lpFrontSurface = nullptr;
  lpBackSurface = nullptr;
  lpPaintSurface = nullptr;
  lpClipper = nullptr;
  bSkipSrcColorKey = 0;
  TransparentKeyPixel = 255;
  // This record is plain heap memory and not an interface, so it is freed here before the pointer
  // is cleared.
  delete SavedDesktopMode;
  SavedDesktopMode = nullptr;
  DDDriverCaps = EmptyCaps();
  DDEmulationCaps = EmptyCaps();
  LastResult = DD_OK;
  bPrimaryDisplayDevice = 1;
  D3DSetDefaults();
}

// Has to run before the mode is changed, because DDSetWindowedDepth reuses this width and height
// when it alters only the depth. On failure the earlier record stays.
bool DDSaveDisplayMode(LPDIRECTDRAW dd) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  HRESULT hr = Note(dd->GetDisplayMode(&desc));
  if (FAILED(hr)) {
    PrintMessage(&GameApp, "Getting the current display mode failed.\n%s\n", DDErrorText(hr));
    return false;
  }
  SavedDisplayMode = DDDisplayModeRecord{static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight),
                                         static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount)};
  return true;
}

bool DDGetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) {
  *driverCaps = EmptyCaps();
  *emulationCaps = EmptyCaps();
  // A missing lpDD becomes an error code, so it takes the same message and false return as a
  // driver that refuses.
  HRESULT hr = lpDD ? Note(lpDD->GetCaps(driverCaps, emulationCaps)) : Note(DDERR_INVALIDOBJECT);
  if (FAILED(hr)) {
    PrintMessage(&GameApp, "GetCaps failed in while checking driver capabilities.\n%s\n", DDErrorText(hr));
    return false;
  }
  return true;
}

// The description is cleared and sized even for a null surface, so the caller reads zeros and not
// stale data. In that case the last result is left as it was.
bool DDGetSurfaceDesc(LPDIRECTDRAWSURFACE surface, DDSURFACEDESC* desc) {
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  if (!surface) return false;
  return SUCCEEDED(Note(surface->GetSurfaceDesc(desc)));
}

// Does not return, which is why callers go on without an else branch. The report shows the low 12
// bits of the code: DDERR_SURFACELOST, 0x887601C2, appears as 0x1C2, or 450.
void DDInitFailed(int error) {
  DDRelease();
  ReportError(&GameApp, "DirectDraw initialization failed err=%d!", error & 0xFFF);
  ExitProcess(1);  // the report ends the program; nothing may run on without DirectDraw
}

// Returning TRUE goes on to the next device and FALSE stops the search. A device that fails to
// open or to give its caps is passed over, so one bad driver does not end the enumeration.
BOOL DDEnumCallback(GUID* guid, char* description, char* name, void* context) {
  if (!guid) return TRUE;  // the primary display driver is opened later if nothing better turns up
  auto* out = static_cast<LPDIRECTDRAW*>(context);
  LPDIRECTDRAW dd = nullptr;
  HRESULT hr = Note(DDSetupSteps.DirectDrawCreate(guid, &dd, nullptr));
  if (FAILED(hr) || !dd) {
    PrintMessage(&GameApp, "Failing while creating a DD device for testing.  Continuing with execution.\n%s\n",
                 DDErrorText(hr));
    return TRUE;
  }
  DDCAPS driver = EmptyCaps(), emulation = EmptyCaps();
  hr = Note(dd->GetCaps(&driver, &emulation));
  if (FAILED(hr)) {
    PrintMessage(&GameApp, "GetCaps failed in while testing a DD device.  Continuing with execution.\n%s\n",
                 DDErrorText(hr));
    dd->Release();
    return TRUE;
  }
  if (!b3DDisabled && (driver.dwCaps & DDCAPS_3D)) {
    // The GUID is copied because the pointer belongs to the enumeration and need not outlive this
    // call.
    DriverGuid = *guid;
    DDDriverCaps = driver;
    DDEmulationCaps = emulation;
    bPrimaryDisplayDevice = 0;
    D3DState.bPrimaryDisplay = 0;
    // The open reference passes to the caller's pointer, lpDD in DDInit, and so is not released
    // here as it is for rejected devices.
    if (out) *out = dd;
    return FALSE;
  }
  bPrimaryDisplayDevice = 1;
  D3DState.bPrimaryDisplay = 1;
  dd->Release();
  return TRUE;
}

HRESULT DDSetWindowedDepth(HWND hwnd, int bitsPerPixel) {
  HDC screen = GetDC(nullptr);
  // Depth is bits per pixel times colour planes: 16 bits on 1 plane gives 16, and 1 bit on 4
  // planes gives 4.
  int desktopBits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  // This E_FAIL is a normal outcome and is not recorded through Note. DDInit reads anything but
  // DD_OK as no need to ask for the caps again.
  if (desktopBits == bitsPerPixel) return E_FAIL;  // nothing to change

  // The mode can be changed only at the exclusive level, so the window takes it for a moment and
  // goes back to the normal level below.
  HRESULT hr = Note(lpDD->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX));
  if (FAILED(hr)) {
    PrintMessage(&GameApp, "SetCooperativeLevel failed!\n%s\n", DDErrorText(hr));
    return hr;
  }
  hr = Note(lpDD->SetDisplayMode(static_cast<DWORD>(SavedDisplayMode.width), static_cast<DWORD>(SavedDisplayMode.height),
                                 static_cast<DWORD>(bitsPerPixel)));
  if (FAILED(hr)) ReportError(&GameApp, "SetMode failed!\n%s\n", DDErrorText(hr));
  hr = Note(lpDD->SetCooperativeLevel(GameApp.hMainWnd, DDSCL_NORMAL));
  if (FAILED(hr)) {
    PrintMessage(&GameApp, "SetCooperativeLevel failed!\n%s\n", DDErrorText(hr));
    return hr;
  }
  // Updated last, so a failed cooperative level leaves the old depth in place.
  DisplayModeDepth = bitsPerPixel;
  return DD_OK;
}

// Switches the GDI desktop for a secondary device: 0 selects the frame size at the current depth,
// anything else the saved desktop. It returns the DISP_CHANGE code; the 0 returned when there is
// nothing to do equals DISP_CHANGE_SUCCESSFUL.
int DDSetDisplaySettings(int which) {
  if (bPrimaryDisplayDevice) return 0;
  DEVMODEA mode{};
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  if (which == 0) {
    mode.dmPelsWidth = FrameModeWidth;
    mode.dmPelsHeight = FrameModeHeight;
    mode.dmBitsPerPel = static_cast<DWORD>(DisplayModeDepth);
  } else {
    if (!bDirect3D || !SavedDesktopMode) return 0;
    mode.dmPelsWidth = static_cast<DWORD>(SavedDesktopMode->width);
    mode.dmPelsHeight = static_cast<DWORD>(SavedDesktopMode->height);
    mode.dmBitsPerPel = static_cast<DWORD>(SavedDesktopMode->bitsPerPixel);
  }
  LONG result = ChangeDisplaySettingsA(&mode, 0);
  if (result == DISP_CHANGE_RESTART) {
    if (lpDD) lpDD->SetCooperativeLevel(GameApp.hMainWnd, DDSCL_NORMAL);
    // The nested call passes 1 and so fails this test itself, which limits the recursion to one
    // level.
    if (which != 1) DDSetDisplaySettings(1);  // the desktop mode once: it may want a restart too
    ReportError(&GameApp, "%s", GameApp.TextPool.LoadText(GameApp.hInstance, kHighColourText));
  }
  return static_cast<int>(result);
}

bool DDInit(HPALETTE palette) {
  // Must come before the enumeration, since DDEnumCallback stores the chosen device, its caps and
  // the primary flag in the globals this clears.
  DDResetGlobals();

  HRESULT hr = Note(DDSetupSteps.DirectDrawEnumerateA(DDEnumCallback, &lpDD));
  if (FAILED(hr)) {
    PrintMessage(&GameApp, "DirectDrawEnumerate failed.\n%s\n", DDErrorText(hr));
    if (lpDD) lpDD->Release();
    lpDD = nullptr;
    return false;
  }
  // Still null when the callback kept no device; a null GUID then opens the primary display
  // driver.
  if (!lpDD) {
    hr = Note(DDSetupSteps.DirectDrawCreate(nullptr, &lpDD, nullptr));
    if (FAILED(hr) || !lpDD) DDInitFailed(hr);
  }

  HWND hwnd = GameApp.hMainWnd;
  DWORD level = bFullScreen ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX) : DDSCL_NORMAL;
  hr = Note(lpDD->SetCooperativeLevel(hwnd, level));
  if (FAILED(hr)) {
    PrintMessage(&GameApp, "SetCooperativeLevel failed!\n%s\n", DDErrorText(hr));
    DDInitFailed(hr);
  }

  DDSaveDisplayMode(lpDD);
  if (!DDGetCaps(&DDDriverCaps, &DDEmulationCaps)) return FallBackToGdi();

  DWORD caps = DDDriverCaps.dwCaps;
  // Without display hardware support both 3D paths are switched off, so the Direct3D block below
  // is skipped.
  if (caps & DDCAPS_NOHARDWARE) {
    b3DDisabled = 1;
    bD3DEmulation = 0;
  }
  // From here caps describes the side that will do the drawing, so the later capability tests need
  // not ask whether emulation is on.
  if (bD3DEmulation) caps = DDEmulationCaps.dwCaps;

  if (!b3DDisabled && ((caps & DDCAPS_3D) || bD3DEmulation)) {
    D3DGetDisplayMode(lpDD);
    D3DEnumDisplayModes(lpDD);
    D3DCreateInterface(lpDD);
    D3DEnumDrivers();
    int driver = -1;
    D3DDisplayMode mode{};
    if (!D3DChooseDriverAndMode(&driver, &mode)) return FallBackToGdi();
    // A 3D mode starts with the back buffer outside system memory; the video memory check further
    // down can still move it there.
    bSysMemBackBuffer = 0;
    DisplayModeWidth = mode.width;
    DisplayModeHeight = mode.height;
    DisplayModeDepth = mode.bitsPerPixel;
  }

  if (bFullScreen) {
    if (!bPrimaryDisplayDevice) {
      HDC screen = GetDC(nullptr);
      delete SavedDesktopMode;  // DDRelease frees it
      // The desktop is measured before DDSetDisplaySettings changes it; afterwards these calls
      // would report the new mode.
      SavedDesktopMode = new DDDisplayModeRecord{GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES),
                                                 GetDeviceCaps(screen, BITSPIXEL)};
      ReleaseDC(nullptr, screen);
      DDSetDisplaySettings(0);
    }
    // Reads the globals at each call, so a fallback only has to change them and call again.
    auto setMode = [] {
      return Note(lpDD->SetDisplayMode(static_cast<DWORD>(DisplayModeWidth), static_cast<DWORD>(DisplayModeHeight),
                                       static_cast<DWORD>(DisplayModeDepth)));
    };
    hr = setMode();
    // Lowers the size first and the depth second: 1024x768x16 falls back to 640x480x16, then
    // 640x480x8. A mode already at 640x480 skips the first step, as it would repeat the same
    // request.
    if (FAILED(hr) && !(DisplayModeWidth == 640 && DisplayModeHeight == 480)) {
      PrintMessage(&GameApp, "Can't set mode trying 640x480!\n");
      DisplayModeWidth = 640;
      DisplayModeHeight = 480;
      hr = setMode();
    }
    if (FAILED(hr) && DisplayModeDepth != 8) {
      PrintMessage(&GameApp, "Can't set mode trying 640x480x8!\n");
      DisplayModeDepth = 8;
      hr = setMode();
    }
    if (FAILED(hr)) {
      PrintMessage(&GameApp, "SetMode failed!\n%s\n", DDErrorText(hr));
      DDInitFailed(hr);
    }
    // The screen took the mode's size: the picture covers it (the window procedure would say so on a resize).
    SetScreenRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  } else {
    if (!bPrimaryDisplayDevice)
      ReportError(&GameApp, "This graphics accelerator card does not support drawing in a window!\nChange to fullscreen mode.\n");
    // Drawing in a window uses 16 bits when 3D is available and 8 bits when it is not; the desktop
    // is switched to match.
    int depth = (!b3DDisabled && (bD3DEmulation || (caps & DDCAPS_3D))) ? 16 : 8;
    if (DDSetWindowedDepth(hwnd, depth) == DD_OK) {
      // The desktop changed depth: what the driver offers may have changed with it.
      if (!DDGetCaps(&DDDriverCaps, &DDEmulationCaps)) return FallBackToGdi();
      caps = bD3DEmulation ? DDEmulationCaps.dwCaps : DDDriverCaps.dwCaps;
    }
    SetWindowClientSize(hwnd, DisplayModeWidth, DisplayModeHeight);
  }

  // On a bank-switched display without 3D in use, the back buffer goes to system memory, where it
  // can be addressed as one block.
  if ((caps & DDCAPS_BANKSWITCHED) && (b3DDisabled || !(caps & DDCAPS_3D))) bSysMemBackBuffer = 1;

  double video = DDDriverCaps.dwVidMemTotal;
  int bytesPerPixel = DisplayModeDepth / 8;
  if (BufferCount == 0) {
    // At 640x480 and 16 bits this is 2.0 * 2 * 640 * 480 = 1,228,800 bytes, or 1200 KB. The
    // leading 2.0 keeps the sum in floating point.
    double twoFrames = 2.0 * bytesPerPixel * DisplayModeWidth * DisplayModeHeight;
    if (!bFullScreen && video <= twoFrames) {
      // One frame must still fit and the driver must blit from system memory. With the 1200 KB
      // need above, 1000 KB moves the back buffer out, while 600 KB or less reports an error.
      if (twoFrames / 2 < video && (caps & DDCAPS_CANBLTSYSMEM)) {
        PrintMessage(&GameApp,
                     "Insufficient free video memory for double buffered graphics.\nPlacing back buffer in system "
                     "memory.\n\n%0.2f KB Available.\n%0.2f KB Required.\n",
                     video / 1024, twoFrames / 1024);
        bSysMemBackBuffer = 1;
      } else {
        ReportError(&GameApp,
                    "Insufficient free video memory for graphics buffers.\nTry reducing desktop resolution.\n\n%0.2f KB "
                    "Available.\n%0.2f KB Required.\n",
                    video / 1024, twoFrames / 1024);
      }
    }
    // Triple buffering needs more than 1 MB of video memory per byte of pixel, so more than 2 MB
    // at 16 bits, and a width of at most 640.
    BufferCount = (video > bytesPerPixel * 1048576.0 && DisplayModeWidth <= 640 && bAllowTripleBuffer) ? 3 : 2;
  }

  // Chosen for drivers that can key on the destination but not on the source, given 2 MB per byte
  // of pixel: 4,194,304 bytes at 16 bits is just enough.
  if ((caps & DDCAPS_COLORKEY) && (DDDriverCaps.dwCKeyCaps & DDCKEYCAPS_DESTBLT) &&
      !(DDDriverCaps.dwCKeyCaps & DDCKEYCAPS_SRCBLT) && video >= bytesPerPixel * 2097152.0)
    bSkipSrcColorKey = 1;

  // A second name for the same interface, without a reference of its own, so it must not be
  // released separately.
  lpDDShared = lpDD;
  ViewWidth = FrameBufferWidth = FrameModeWidth;
  ViewHeight = FrameBufferHeight = FrameModeHeight;
  return true;
}

// Times 100 flips against 100 blits on temporary surfaces and leaves the verdict in bFlipPages. An
// early false return leaves bFlipPages as it was, so false can mean a failed step as well as
// faster blitting.
bool DDBenchmarkFlip() {
  LPDIRECTDRAWSURFACE front = nullptr, back = nullptr;
  auto releaseAll = [&] {
    ReleaseSurface(back);
    ReleaseSurface(front);
  };

  // Flip run.
  if (FAILED(CreateFlippingPrimary(&front)) || !front) return false;
  if (FAILED(GetBackBuffer(front, &back)) || !back) {
    releaseAll();
    return false;
  }
  // One zero-and-flip per buffer brings each buffer of the chain round once, so with BufferCount 3
  // all three start cleared.
  for (int i = 0; i < BufferCount; ++i) {
    ZeroSurface(back);
    if (FAILED(Note(front->Flip(nullptr, DDFLIP_WAIT)))) {
      releaseAll();
      return false;
    }
  }
  DWORD flipA = 0, flipB = 0;
  // Pattern A never reads, so its lock may promise write-only access; pattern B reads the surface
  // and therefore uses a plain lock.
  if (!TimeFlips(front, back, DDLOCK_WAIT | DDLOCK_WRITEONLY, true, &flipA) ||
      !TimeFlips(front, back, DDLOCK_WAIT, false, &flipB)) {
    releaseAll();
    return false;
  }
  DWORD flipTime = std::min(flipA, flipB);
  // The flipping primary has to go before the plain one is made, and the nulled pointers are used
  // again for the blit run.
  releaseAll();

  // Blit run: the frame in system memory copied onto a plain primary.
  if (FAILED(CreatePlainPrimary(&front)) || !front) return false;
  if (FAILED(CreateSystemFrame(&back)) || !back) {
    releaseAll();
    return false;
  }
  for (int i = 0; i < BufferCount; ++i) {
    ZeroSurface(back);
    if (FAILED(Note(front->Blt(&ScreenRect, back, nullptr, DDBLT_WAIT, nullptr)))) {
      releaseAll();
      return false;
    }
  }
  DWORD start = timeGetTime();
  for (int pass = 0; pass < kBenchmarkPasses; ++pass) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (SUCCEEDED(Note(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))) {
      WriteTestB(desc, pass);
      back->Unlock(desc.lpSurface);
    }
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    if (FAILED(Note(front->Blt(&ScreenRect, back, nullptr, DDBLT_WAIT, nullptr)))) {
      releaseAll();
      return false;
    }
  }
  DWORD blitTime = timeGetTime() - start;
  releaseAll();

  bFlipPages = flipTime <= blitTime ? 1 : 0;  // a tie goes to flipping
  return bFlipPages != 0;
}

bool DDCreateSurfaces() {
  if (!lpDD) return false;
  // Without the caps nothing is made: the presentation code finds no surfaces and skips its work.
  if (!DDGetCaps(&DDDriverCaps, &DDEmulationCaps)) return false;

  // With the back buffer in system memory there is nothing to time. Otherwise the benchmark
  // answers through bFlipPages, so its return value is not needed.
  if (bSysMemBackBuffer)
    bFlipPages = 1;
  else
    DDBenchmarkFlip();
  // Gives up the third buffer: a count of 3 becomes 2, which asks for a single back buffer in
  // CreateFlippingPrimary.
  if (bSysMemBackBuffer && BufferCount > 2) --BufferCount;

  HRESULT hr;
  if (bFullScreen) {
    // Blitting in full screen is used only with 3D disabled. With 3D enabled the flipping chain is
    // built even if the benchmark favoured blits.
    if (b3DDisabled && !bFlipPages) {
      hr = CreatePlainPrimary(&lpFrontSurface);
      if (FAILED(hr)) {
        PrintMessage(&GameApp, "CreateSurface FAILED!\n%s\n", DDErrorText(hr));
        DDInitFailed(hr);
      }
      hr = CreateSystemFrame(&lpBackSurface);
      if (FAILED(hr)) {
        PrintMessage(&GameApp, "CreateSurface on back buffer FAILED!\n%s\n", DDErrorText(hr));
        DDInitFailed(hr);
      }
    } else {
      hr = CreateFlippingPrimary(&lpFrontSurface);
      if (FAILED(hr)) {
        PrintMessage(&GameApp, "CreateSurface FAILED!\n%s\n", DDErrorText(hr));
        DDInitFailed(hr);
      }
      hr = GetBackBuffer(lpFrontSurface, &lpBackSurface);
      if (FAILED(hr)) {
        PrintMessage(&GameApp, "GetAttachedSurface failed!\n%s\n", DDErrorText(hr));
        DDInitFailed(hr);
      }
    }
  } else {
    if (!bPrimaryDisplayDevice)
      ReportError(&GameApp, "This graphics accelerator card does not support drawing in a window!\nChange to fullscreen mode.\n");
    hr = CreatePlainPrimary(&lpFrontSurface);
    if (FAILED(hr)) {
      PrintMessage(&GameApp, "CreateSurface FAILED!\n%s\n", DDErrorText(hr));
      DDInitFailed(hr);
    }
    lpBackSurface = DDCreateOffscreenSurface(FrameModeWidth, FrameModeHeight, bSysMemBackBuffer, 0);
    // DDCreateOffscreenSurface leaves a failure code in LastResult before it returns null, so the
    // report has a cause to show.
    if (!lpBackSurface) DDInitFailed(LastResult);
    // The clipper follows the window, so blits to the shared primary stay within its visible part.
    // Each step runs only if the one before succeeded, which keeps the first error in hr.
    hr = Note(lpDD->CreateClipper(0, &lpClipper, nullptr));
    if (SUCCEEDED(hr)) hr = Note(lpClipper->SetHWnd(0, GameApp.hMainWnd));
    if (SUCCEEDED(hr)) hr = Note(lpFrontSurface->SetClipper(lpClipper));
    if (FAILED(hr)) DDInitFailed(hr);
  }

  // Both names refer to one surface and no reference is added for the second.
  if (bSysMemBackBuffer) lpPaintSurface = lpBackSurface;
  bDirect3D = D3DCreateDevice(lpBackSurface) ? 1 : 0;

  DDPIXELFORMAT format{};
  format.dwSize = sizeof format;
  // The key is the pixel with all colour bits set: for a 5-6-5 format 0xF800 | 0x07E0 | 0x001F =
  // 0xFFFF, or 65535. At 8 bits it is palette index 255.
  if (SUCCEEDED(Note(lpFrontSurface->GetPixelFormat(&format))))
    TransparentKeyPixel = format.dwRGBBitCount == 8
                              ? 255
                              : static_cast<int>(format.dwRBitMask | format.dwGBitMask | format.dwBBitMask);
  if (bSkipSrcColorKey) {
    DDCOLORKEY key{static_cast<DWORD>(TransparentKeyPixel), static_cast<DWORD>(TransparentKeyPixel)};
    lpBackSurface->SetColorKey(DDCKEY_DESTBLT, &key);
  }
  DDClearScreen();
  return true;
}

// Returns a surface the caller must release, or null. The transparent argument has no effect while
// bSkipSrcColorKey is set.
LPDIRECTDRAWSURFACE DDCreateOffscreenSurface(int width, int height, int systemMemory, int transparent) {
  if (!lpDD) return nullptr;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | (systemMemory ? DDSCAPS_SYSTEMMEMORY : 0);
  LPDIRECTDRAWSURFACE surface = nullptr;
  HRESULT hr = Note(lpDD->CreateSurface(&desc, &surface, nullptr));
  if (FAILED(hr) || !surface) {
    PrintMessage(&GameApp, "CreateSurface FAILED, rc = %ld! %s\n", static_cast<long>(hr & 0xFFFF), DDErrorText(hr));
    // A call that succeeds without giving a surface would leave a success code behind, so E_FAIL
    // is stored in its place.
    DDSetLastResult(FAILED(hr) ? hr : E_FAIL);
    return nullptr;
  }
  LPDIRECTDRAWSURFACE2 second = nullptr;
  // PageLock belongs to the second interface. If the query fails, the first interface is returned
  // and the surface is simply not page-locked.
  if (SUCCEEDED(surface->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&second))) && second) {
    second->PageLock(0);
    surface->Release();  // the second interface holds the surface now
    surface = second;
  }
  if (transparent && !bSkipSrcColorKey) {
    DDCOLORKEY key{static_cast<DWORD>(TransparentKeyPixel), static_cast<DWORD>(TransparentKeyPixel)};
    surface->SetColorKey(DDCKEY_SRCBLT, &key);
  }
  return surface;
}

// Finds the raw value of a colour by letting GDI write it at (0, 0), reading that memory back and
// then restoring the old pixel. A return of 0 can mean a missing surface or device context as well
// as a real pixel value of 0.
DWORD DDColorToPixel(LPDIRECTDRAWSURFACE surface, COLORREF colour) {
  if (!surface) return 0;
  HDC dc = nullptr;
  if (FAILED(surface->GetDC(&dc))) return 0;
  COLORREF kept = GetPixel(dc, 0, 0);
  SetPixel(dc, 0, 0, colour);
  // The device context must be given back before the lock, because DirectDraw refuses to lock a
  // surface while one is held.
  surface->ReleaseDC(dc);

  DWORD value = 0xFFFFFFFFu;  // what a failed lock gives, as ever
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (SUCCEEDED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) {
    std::uint32_t word = 0;
    // Reads no more than one row's pitch, so a very narrow surface is not read past its first row.
    std::memcpy(&word, desc.lpSurface, std::min<std::size_t>(4, static_cast<std::size_t>(desc.lPitch)));
    DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    // Cuts off the neighbouring pixels: at 16 bits the mask is 0xFFFF, so 0x1234FFFF becomes
    // 0xFFFF. Depths of 32 take the whole word, since shifting a 32-bit value by 32 is undefined.
    value = bits >= 32 ? word : (word & ((1u << bits) - 1));
    surface->Unlock(desc.lpSurface);
  }

  if (FAILED(surface->GetDC(&dc))) return 0;
  SetPixel(dc, 0, 0, kept);
  surface->ReleaseDC(dc);
  return value;
}
