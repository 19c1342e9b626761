// wintypes.h: the Windows-shaped scalar types, handles and records the game is written against.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;
using ATOM = WORD;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Opaque handles: every kind is its own pointer type, so they cannot be mixed up.
#define ZK_DECLARE_HANDLE(name) \
  struct name##__;              \
  using name = name##__*
ZK_DECLARE_HANDLE(HWND);
ZK_DECLARE_HANDLE(HINSTANCE);
ZK_DECLARE_HANDLE(HMENU);
ZK_DECLARE_HANDLE(HDC);
ZK_DECLARE_HANDLE(HCURSOR);
ZK_DECLARE_HANDLE(HICON);
ZK_DECLARE_HANDLE(HBRUSH);
ZK_DECLARE_HANDLE(HRGN);
#undef ZK_DECLARE_HANDLE
using HANDLE = void*;
using HGDIOBJ = void*;  // bitmaps, palettes, fonts, brushes, pens: one base for SelectObject
struct GdiBitmap;
struct GdiPalette;
using HBITMAP = GdiBitmap*;
using HPALETTE = GdiPalette*;
using HMODULE = HINSTANCE;
using HLOCAL = void*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(unsigned lo, unsigned hi) {
  return static_cast<LPARAM>(static_cast<DWORD>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// A string-table id passed where a text pointer is expected (values below 0x10000).
inline const char* MAKEINTRESOURCEA(unsigned id) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(const void* p) { return reinterpret_cast<std::uintptr_t>(p) < 0x10000; }

constexpr DWORD MAX_PATH = 260;
