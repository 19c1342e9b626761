// DDElements.cpp: the text, picture, gauge, framed-bar, meter and several-frame elements.
#include "graphics/DDElements.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/GameApp.h"
#include "core/RefString.h"
#include "graphics/DDraw.h"
#include "graphics/Display.h"

namespace {

// Halves toward minus infinity, as the caption's placement wants.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// White is the background of transparent text and grey that of opaque text; the letters are
// yellow.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kYellow = RGB(255, 255, 0);
// Bounded waits on a surface that answers "still drawing".
constexpr int kStillDrawingRetries = 100;

// Returns 0 when the capabilities cannot be had, so a test for a capability bit then simply fails.
DWORD DriverCaps() {
  DDCAPS caps;
  return CDDSurface::SharedDriverCaps(&caps) ? caps.dwCaps : 0;
}

}  // namespace

// ---- CDDText ----

CDDText::~CDDText() {
  if (hFont) DeleteObject(hFont);
}

// Measures the text on the screen's device context, because the surface must be sized before it
// has a context of its own. The new font stays with the object for later redraws.
int CDDText::Create(const char* face, int height, const char* text, int transparent, int systemMemory) {
  Text = text;
  if (hFont) DeleteObject(hFont);
  hFont = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      NONANTIALIASED_QUALITY, VARIABLE_PITCH, face);
  if (!hFont) return 0;

  SIZE extent{0, 0};
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, hFont);
  GetTextExtentPoint32A(screen, Text, Text.GetLength(), &extent);
  // The font must be out of the context before it can be deleted later, as GDI does not delete a
  // selected font.
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);

  // Four spare columns are added: a text 60 pixels wide gets a surface of 64.
  int result = CDDSurface::Create(extent.cx + 4, extent.cy, transparent, systemMemory);
  if (!lpSurface) return result;
  // The text is measured again on the surface itself, and that size replaces the one taken from
  // the screen.
  SIZE size = RenderText(transparent);
  nWidth = size.cx;
  nHeight = size.cy;
  RECT whole{0, 0, nWidth, nHeight};
  SetFillRect(&whole);
  FillFx.dwFillColor = DDColorToPixel(lpSurface, transparent ? kWhite : kGrey);
  if (dwSurfaceCaps & DDSCAPS_OFFSCREENPLAIN) {
    hrLast = lpSurface->Blt(pFillRect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &FillFx);
    // The call then reports 0, although the surface and the font remain in place.
    if (FAILED(hrLast)) return 0;
  }
  return result;
}

int CDDText::CreateScaled(const char* face, const char* text, int transparent, int systemMemory) {
  // A view 640 wide gets height 18, one of exactly 320 gets 12.
  return Create(face, ViewWidth > 320 ? 18 : 12, text, transparent, systemMemory);
}

// Chooses the colours as pixel values of this surface and keeps them in dwForeColor and
// dwBackColor, from which RestoreContents draws the text again. The size returned includes the
// four spare columns.
SIZE CDDText::RenderText(int transparent) {
  SIZE size{nWidth, nHeight};
  dwBackColor = DDColorToPixel(lpSurface, transparent ? kWhite : kGrey);
  SetForeColorRGB(kYellow);
  HDC dc = nullptr;
  // Without a device context the present size is returned, so Create keeps the dimensions it had.
  if (FAILED(hrLast = lpSurface->GetDC(&dc))) return size;
  HGDIOBJ previous = SelectObject(dc, hFont);
  SetTextColor(dc, DIBINDEX(dwForeColor));
  SetBkColor(dc, DIBINDEX(dwBackColor));
  SetTextAlign(dc, uTextAlign);
  // Larger than the surfaces made here for ordinary text, so the rectangle itself cuts nothing
  // off.
  RECT clip{0, 0, 10000, 10000};
  ExtTextOutA(dc, 0, 0, uOptions, &clip, Text, static_cast<UINT>(Text.GetLength()), nullptr);
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, Text, Text.GetLength(), &extent);
  SelectObject(dc, previous);
  lpSurface->ReleaseDC(dc);
  return SIZE{extent.cx + 4, extent.cy};
}

// The surface's device context, waiting a bounded time while it is still being drawn.
HRESULT CDDText::GetSurfaceDC(HDC* dc) {
  HRESULT result = lpSurface->GetDC(dc);
  // Up to 100 further tries follow the first; an error other than "still drawing" ends the loop at
  // once.
  for (int i = 0; result == DDERR_WASSTILLDRAWING && i < kStillDrawingRetries; ++i) result = lpSurface->GetDC(dc);
  return result;
}

// Redraws the stored text with the stored font and colours. Returns 1 once the text has been put
// out, 0 without a surface or a device context.
int CDDText::RestoreContents() {
  if (!lpSurface) return 0;
  HDC dc = nullptr;
  hrLast = lpSurface->GetDC(&dc);
  if (hrLast == DDERR_SURFACELOST) {
    // Restore brings back the surface's memory but not its contents, which is why the text is
    // drawn again below.
    hrLast = lpSurface->Restore();
    if (FAILED(hrLast)) {
      ReportError(&GameApp, "CDDText::RestoreContents Buffer Restore failed %d!", DDResultLow12(hrLast));
      return 0;
    }
    hrLast = GetSurfaceDC(&dc);
    if (FAILED(hrLast)) {
      ReportError(&GameApp, "CDDText::RestoreContents Buffer getdc after restore failed %d!", DDResultLow12(hrLast));
      return 0;
    }
  } else if (FAILED(hrLast)) {
    ReportError(&GameApp, "CDDText::RestoreContents Buffer getdc 1 failed %d!", DDResultLow12(hrLast));
    return 0;
  }
  HGDIOBJ previous = SelectObject(dc, hFont);
  SetTextColor(dc, DIBINDEX(dwForeColor));
  SetBkColor(dc, DIBINDEX(dwBackColor));
  SetTextAlign(dc, uTextAlign);
  ExtTextOutA(dc, 0, 0, uOptions, pFillRect, Text, static_cast<UINT>(Text.GetLength()), nullptr);
  SelectObject(dc, previous);
  lpSurface->ReleaseDC(dc);
  return 1;
}

// A null text redraws the present one. While the element is hidden or has no surface the new text
// is not stored, so it must be set again once the element is shown.
int CDDText::SetText(const char* text) {
  if (!bVisible || !lpSurface) return 0;
  if (text) Text = text;
  RestoreContents();
  return Draw();
}

// ---- CDDBitMap ----

CDDBitMap::~CDDBitMap() {
  delete pCaption;
  delete pFileName;
}

// Keeps the name so that RestoreContents can load the picture again after a loss. The name passed
// in must not point into the present pFileName, which is deleted before the name is read.
int CDDBitMap::Load(const char* name, int transparent, int systemMemory) {
  delete pFileName;
  pFileName = new CRefString(name);
  return Create(GameApp.LoadBitmapHandle(name), transparent, systemMemory);
}

// Takes over the bitmap handle: a non-null one is deleted on every path, here or in RestoreBitMap,
// so the caller must not use it afterwards.
int CDDBitMap::Create(HBITMAP bitmap, int transparent, int systemMemory) {
  if (!bitmap) {
    PrintMessage(&GameApp, "CDDBitMap::Create FAILED! No BitMap loaded!\n");
    return 0;
  }
  BITMAP info{};
  if (!GetObjectA(bitmap, sizeof info, &info)) {
    DeleteObject(bitmap);
    return 0;
  }
  int result = CDDSurface::Create(info.bmWidth, info.bmHeight, transparent, systemMemory);
  if (lpSurface)
    RestoreBitMap(bitmap);
  else
    DeleteObject(bitmap);
  return result;
}

// Returns 0 when the picture is already the one asked for, the same value as a failed load.
// Otherwise the old surface goes first, since the new picture may differ in size, and the memory
// choice is carried over.
int CDDBitMap::ChangeBitMap(const char* name, int transparent) {
  if (pFileName && SameTextIgnoringCase(*pFileName, name)) return 0;
  ReleaseSurface();
  delete pFileName;
  pFileName = nullptr;
  return Load(name, transparent, bSystemMemory);
}

int CDDBitMap::CreateCaption(const char* face, int height, const char* text, int transparent) {
  delete pCaption;
  pCaption = new (std::nothrow) CDDText();
  if (!pCaption) return 0;
  int result = pCaption->Create(face, height, text, transparent, bSystemMemory);
  // The qualified name calls the base version directly, even where a caption class overrides
  // Restore.
  pCaption->CDDSurface::Restore();
  return result;
}

// The caption is drawn before the picture, and its result is ignored. Hiding the picture hides the
// caption too.
int CDDBitMap::Draw() {
  if (!bVisible || !lpSurface) return 0;
  if (pCaption) pCaption->Draw();
  return CDDSurface::Draw();
}

void CDDBitMap::SetPosition(int x, int y) {
  CDDSurface::SetPosition(x, y);
  if (pCaption) {
    SIZE caption = pCaption->GetSize();
    // Centres the caption two pixels below the picture. For a picture 50 wide and a caption 61
    // wide the difference is -11, halved to -6, so x = 100 puts the caption at 94.
    pCaption->SetPosition(x + FloorHalf(nWidth - caption.cx), y + nHeight + 2);
  }
}

int CDDBitMap::Restore() {
  CDDSurface::Restore();
  if (pCaption) pCaption->CDDSurface::Restore();
  Draw();
  return 1;
}

// A picture made straight from a handle has no file name and cannot be reloaded, hence the 0.
int CDDBitMap::RestoreContents() {
  if (!pFileName) return 0;
  return RestoreBitMap(GameApp.LoadBitmapHandle(*pFileName));
}

// Copies the bitmap onto the surface through GDI, then takes the transparent colour from the
// result. It consumes a non-null bitmap whatever the outcome.
int CDDBitMap::RestoreBitMap(HBITMAP bitmap) {
  if (!bitmap) return 0;
  if (!lpSurface) {
    DeleteObject(bitmap);
    return 0;
  }
  HDC dc = nullptr;
  hrLast = lpSurface->GetDC(&dc);
  // One restore and one more try are made for a lost surface; other errors fall through to the
  // general check.
  if (hrLast == DDERR_SURFACELOST) {
    HRESULT restored = lpSurface->Restore();
    if (FAILED(restored)) {
      DeleteObject(bitmap);
      ReportError(&GameApp, "CDDBitMap::RestoreContents Surface Restore failed!\n%s\n", DDErrorText(restored));
      return 0;
    }
    hrLast = lpSurface->GetDC(&dc);
    if (hrLast == DDERR_SURFACELOST) {
      DeleteObject(bitmap);
      ReportError(&GameApp, "CDDBitMap::RestoreContents Surface GetDC failed!\n%s\n", DDErrorText(hrLast));
      return 0;
    }
  }
  if (FAILED(hrLast)) {
    DeleteObject(bitmap);
    return 0;
  }
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(dc, 0, 0, nWidth, nHeight, memory, 0, 0, SRCCOPY);
  // The bitmap has to be deselected before the context goes and before the bitmap itself can be
  // deleted.
  SelectObject(memory, previous);
  DeleteDC(memory);
  // The context must be returned before Lock, because DirectDraw keeps the surface locked while a
  // context is out.
  lpSurface->ReleaseDC(dc);

  if (bTransparent) {
    // The top-left pixel is the picture's transparent colour.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    hrLast = lpSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    for (int retry = 0; hrLast == DDERR_SURFACELOST && retry < kLockRetries; ++retry) {
      HRESULT restored = lpSurface->Restore();
      if (FAILED(restored)) {
        DeleteObject(bitmap);
        ReportError(&GameApp, "CDDBitMap::RestoreBitMap Surface Restore failed %d!", DDResultLow12(restored));
        return 0;
      }
      // Lock fills the description in, so it is cleared and sized again for the next try.
      desc = DDSURFACEDESC{};
      desc.dwSize = sizeof desc;
      hrLast = lpSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    }
    if (SUCCEEDED(hrLast) && desc.lpSurface) {
      DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
      DWORD value = 0;
      // Copies the bytes of one pixel, from 1 to 4: two at 16 bits, three at 24. The low bytes of
      // value receive them.
      std::memcpy(&value, desc.lpSurface, std::min<DWORD>(4, std::max<DWORD>(1, bits / 8)));
      // At 16 bits the mask is 0xFFFF. The test keeps out 32, where the shift would be undefined.
      if (bits < 32) value &= (1u << bits) - 1;
      lpSurface->Unlock(nullptr);
      // Equal low and high values make the key a single colour instead of a range.
      ColorKey.dwColorSpaceLowValue = value;
      ColorKey.dwColorSpaceHighValue = value;
      lpSurface->SetColorKey(DDCKEY_SRCBLT, &ColorKey);
    }
  }
  // A failed lock merely skips the colour key; the picture has been copied, so the result is still
  // 1.
  DeleteObject(bitmap);
  return 1;
}

// The inset is the same on opposite sides: a 100x20 picture with origin (2, 2) gets the inner
// rectangle (2, 2, 98, 18).
void CDDBitMap::SetOrigin(int enabled, int x, int y) {
  CDDSurface::SetOrigin(enabled, x, y);
  if (enabled) {
    InnerRect = RECT{x, y, nWidth - x, nHeight - y};
    SetFillRect(&InnerRect);
  } else {
    SetFillRect(nullptr);
  }
}

// The length between the two margins divided by the maximum: 104 pixels with origin 2 and maximum
// 100 give 1.0. A maximum of 0 gives 0 instead of a division by zero.
float CDDBitMap::BarPixelsPerUnit(int horizontal, int maximum) const {
  int length = horizontal ? nWidth - 2 * nOriginX : nHeight - 2 * nOriginY;
  return maximum ? static_cast<float>(length) / static_cast<float>(maximum) : 0.0f;
}

// Stretches the caller's rectangle itself to the full end of the bar, so the next DrawFill has to
// set the moving edge again.
bool CDDBitMap::FillWholeBar(RECT* bar, int horizontal, DWORD pixel) {
  if (!lpSurface) return false;
  if (horizontal)
    bar->right = nWidth - nOriginX;
  else
    bar->top = nOriginY;
  return ColourFill(bar, pixel) == DD_OK;
}

// Opaque pictures follow bSystemMemory. Transparent ones go by the driver: system memory when it
// reports DDCAPS_COLORKEYHWASSIST, and 0 when its capabilities cannot be read.
int CDDBitMap::GaugeMemory(int transparent) const {
  if (!transparent) return bSystemMemory;
  return (DriverCaps() & DDCAPS_COLORKEYHWASSIST) ? 1 : 0;
}

// ---- CDDBarGauge ----

CDDBarGauge::CDDBarGauge() { GaugeDefaults(); }
CDDBarGauge::CDDBarGauge(CDDSurface* parent) : CDDBitMap(parent) { GaugeDefaults(); }
CDDBarGauge::CDDBarGauge(LPDIRECTDRAW dd, LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE back)
    : CDDBitMap(dd, front, back) {
  GaugeDefaults();
}

void CDDBarGauge::GaugeDefaults() {
  // A provisional scale of a hundredth of the inner width per unit, in force until SetOrigin works
  // out the real one.
  fPixelsPerUnit = static_cast<float>(nWidth - 4) * 0.01f;
  nOriginX = 2;
  nOriginY = 2;
}

int CDDBarGauge::Create(const char* name, int transparent) {
  int result = Load(name, transparent, GaugeMemory(transparent));
  if (lpSurface) {
    if (transparent) dwBackColor = DDColorToPixel(lpSurface, kWhite);
    // The direction has to be settled before SetOrigin, which uses it to choose between width and
    // height for the scale.
    if (nHeight > nWidth) bHorizontal = 0;
    SetOrigin(1, 2, 2);
  }
  return result;
}

void CDDBarGauge::SetOrigin(int enabled, int x, int y) {
  CDDBitMap::SetOrigin(enabled, x, y);
  fPixelsPerUnit = BarPixelsPerUnit(bHorizontal, nMaximum);
  if (enabled) {
    nFillEnd = nOriginX;
    BarRect = InnerRect;
  }
}

// Moves the bar to value and draws the element; returns 1 when the value had to be clamped,
// otherwise 0. While hidden it returns 0 and does not store the value.
int CDDBarGauge::SetValue(int value) {
  if (!bVisible) return 0;
  int clamped = 0;
  // The unclamped value is compared, so one held above the maximum takes the repainting branch at
  // each call.
  if (value == nCurrent && !bRedrawAll) {
    if (!OwnSurfaceFills()) DrawFill();
  } else {
    // DrawFill paints just the filled part, so a shrinking bar must first be wiped to the
    // background colour over its whole length.
    if (nCurrent > value) FillBar(dwBackColor);
    nCurrent = value;
    if (nCurrent < nMinimum) {
      nCurrent = nMinimum;
      clamped = 1;
    } else if (nCurrent > nMaximum) {
      nCurrent = nMaximum;
      clamped = 1;
    }
    // The length of the bar counts from the minimum.
    int length = static_cast<int>(static_cast<float>(nCurrent - nMinimum) * fPixelsPerUnit);
    if (bHorizontal) {
      // With scale 1.0, origin 2 and minimum 0, a value of 30 ends the fill at column 32.
      nFillEnd = nOriginX + length;
      if (nFillEnd > nOriginX) DrawFill();
    } else {
      // A vertical bar grows upwards: at height 104, length 30 and origin 2 its top edge is row
      // 72.
      nFillEnd = nHeight - length - nOriginY;
      if (nFillEnd < nHeight - nOriginY) DrawFill();
    }
    bRedrawAll = 0;
  }
  CDDBitMap::Draw();
  return clamped;
}

bool CDDBarGauge::Fill(int pixel) { return FillBar(static_cast<DWORD>(pixel)); }

bool CDDBarGauge::FillBar(DWORD pixel) { return FillWholeBar(&BarRect, bHorizontal, pixel); }

// Moves the free edge of BarRect to nFillEnd and fills what lies between; an empty or inverted
// rectangle is not passed on to the blit.
void CDDBarGauge::DrawFill() {
  if (!lpSurface) return;
  if (bHorizontal)
    BarRect.right = nFillEnd;
  else
    BarRect.top = nFillEnd;
  if (BarRect.right <= BarRect.left || BarRect.bottom <= BarRect.top) return;
  ColourFill(&BarRect, dwForeColor);
}

void CDDBarGauge::SetForeColor(int pixel) { dwForeColor = static_cast<DWORD>(pixel); }

int CDDBarGauge::RestoreContents() {
  int result = CDDBitMap::RestoreContents();
  // The fill lies on the same surface as the picture, so reloading the picture paints over it.
  if (result) DrawFill();
  return result;
}

// ---- CDDDamageBar ----

int CDDDamageBar::Create(const char* name, int segments, int transparent, int systemMemory) {
  nSegments = segments;
  nSegmentPitch = 15;
  nSegmentGrowth = 1;
  nBaseHeight = 2;
  // Set before the base Create, whose GaugeMemory reads it for opaque pictures. For a transparent
  // one the argument is ignored.
  if (!transparent) bSystemMemory = systemMemory;
  return CDDBarGauge::Create(name, transparent);
}

// Draws a horizontal bar as a rising staircase. With origin 2, pitch 15 and a fill end of 32, the
// segments end at columns 13, 28 and 32 with heights 2, 3 and 4. The pitch must be positive, or
// left would never reach nFillEnd.
void CDDDamageBar::DrawFill() {
  if (!lpSurface) return;
  if (!bHorizontal) {
    CDDBarGauge::DrawFill();
    return;
  }
  int left = BarRect.left;
  int end = nSegmentPitch - nOriginX;
  int height = nBaseHeight;
  while (left < nFillEnd) {
    int right = std::min(end, nFillEnd);
    // The last segment stops at the fill end, and a tall one is held below the top of the bar.
    RECT segment{left, std::max<LONG>(BarRect.top, BarRect.bottom - height), right, BarRect.bottom};
    if (segment.right > segment.left && segment.bottom > segment.top &&
        ColourFill(&segment, dwForeColor) == DDERR_SURFACELOST)
      return;  // the restore has drawn the contents again
    left = right;
    end += nSegmentPitch;
    height += nSegmentGrowth;
  }
}

// ---- CDDFramedBar ----

CDDFramedBar::CDDFramedBar() { BarDefaults(); }
CDDFramedBar::CDDFramedBar(CDDSurface* parent) : CDDBitMap(parent) { BarDefaults(); }
CDDFramedBar::CDDFramedBar(LPDIRECTDRAW dd, LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE back)
    : CDDBitMap(dd, front, back) {
  BarDefaults();
}

CDDFramedBar::~CDDFramedBar() { delete pFill; }

void CDDFramedBar::BarDefaults() {
  fPixelsPerUnit = static_cast<float>(nWidth - 4) / 99.0f;
  nOriginX = 2;
  nOriginY = 2;
}

int CDDFramedBar::Create(const char* name, int value, int transparent) {
  bRedrawAll = value;
  const int memory = GaugeMemory(transparent);
  CRefString frame, fill;
  // For the name "x" the frame is loaded from "frx" and the fill from "x01".
  frame.Format("fr%s", name);
  fill.Format("%s%02d", name, 1);
  int result = Load(frame, transparent, memory);
  delete pFill;
  pFill = new (std::nothrow) CDDBitMap(this);
  // If the allocation fails the frame works alone, since the other methods test pFill.
  if (pFill) pFill->Load(fill, transparent, memory);
  if (lpSurface) {
    if (transparent) dwBackColor = DDColorToPixel(lpSurface, kWhite);
    if (nHeight > nWidth) bHorizontal = 0;
    SetOrigin(1, 2, 2);
  }
  return result;
}

// Takes a width in pixels, not a value to be scaled. With a fill 80 wide, 30 shows 30 columns, 200
// shows all 80, and -5 shows none. The frame is drawn afterwards, over the fill.
int CDDFramedBar::SetValue(int width) {
  if (!bVisible) return 0;
  if (pFill && pFill->GetSurface()) {
    // The source rectangle is the element's own: cut it to the uncovered columns.
    RECT* source = pFill->GetSourceRect();
    source->right = std::max(0, std::min<int>(pFill->GetSize().cx, width));
    if (source->right > source->left) pFill->Draw();
  }
  CDDBitMap::Draw();
  return bVisible;
}

void CDDFramedBar::SetPosition(int x, int y) {
  CDDBitMap::SetPosition(x, y);
  if (pFill) pFill->AlignToParent(0, 0, 0, 0);
}

void CDDFramedBar::SetForeColor(int pixel) {
  dwForeColor = static_cast<DWORD>(pixel);
  nCurrent = nMaximum + 1;
}

void CDDFramedBar::SetOrigin(int enabled, int x, int y) {
  CDDBitMap::SetOrigin(enabled, x, y);
  fPixelsPerUnit = BarPixelsPerUnit(bHorizontal, nMaximum);
  if (enabled) {
    nFillEnd = nOriginX;
    BarRect = InnerRect;
  }
}

bool CDDFramedBar::Fill(int pixel) { return FillBar(static_cast<DWORD>(pixel)); }

bool CDDFramedBar::FillBar(DWORD pixel) { return FillWholeBar(&BarRect, bHorizontal, pixel); }

// Reloads both pictures, but the result tells about the frame alone.
int CDDFramedBar::RestoreContents() {
  if (pFill) pFill->CDDBitMap::RestoreContents();
  return CDDBitMap::RestoreContents();
}

// ---- CDDMeter ----

CDDMeter::CDDMeter() { MeterDefaults(); }
CDDMeter::CDDMeter(CDDSurface* parent) : CDDBitMap(parent) { MeterDefaults(); }
CDDMeter::CDDMeter(LPDIRECTDRAW dd, LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE back)
    : CDDBitMap(dd, front, back) {
  MeterDefaults();
}

CDDMeter::~CDDMeter() { delete pIndicator; }

void CDDMeter::MeterDefaults() {
  fPixelsPerUnit = static_cast<float>(nWidth - 4) * 0.01f;
  nOriginX = 2;
  nOriginY = 2;
}

// Loads the meter's picture and then its indicator as a child element. nMaximum must be non-zero
// by now, as the scale is divided by it. The result is that of the meter's picture, whatever
// happens to the indicator.
int CDDMeter::Create(const char* name, const char* indicatorName, int transparent, int systemMemory) {
  int result = Load(name, transparent, systemMemory);
  fPixelsPerUnit = static_cast<float>(nWidth - 2 * nOriginX) / static_cast<float>(nMaximum);
  if (nHeight > nWidth) {
    bHorizontal = 0;
    fPixelsPerUnit = static_cast<float>(nHeight - 2 * nOriginY) / static_cast<float>(nMaximum);
  }
  delete pIndicator;
  pIndicator = new (std::nothrow) CDDBitMap(this);
  if (!pIndicator) {
    PrintMessage(&GameApp, "Cannot create surface for Meter indicator!");
    return result;
  }
  pIndicator->Load(indicatorName, transparent, systemMemory);
  SIZE size = pIndicator->GetSize();
  // The hot spot is the middle of the indicator, rounded down: (4, 4) for a 9x9 picture.
  HotSpot = POINT{size.cx / 2, size.cy / 2};
  PlaceIndicator();
  return result;
}

// Puts the hot spot on the point for nCurrent. With nX = 10, origin 2, a travel of 30 and a hot
// spot at 4, a horizontal indicator starts at 38. A vertical one climbs from the bottom margin.
void CDDMeter::PlaceIndicator() {
  int travel = static_cast<int>(static_cast<float>(nCurrent - nMinimum) * fPixelsPerUnit);
  if (bHorizontal)
    IndicatorPos = POINT{nX + nOriginX + travel - HotSpot.x, nY + nHeight - HotSpot.y};
  else
    IndicatorPos = POINT{nX + nWidth / 2 - HotSpot.x, nY + nHeight - nOriginY - travel - HotSpot.y};
  if (pIndicator) pIndicator->SetPosition(IndicatorPos.x, IndicatorPos.y);
}

// Clamps and stores the value even while the meter is hidden. The meter is drawn before the
// indicator so that the indicator ends up on top. Returns 1 when the value was clamped.
int CDDMeter::SetValue(int value) {
  int clamped = 0;
  if (value < nMinimum) {
    value = nMinimum;
    clamped = 1;
  } else if (value > nMaximum) {
    value = nMaximum;
    clamped = 1;
  }
  nCurrent = value;
  CDDBitMap::Draw();
  PlaceIndicator();
  if (pIndicator) {
    // Drawn only while its hot spot lies inside the meter's inset.
    bool inside = bHorizontal ? IndicatorPos.x + HotSpot.x >= nX + nOriginX &&
                                    IndicatorPos.x + HotSpot.x <= nX + nWidth - nOriginX
                              : IndicatorPos.y + HotSpot.y >= nY + nOriginY &&
                                    IndicatorPos.y + HotSpot.y <= nY + nHeight - nOriginY;
    if (inside) pIndicator->Draw();
  }
  return clamped;
}

void CDDMeter::SetPosition(int x, int y) {
  CDDBitMap::SetPosition(x, y);
  // Places the indicator at the bottom middle regardless of nCurrent; the next SetValue moves it
  // to its value.
  if (pIndicator) pIndicator->SetPosition(x + nWidth / 2 - HotSpot.x, y + nHeight - HotSpot.y);
}

void CDDMeter::SetForeColor(int pixel) { dwForeColor = static_cast<DWORD>(pixel); }

void CDDMeter::SetOrigin(int enabled, int x, int y) {
  CDDBitMap::SetOrigin(enabled, x, y);
  int length = bHorizontal ? nWidth - 2 * nOriginX : nHeight - 2 * nOriginY;
  // The new margins change the usable length, so the scale is worked out again; nMaximum must be
  // non-zero.
  fPixelsPerUnit = static_cast<float>(length) / static_cast<float>(nMaximum);
}

int CDDMeter::RestoreContents() {
  if (pIndicator) pIndicator->RestoreContents();
  return CDDBitMap::RestoreContents();
}

// ---- CDDAnimBitMap ----

CDDAnimBitMap::~CDDAnimBitMap() {
  for (int i = 0; i < nFrameCount; ++i) delete apFrames[i];
  delete[] apFrames;
}

// Loads frames numbered from 01, at most kMaxFrames of them, after deleting any earlier set. The
// result and the element's size come from the first frame, so the others should match it.
int CDDAnimBitMap::Create(const char* name, int count, int transparent) {
  if (count < 1) return 0;
  count = std::min(count, kMaxFrames);
  const int memory = GaugeMemory(transparent);
  for (int i = 0; i < nFrameCount; ++i) delete apFrames[i];
  delete[] apFrames;
  // The parentheses set the slots to null, which delete accepts if creation stops before all are
  // filled.
  apFrames = new CDDBitMap*[count]();
  nFrameCount = static_cast<unsigned char>(count);
  nCurrentFrame = 0;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    CRefString frame;
    frame.Format("%s%02d", name, i + 1);
    apFrames[i] = new CDDBitMap(this);
    int made = apFrames[i]->Load(frame, transparent, memory);
    if (i == 0) result = made;
  }
  SIZE first = apFrames[0]->GetSize();
  nWidth = first.cx;
  nHeight = first.cy;
  return result;
}

// Blits frame n, counted from 1, straight to the shared back buffer and returns 1 on success. A
// number out of range returns 0 and leaves the current frame alone.
int CDDAnimBitMap::ShowFrame(int n, RECT* dest) {
  if (n < 1 || n > nFrameCount || !SharedBack) return 0;
  nCurrentFrame = static_cast<unsigned char>(n - 1);
  CDDBitMap* frame = apFrames[nCurrentFrame];
  if (!frame || !frame->GetSurface()) return 0;
  // The renderer may hold the back buffer locked: let go of it for the blit, and take it again after.
  int unlocked = 0;
  while (unlocked < kMaxUnlocks && SharedBack->Unlock(nullptr) == DD_OK) ++unlocked;
  hrLast = SharedBack->Blt(dest, frame->GetSurface(), frame->GetSourceRect(),
                           DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
  // A buffer that was not locked on entry stays unlocked. The new lock's result is not stored, so
  // hrLast still holds that of the blit.
  if (unlocked) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    SharedBack->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
  }
  return hrLast == DD_OK;
}

// Returns 1 even if a frame could not be restored.
int CDDAnimBitMap::RestoreContents() {
  for (int i = 0; i < nFrameCount; ++i)
    if (apFrames[i]) apFrames[i]->Restore();
  return 1;
}
