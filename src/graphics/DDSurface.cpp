// DDSurface.cpp: the base of every DirectDraw screen element.
#include "graphics/DDSurface.h"

#include <cstddef>
#include <cstdint>

#include "core/GameApp.h"
#include "graphics/DDraw.h"

// Holds one screen element's off-screen surface and draws, fills, locks and restores it against a
// shared back buffer. The constructor taking the three DirectDraw pointers supplies them for all
// elements and has to run before the others, which report an error without them. Create then makes
// the surface and Draw copies it to the back buffer at the element's position. When a surface is
// lost, the drawing calls start a restore, and bRestoring keeps that from starting another inside
// itself. Two shared counters follow the pixels held in system and video memory.
LPDIRECTDRAW CDDSurface::SharedDD = nullptr;
LPDIRECTDRAWSURFACE CDDSurface::SharedFront = nullptr;
LPDIRECTDRAWSURFACE CDDSurface::SharedBack = nullptr;
DWORD CDDSurface::DefaultForeColor = 251;
DWORD CDDSurface::DefaultBackColor = 248;
long CDDSurface::SystemMemoryPixels = 0;
long CDDSurface::VideoMemoryPixels = 0;

namespace {

// The surface capabilities the driver supports; 0 when it cannot be asked.
DWORD DriverSurfaceCaps(bool* ok = nullptr) {
  DDCAPS caps;
  const bool asked = CDDSurface::SharedDriverCaps(&caps);
  // A zero result could also be a driver that offers nothing, so ok tells a failed question apart
  // from an empty answer.
  if (ok) *ok = asked;
  return asked ? caps.ddsCaps.dwCaps : 0;
}

}  // namespace

bool CDDSurface::SharedDriverCaps(DDCAPS* caps) {
  *caps = DDCAPS{};
  caps->dwSize = sizeof *caps;
  return SharedDD && SUCCEEDED(SharedDD->GetCaps(caps, nullptr));
}

CDDSurface::CDDSurface() { CommonSetUp(); }

// Takes the parent's position plus its origin once; a later move of the parent is not followed
// until AlignToParent is called. The parent is not owned and is not deleted here.
CDDSurface::CDDSurface(CDDSurface* parent) {
  CommonSetUp();
  pParent = parent;
  if (parent) {
    POINT at = parent->GetPosition();
    POINT origin = parent->GetOrigin();
    nX = at.x + origin.x;
    nY = at.y + origin.y;
  }
}

CDDSurface::CDDSurface(LPDIRECTDRAW dd, LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE back) {
  // The counters restart only when no DirectDraw object was set, so supplying new pointers later
  // keeps the counts of surfaces that are still alive.
  if (!SharedDD) {
    SystemMemoryPixels = 0;
    VideoMemoryPixels = 0;
  }
  // The shared pointers are stored before CommonSetUp, which checks them, and no references are
  // added for them.
  SharedDD = dd;
  SharedFront = front;
  SharedBack = back;
  CommonSetUp();
}

void CDDSurface::CommonSetUp() {
  FillFx = DDBLTFX{};
  FillFx.dwSize = sizeof FillFx;
  pSrcRect = new RECT{0, 0, 0, 0};
  dwBltFastFlags = DDBLTFAST_WAIT;
  bSystemMemory = 1;
  bVisible = 1;
  dwForeColor = DefaultForeColor;
  dwBackColor = DefaultBackColor;
  // The key is copied at construction, so TransparentKeyPixel must already match the display
  // format, as it does once DDCreateSurfaces has run.
  ColorKey.dwColorSpaceLowValue = static_cast<DWORD>(TransparentKeyPixel);
  ColorKey.dwColorSpaceHighValue = static_cast<DWORD>(TransparentKeyPixel);
  // The first missing object is the one reported: the report ends the program.
  if (!SharedDD) {
    ReportError(&GameApp, "Cannot create CDDSurface: NULL DirectDraw object.");
    return;
  }
  if (!SharedFront) {
    ReportError(&GameApp, "Cannot create CDDSurface: NULL Front Surface.");
    return;
  }
  if (!SharedBack) {
    ReportError(&GameApp, "Cannot create CDDSurface: NULL Back Surface.");
    return;
  }
  dwSurfaceCaps = DriverSurfaceCaps();
}

CDDSurface::~CDDSurface() {
  ReleaseSurface();
  delete pFillRect;
  delete pSrcRect;
}

// Takes off the same number of pixels Create added, so the size and bSystemMemory must still
// describe the old surface when this runs.
void CDDSurface::ReleaseSurface() {
  if (!lpSurface) return;
  long pixels = static_cast<long>(nWidth) * nHeight;
  if (bSystemMemory)
    SystemMemoryPixels -= pixels;
  else
    VideoMemoryPixels -= pixels;
  lpSurface->Release();
  lpSurface = nullptr;
}

// Keeps its own copy of the rectangle. Null removes it, and FillWith then covers the whole
// surface.
void CDDSurface::SetFillRect(const RECT* rect) {
  if (!rect) {
    delete pFillRect;
    pFillRect = nullptr;
    return;
  }
  if (!pFillRect) pFillRect = new RECT;
  *pFillRect = *rect;
}

DWORD CDDSurface::PixelOf(COLORREF colour) {
  // Without a surface only a DIBINDEX value can be resolved: 0x10FF00FB has 0x10FF in its high
  // word and gives 0xFB, or 251. An RGB colour gives 0.
  if (!lpSurface) return (colour >> 16) == 0x10FF ? (colour & 0xFF) : 0;
  return DDColorToPixel(lpSurface, colour);
}

// Getting the memory back does not bring back the picture, so RestoreContents follows. The return
// is 1 in either case.
int CDDSurface::Restore() {
  if (lpSurface) {
    hrLast = lpSurface->Restore();
    if (FAILED(hrLast)) ReportError(&GameApp, "CDDSurface::Restore Surface Failed %d!", DDResultLow12(hrLast));
  }
  RestoreContents();
  return 1;
}

// Returns the pixel count only for a surface in video memory, for example 307,200 for 640x480.
// Zero covers both failure and a working surface in system memory, so use GetSurface to tell them
// apart.
int CDDSurface::Create(int width, int height, int transparent, int systemMemory) {
  // Has to come before the new size is stored, because the release subtracts the old one from the
  // counters.
  ReleaseSurface();
  bTransparent = transparent;
  nWidth = width;
  nHeight = height;
  bSystemMemory = systemMemory;
  // The whole picture: right and bottom are exclusive.
  *pSrcRect = RECT{0, 0, width, height};

  bool asked = false;
  dwSurfaceCaps = DriverSurfaceCaps(&asked);
  if (!asked) return 0;
  if (!(dwSurfaceCaps & DDSCAPS_OFFSCREENPLAIN)) bSystemMemory = 1;

  lpSurface = CreateSurface(width, height, transparent, bSystemMemory);
  if (!lpSurface) return 0;

  DDSCAPS caps{};
  hrLast = lpSurface->GetCaps(&caps);
  long pixels = static_cast<long>(width) * height;
  if (FAILED(hrLast)) {
    // Counted where it was asked for, so that the release takes it off the same counter.
    (bSystemMemory ? SystemMemoryPixels : VideoMemoryPixels) += pixels;
    return 0;
  }
  // DirectDraw may place the surface elsewhere than asked, so the flag and the counter follow
  // where it really is.
  if (caps.dwCaps & DDSCAPS_SYSTEMMEMORY) {
    bSystemMemory = 1;
    SystemMemoryPixels += pixels;
    return 0;
  }
  bSystemMemory = 0;
  VideoMemoryPixels += pixels;
  return static_cast<int>(pixels);
}

LPDIRECTDRAWSURFACE CDDSurface::CreateSurface(int width, int height, int transparent, int systemMemory) {
  if (!SharedDD) return nullptr;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (systemMemory ? DDSCAPS_SYSTEMMEMORY : 0);
  LPDIRECTDRAWSURFACE surface = nullptr;
  hrLast = SharedDD->CreateSurface(&desc, &surface, nullptr);
  if (FAILED(hrLast) || !surface) {
    PrintMessage(&GameApp, "CDDSurface::CreateSurface FAILED, rc = %d!", DDResultLow12(hrLast));
    return nullptr;
  }
  if (transparent) {
    dwBltFastFlags |= DDBLTFAST_SRCCOLORKEY;
    if (!bSkipSrcColorKey) surface->SetColorKey(DDCKEY_SRCBLT, &ColorKey);
    // Clear fills with this value, so a transparent surface is cleared to white. In a 5-6-5 format
    // that is 0xFFFF, the same as the transparent key, and a cleared surface then draws as
    // nothing.
    dwBackColor = DDColorToPixel(surface, RGB(255, 255, 255));
  }
  return surface;
}

// Returns 0 for a hidden element or a lost surface and 1 otherwise, even if the copy failed for
// another reason. After a loss it restores but does not draw again in the same call.
int CDDSurface::Draw() {
  if (!bVisible) return 0;
  if (!lpSurface || !SharedBack) return 1;
  hrLast = SharedBack->BltFast(static_cast<DWORD>(nX), static_cast<DWORD>(nY), lpSurface, pSrcRect, dwBltFastFlags);
  if (hrLast != DDERR_SURFACELOST) return 1;
  // Reached when restoring the contents draws this element again; without the check the two would
  // call each other endlessly.
  if (bRestoring) return 0;
  HRESULT primary = SharedFront ? SharedFront->Restore() : DDERR_INVALIDOBJECT;
  if (FAILED(primary))
    ReportError(&GameApp, "CDDSurface::Draw Primary Surface Restore failed!\n%s\n", DDErrorText(primary));
  bRestoring = 1;
  Restore();
  bRestoring = 0;
  return 0;
}

HRESULT CDDSurface::ColourFill(const RECT* rect, DWORD pixel) {
  FillFx.dwFillColor = pixel;
  if (dwSurfaceCaps & DDSCAPS_OFFSCREENPLAIN) {
    RECT area = rect ? *rect : RECT{0, 0, nWidth, nHeight};
    hrLast = lpSurface->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &FillFx);
  } else {
    // Without plain off-screen surfaces the fill goes to the back buffer, so the rectangle is
    // moved by the position: (0, 0, 20, 10) at (100, 50) becomes (100, 50, 120, 60).
    RECT area = rect ? RECT{nX + rect->left, nY + rect->top, nX + rect->right, nY + rect->bottom}
                     : RECT{nX, nY, nX + nWidth, nY + nHeight};
    hrLast = SharedBack ? SharedBack->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &FillFx)
                        : DDERR_INVALIDOBJECT;
  }
  // Kept aside because restoring may overwrite hrLast, and the caller should see the result of the
  // fill itself.
  HRESULT result = hrLast;
  if (result == DDERR_SURFACELOST && !bRestoring) {
    bRestoring = 1;
    RestoreContents();
    bRestoring = 0;
  }
  return result;
}

bool CDDSurface::FillWith(DWORD pixel) {
  if (!lpSurface) return false;
  FillFx.dwFillColor = pixel;
  if (dwSurfaceCaps & DDSCAPS_OFFSCREENPLAIN) {
    hrLast = lpSurface->Blt(pFillRect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &FillFx);
  } else {
    // The element's whole area under it: right and bottom are exclusive.
    RECT area{nX, nY, nX + nWidth, nY + nHeight};
    hrLast = SharedBack ? SharedBack->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &FillFx)
                        : DDERR_INVALIDOBJECT;
  }
  HRESULT result = hrLast;
  if (result == DDERR_SURFACELOST && !bRestoring) {
    bRestoring = 1;
    Restore();
    bRestoring = 0;
  }
  // A lost surface gives false even when the restore worked, since the fill was not repeated.
  return result == DD_OK;
}

bool CDDSurface::Clear() { return FillWith(dwBackColor); }

bool CDDSurface::Fill(int paletteIndex) {
  if (!lpSurface) return false;
  return FillWith(PixelOf(DIBINDEX(static_cast<unsigned>(paletteIndex) & 0xFFFF)));
}

void CDDSurface::Notify(int, int, int) {}

void CDDSurface::SetVisible(int visible) { bVisible = visible; }

void CDDSurface::SetPosition(int x, int y) {
  nX = x;
  nY = y;
}

POINT CDDSurface::GetPosition() { return POINT{nX, nY}; }

// A zero argument leaves that edge alone. For a parent at x 100, 200 wide with origin 0, an
// element 40 wide and right = -10 gets 100 + 200 - 40 - 10 = 250, ending 10 inside the parent's
// edge. Without a parent the offsets add to the current position, so repeated calls keep moving
// it.
void CDDSurface::AlignToParent(int left, int top, int right, int bottom) {
  POINT origin{nOriginX, nOriginY};
  SIZE parentSize{0, 0};
  if (pParent) {
    POINT at = pParent->GetPosition();
    nX = at.x;
    nY = at.y;
    origin = pParent->GetOrigin();
    parentSize = pParent->GetSize();
  }
  if (left) nX += left + origin.x;
  if (top) nY += top + origin.y;
  if (right) nX += parentSize.cx - nWidth - origin.x + right;
  if (bottom) nY += parentSize.cy - nHeight - origin.y + bottom;
}

void CDDSurface::Align(int left, int top, int right, int bottom) { AlignToParent(left, top, right, bottom); }

LPDIRECTDRAWSURFACE CDDSurface::GetSurface() { return lpSurface; }

CDDSurface* CDDSurface::GetParent() { return pParent; }

SIZE CDDSurface::GetSize() { return SIZE{nWidth, nHeight}; }

DWORD CDDSurface::GetForeColor() { return dwForeColor; }

DWORD CDDSurface::GetBackColor() { return dwBackColor; }

// Without a surface the old colour stays, unlike SetForeColor, which can still take a palette
// index.
void CDDSurface::SetForeColorRGB(COLORREF colour) {
  if (lpSurface) dwForeColor = DDColorToPixel(lpSurface, colour);
}

void CDDSurface::SetForeColor(int paletteIndex) { dwForeColor = PixelOf(DIBINDEX(static_cast<unsigned>(paletteIndex))); }

void CDDSurface::SetBackColor(int paletteIndex) { dwBackColor = PixelOf(DIBINDEX(static_cast<unsigned>(paletteIndex))); }

void CDDSurface::SetOrigin(int enabled, int x, int y) {
  bOriginEnabled = enabled;
  nOriginX = x;
  nOriginY = y;
}

POINT CDDSurface::GetOrigin() { return POINT{nOriginX, nOriginY}; }

// Returns a pointer that is valid until Unlock, or null after a failed lock.
void* CDDSurface::Lock(LONG* pitch) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  hrLast = lpSurface ? lpSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) : DDERR_INVALIDOBJECT;
  // A surface that cannot be brought back is a failed lock, not a wait for ever.
  for (int retry = 0; hrLast == DDERR_SURFACELOST && retry < kLockRetries; ++retry) {
    lpSurface->Restore();
    // The description is rebuilt for each retry, so nothing left by the failed lock is passed on.
    desc = DDSURFACEDESC{};
    desc.dwSize = sizeof desc;
    hrLast = lpSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  }
  if (FAILED(hrLast) || !desc.lpSurface) {
    ReportError(&GameApp, "CDDSurface::Lock failed %d!", DDResultLow12(hrLast));
    return nullptr;
  }
  if (pitch) *pitch = desc.lPitch;
  auto* bits = static_cast<std::uint8_t*>(desc.lpSurface);
  // The origin's x is added as bytes, which equals pixels only at 8 bits. Origin (8, 2) with a
  // pitch of 640 moves the pointer by 2 * 640 + 8 = 1288 bytes.
  if (bOriginEnabled) bits += static_cast<std::ptrdiff_t>(nOriginY) * desc.lPitch + nOriginX;
  return bits;
}

HRESULT CDDSurface::Unlock() {
  hrLast = lpSurface ? lpSurface->Unlock(nullptr) : DDERR_INVALIDOBJECT;
  return hrLast;
}

// Restore and ColourFill call this after a loss and ignore its result. This version repaints
// nothing.
int CDDSurface::RestoreContents() { return 0; }
