// Display.cpp: the display device layer: output-path switches, the GDI frame buffer, per-frame hooks.
#include "graphics/Display.h"

#include <cstring>
#include <vector>

#include "core/GameApp.h"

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

std::uint8_t* FrameBuffer = nullptr;
int FrameBufferPitch = 0;
int FrameBufferWidth = 0;
int FrameBufferHeight = 0;
int ViewWidth = 0;
int ViewHeight = 0;

RECT ScreenRect = {0, 0, 0, 0};

void SetScreenRect(int left, int top, int right, int bottom) { ScreenRect = RECT{left, top, right, bottom}; }

HDC hFrameDC = nullptr;
HBITMAP hFrameDIB = nullptr;

namespace {

HWND hDisplayWindow = nullptr;
HDC hDisplayWindowDC = nullptr;
HPALETTE hDisplayPalette = nullptr;
HGDIOBJ hOldFrameBitmap = nullptr;
const char* FrameBufferOrientation = "BottomUpDIB";

// The desktop mode remembered by the GDI path's switch to the game mode.
DWORD DesktopBits = 8;
DWORD DesktopWidth = 0;
DWORD DesktopHeight = 0;

constexpr int kGameWidth = 640;
constexpr int kGameHeight = 480;
constexpr int kGameBits = 8;

}  // namespace

int InitDisplay(HWND hwnd, HDC windowDC, HPALETTE palette) {
  hDisplayWindow = hwnd;
  hDisplayWindowDC = windowDC;
  hDisplayPalette = palette;
  MakePopupWindow(hwnd);

  // DirectDraw is not available on this output layer yet: every start takes the GDI frame buffer.
  bGDIDisplay = 1;
  hFrameDC = CreateCompatibleDC(windowDC);
  if (!hFrameDC) {
    ReportError(&GameApp, "Error allocating graphics device context!");
    return 1;
  }

  int width = kGameWidth;
  int height = kGameHeight;
  int result = AllocFrameBuffer(&width, &height) ? 1 : 0;
  if (!bFullScreen) SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(kGameWidth, kGameHeight));
  return result;
}

int* LeftEdgeTable = nullptr;
int* RightEdgeTable = nullptr;
int nEdgeTableRows = 0;

void SetupCameraViewports() {}

void ResetRenderEngine(int resize) {
  if (LeftEdgeTable && RightEdgeTable && !resize) return;
  delete[] LeftEdgeTable;
  delete[] RightEdgeTable;
  nEdgeTableRows = FrameBufferHeight > 0 ? FrameBufferHeight : kGameHeight;
  LeftEdgeTable = new int[static_cast<std::size_t>(nEdgeTableRows)]();
  RightEdgeTable = new int[static_cast<std::size_t>(nEdgeTableRows)]();
}

void CloseDisplay() {
  if (hFrameDC) {
    if (hOldFrameBitmap) SelectObject(hFrameDC, hOldFrameBitmap);
    hOldFrameBitmap = nullptr;
    if (hFrameDIB) DeleteObject(hFrameDIB);
    hFrameDIB = nullptr;
    DeleteDC(hFrameDC);
    hFrameDC = nullptr;
  }
  FrameBuffer = nullptr;
  FrameBufferWidth = FrameBufferHeight = FrameBufferPitch = 0;
  ViewWidth = ViewHeight = 0;
}

bool AllocFrameBuffer(int* width, int* height) {
  if (*width == ViewWidth && *height == ViewHeight) return false;

  bool widened = false;
  ViewWidth = (*width + 3) & ~3;
  ViewHeight = *height;
  if (ViewWidth != *width) {
    *width = ViewWidth;
    widened = true;
  }
  if (!hFrameDC) return widened;

  if (hFrameDIB) {
    SelectObject(hFrameDC, hOldFrameBitmap);
    DeleteObject(hFrameDIB);
    hFrameDIB = nullptr;
  }
  FrameBufferOrientation = "TopDownDIB ";

  // The 8-bit header with its 256-entry colour table (all black until the palette fills it).
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = ViewWidth;
  header->biHeight = -ViewHeight;
  header->biPlanes = 1;
  header->biBitCount = 8;
  header->biCompression = BI_RGB;

  void* bits = nullptr;
  hFrameDIB = CreateDIBSection(hFrameDC, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!hFrameDIB || !bits) {
    ReportError(&GameApp, "Error allocating graphics display buffer!");
    return widened;
  }
  FrameBuffer = static_cast<std::uint8_t*>(bits);
  std::memset(FrameBuffer, 0, static_cast<std::size_t>(ViewWidth) * ViewHeight);
  FrameBufferWidth = ViewWidth;
  FrameBufferHeight = ViewHeight;
  FrameBufferPitch = ViewWidth;
  hOldFrameBitmap = SelectObject(hFrameDC, hFrameDIB);
  return widened;
}

bool BeginScene() { return true; }

bool EndScene() { return true; }

int PresentFrame() {
  if (bGDIDisplay) {
    if (hFrameDC && hDisplayWindowDC)
      BitBlt(hDisplayWindowDC, 0, 0, FrameBufferWidth, FrameBufferHeight, hFrameDC, 0, 0, SRCCOPY);
    return 1;
  }
  return 1;
}

int SetSystemUIMode(int on) {
  int previous = bGameOwnsScreen == 0;
  bGameOwnsScreen = on == 0;
  if (on) {
    ClipCursor(nullptr);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    while (ShowCursor(TRUE) < 0) {
    }
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  } else {
    ClipCursorToClient(GameApp.hMainWnd);
    while (ShowCursor(FALSE) >= 0) {
    }
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
  }
  return previous;
}

int SetDisplayResolution(int which) {
  if (!bGDIDisplay) return 0;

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

// No DirectDraw surfaces exist on this output layer yet, so there is nothing to lock or draw through.
PaintSurfaceSize PaintSurface() { return {0, 0}; }

long UnlockPaintSurface() { return 0; }

HDC GetPaintSurfaceDC() { return nullptr; }

void ReleasePaintSurfaceDC(HDC) {}
