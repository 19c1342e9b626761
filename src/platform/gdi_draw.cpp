// gdi_draw.cpp: pens, brushes and the shapes drawn with them (MoveToEx, LineTo, Rectangle, Polygon).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"

using namespace platform::detail;

// Keeps the pens and brushes a program creates and paints lines, rectangles and polygons with them
// straight into a device context's pixels. Creation hands out the object's own address as the
// handle, selection stores it in a per-context DrawState, and a drawing call takes the lock,
// fetches that state and paints through a short-lived Painter. The Painter clips and converts each
// pixel and reports the window as changed when it is destroyed. A null pen or brush in the state
// stands for the stock one, so deleting an object must first clear it from the states.
struct GdiPen {
  int style;
  int width;
  COLORREF colour;
};

struct GdiBrush {
  COLORREF colour;
};

namespace {

struct DrawState {
  GdiPen* pen = nullptr;      // none: the default black pen
  GdiBrush* brush = nullptr;  // none: the default white brush
  POINT pos{};
};

// The pen and brush maps own their objects; erasing an entry frees the object behind the handle.
struct DrawObjects {
  std::unordered_map<GdiPen*, std::unique_ptr<GdiPen>> pens;
  std::unordered_map<GdiBrush*, std::unique_ptr<GdiBrush>> brushes;
  std::unordered_map<std::uintptr_t, DrawState> states;
};

DrawObjects& D() {
  static auto* d = new DrawObjects;  // outlives static destruction, like the rest of the state
  return *d;
}

// What a device context starts with; never deleted, and what selecting a pen or brush first gives back.
GdiPen StockPen = {PS_SOLID, 1, RGB(0, 0, 0)};
GdiBrush StockBrush = {RGB(255, 255, 255)};
const GdiPen& kDefaultPen = StockPen;
const GdiBrush& kDefaultBrush = StockBrush;

// The cast pointer is just compared with the keys and not dereferenced, so a handle of another
// kind can be tested too.
bool IsPen(HGDIOBJ object) { return object == &StockPen || D().pens.count(static_cast<GdiPen*>(object)); }
bool IsBrush(HGDIOBJ object) { return object == &StockBrush || D().brushes.count(static_cast<GdiBrush*>(object)); }

// The first call for a live context adds a state with the defaults and position (0, 0); a handle
// that IsDc rejects gives null and adds nothing.
DrawState* StateOf(HDC dc) { return IsDc(dc) ? &D().states[reinterpret_cast<std::uintptr_t>(dc)] : nullptr; }

class Painter {
 public:
  explicit Painter(HDC dc) { ok_ = DrawSurfaceOf(dc, &s_); }
  // Reports once per shape rather than per pixel, and not at all when the clip kept every pixel
  // out. Callers create the Painter after the lock, so it is destroyed, and reports, while the
  // lock is still held.
  ~Painter() {
    if (ok_ && drawn_ && s_.window) PictureChanged(s_.window);
  }
  bool Ok() const { return ok_; }
  void Put(int x, int y, COLORREF colour) {
    // The clip is in the caller's coordinates, so this test comes before offX and offY are added.
    // Right and bottom are exclusive.
    if (x < s_.clip.left || x >= s_.clip.right || y < s_.clip.top || y >= s_.clip.bottom) return;
    int row = y + s_.offY;
    // A bottom-up bitmap stores its last row first: with 100 rows, row 0 is found at stored row
    // 99.
    if (s_.bottomUp) row = s_.rows - 1 - row;
    std::uint8_t* p = s_.bits + static_cast<std::ptrdiff_t>(row) * s_.stride +
                      static_cast<std::ptrdiff_t>(x + s_.offX) * (s_.bpp / 8);
    if (s_.bpp == 8) {
      *p = static_cast<std::uint8_t>(IsDibIndex(colour) ? (colour & 0xFF) : NearestIndex(s_.colors, s_.colorCount, colour));
    } else {
      COLORREF rgb = colour & 0xFFFFFF;
      if (IsDibIndex(colour)) {
        // Pixels of 16 or 32 bits hold no index, so the entry's colour is looked up; an index past
        // the table gives black.
        const unsigned n = colour & 0xFFFF;
        rgb = static_cast<int>(n) < s_.colorCount ? RGB(s_.colors[n].rgbRed, s_.colors[n].rgbGreen, s_.colors[n].rgbBlue) : 0;
      }
      if (s_.bpp == 16) {
        const std::uint16_t v = To565(FromColorRef(rgb));
        std::memcpy(p, &v, 2);
      } else {
        const std::uint32_t v = FromColorRef(rgb);
        std::memcpy(p, &v, 4);
      }
    }
    drawn_ = true;
  }
  // A line without its last point, as GDI draws it; a pen wider than 1 draws squares of its width.
  void Line(int x0, int y0, int x1, int y1, const GdiPen& pen) {
    if (pen.style == PS_NULL) return;
    // Bresenham's algorithm: dy is kept negative, and error decides whether x, y or both step.
    // From (0,0) to (3,1), dx is 3, dy is -1 and error starts at 2; the dots are (0,0), (1,0) and
    // (2,1), and the loop ends on reaching (3,1) without drawing it.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (x0 != x1 || y0 != y1) {
      Dot(x0, y0, pen);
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

 private:
  void Dot(int x, int y, const GdiPen& pen) {
    // The square is centred for odd widths and leans up and left for even ones: width 3 covers
    // offsets -1 to 1, width 2 covers -1 to 0. A width of zero or less draws one pixel.
    const int w = std::max(1, pen.width), from = -(w / 2);
    for (int j = from; j < from + w; ++j)
      for (int i = from; i < from + w; ++i) Put(x + i, y + j, pen.colour);
  }
  DrawSurface s_;
  bool ok_ = false;
  bool drawn_ = false;
};

const GdiPen& PenOf(const DrawState& s) { return s.pen ? *s.pen : kDefaultPen; }
const GdiBrush& BrushOf(const DrawState& s) { return s.brush ? *s.brush : kDefaultBrush; }

}  // namespace

HPEN CreatePen(int style, int width, COLORREF colour) {
  auto lock = Lock();
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  auto pen = std::make_unique<GdiPen>(GdiPen{style, width, colour});
  GdiPen* handle = pen.get();
  D().pens[handle] = std::move(pen);
  return handle;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto lock = Lock();
  auto brush = std::make_unique<GdiBrush>(GdiBrush{colour});
  GdiBrush* handle = brush.get();
  D().brushes[handle] = std::move(brush);
  return reinterpret_cast<HBRUSH>(handle);
}

bool platform::detail::IsPenOrBrush(HGDIOBJ object) { return object && (IsPen(object) || IsBrush(object)); }

// Anything that is not a pen is taken for a brush, so the caller must have checked the handle with
// IsPenOrBrush. The stock objects are stored as null but returned by address, which lets the
// caller select the previous object again later.
HGDIOBJ platform::detail::SelectPenOrBrush(HDC dc, HGDIOBJ object) {
  DrawState* s = StateOf(dc);
  if (!s) return nullptr;
  if (IsPen(object)) {
    HGDIOBJ previous = s->pen ? s->pen : &StockPen;
    s->pen = object == &StockPen ? nullptr : static_cast<GdiPen*>(object);
    return previous;
  }
  HGDIOBJ previous = s->brush ? s->brush : &StockBrush;
  s->brush = object == &StockBrush ? nullptr : static_cast<GdiBrush*>(object);
  return previous;
}

BOOL platform::detail::DeletePenOrBrush(HGDIOBJ object) {
  if (object == &StockPen || object == &StockBrush) return TRUE;
  // Device contexts that still hold it go back to the stock pen or brush rather than to a dead one.
  for (auto& [dc, s] : D().states) {
    if (s.pen == object) s.pen = nullptr;
    if (s.brush == object) s.brush = nullptr;
  }
  // The map that lacks this key is left unchanged, so the kind of object needs no test. This must
  // follow the loop, as erasing frees the object.
  D().pens.erase(static_cast<GdiPen*>(object));
  D().brushes.erase(static_cast<GdiBrush*>(object));
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  auto lock = Lock();
  DrawState* s = StateOf(dc);
  if (!s) return FALSE;
  if (previous) *previous = s->pos;
  s->pos = {x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  auto lock = Lock();
  DrawState* s = StateOf(dc);
  if (!s) return FALSE;
  Painter painter(dc);
  // Without a surface nothing is drawn, yet the position still moves. The end point left out here
  // is the first dot of a following LineTo.
  if (painter.Ok()) painter.Line(s->pos.x, s->pos.y, x, y, PenOf(*s));
  s->pos = {x, y};
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  auto lock = Lock();
  DrawState* s = StateOf(dc);
  if (!s) return FALSE;
  Painter painter(dc);
  if (!painter.Ok()) return TRUE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const GdiPen& pen = PenOf(*s);
  // The outline lies inside the rectangle; the brush fills what it leaves (all of it without a pen).
  const int inset = pen.style == PS_NULL ? 0 : 1;
  // For (0,0) to (4,3) with a solid pen, the fill covers x 1 to 2 in row 1, and the outline takes
  // columns 0 to 3 and rows 0 to 2 around it.
  for (int y = top + inset; y < bottom - inset; ++y)
    for (int x = left + inset; x < right - inset; ++x) painter.Put(x, y, BrushOf(*s).colour);
  if (pen.style != PS_NULL && right - left > 0 && bottom - top > 0) {
    for (int x = left; x < right; ++x) {
      painter.Put(x, top, pen.colour);
      painter.Put(x, bottom - 1, pen.colour);
    }
    for (int y = top; y < bottom; ++y) {
      painter.Put(left, y, pen.colour);
      painter.Put(right - 1, y, pen.colour);
    }
  }
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  auto lock = Lock();
  DrawState* s = StateOf(dc);
  if (!s || !points || count < 2) return FALSE;
  Painter painter(dc);
  if (!painter.Ok()) return TRUE;
  // Filled by the alternate rule at pixel centres, then outlined.
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    top = std::min<int>(top, points[i].y);
    bottom = std::max<int>(bottom, points[i].y);
  }
  std::vector<double> crossings;
  for (int y = top; y < bottom; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      // An edge counts when its ends lie on different sides of the pixel centres' line. Horizontal
      // edges are skipped, which also keeps the division below from dividing by zero.
      if ((a.y <= cy) == (b.y <= cy)) continue;
      crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    // Each pair bounds a span holding the pixels whose centres lie from the first crossing up to,
    // but not on, the second: crossings 2.0 and 5.0 fill x 2 to 4.
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
      for (int x = static_cast<int>(std::ceil(crossings[k] - 0.5)); x + 0.5 < crossings[k + 1]; ++x)
        painter.Put(x, y, BrushOf(*s).colour);
  }
  // The modulo closes the shape. Each edge omits its last point, which the next edge draws as its
  // first.
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    painter.Line(a.x, a.y, b.x, b.y, PenOf(*s));
  }
  return TRUE;
}
