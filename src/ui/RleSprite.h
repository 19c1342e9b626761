// RleSprite.h: run-length coded 8-bit sprites and the 8-bit drawing routines the sprite HUD uses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32.h"

// An 8-bit target: rows of pitch bytes, stored from the top or (bottomUp) from the bottom.
struct Frame8 {
  std::uint8_t* pBase = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  int nPitch = 0;
  bool bBottomUp = false;
};

// A picture as rows of runs: a control byte with bit 7 set is followed by (control & 0x7F) indexes to
// copy; one with bit 7 clear stands for that many transparent pixels. Runs hold 1 to 127 pixels.
// Rows are kept as offsets into the run block, so the block's size does not depend on pointer size.
struct RleSprite {
  static constexpr std::uint8_t kTransparent = 255;
  static constexpr int kMaxRun = 127;

  int nWidth = 0;
  int nHeight = 0;
  std::vector<std::uint32_t> RowStart;  // top row first
  std::vector<std::uint8_t> Runs;
};

// From 8-bit pixels (width x height, rows of pitch bytes, top row first); none for an empty picture.
std::unique_ptr<RleSprite> EncodeRleSprite(const std::uint8_t* pixels, int width, int height, int pitch);
// From an 8-bit device-independent bitmap block (information header, colour table, pixels); none
// unless it is an 8-bit BI_RGB bitmap.
std::unique_ptr<RleSprite> MakeRleSprite(const BITMAPINFOHEADER* dib);

// The sprite's top-left corner at (x, y), at most width x height of it; clipped on every edge.
void RleBlit(const Frame8& frame, int x, int y, int width, int height, const RleSprite* sprite);
// Every pixel of the rectangle set to index; clipped on every edge.
void FillRect8(const Frame8& frame, int x, int y, int width, int height, std::uint8_t index);
// A one-pixel line from (x0, y0) to (x1, y1), both ends drawn; pixels outside the frame are skipped.
void DrawLine8(const Frame8& frame, int x0, int y0, int x1, int y1, std::uint8_t index);
// A filled triangle (the pixels whose centres lie inside or on its edges); clipped to the frame.
void FillTriangle8(const Frame8& frame, const POINT corners[3], std::uint8_t index);
