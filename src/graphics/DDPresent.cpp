// DDPresent.cpp: the DirectDraw side of every frame: clearing, locking the drawing surface for the
// software renderer and the HUD, presenting by flip or blit, handing the screen to GDI, restoring after a
// surface loss, and tearing DirectDraw down.
#include <algorithm>
#include <cstring>

#include "core/GameApp.h"
#include "graphics/D3DSetup.h"
#include "graphics/DDElements.h"
#include "graphics/DDraw.h"
#include "graphics/DDSurface.h"
#include "graphics/Display.h"
#include "graphics/Raster.h"

namespace {

// A restore that succeeds while the surface still answers "lost" would loop for ever: after this many
// rounds the lock counts as failed.
constexpr int kMaxLockRestores = 8;

// The surface the software renderer and the HUD draw into.
LPDIRECTDRAWSURFACE DrawingSurface() { return bSysMemBackBuffer ? lpPaintSurface : lpBackSurface; }

// The back buffer is attached to the primary (and comes back with it) only in a flipping chain.
bool FlipChainExists() { return bFullScreen && (!b3DDisabled || bFlipPages); }

int Low12(HRESULT r) { return static_cast<int>(static_cast<unsigned>(r) & 0xFFF); }

// What PaintSurface locked, so that only a real lock is unlocked.
void* pPaintLocked = nullptr;

enum class LockOutcome { Locked, Skipped };

// Locks the drawing surface for writing, restoring and locking again while it answers "lost". A lock
// failure other than a loss ends the program, except on the paint-surface path when the caller only
// skips its drawing.
LockOutcome LockDrawingSurface(DDSURFACEDESC* desc, bool paintFailureFatal) {
  LPDIRECTDRAWSURFACE surface = DrawingSurface();
  if (!surface) return LockOutcome::Skipped;  // set-up made no surfaces: there is nothing to draw into
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  HRESULT r = surface->Lock(nullptr, desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
  for (int round = 0; r == DDERR_SURFACELOST && round < kMaxLockRestores; ++round) {
    if (bSysMemBackBuffer) {
      HRESULT restored = lpFrontSurface ? lpFrontSurface->Restore() : DD_OK;
      // A paint surface of its own (window mode) is not part of the primary's chain.
      if (SUCCEEDED(restored) && lpPaintSurface != lpFrontSurface) restored = lpPaintSurface->Restore();
      if (FAILED(restored))
        ReportError(&GameApp, "PaintSurface: Primary Surface Restore failed!\n%s\n", DDErrorText(restored));
    } else {
      HRESULT restored = DDRestoreSurfaces();
      if (FAILED(restored))
        ReportError(&GameApp, "PaintSurface: Primary Surface Restore failed!\n%s %d\n", DDErrorText(restored),
                    Low12(restored));
    }
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = sizeof *desc;
    r = surface->Lock(nullptr, desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
  }
  DDSetLastResult(r);
  if (SUCCEEDED(r)) return LockOutcome::Locked;
  if (bSysMemBackBuffer) {
    if (paintFailureFatal)
      ReportError(&GameApp, "PaintSurface: lpPaintSurface lock failed!\n%s\n", DDErrorText(r));
    else
      PrintMessage(&GameApp, "PaintSurface: lpPaintSurface lock failed!\n%s\n", DDErrorText(r));
  } else {
    ReportError(&GameApp, "PaintSurface: BackBuffer lock failed!\n%s\n", DDErrorText(r));
  }
  return LockOutcome::Skipped;
}

void PointFrameBufferAt(const DDSURFACEDESC& desc) {
  FrameBuffer = static_cast<std::uint8_t*>(desc.lpSurface);
  FrameBufferPitch = desc.lPitch;
  RenderTarget.nPitch = desc.lPitch;  // the current target describes the locked surface too
  FrameBufferWidth = FrameModeWidth;
  FrameBufferHeight = FrameModeHeight;
}

}  // namespace

int DDClearBackBuffer(COLORREF colour) {
  if (bDirect3D) return D3DClearViewport() ? 1 : 0;
  LPDIRECTDRAWSURFACE surface = DrawingSurface();
  if (!surface) return 0;
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = DDColorToPixel(surface, colour);
  HRESULT filled = surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  DDSetLastResult(filled);
  if (filled == DDERR_SURFACELOST) {
    HRESULT restored = bSysMemBackBuffer ? lpPaintSurface->Restore()
                                         : (lpFrontSurface ? lpFrontSurface->Restore() : DDERR_SURFACELOST);
    DDSetLastResult(restored);
    if (FAILED(restored)) {
      if (bSysMemBackBuffer)
        ReportError(&GameApp, "DDClearBackBuffer: Paint Surface Restore failed!\n%s\n", DDErrorText(restored));
      else
        ReportError(&GameApp, "DDClearBackBuffer: Primary Surface Restore failed!\n%s\n", DDErrorText(restored));
    }
  }
  if (FAILED(DDLastResult())) PrintMessage(&GameApp, "DDClearBackBuffer: Blt failed!\n%s\n", DDErrorText(DDLastResult()));
  // The frame was cleared only when the fill itself went through.
  return SUCCEEDED(filled) ? 1 : 0;
}

bool DDClearScreen() {
  UpdateWindow(GameApp.hMainWnd);
  if (!lpFrontSurface || !lpBackSurface) return false;
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = DDColorToPixel(lpBackSurface, RGB(0, 0, 0));
  if (!bFullScreen) {
    HRESULT r = lpFrontSurface->Blt(&ScreenRect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    DDSetLastResult(r);
    return SUCCEEDED(r);
  }
  for (int i = 0; i < 4; ++i) {
    HRESULT r = lpBackSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    if (SUCCEEDED(r)) r = lpFrontSurface->Flip(nullptr, DDFLIP_WAIT);
    DDSetLastResult(r);
    if (FAILED(r)) return false;
  }
  return true;
}

PaintSurfaceSize PaintSurface() {
  DDSURFACEDESC desc;
  if (LockDrawingSurface(&desc, true) != LockOutcome::Locked) {
    FrameBuffer = nullptr;
    return {0, 0};
  }
  pPaintLocked = desc.lpSurface;
  PointFrameBufferAt(desc);
  return {FrameModeWidth, FrameModeHeight};
}

long UnlockPaintSurface() {
  LPDIRECTDRAWSURFACE surface = DrawingSurface();
  if (!surface || !pPaintLocked) return DDERR_NOTLOCKED;
  HRESULT r = surface->Unlock(pPaintLocked);
  pPaintLocked = nullptr;
  DDSetLastResult(r);
  return r;
}

HDC GetPaintSurfaceDC() {
  LPDIRECTDRAWSURFACE surface = DrawingSurface();
  if (!surface) return nullptr;
  HDC dc = nullptr;
  HRESULT r = surface->GetDC(&dc);
  DDSetLastResult(r);
  return SUCCEEDED(r) ? dc : nullptr;
}

void ReleasePaintSurfaceDC(HDC dc) {
  LPDIRECTDRAWSURFACE surface = DrawingSurface();
  if (!dc || !surface) return;
  DDSetLastResult(surface->ReleaseDC(dc));
}

bool DDLockSceneSurface(DDSURFACEDESC* desc) {
  if (LockDrawingSurface(desc, false) != LockOutcome::Locked) return false;
  PointFrameBufferAt(*desc);
  return true;
}

void DDUnlockSceneSurface(const DDSURFACEDESC& desc) { DDSetLastResult(DrawingSurface()->Unlock(desc.lpSurface)); }

int DDEndScene() {
  if (DisplayHooks.DrawViewWindow) DisplayHooks.DrawViewWindow();
  return 0;
}

int DDPresent() {
  if (FlipChainExists()) return DDFlip() ? 1 : 0;
  return SUCCEEDED(DDBlitToPrimary()) ? 1 : 0;
}

bool DDFlip() {
  if (!lpFrontSurface) return false;
  HRESULT r = lpFrontSurface->Flip(nullptr, DDFLIP_WAIT);
  DDSetLastResult(r);
  return SUCCEEDED(r);
}

HRESULT DDBlitToPrimary() {
  if (!lpFrontSurface || !lpBackSurface) return DDERR_GENERIC;
  HRESULT r = lpFrontSurface->Blt(&ScreenRect, lpBackSurface, nullptr, DDBLT_WAIT, nullptr);
  DDSetLastResult(r);
  if (r == DDERR_SURFACELOST) return DDRestoreSurfaces();
  return r;
}

bool DDFlipToGDI(int flag) {
  DDSetLastResult(DD_OK);
  if (flag && lpDD && bFullScreen) {
    if (GameApp.FrontEndState == kFrontEndInMatch) DDCopyFrameToWindow();
    DDSetLastResult(lpDD->FlipToGDISurface());
  }
  return DDLastResult() == DD_OK;
}

bool DDCopyFrameToWindow() {
  if (bPrimaryDisplayDevice) return false;
  InvalidateRect(GameApp.hMainWnd, nullptr, FALSE);
  HBITMAP picture = DDSurfaceToDIB(lpFrontSurface);
  if (!picture) return false;
  HDC memory = CreateCompatibleDC(GameApp.hWindowDC);
  HGDIOBJ previous = memory ? SelectObject(memory, picture) : nullptr;
  if (memory) BitBlt(GameApp.hWindowDC, 0, 0, DisplayModeWidth, DisplayModeHeight, memory, 0, 0, SRCCOPY);
  if (memory) {
    if (previous) SelectObject(memory, previous);
    DeleteDC(memory);
  }
  DeleteObject(picture);
  return true;
}

HBITMAP DDSurfaceToDIB(LPDIRECTDRAWSURFACE surface) {
  if (!surface || DisplayModeWidth <= 0 || DisplayModeHeight <= 0) return nullptr;
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = DisplayModeWidth;
  info.header.biHeight = -DisplayModeHeight;
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    return nullptr;
  }

  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  HRESULT r = surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr);
  DDSetLastResult(r);
  if (FAILED(r)) {
    DeleteObject(dib);  // a failed lock leaves nothing behind
    return nullptr;
  }
  // Row by row; never more than either side holds.
  const std::size_t dibRow = ((static_cast<std::size_t>(DisplayModeWidth) * 16 + 31) / 32) * 4;
  const std::size_t sourceBytesPerPixel = std::max<DWORD>(desc.ddpfPixelFormat.dwRGBBitCount / 8, 1);
  const std::size_t wanted = sourceBytesPerPixel * static_cast<std::size_t>(DisplayModeWidth);
  const std::size_t sourceRow = sourceBytesPerPixel * desc.dwWidth;
  const std::size_t rowBytes = std::min({wanted, dibRow, sourceRow});
  const int rows = std::min(DisplayModeHeight, static_cast<int>(desc.dwHeight));
  const auto* from = static_cast<const std::uint8_t*>(desc.lpSurface);
  auto* to = static_cast<std::uint8_t*>(bits);
  for (int y = 0; y < rows; ++y)
    std::memcpy(to + static_cast<std::size_t>(y) * dibRow, from + static_cast<std::ptrdiff_t>(y) * desc.lPitch, rowBytes);
  surface->Unlock(desc.lpSurface);
  return dib;
}

HRESULT DDRestoreSurfaces() {
  if (!lpFrontSurface) return DD_OK;  // nothing was made, so nothing is lost
  HRESULT r = lpFrontSurface->Restore();
  if (FAILED(r)) return r;
  if (!FlipChainExists() && lpBackSurface) {
    r = lpBackSurface->Restore();
    if (FAILED(r)) return r;
  }
  if (lpPaintSurface) r = lpPaintSurface->Restore();
  if (bDirect3D) D3DRestoreTextures();

  if (DisplayHooks.RestoreHudSurfaces) DisplayHooks.RestoreHudSurfaces();
  return r;
}

void DDRelease() {
  if (lpDD) {
    D3DRelease();
    if (lpClipper) {
      // The primary holds the clipper too: it lets go first, so that the last release is ours.
      if (lpFrontSurface) lpFrontSurface->SetClipper(nullptr);
      while (lpClipper->Release() > 0) {
      }
      lpClipper = nullptr;
    }
    if (DisplayHooks.DeleteHudSurfaces) DisplayHooks.DeleteHudSurfaces();
    bool separateBack = !FlipChainExists();
    if (lpFrontSurface) lpFrontSurface->Release();
    if (separateBack && lpBackSurface) lpBackSurface->Release();
    lpFrontSurface = nullptr;
    lpBackSurface = nullptr;
    lpPaintSurface = nullptr;
    lpDD->Release();
    lpDD = nullptr;
    lpDDShared = nullptr;
  }
  DDSetDisplaySettings(1);
  delete SavedDesktopMode;
  SavedDesktopMode = nullptr;
}
