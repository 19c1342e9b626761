// Display.cpp: the display device layer: the output path chosen once at start, the GDI frame buffer,
// the per-frame hooks of every path, the render options, the system-UI switch and the texture library.
#include "graphics/Display.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/GameApp.h"
#include "graphics/DDraw.h"
#include "graphics/Hud.h"
#include "graphics/Raster.h"

// Output is chosen once, in InitDisplay: DirectDraw is tried first unless bGDIDisplay is already
// set, and a failure there drops to a GDI memory bitmap and sets bGDIDisplay. Nearly everything
// afterwards branches on that switch, so the frame hooks, mode changes and tear-down need
// InitDisplay to have run. On the GDI path AllocFrameBuffer makes the bitmap, ResetRenderEngine
// sizes the edge tables to it, and PresentFrame copies it to the window. The DirectDraw branches
// hand the same work to the DD functions.
int bGDIDisplay = 0;
int bFullScreen = 1;
int b3DDisabled = 1;
int bD3DEmulation = 0;
int bAllowTripleBuffer = 1;
int bDirect3D = 0;
std::uint8_t bTextureMapping = 0;
int bGameOwnsScreen = 1;
int bSysMemBackBuffer = 0;
int bFlipPages = 0;
int bShadedDrome = 0;

DisplayCalls DisplayHooks = {};

std::uint8_t* FrameBuffer = nullptr;
int FrameBufferPitch = 0;
int FrameBufferWidth = 0;
int FrameBufferHeight = 0;
int ViewWidth = 0;
int ViewHeight = 0;
const char* FrameBufferOrientation = "BottomUpDIB";

RECT ScreenRect = {0, 0, 0, 0};

void SetScreenRect(int left, int top, int right, int bottom) { ScreenRect = RECT{left, top, right, bottom}; }

HDC hFrameDC = nullptr;
HBITMAP hFrameDIB = nullptr;
HWND hDisplayWindow = nullptr;
HDC hDisplayWindowDC = nullptr;
HPALETTE hDisplayPalette = nullptr;

std::uint16_t* left_stack = nullptr;
std::uint16_t* right_stack = nullptr;
int nEdgeStackRows = 0;

int RenderOptions[3] = {0, 0, 0};

HMODULE hTextureLibrary = nullptr;
QvxInitDrawPolyFn qvxInitDrawPoly = nullptr;
QvxDrawTexPolyFn qvxDrawTexPoly = nullptr;
HMODULE (*TextureLibraryLoader)(const char* name) = LoadLibraryA;

namespace {

// The bitmap the memory DC held before the frame DIB. It must be selected back before the DIB is
// deleted, because GDI does not delete a bitmap that is still selected into a DC.
HGDIOBJ hOldFrameBitmap = nullptr;

// The desktop mode remembered by the GDI path's switch to the game mode.
DWORD DesktopBits = 8;
DWORD DesktopWidth = 0;
DWORD DesktopHeight = 0;

constexpr int kGameWidth = 640;
constexpr int kGameHeight = 480;
constexpr int kGameBits = 8;
constexpr COLORREF kClearColour = RGB(80, 80, 80);

bool DirectDrawPath() { return !bGDIDisplay; }

// The palette index nearest to a colour in a logical palette (0 without one).
int NearestIndex(HPALETTE palette, COLORREF colour) {
  if (!palette) return 0;
  PALETTEENTRY entries[256];
  // The returned count bounds the loop, so a palette with fewer than 256 entries never has
  // unfilled slots compared.
  UINT n = GetPaletteEntries(palette, 0, 256, entries);
  int best = 0;
  long bestDistance = -1;
  for (UINT i = 0; i < n; ++i) {
    long dr = static_cast<long>(entries[i].peRed) - static_cast<long>(colour & 0xFF);
    long dg = static_cast<long>(entries[i].peGreen) - static_cast<long>((colour >> 8) & 0xFF);
    long db = static_cast<long>(entries[i].peBlue) - static_cast<long>((colour >> 16) & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void LayoutHud() {
  if (pHud) pHud->Layout();
}

// The model folder and the texture menu follow the texture switch.
void FollowTextureMapping(int textureMapping) {
  if (DisplayHooks.InitTextureMenu) DisplayHooks.InitTextureMenu(GameApp.hMainMenu, textureMapping, 0);
}

}  // namespace

int InitDisplay(HWND hwnd, HDC windowDC, HPALETTE palette) {
  hDisplayWindow = hwnd;
  hDisplayWindowDC = windowDC;
  hDisplayPalette = palette;
  MakePopupWindow(hwnd);

  if (!bGDIDisplay) {
    if (DDInit(palette)) {
      if (DDCreateSurfaces()) {
        if (DisplayHooks.CreateHudSurfaces) DisplayHooks.CreateHudSurfaces();
        LayoutHud();
        // The library is tried only when set-up left texture mapping off; a switch that is already
        // on stays as it is, and the menu is not touched here.
        if (!bTextureMapping) {
          bTextureMapping = LoadTextureLibrary() ? 1 : 0;
          if (bTextureMapping) FollowTextureMapping(1);
        }
        return 0;
      }
      // No presentation surfaces (their caps query failed): DirectDraw would show nothing, so the GDI
      // path takes over. DDInit set the view to the frame's size already, which would keep
      // AllocFrameBuffer from making the DIB.
      ViewWidth = ViewHeight = 0;
    }
    // A set-up that gave up part way may hold the DirectDraw object and the exclusive level: let both
    // go before the GDI path takes the window.
    if (lpDD) DDRelease();
  }

  // Set before anything is allocated, since AllocFrameBuffer, the frame functions and CloseDisplay
  // all pick their GDI branch from it.
  bGDIDisplay = 1;
  hFrameDC = CreateCompatibleDC(windowDC);
  if (!hFrameDC) {
    ReportError(&GameApp, "Error allocating graphics device context!");
    return 1;
  }
  bTextureMapping = LoadTextureLibrary() ? 1 : 0;
  FollowTextureMapping(bTextureMapping);

  int width = kGameWidth;
  int height = kGameHeight;
  // AllocFrameBuffer reports whether it had to widen the view, not whether it succeeded. 640 is
  // already a multiple of 4, so this gives 0.
  int result = AllocFrameBuffer(&width, &height) ? 1 : 0;
  // SendMessageA returns only after the window procedure has handled the size, so a windowed start
  // has its layout in place before InitDisplay returns.
  if (!bFullScreen) SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(kGameWidth, kGameHeight));
  return result;
}

void CloseDisplay() {
  if (bGDIDisplay) {
    if (hFrameDC) {
      // Order matters: the old bitmap goes back first, then the DIB can be deleted, then the DC.
      if (hOldFrameBitmap) SelectObject(hFrameDC, hOldFrameBitmap);
      if (hFrameDIB) DeleteObject(hFrameDIB);
      DeleteDC(hFrameDC);
    }
  } else {
    DDRelease();
  }
  hOldFrameBitmap = nullptr;
  hFrameDIB = nullptr;
  hFrameDC = nullptr;
  FrameBuffer = nullptr;
  FrameBufferWidth = FrameBufferHeight = FrameBufferPitch = 0;
  // Zeroing the view size also makes the next AllocFrameBuffer call see a change and build a new
  // buffer.
  ViewWidth = ViewHeight = 0;
}

// Returns true only when the width was rounded up, and the caller's width is then updated to
// match. An unchanged size returns at once and keeps the present buffer and its contents.
bool AllocFrameBuffer(int* width, int* height) {
  if (*width == ViewWidth && *height == ViewHeight) return false;

  bool widened = false;
  // Rounds up to a multiple of 4: 637 becomes 640, and 640 stays 640. DIB rows are padded to 4
  // bytes, so at 8 bits per pixel the pitch then equals the width.
  ViewWidth = (*width + 3) & ~3;
  ViewHeight = *height;
  if (ViewWidth != *width) {
    *width = ViewWidth;
    widened = true;
  }
  // With a DirectDraw front surface there is no DIB to rebuild; only the view size and the HUD
  // layout follow the new size.
  if (!bGDIDisplay && lpFrontSurface) {
    LayoutHud();
    return widened;
  }
  if (!hFrameDC) return widened;

  if (hFrameDIB) {
    SelectObject(hFrameDC, hOldFrameBitmap);
    DeleteObject(hFrameDIB);
    hFrameDIB = nullptr;
  }
  FrameBufferOrientation = "TopDownDIB ";

  // The 8-bit header with its 256-entry colour table (the palette manager fills it).
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = ViewWidth;
  // A negative height makes the DIB top-down: row 0 lies at the start of the bits and rows advance
  // by a positive pitch.
  header->biHeight = -ViewHeight;
  header->biPlanes = 1;
  header->biBitCount = 8;
  header->biCompression = BI_RGB;

  void* bits = nullptr;
  hFrameDIB = CreateDIBSection(hFrameDC, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!hFrameDIB || !bits) {
    // The old bits went with the old DIB: nothing may draw into them while the report ends the program.
    FrameBuffer = nullptr;
    ReportError(&GameApp, "Error allocating graphics display buffer!");
    return widened;
  }
  FrameBuffer = static_cast<std::uint8_t*>(bits);
  std::memset(FrameBuffer, 0, static_cast<std::size_t>(ViewWidth) * ViewHeight);
  FrameBufferWidth = ViewWidth;
  FrameBufferHeight = ViewHeight;
  FrameBufferPitch = ViewWidth;
  hOldFrameBitmap = SelectObject(hFrameDC, hFrameDIB);

  // Must follow the FrameBufferHeight assignment, because the edge tables take their length from
  // it.
  ResetRenderEngine(1);
  SetBkMode(hFrameDC, TRANSPARENT);
  // DIBINDEX names a colour table slot directly, so text is drawn with the index nearest to pure
  // green instead of a colour GDI would have to match.
  SetTextColor(hFrameDC, DIBINDEX(static_cast<unsigned>(NearestIndex(hDisplayPalette, RGB(0, 255, 0)))));
  LayoutHud();
  return widened;
}

// A 320 by 240 view in a 640 by 480 frame starts at (160, 120). A view larger than the frame gives
// negative offsets.
POINT CentredViewOffset(int viewWidth, int viewHeight) {
  if (viewWidth == 0 || viewHeight == 0) return POINT{0, 0};
  return POINT{(FrameBufferWidth - viewWidth) / 2, (FrameBufferHeight - viewHeight) / 2};
}

int bShowLightText = 0;
int bShowLightAngles = 0;

// A nonzero resize refits both edge tables to the frame height, 480 rows taking 960 bytes each.
// With zero, or before a frame exists, only the camera is reset. Returns the FitSceneView result,
// or 0 without that hook or when memory runs out.
int ResetRenderEngine(int resize) {
  if (resize && FrameBufferHeight != 0) {
    auto grow = [](std::uint16_t* table) {
      return static_cast<std::uint16_t*>(std::realloc(table, sizeof(std::uint16_t) * FrameBufferHeight));
    };
    // The result goes to a local first: a failed realloc returns null but leaves the old block
    // allocated, and overwriting left_stack would lose it. Each table is stored as soon as it has
    // moved, since its old address is then invalid.
    std::uint16_t* left = grow(left_stack);
    if (!left) {
      ReportError(&GameApp, "Insufficient memory for Graphics Render Engine! (left_stack)!");
      return 0;
    }
    left_stack = left;
    std::uint16_t* right = grow(right_stack);
    if (!right) {
      ReportError(&GameApp, "Insufficient memory for Graphics Render Engine! (right_stack)!");
      return 0;
    }
    right_stack = right;
    nEdgeStackRows = FrameBufferHeight;
  }
  pRenderCamera = nullptr;
  return DisplayHooks.FitSceneView ? DisplayHooks.FitSceneView() : 0;
}

void FreeEdgeStacks() {
  std::free(left_stack);
  std::free(right_stack);
  left_stack = right_stack = nullptr;
  nEdgeStackRows = 0;
}

bool BeginScene() { return true; }

bool EndScene() {
  if (bGDIDisplay) return true;
  return DDEndScene() == 0;
}

void ClearFrameBuffer() {
  if (bGDIDisplay) {
    if (!FrameBuffer) return;
    int index = NearestIndex(hDisplayPalette, kClearColour);
    // Clears row by row, stepping by the pitch, so only the visible width of each row is written.
    for (int y = 0; y < FrameBufferHeight; ++y)
      std::memset(FrameBuffer + static_cast<std::ptrdiff_t>(y) * FrameBufferPitch, index,
                  static_cast<std::size_t>(FrameBufferWidth));
    return;
  }
  DDClearBackBuffer(kClearColour);
}

int PresentFrame() {
  if (bGDIDisplay) {
    if (hFrameDC && hDisplayWindowDC)
      BitBlt(hDisplayWindowDC, 0, 0, FrameBufferWidth, FrameBufferHeight, hFrameDC, 0, 0, SRCCOPY);
    return 1;
  }
  // While the system UI is on, nothing is presented and the frame still counts as shown, with a
  // result of 1.
  if (bGameOwnsScreen) return DDPresent();
  return 1;
}

void GetRenderOptions(int* options) {
  for (int i = 0; i < 3; ++i) options[i] = RenderOptions[i];
}

void SetRenderOption(int n, int value) {
  if (n >= 0 && n < 3) RenderOptions[n] = value;
}

// Render states reach Direct3D only, which draws nothing on this system's drivers.
void SetRenderState(int option, int value) {}

// Returns 1 if the system UI was already on, else 0, so a caller can pass the result back later to
// restore the earlier state.
int SetSystemUIMode(int on) {
  int previous = bGameOwnsScreen == 0;
  bGameOwnsScreen = on == 0;
  if (on) {
    ClipCursor(nullptr);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // ShowCursor changes a counter, and the cursor is visible while it is 0 or more. One call may
    // not be enough: from -3 it takes three. The hiding loop below likewise runs until the counter
    // is negative.
    while (ShowCursor(TRUE) < 0) {
    }
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
    if (DirectDrawPath()) DDFlipToGDI(1);
  } else {
    ClipCursorToClient(GameApp.hMainWnd);
    while (ShowCursor(FALSE) >= 0) {
    }
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
  }
  return previous;
}

// Zero asks for the game mode, anything else for the desktop mode. The GDI path returns the
// ChangeDisplaySettingsA result, where 0 means success; the DirectDraw path returns 0 whatever
// happens.
int SetDisplayResolution(int which) {
  if (DirectDrawPath()) {
    if (which == 0) {
      if (lpDD && bDirect3D) {
        DDSetDisplaySettings(0);
        DDRestoreSurfaces();
      }
    } else {
      DDSetDisplaySettings(1);
    }
    return 0;
  }

  auto changeTo = [](DWORD bits, DWORD width, DWORD height) {
    DEVMODEA mode{};
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = bits;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    return static_cast<int>(ChangeDisplaySettingsA(&mode, 0));
  };
  if (which != 0) return changeTo(DesktopBits, DesktopWidth, DesktopHeight);

  HDC dc = hDisplayWindowDC ? hDisplayWindowDC : GetDC(nullptr);
  DWORD bits = static_cast<DWORD>(GetDeviceCaps(dc, BITSPIXEL));
  DWORD width = static_cast<DWORD>(GetDeviceCaps(dc, HORZRES));
  DWORD height = static_cast<DWORD>(GetDeviceCaps(dc, VERTRES));
  if (!hDisplayWindowDC) ReleaseDC(nullptr, dc);
  // Returning before the three assignments keeps the remembered desktop mode intact when the game
  // mode is already active, for example on a second call.
  if (bits == kGameBits && width == kGameWidth && height == kGameHeight) return 0;
  DesktopBits = bits;
  DesktopWidth = width;
  DesktopHeight = height;
  return changeTo(kGameBits, kGameWidth, kGameHeight);
}

void MakePopupWindow(HWND hwnd) {
  if (GameApp.hMainMenu) SetMenu(hwnd, nullptr);
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
  SetWindowLongA(hwnd, GWL_ID, 0);
  // Windows caches frame data, so the new style takes effect only after the SWP_FRAMECHANGED call
  // made in here. It has to come after the style change.
  RefreshWindowFrame(hwnd);
  PostMessageA(hwnd, WM_NCPAINT, 0, 0);
}

int RefreshWindowFrame(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE);
  return 0;
}

// Succeeds only without Direct3D, with the switch on the command line, and with both exports
// present. Any failure leaves the library globals untouched.
bool LoadTextureLibrary() {
  if (bDirect3D) return false;
  const char* line = GetCommandLineA();
  if (!line || !std::strstr(line, "zolnerquip!")) return false;

  UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  HMODULE library = TextureLibraryLoader("qvxtex.dll");
  // The error mode belongs to the whole process, so it is put back straight after the load,
  // whether or not that worked.
  SetErrorMode(previous);
  if (!library) return false;
  auto init = reinterpret_cast<QvxInitDrawPolyFn>(GetProcAddress(library, "qvxInitDrawPoly"));
  auto draw = reinterpret_cast<QvxDrawTexPolyFn>(GetProcAddress(library, "qvxDrawTexPoly"));
  if (!init || !draw) {
    FreeLibrary(library);
    return false;
  }
  // Published only once both functions are found, so a non-null handle means both pointers can be
  // called.
  hTextureLibrary = library;
  qvxInitDrawPoly = init;
  qvxDrawTexPoly = draw;
  std::atexit(FreeTextureLibrary);
  return true;
}

// Clearing the handle makes a repeated call do nothing, which matters because this also runs at
// program exit. The pointers go too, since they would point into unloaded code.
void FreeTextureLibrary() {
  if (hTextureLibrary) FreeLibrary(hTextureLibrary);
  hTextureLibrary = nullptr;
  qvxInitDrawPoly = nullptr;
  qvxDrawTexPoly = nullptr;
}
