// ddraw.h: the DirectDraw service: display modes, surfaces with flip chains, palettes and clippers.
//
// One driver exists, the primary display ("display", description "Primary Display Driver", no GUID).
// Its capabilities are fixed: blits, colour fills, stretching (nearest pixel), source and destination
// colour keys, 8-bit palettes, blits from system memory; no 3D, not bank-switched; 4 MB of video
// memory, counted as surfaces are made (dwVidMemFree). Modes: 320x200 and 320x240 at 8 bits; 512x384
// and 640x400 at 8; 640x480, 800x600 and 1024x768 at 8, 16 (5-6-5) and 32; all at 60 Hz.
// Surfaces hold their own pixels, rows on 8-byte boundaries (Lock's pitch). The primary is the screen
// and the main window shows the part of it that lies under the window; 8-bit pixels are shown through
// the primary's palette when they are shown, so a palette change appears without drawing again.
#pragma once

#include <cstdint>

#include "platform/wingdi.h"
#include "platform/wintypes.h"

using HRESULT = LONG;
using ULONG = std::uint32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr bool SUCCEEDED(HRESULT r) { return r >= 0; }
constexpr bool FAILED(HRESULT r) { return r < 0; }

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using REFIID = const GUID&;
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline constexpr GUID IID_IUnknown{0x5A4B0000, 0, 0, {0x5A, 0x4B, 0, 0, 0, 0, 0, 1}};
inline constexpr GUID IID_IDirectDraw{0x5A4B0001, 0, 0, {0x5A, 0x4B, 0, 0, 0, 0, 0, 2}};
inline constexpr GUID IID_IDirectDrawSurface{0x5A4B0002, 0, 0, {0x5A, 0x4B, 0, 0, 0, 0, 0, 3}};
inline constexpr GUID IID_IDirectDrawSurface2{0x5A4B0003, 0, 0, {0x5A, 0x4B, 0, 0, 0, 0, 0, 4}};
inline constexpr GUID IID_IDirectDrawPalette{0x5A4B0004, 0, 0, {0x5A, 0x4B, 0, 0, 0, 0, 0, 5}};
inline constexpr GUID IID_IDirectDrawClipper{0x5A4B0005, 0, 0, {0x5A, 0x4B, 0, 0, 0, 0, 0, 6}};

// Result codes. Every failure code below has its own value; DDErrorName gives its name.
#define ZK_DDRAW_ERRORS(X)                                                                                      \
  X(DDERR_ALREADYINITIALIZED) X(DDERR_CANNOTATTACHSURFACE) X(DDERR_CANNOTDETACHSURFACE)                         \
  X(DDERR_CURRENTLYNOTAVAIL) X(DDERR_EXCEPTION) X(DDERR_HEIGHTALIGN) X(DDERR_INCOMPATIBLEPRIMARY)              \
  X(DDERR_INVALIDCAPS) X(DDERR_INVALIDCLIPLIST) X(DDERR_INVALIDMODE) X(DDERR_INVALIDOBJECT)                     \
  X(DDERR_INVALIDPIXELFORMAT) X(DDERR_INVALIDRECT) X(DDERR_LOCKEDSURFACES) X(DDERR_NO3D) X(DDERR_NOALPHAHW)     \
  X(DDERR_NOCLIPLIST) X(DDERR_NOCOLORCONVHW) X(DDERR_NOCOOPERATIVELEVELSET) X(DDERR_NOCOLORKEY)                 \
  X(DDERR_NOCOLORKEYHW) X(DDERR_NODIRECTDRAWSUPPORT) X(DDERR_NOEXCLUSIVEMODE) X(DDERR_NOFLIPHW) X(DDERR_NOGDI)  \
  X(DDERR_NOMIRRORHW) X(DDERR_NOTFOUND) X(DDERR_NOOVERLAYHW) X(DDERR_NORASTEROPHW) X(DDERR_NOROTATIONHW)        \
  X(DDERR_NOSTRETCHHW) X(DDERR_NOT4BITCOLOR) X(DDERR_NOT4BITCOLORINDEX) X(DDERR_NOT8BITCOLOR)                   \
  X(DDERR_NOTEXTUREHW) X(DDERR_NOVSYNCHW) X(DDERR_NOZBUFFERHW) X(DDERR_NOZOVERLAYHW) X(DDERR_OUTOFCAPS)         \
  X(DDERR_OUTOFVIDEOMEMORY) X(DDERR_OVERLAYCANTCLIP) X(DDERR_OVERLAYCOLORKEYONLYONEACTIVE) X(DDERR_PALETTEBUSY) \
  X(DDERR_COLORKEYNOTSET) X(DDERR_SURFACEALREADYATTACHED) X(DDERR_SURFACEALREADYDEPENDENT) X(DDERR_SURFACEBUSY) \
  X(DDERR_CANTLOCKSURFACE) X(DDERR_SURFACEISOBSCURED) X(DDERR_SURFACELOST) X(DDERR_SURFACENOTATTACHED)          \
  X(DDERR_TOOBIGHEIGHT) X(DDERR_TOOBIGSIZE) X(DDERR_TOOBIGWIDTH) X(DDERR_UNSUPPORTEDFORMAT)                     \
  X(DDERR_UNSUPPORTEDMASK) X(DDERR_VERTICALBLANKINPROGRESS) X(DDERR_WASSTILLDRAWING) X(DDERR_XALIGN)            \
  X(DDERR_INVALIDDIRECTDRAWGUID) X(DDERR_DIRECTDRAWALREADYCREATED) X(DDERR_NODIRECTDRAWHW)                      \
  X(DDERR_PRIMARYSURFACEALREADYEXISTS) X(DDERR_NOEMULATION) X(DDERR_REGIONTOOSMALL) X(DDERR_CLIPPERISUSINGHWND) \
  X(DDERR_NOCLIPPERATTACHED) X(DDERR_NOHWND) X(DDERR_HWNDSUBCLASSED) X(DDERR_HWNDALREADYSET)                    \
  X(DDERR_NOPALETTEATTACHED) X(DDERR_NOPALETTEHW) X(DDERR_BLTFASTCANTCLIP) X(DDERR_NOBLTHW) X(DDERR_NODDROPSHW) \
  X(DDERR_OVERLAYNOTVISIBLE) X(DDERR_NOOVERLAYDEST) X(DDERR_INVALIDPOSITION) X(DDERR_NOTAOVERLAYSURFACE)        \
  X(DDERR_EXCLUSIVEMODEALREADYSET) X(DDERR_NOTFLIPPABLE) X(DDERR_CANTDUPLICATE) X(DDERR_NOTLOCKED)              \
  X(DDERR_CANTCREATEDC) X(DDERR_NODC) X(DDERR_WRONGMODE) X(DDERR_IMPLICITLYCREATED) X(DDERR_NOTPALETTIZED)

namespace platform::ddraw_detail {
enum ErrorIndex : int {
#define ZK_DDRAW_INDEX(name) name##_index,
  ZK_DDRAW_ERRORS(ZK_DDRAW_INDEX)
#undef ZK_DDRAW_INDEX
  kErrorCount
};
constexpr HRESULT MakeError(int index) { return static_cast<HRESULT>(0x88D20000u | static_cast<unsigned>(index + 1)); }
}  // namespace platform::ddraw_detail

#define ZK_DDRAW_CODE(name) constexpr HRESULT name = platform::ddraw_detail::MakeError(platform::ddraw_detail::name##_index);
ZK_DDRAW_ERRORS(ZK_DDRAW_CODE)
#undef ZK_DDRAW_CODE

constexpr HRESULT DD_OK = S_OK;
// The general failures share the system's codes.
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;

// The constant's name of a result code ("DD_OK", "DDERR_SURFACELOST", "E_NOINTERFACE"; the shared
// general codes by their DirectDraw names); "unknown result" for any other value.
const char* DDErrorName(HRESULT result);

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x0001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x0002;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x0004;
constexpr DWORD DDSCL_NORMAL = 0x0008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x0010;
constexpr DWORD DDSCL_ALLOWMODEX = 0x0040;

// Surface description fields.
constexpr DWORD DDSD_CAPS = 0x0001;
constexpr DWORD DDSD_HEIGHT = 0x0002;
constexpr DWORD DDSD_WIDTH = 0x0004;
constexpr DWORD DDSD_PITCH = 0x0008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x0020;
constexpr DWORD DDSD_REFRESHRATE = 0x0040;
constexpr DWORD DDSD_LPSURFACE = 0x0800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_CKDESTBLT = 0x4000;
constexpr DWORD DDSD_CKSRCBLT = 0x10000;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x0004;
constexpr DWORD DDSCAPS_COMPLEX = 0x0008;
constexpr DWORD DDSCAPS_FLIP = 0x0010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x0020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x0040;
constexpr DWORD DDSCAPS_PALETTE = 0x0100;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x0200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x0800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_VISIBLE = 0x8000;
constexpr DWORD DDSCAPS_ALLOCONLOAD = 0x04000000;

// Pixel formats.
constexpr DWORD DDPF_PALETTEINDEXED4 = 0x0008;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x0020;
constexpr DWORD DDPF_RGB = 0x0040;

// Bit depths (as flag sets).
constexpr DWORD DDBD_1 = 0x4000;
constexpr DWORD DDBD_2 = 0x2000;
constexpr DWORD DDBD_4 = 0x1000;
constexpr DWORD DDBD_8 = 0x0800;
constexpr DWORD DDBD_16 = 0x0400;
constexpr DWORD DDBD_24 = 0x0200;
constexpr DWORD DDBD_32 = 0x0100;

// Lock, Blt, BltFast and Flip flags.
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0;
constexpr DWORD DDLOCK_WAIT = 0x0001;
constexpr DWORD DDLOCK_READONLY = 0x0010;
constexpr DWORD DDLOCK_WRITEONLY = 0x0020;

constexpr DWORD DDBLT_COLORFILL = 0x0400;
constexpr DWORD DDBLT_KEYDEST = 0x2000;
constexpr DWORD DDBLT_KEYDESTOVERRIDE = 0x4000;
constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x10000;
constexpr DWORD DDBLT_WAIT = 0x01000000;

constexpr DWORD DDBLTFAST_NOCOLORKEY = 0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x0001;
constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x0002;
constexpr DWORD DDBLTFAST_WAIT = 0x0010;

constexpr DWORD DDFLIP_WAIT = 0x0001;

// Colour keys.
constexpr DWORD DDCKEY_DESTBLT = 0x0002;
constexpr DWORD DDCKEY_SRCBLT = 0x0008;

// Palettes.
constexpr DWORD DDPCAPS_4BIT = 0x0001;
constexpr DWORD DDPCAPS_8BIT = 0x0004;
constexpr DWORD DDPCAPS_INITIALIZE = 0x0008;
constexpr DWORD DDPCAPS_PRIMARYSURFACE = 0x0010;
constexpr DWORD DDPCAPS_ALLOW256 = 0x0040;

// Driver capabilities (DDCAPS dwCaps and dwCKeyCaps).
constexpr DWORD DDCAPS_3D = 0x0001;
constexpr DWORD DDCAPS_BANKSWITCHED = 0x0008;
constexpr DWORD DDCAPS_BLT = 0x0040;
constexpr DWORD DDCAPS_BLTSTRETCH = 0x0200;
constexpr DWORD DDCAPS_COLORKEY = 0x00400000;
constexpr DWORD DDCAPS_COLORKEYHWASSIST = 0x01000000;
constexpr DWORD DDCAPS_NOHARDWARE = 0x02000000;
constexpr DWORD DDCAPS_BLTCOLORFILL = 0x04000000;
constexpr DWORD DDCAPS_PALETTE = 0x08000000;
constexpr DWORD DDCAPS_CANBLTSYSMEM = 0x80000000;
constexpr DWORD DDCKEYCAPS_DESTBLT = 0x0001;
constexpr DWORD DDCKEYCAPS_SRCBLT = 0x0200;

// Enumeration answers.
constexpr HRESULT DDENUMRET_CANCEL = 0;
constexpr HRESULT DDENUMRET_OK = 1;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;  // pixel values from low to high inclusive are the key
  DWORD dwColorSpaceHighValue;
};

struct DDSCAPS {
  DWORD dwCaps;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSURFACEDESC {
  DWORD dwSize;  // sizeof(DDSURFACEDESC), checked by every call that takes one
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  void* lpSurface;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

struct DDBLTFX {
  DWORD dwSize;  // sizeof(DDBLTFX)
  DWORD dwFillColor;  // raw pixel value for DDBLT_COLORFILL
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};

struct DDCAPS {
  DWORD dwSize;  // sizeof(DDCAPS)
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCKeyCaps;
  DWORD dwFXCaps;
  DWORD dwPalCaps;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  DDSCAPS ddsCaps;  // the surface capabilities the driver supports
};

class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

class IDirectDrawPalette : public IUnknown {
 public:
  virtual HRESULT GetCaps(DWORD* caps) = 0;
  virtual HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) = 0;
  // Shows at once on a primary surface the palette is attached to.
  virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) = 0;
};

class IDirectDrawClipper : public IUnknown {
 public:
  virtual HRESULT GetHWnd(HWND* hwnd) = 0;
  // Blits onto the surface are then cut to the window's client area (screen coordinates).
  virtual HRESULT SetHWnd(DWORD flags, HWND hwnd) = 0;
};

class IDirectDrawSurface : public IUnknown {
 public:
  virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) = 0;
  virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* src, RECT* srcRect, DWORD trans) = 0;
  virtual HRESULT Flip(IDirectDrawSurface* targetOverride, DWORD flags) = 0;
  virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) = 0;
  virtual HRESULT GetCaps(DDSCAPS* caps) = 0;
  virtual HRESULT GetClipper(IDirectDrawClipper** out) = 0;
  virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT GetPalette(IDirectDrawPalette** out) = 0;
  virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) = 0;
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
  virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;  // null key: none
  virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;     // null: none
  virtual HRESULT Unlock(void* pointer) = 0;
  // The second interface version adds these (the same object answers both).
  virtual HRESULT PageLock(DWORD flags) = 0;
  virtual HRESULT PageUnlock(DWORD flags) = 0;
};
using IDirectDrawSurface2 = IDirectDrawSurface;

using LPDDENUMMODESCALLBACK = HRESULT (*)(DDSURFACEDESC* desc, void* context);

class IDirectDraw : public IUnknown {
 public:
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer) = 0;
  virtual HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out,
                                IUnknown* outer) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown* outer) = 0;
  virtual HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC* filter, void* context,
                                   LPDDENUMMODESCALLBACK callback) = 0;
  virtual HRESULT FlipToGDISurface() = 0;
  virtual HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) = 0;
  virtual HRESULT GetDisplayMode(DDSURFACEDESC* desc) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  // Needs the exclusive level; the mode must be one EnumDisplayModes lists.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
};

using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;
using LPDIRECTDRAWSURFACE2 = IDirectDrawSurface2*;
using LPDIRECTDRAWPALETTE = IDirectDrawPalette*;
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;
using LPDDSURFACEDESC = DDSURFACEDESC*;
using LPDDCAPS = DDCAPS*;
using LPGUID = GUID*;

// One call per driver: guid null for the primary display; answer TRUE to go on.
using LPDDENUMCALLBACKA = BOOL (*)(GUID* guid, char* description, char* name, void* context);
HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, void* context);
// guid null: the primary display driver.
HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** out, IUnknown* outer);
