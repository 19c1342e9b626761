// wingdi.h: device contexts, bitmaps and block transfers (the part of GDI built so far).
#pragma once

#include "platform/wintypes.h"

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// One colour of a logical or DirectDraw palette.
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: top-down rows
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];  // followed by the rest of the colour table
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// GetDeviceCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int RASTERCAPS = 38;
constexpr int SIZEPALETTE = 104;
constexpr int NUMCOLORS = 24;  // the static colours on an 8-bit display, -1 on a deeper one
constexpr int RC_PALETTE = 0x0100;

HDC GetDC(HWND hwnd);  // a window's own device context (null: the screen)
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetDeviceCaps(HDC dc, int index);

// 8-bit DIB sections with a colour table, and 16-bit ones (5-6-5).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// What GetObjectA reports of a bitmap (a palette reports its entry count as a WORD).
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;  // DIB sections only
};
int GetObjectA(HGDIOBJ object, int size, void* out);  // bytes written, 0 for an unknown object

// Logical palettes. A device context starts with the default palette (the 20 static colours).
// Realising in the foreground copies the selected palette into the system palette from entry 0;
// in the background it changes nothing. The default palette cannot be deleted.
struct LOGPALETTE {
  WORD palVersion;     // 0x300
  WORD palNumEntries;  // 1..256
  PALETTEENTRY palPalEntry[1];  // followed by the rest
};
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);  // the previous one, or null
UINT RealizePalette(HDC dc);  // system palette entries that changed, or GDI_ERROR
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* out);
// The entry of the palette nearest the colour (the first of equally near ones); CLR_INVALID for no palette.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);  // entries set
// Changes only the entries whose flags are PC_RESERVED; where the palette is realised in the foreground
// the system palette changes at once, without a new realisation.
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
constexpr UINT SYSPAL_ERROR = 0;
constexpr UINT SYSPAL_STATIC = 1;
constexpr UINT SYSPAL_NOSTATIC = 2;
UINT GetSystemPaletteUse(HDC dc);               // SYSPAL_STATIC unless changed
UINT SetSystemPaletteUse(HDC dc, UINT usage);  // the previous use, or SYSPAL_ERROR
// The colour table of the 8-bit DIB section selected into a memory device context: entries copied.
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);

// A device-dependent bitmap from a DIB (1, 4, 8, 16, 24 or 32 bits, BI_RGB, DIB_RGB_COLORS) in the
// display's form, 32 bits. With CBM_INIT the pixels are converted, else the bitmap is black. Null for
// an unknown device context or a header it cannot take.
constexpr DWORD CBM_INIT = 0x04;
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);

// Fonts and text. Every face is drawn with one sans-serif family found on the system at run time
// (bold from weight 600); text has no antialiasing, and 8-bit targets take the nearest colour-table
// index. Without a font file text calls succeed and draw nothing.
struct GdiFont;
using HFONT = GdiFont*;

struct SIZE {
  LONG cx;
  LONG cy;
};

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_BOLD = 700;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_DONTCARE = 0x00;
constexpr DWORD FF_SWISS = 0x20;

// height < 0: the characters' em height in pixels; > 0: the cell height (ascent + descent); 0: 16.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName);

// Stock objects (fonts only so far). Deleting a stock font does nothing.
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int index);

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetTextColor(HDC dc, COLORREF colour);  // the previous colour, CLR_INVALID for a bad dc
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
int SetBkMode(HDC dc, int mode);  // the previous mode, 0 on failure
int GetBkMode(HDC dc);

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
UINT SetTextAlign(HDC dc, UINT align);  // the previous alignment, GDI_ERROR on failure
UINT GetTextAlign(HDC dc);

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
// rect: filled with the background colour under ETO_OPAQUE, the clip under ETO_CLIPPED. spacing: the
// advance after each character, count entries.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const int* spacing);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The colour the device shows for colour: an 8-bit target's nearest colour-table entry (or the selected
// palette's on an 8-bit display), 5-6-5 precision on a 16-bit one, else the colour itself.
COLORREF GetNearestColor(HDC dc, COLORREF colour);

// Pens and brushes, and the shapes drawn with them. A device context starts with a black pen one
// pixel wide and a white brush. Lines leave out their last point; a rectangle's right and bottom edges
// lie outside it, its outline inside; a polygon is filled by the alternate rule, then outlined.
struct GdiPen;
using HPEN = GdiPen*;
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
HPEN CreatePen(int style, int width, COLORREF colour);  // PS_SOLID or PS_NULL; none for another style
HBRUSH CreateSolidBrush(COLORREF colour);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);

// Single pixels. SetPixel takes a DIBINDEX colour as that entry of an 8-bit target's colour table
// itself, any other colour as the nearest entry there; it answers the colour set, GetPixel the
// pixel's colour, both CLR_INVALID outside the drawable part.
constexpr COLORREF DIBINDEX(unsigned n) { return 0x10FF0000u | (n & 0xFFFF); }
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);
