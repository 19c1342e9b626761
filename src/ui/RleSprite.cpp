// RleSprite.cpp: run-length coding of sprites, and blits, fills, lines and triangles into 8-bit frames.
#include "ui/RleSprite.h"

#include <algorithm>
#include <cmath>

#include "core/Bitmap.h"

namespace {

// Codes 8-bit pictures into runs and paints sprites, rectangles, lines and triangles into a
// caller's 8-bit frame. MakeRleSprite finds a bitmap's pixels and row order and hands them to
// EncodeRleSprite; RleBlit later decodes the runs straight into the frame. Row turns a y counted
// from the top into an address for either storage order and does no range check, so the drawing
// routines clip before they call it.
std::uint8_t* Row(const Frame8& frame, int y) {
  const int line = frame.bBottomUp ? frame.nHeight - 1 - y : y;
  return frame.pBase + static_cast<std::ptrdiff_t>(line) * frame.nPitch;
}

void Plot(const Frame8& frame, int x, int y, std::uint8_t index) {
  if (x >= 0 && y >= 0 && x < frame.nWidth && y < frame.nHeight) Row(frame, y)[x] = index;
}

}  // namespace

// Runs end at the row's edge and never cross into the next row, so RowStart lets RleBlit begin at
// any row. The row 255, 255, 5, 7 becomes 2, 0x82, 5, 7, and 200 transparent pixels become 127 and
// 73.
std::unique_ptr<RleSprite> EncodeRleSprite(const std::uint8_t* pixels, int width, int height, int pitch) {
  if (!pixels || width <= 0 || height <= 0) return nullptr;
  auto sprite = std::make_unique<RleSprite>();
  sprite->nWidth = width;
  sprite->nHeight = height;
  sprite->RowStart.reserve(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    sprite->RowStart.push_back(static_cast<std::uint32_t>(sprite->Runs.size()));
    for (int x = 0; x < width;) {
      const bool clear = row[x] == RleSprite::kTransparent;
      int n = 1;
      while (x + n < width && n < RleSprite::kMaxRun && (row[x + n] == RleSprite::kTransparent) == clear) ++n;
      if (clear) {
        sprite->Runs.push_back(static_cast<std::uint8_t>(n));
      } else {
        // kMaxRun of 127 keeps the count within the low seven bits, leaving bit 7 free as the copy
        // mark.
        sprite->Runs.push_back(static_cast<std::uint8_t>(0x80 | n));
        sprite->Runs.insert(sprite->Runs.end(), row + x, row + x + n);
      }
      x += n;
    }
  }
  sprite->Runs.shrink_to_fit();
  return sprite;
}

std::unique_ptr<RleSprite> MakeRleSprite(const BITMAPINFOHEADER* dib) {
  if (!dib || dib->biBitCount != 8 || dib->biCompression != BI_RGB || dib->biWidth <= 0 || dib->biHeight == 0)
    return nullptr;
  const int width = dib->biWidth;
  const int height = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
  const int pitch = static_cast<int>(BitmapRowBytes(width, 8));
  auto* block = const_cast<BITMAPINFOHEADER*>(dib);
  const std::uint8_t* pixels = BitmapPixels(block);
  // A bitmap stores its rows from the bottom unless its height is negative.
  if (dib->biHeight < 0) return EncodeRleSprite(pixels, width, height, pitch);
  // The last stored row is the top one, so a negative pitch walks back through the block: height 3
  // and pitch 8 read offsets 16, 8 and 0.
  return EncodeRleSprite(pixels + static_cast<std::ptrdiff_t>(height - 1) * pitch, width, height, -pitch);
}

void RleBlit(const Frame8& frame, int x, int y, int width, int height, const RleSprite* sprite) {
  if (!sprite || !frame.pBase || x >= frame.nWidth || y >= frame.nHeight) return;
  // A negative x raises the limit: at x = -10 in a frame 100 wide, up to 110 columns count, of
  // which skipX drops the first 10.
  width = std::min({width, sprite->nWidth, frame.nWidth - x});
  height = std::min({height, sprite->nHeight, frame.nHeight - y});
  // Columns and rows left of or above the frame are skipped, not written before it.
  const int skipX = std::max(0, -x), skipY = std::max(0, -y);
  if (width <= skipX || height <= skipY) return;
  for (int r = skipY; r < height; ++r) {
    std::uint8_t* out = Row(frame, y + r);
    const std::uint8_t* run = sprite->Runs.data() + sprite->RowStart[static_cast<std::size_t>(r)];
    // Decoding starts at column 0 even when columns are skipped, since only the control bytes tell
    // where a run begins; a run reaching past width is cut by the limit in to.
    for (int covered = 0; covered < width;) {
      const std::uint8_t control = *run++;
      const int n = control & 0x7F;
      if (control & 0x80) {
        const int from = std::max(covered, skipX), to = std::min(covered + n, width);
        for (int c = from; c < to; ++c) out[x + c] = run[c - covered];
        run += n;
      }
      covered += n;
    }
  }
}

void FillRect8(const Frame8& frame, int x, int y, int width, int height, std::uint8_t index) {
  if (!frame.pBase || x >= frame.nWidth || y >= frame.nHeight) return;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, frame.nWidth), y1 = std::min(y + height, frame.nHeight);
  if (x1 <= x0 || y1 <= y0) return;
  for (int r = y0; r < y1; ++r) std::fill(Row(frame, r) + x0, Row(frame, r) + x1, index);
}

// Steps by Bresenham's error term, so integers suffice in every direction. From (0,0) to (3,1) the
// error starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
void DrawLine8(const Frame8& frame, int x0, int y0, int x1, int y1, std::uint8_t index) {
  if (!frame.pBase) return;
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Plot(frame, x0, y0, index);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void FillTriangle8(const Frame8& frame, const POINT corners[3], std::uint8_t index) {
  if (!frame.pBase) return;
  const long ax = corners[0].x, ay = corners[0].y, bx = corners[1].x, by = corners[1].y, cx = corners[2].x,
             cy = corners[2].y;
  // Twice the signed area: its sign tells the corners' winding, so either order fills, and corners
  // on one line draw nothing.
  const long area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  if (area == 0) return;
  const long left = std::max<long>(0, std::min({ax, bx, cx})), right = std::min<long>(frame.nWidth - 1, std::max({ax, bx, cx}));
  const long top = std::max<long>(0, std::min({ay, by, cy})), bottom = std::min<long>(frame.nHeight - 1, std::max({ay, by, cy}));
  for (long py = top; py <= bottom; ++py) {
    for (long px = left; px <= right; ++px) {
      const long w0 = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
      const long w1 = (cx - bx) * (py - by) - (cy - by) * (px - bx);
      const long w2 = (ax - cx) * (py - cy) - (ay - cy) * (px - cx);
      const bool inside = area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
      if (inside) Row(frame, static_cast<int>(py))[px] = index;
    }
  }
}
