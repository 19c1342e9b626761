// D3DSetup.cpp: Direct3D device set-up: the display-mode list, the driver records, the choice of
// driver and mode, and as much of the device as can come up without a Direct3D interface.
#include "graphics/D3DSetup.h"

#include <algorithm>

#include "core/GameApp.h"
#include "graphics/DDraw.h"

// Gathers display modes and driver records, picks a driver and a mode from them, and manages the
// Direct3D interface pointer, with D3DState as the shared store. D3DSetDefaults empties that
// store, so it belongs before the other steps. D3DChooseDriverAndMode reads what the mode and
// driver enumerations left there, and therefore has to follow them. D3DCreateDevice returns false
// on every path and gives the interface back, which leaves drawing to the software side.
D3DSetupState D3DState = {};

namespace {

bool IsDefaultMode(const D3DDisplayMode& m) { return m.width == 640 && m.height == 480 && m.bitsPerPixel == 16; }

// Called by DirectDraw once per mode, with D3DState as the context. Modes past the table's 51
// entries are dropped, but the enumeration still runs on to its end.
HRESULT KeepMode(DDSURFACEDESC* desc, void* context) {
  auto* state = static_cast<D3DSetupState*>(context);
  int bits = static_cast<int>(desc->ddpfPixelFormat.dwRGBBitCount);
  if ((bits == 8 || bits == 16) && state->nModes < kMaxD3DModes)
    state->Modes[state->nModes++] =
        D3DDisplayMode{static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), bits};
  return DDENUMRET_OK;
}

// The render depths as DDBD_ flags; a depth without a flag adds nothing.
DWORD DepthFlag(int bitsPerPixel) {
  int flag = BitDepthToDDBD(bitsPerPixel);
  // The -100 of an unknown depth must not reach the mask, where its set bits would match depths
  // nobody offered.
  return flag > 0 ? static_cast<DWORD>(flag) : 0;
}

}  // namespace

void D3DSetDefaults() {
  // The assignment below overwrites the pointer, so its reference has to be given back first.
  if (D3DState.pDirect3D) D3DState.pDirect3D->Release();
  D3DState = D3DSetupState{};
  D3DState.bSoftwareOnly = bD3DEmulation;
  D3DState.nTextureFormat = -1;
  D3DRenderStateRecord& r = D3DState.RenderStates;
  r.nZEnable = 0;
  r.nPerspective = 1;
  r.nShadeMode = D3DSHADE_FLAT;
  r.nTextureFilter = D3DFILTER_NEAREST;
  r.nTextureBlend = D3DTBLEND_MODULATE;
  r.nFillMode = D3DFILL_SOLID;
  r.nCullMode = D3DCULL_CCW;
  r.nDither = 0;
  r.nSpecular = 0;
  r.nAntialias = 0;
  r.nFog = 0;
  r.dwFogColour = 0;
  r.nFogMode = 0;
  r.fFogStart = 6.0f;
  r.fFogEnd = 11.0f;
}

bool D3DGetDisplayMode(LPDIRECTDRAW dd) {
  DDSURFACEDESC desc{};
  // DirectDraw identifies the structure version by dwSize, so it is set before the call.
  desc.dwSize = sizeof desc;
  HRESULT hr = dd->GetDisplayMode(&desc);
  DDSetLastResult(hr);
  if (FAILED(hr)) {
    PrintMessage(&GameApp, "Getting the current display mode failed.\n%s", DDErrorText(hr));
    return false;
  }
  D3DState.DesktopMode = D3DDisplayMode{static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight),
                                        static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount)};
  return true;
}

bool D3DEnumDisplayModes(LPDIRECTDRAW dd) {
  DDCAPS driver{}, emulation{};
  driver.dwSize = emulation.dwSize = sizeof(DDCAPS);
  HRESULT hr = dd->GetCaps(&driver, &emulation);
  if (FAILED(hr)) {
    // Without the driver's capabilities full-screen mode is given up as well, not just this list.
    bFullScreen = 0;
    PrintMessage(&GameApp, "GetCaps failed while enumerating display modes.\n%s", DDErrorText(hr));
    return false;
  }
  // KeepMode appends, so a second enumeration would otherwise add to the old list.
  D3DState.nModes = 0;
  hr = dd->EnumDisplayModes(0, nullptr, &D3DState, KeepMode);
  if (FAILED(hr)) {
    PrintMessage(&GameApp, "EnumDisplayModes failed.\n%s", DDErrorText(hr));
    return false;
  }
  // Deepest first, then widest, then tallest.
  std::stable_sort(D3DState.Modes, D3DState.Modes + D3DState.nModes, [](const D3DDisplayMode& a, const D3DDisplayMode& b) {
    // Depth outranks size: 640x480 at 16 bits comes before 800x600 at 8 bits.
    if (a.bitsPerPixel != b.bitsPerPixel) return a.bitsPerPixel > b.bitsPerPixel;
    if (a.width != b.width) return a.width > b.width;
    return a.height > b.height;
  });
  D3DState.ChosenMode = D3DDisplayMode{0, 0, 0};
  // The first sorted mode is the fallback; 640x480 at 16 bits replaces it when listed. With an
  // empty list the choice stays 0x0.
  if (D3DState.nModes > 0) D3DState.ChosenMode = D3DState.Modes[0];
  for (int i = 0; i < D3DState.nModes; ++i)
    if (IsDefaultMode(D3DState.Modes[i])) {
      D3DState.ChosenMode = D3DState.Modes[i];
      break;
    }
  return true;
}

bool D3DCreateInterface(LPDIRECTDRAW dd) {
  if (b3DDisabled) return false;
  void* out = nullptr;
  HRESULT hr = dd->QueryInterface(IID_IDirect3D, &out);
  DDSetLastResult(hr);
  if (FAILED(hr) || !out) {
    // A call that succeeds but yields no pointer is reported as E_FAIL, since its own code would
    // read as success.
    PrintMessage(&GameApp, "Creation of Direct3D interface failed.\n%s", DDErrorText(FAILED(hr) ? hr : E_FAIL));
    return false;
  }
  D3DState.pDirect3D = static_cast<IUnknown*>(out);
  return true;
}

bool D3DEnumDrivers() {
  // Cleared ahead of the pointer test, so a failed enumeration leaves no stale drivers to choose
  // from.
  D3DState.nDrivers = 0;
  D3DState.nCurrentDriver = 0;
  if (!D3DState.pDirect3D) return false;
  // An interface that answered has no device enumeration to offer on this platform.
  PrintMessage(&GameApp, "Enumeration of drivers failed.\n%s", DDErrorText(E_NOTIMPL));
  return false;
}

bool D3DChooseDriverAndMode(int* driver, D3DDisplayMode* mode) {
  *driver = -1;
  *mode = D3DDisplayMode{0, 0, 0};

  // Collects the depths a driver may match: those of the listed modes, and the desktop's when
  // bPrimaryDisplay is set.
  DWORD depths = D3DState.bPrimaryDisplay ? DepthFlag(D3DState.DesktopMode.bitsPerPixel) : 0;
  for (int i = 0; i < D3DState.nModes; ++i) depths |= DepthFlag(D3DState.Modes[i].bitsPerPixel);

  int pick = -1;
  int count = std::clamp(D3DState.nDrivers, 0, kMaxD3DDrivers);
  for (int i = 0; i < count; ++i) {
    const D3DDriverRecord& d = D3DState.Drivers[i];
    if (!(d.Desc.dwDeviceRenderBitDepth & depths)) continue;
    if (pick < 0) {
      pick = i;
      continue;
    }
    const D3DDriverRecord& p = D3DState.Drivers[pick];
    bool rgb = d.Desc.dcmColorModel & D3DCOLOR_RGB, pickRgb = p.Desc.dcmColorModel & D3DCOLOR_RGB;
    // Hardware beats software, and at equal standing RGB beats mono; remaining ties keep the
    // earlier driver. For software RGB, hardware mono, hardware RGB the pick moves from 0 to 1 to
    // 2.
    if ((d.bHardware && !p.bHardware) || (d.bHardware == p.bHardware && rgb && !pickRgb)) pick = i;
  }
  if (pick < 0) {
    PrintMessage(&GameApp,
                 "Cannot find a D3D device driver which is compatible with the current display depth or any "
                 "supported fullscreen mode.\n");
    return false;
  }

  const D3DDriverRecord& chosen = D3DState.Drivers[pick];
  if (D3DState.bPrimaryDisplay && chosen.bRendersAtDesktopDepth) {
    *mode = D3DState.DesktopMode;  // the desktop's own mode is the one to set
  } else {
    // first is the best-sorted mode the driver can render, found the default mode if it can render
    // that; found wins.
    int first = -1, found = -1;
    for (int i = 0; i < D3DState.nModes && found < 0; ++i) {
      if (!(DepthFlag(D3DState.Modes[i].bitsPerPixel) & chosen.Desc.dwDeviceRenderBitDepth)) continue;
      if (first < 0) first = i;
      if (IsDefaultMode(D3DState.Modes[i])) found = i;
    }
    // Reached when the driver matched by the desktop's depth alone but does not have
    // bRendersAtDesktopDepth set.
    if (first < 0) {
      PrintMessage(&GameApp,
                   "The selected D3D device driver is not compatible with the current display depth or any "
                   "supported fullscreen modes.\n");
      return false;
    }
    *mode = D3DState.Modes[found >= 0 ? found : first];
  }
  // Stored after the last failure exit, so a failed choice leaves the current driver as it was.
  D3DState.nCurrentDriver = pick;
  *driver = pick;
  return true;
}

bool D3DCreateDevice(LPDIRECTDRAWSURFACE backBuffer) {
  // Without an interface the texture menu is set up with zero arguments and bTextureMapping is
  // switched on before leaving.
  if (!D3DState.pDirect3D) {
    if (DisplayHooks.InitTextureMenu) DisplayHooks.InitTextureMenu(GameApp.hMainMenu, 0, 0);
    bTextureMapping = 1;
    D3DRelease();
    return false;
  }
  int current = D3DState.nCurrentDriver;
  bool known = current >= 0 && current < std::min(D3DState.nDrivers, kMaxD3DDrivers);
  // known is tested first because it guards the index into Drivers.
  if (!known || (!D3DState.bSoftwareOnly && !D3DState.Drivers[current].bHardware)) {
    D3DRelease();
    return false;
  }
  // The device and its viewports need Direct3D drawing, which this platform does not offer.
  D3DRelease();
  return false;
}

int BitDepthToDDBD(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return static_cast<int>(DDBD_1);
    case 2: return static_cast<int>(DDBD_2);
    case 4: return static_cast<int>(DDBD_4);
    case 8: return static_cast<int>(DDBD_8);
    case 16: return static_cast<int>(DDBD_16);
    case 24: return static_cast<int>(DDBD_24);
    case 32: return static_cast<int>(DDBD_32);
    default: return -100;
  }
}

bool D3DClearViewport() { return false; }  // no device, no viewport

// Clearing the pointer after the release makes a repeated call harmless.
int D3DRelease() {
  if (D3DState.pDirect3D) D3DState.pDirect3D->Release();
  D3DState.pDirect3D = nullptr;
  D3DState.bTexturesOn = 0;
  return 0;
}

int D3DRestoreTextures() { return 0; }  // no Direct3D textures exist
