// D3DSetup.h: Direct3D device set-up: display modes, drivers, the choice of both, and the device.
// The platform offers no Direct3D interface, so what follows the choice (device, viewports, execute
// buffers) does not come up: the software renderer draws.
#pragma once

#include "platform/win32.h"

// The Direct3D interface asked of the DirectDraw object.
inline constexpr GUID IID_IDirect3D{0x5A4B0100, 0, 0, {0x5A, 0x4B, 0, 0, 0, 0, 1, 1}};

// Direct3D result codes: their own values, apart from every DirectDraw code.
#define ZK_D3D_ERRORS(X)                                                                                      \
  X(D3DERR_BADMAJORVERSION) X(D3DERR_BADMINORVERSION) X(D3DERR_EXECUTE_CREATE_FAILED)                        \
  X(D3DERR_EXECUTE_DESTROY_FAILED) X(D3DERR_EXECUTE_LOCK_FAILED) X(D3DERR_EXECUTE_UNLOCK_FAILED)             \
  X(D3DERR_EXECUTE_LOCKED) X(D3DERR_EXECUTE_NOT_LOCKED) X(D3DERR_EXECUTE_FAILED)                             \
  X(D3DERR_EXECUTE_CLIPPED_FAILED) X(D3DERR_TEXTURE_NO_SUPPORT) X(D3DERR_TEXTURE_CREATE_FAILED)              \
  X(D3DERR_TEXTURE_DESTROY_FAILED) X(D3DERR_TEXTURE_LOCK_FAILED) X(D3DERR_TEXTURE_UNLOCK_FAILED)             \
  X(D3DERR_TEXTURE_LOAD_FAILED) X(D3DERR_TEXTURELOCKED) X(D3DERR_TEXTURE_NOT_LOCKED)                         \
  X(D3DERR_MATRIX_CREATE_FAILED) X(D3DERR_MATRIX_DESTROY_FAILED) X(D3DERR_MATRIX_SETDATA_FAILED)             \
  X(D3DERR_SETVIEWPORTDATA_FAILED) X(D3DERR_MATERIAL_CREATE_FAILED) X(D3DERR_MATERIAL_DESTROY_FAILED)        \
  X(D3DERR_MATERIAL_SETDATA_FAILED) X(D3DERR_MATERIAL_GETDATA_FAILED) X(D3DERR_LIGHT_SET_FAILED)             \
  X(D3DERR_SCENE_IN_SCENE) X(D3DERR_SCENE_NOT_IN_SCENE) X(D3DERR_SCENE_BEGIN_FAILED) X(D3DERR_SCENE_END_FAILED)

namespace d3d_detail {
enum D3DErrorIndex : int {
#define ZK_D3D_INDEX(name) name##_index,
  ZK_D3D_ERRORS(ZK_D3D_INDEX)
#undef ZK_D3D_INDEX
  kD3DErrorCount
};
constexpr HRESULT MakeD3DError(int index) { return static_cast<HRESULT>(0x88760000u | static_cast<unsigned>(700 + index)); }
}  // namespace d3d_detail

#define ZK_D3D_CODE(name) constexpr HRESULT name = d3d_detail::MakeD3DError(d3d_detail::name##_index);
ZK_D3D_ERRORS(ZK_D3D_CODE)
#undef ZK_D3D_CODE

// Colour models, capability bits and render depths of a driver's device description.
constexpr DWORD D3DCOLOR_MONO = 1;
constexpr DWORD D3DCOLOR_RGB = 2;
constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x0001;
constexpr DWORD D3DPTFILTERCAPS_LINEAR = 0x0002;

struct D3DPRIMCAPS {
  DWORD dwTextureCaps;
  DWORD dwTextureFilterCaps;
};

struct D3DDEVICEDESC {
  DWORD dcmColorModel;  // 0: none (not drawn by this description)
  D3DPRIMCAPS dpcTriCaps;
  DWORD dwDeviceRenderBitDepth;   // DDBD_ flags
  DWORD dwDeviceZBufferBitDepth;  // DDBD_ flags, 0 without a z-buffer
};

// Render-state values.
constexpr int D3DSHADE_FLAT = 1;
constexpr int D3DFILTER_NEAREST = 1;
constexpr int D3DFILTER_LINEAR = 2;
constexpr int D3DTBLEND_MODULATE = 2;
constexpr int D3DFILL_SOLID = 3;
constexpr int D3DCULL_CCW = 3;

struct D3DDisplayMode {
  int width;
  int height;
  int bitsPerPixel;
};

struct D3DDriverRecord {
  char szName[30];
  char szDescription[130];
  D3DDEVICEDESC Desc;  // the hardware description for a hardware driver, else the emulation one
  GUID Guid;
  int bHardware;
  int bPerspectiveTextures;
  int bZBuffer;
  int bRendersAtDesktopDepth;
};

struct D3DRenderStateRecord {
  int nZEnable;
  int nPerspective;
  int nShadeMode;
  int nTextureFilter;
  int nTextureBlend;
  int nFillMode;
  int nCullMode;
  int nDither;
  int nSpecular;
  int nAntialias;
  int nFog;
  DWORD dwFogColour;
  int nFogMode;
  float fFogStart;
  float fFogEnd;
};

constexpr int kMaxD3DModes = 51;
constexpr int kMaxD3DDrivers = 5;

struct D3DSetupState {
  IUnknown* pDirect3D;
  D3DDisplayMode DesktopMode;
  int bSoftwareOnly;     // only software drivers are listed and accepted
  int bPrimaryDisplay;   // set by the DirectDraw enumeration only when a secondary driver is examined
  D3DDisplayMode Modes[kMaxD3DModes];
  int nModes;
  D3DDisplayMode ChosenMode;
  D3DDriverRecord Drivers[kMaxD3DDrivers];
  int nDrivers;
  int nCurrentDriver;
  int bTexturesOn;
  int nTextureFormat;
  D3DRenderStateRecord RenderStates;
};
extern D3DSetupState D3DState;

void D3DSetDefaults();
bool D3DGetDisplayMode(LPDIRECTDRAW dd);
bool D3DEnumDisplayModes(LPDIRECTDRAW dd);
bool D3DCreateInterface(LPDIRECTDRAW dd);
bool D3DEnumDrivers();
// Driver index and display mode; false (after a message) when nothing fits.
bool D3DChooseDriverAndMode(int* driver, D3DDisplayMode* mode);
bool D3DCreateDevice(LPDIRECTDRAWSURFACE backBuffer);
int BitDepthToDDBD(int bitsPerPixel);  // the DDBD_ flag, or -100 for a depth that has none
bool D3DClearViewport();
int D3DRelease();
int D3DRestoreTextures();
