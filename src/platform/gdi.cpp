// gdi.cpp: device contexts, DIB sections, BitBlt and PatBlt, and the pictures that windows show.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/backend.h"

using namespace platform::detail;

// A logical palette.
struct GdiPalette {
  // Holds 1 to 256 entries: CreatePalette refuses other sizes and the default palette has 20. The
  // number stays fixed after creation; the setters only overwrite entries in place.
  std::vector<PALETTEENTRY> entries;
  bool stock = false;  // the default palette: never deleted
};

namespace {

// Limits width and height in both bitmap creators. At 32 bits the widest row is 65536 bytes and
// the largest bitmap 1 GiB, so the stride arithmetic fits an int.
constexpr int kMaxBitmapSize = 16384;

// The state behind one HDC. Its bitmap and palette pointers are borrowed from the maps in Gdi, so
// whoever erases one of those objects must first make sure that no context still points to it.
struct Dc {
  enum class Kind { Window, Screen, Memory } kind;
  HWND hwnd = nullptr;
  GdiBitmap* bitmap = nullptr;  // memory: the one selected
  GdiPalette* palette = nullptr;  // the one selected; none: the default palette
  bool background = false;       // it was selected for background realisation
};

// Owns the contexts, bitmaps and palettes. Bitmaps and palettes are keyed by their own address,
// which is also their handle, while contexts get a number from NextHandle. The struct has no lock
// of its own: the Win32 calls below take Lock() before they touch it.
struct Gdi {
  std::unordered_map<std::uintptr_t, std::unique_ptr<Dc>> dcs;
  std::unordered_map<GdiBitmap*, std::unique_ptr<GdiBitmap>> bitmaps;
  std::unordered_map<GdiPalette*, std::unique_ptr<GdiPalette>> palettes;
  GdiPalette* defaultPalette = nullptr;
  PALETTEENTRY system[256] = {};  // the system palette that foreground realisations fill
  HDC screen = nullptr;
  // Counts DeleteObject calls with a non-null handle that matches no known object.
  int unknownDeletes = 0;
};

void InitSystemPalette(PALETTEENTRY* system);

Gdi& G() {
  static Gdi* gdi = [] {
    auto* g = new Gdi;  // outlives static destruction, like the rest of the state
    InitSystemPalette(g->system);
    return g;
  }();
  return *gdi;
}

HDC NewDc(Dc::Kind kind, HWND hwnd) {
  HDC handle = reinterpret_cast<HDC>(NextHandle());
  auto dc = std::make_unique<Dc>();
  dc->kind = kind;
  dc->hwnd = hwnd;
  G().dcs.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(dc));
  return handle;
}

Dc* FindDc(HDC dc) {
  auto it = G().dcs.find(reinterpret_cast<std::uintptr_t>(dc));
  return it == G().dcs.end() ? nullptr : it->second.get();
}

// The pointer is only a key until the map confirms it, so a stale handle gives null instead of
// being followed. FindDc and FindPalette work the same way.
GdiBitmap* FindBitmap(HGDIOBJ object) {
  auto it = G().bitmaps.find(static_cast<GdiBitmap*>(object));
  return it == G().bitmaps.end() ? nullptr : it->second.get();
}

GdiPalette* FindPalette(HGDIOBJ object) {
  auto it = G().palettes.find(static_cast<GdiPalette*>(object));
  return it == G().palettes.end() ? nullptr : it->second.get();
}

// The 20 static colours: the first ten and the last ten entries of an 8-bit display.
const BYTE kStatic[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

// A display's system palette holds the static colours at both ends from the start.
void InitSystemPalette(PALETTEENTRY* system) {
  // Entries 10 to 245 start out black, until a foreground realisation fills them.
  std::memset(system, 0, 256 * sizeof(PALETTEENTRY));
  for (int i = 0; i < 10; ++i) {
    system[i] = PALETTEENTRY{kStatic[i][0], kStatic[i][1], kStatic[i][2], 0};
    // The second ten land on 246 to 255, so white, the last static colour, is entry 255.
    system[246 + i] = PALETTEENTRY{kStatic[10 + i][0], kStatic[10 + i][1], kStatic[10 + i][2], 0};
  }
}

// Built on first use and then kept. Contexts that use it hold a null palette pointer, so callers
// put it in themselves where they need real entries.
GdiPalette* DefaultPalette() {
  Gdi& g = G();
  if (g.defaultPalette) return g.defaultPalette;
  auto p = std::make_unique<GdiPalette>();
  p->stock = true;
  for (const auto& c : kStatic) p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  g.defaultPalette = p.get();
  // The move takes effect inside emplace, after p.get() has been evaluated, so the key is the live
  // address.
  g.palettes.emplace(p.get(), std::move(p));
  return g.defaultPalette;
}

// Pixels a device context draws on, in its own coordinates.
struct Target {
  std::uint8_t* bits = nullptr;
  int stride = 0;
  int rows = 0;
  bool bottomUp = false;
  int offX = 0, offY = 0;  // the device context's (0, 0) in the storage
  RECT clip{};              // drawable part, device coordinates
  int bpp = 32;
  const RGBQUAD* colors = nullptr;
  int colorCount = 0;
  Window* window = nullptr;

  // Turns device coordinates into an address without any bounds check, so callers cut to clip
  // first. In a bottom-up bitmap of 100 rows, y 0 lies in storage row 99 and y 99 in row 0.
  std::uint8_t* At(int x, int y) const {
    int row = y + offY;
    if (bottomUp) row = rows - 1 - row;
    return bits + static_cast<std::ptrdiff_t>(row) * stride + static_cast<std::ptrdiff_t>(x + offX) * (bpp / 8);
  }
};

bool TargetOfBitmap(GdiBitmap* b, Target* t) {
  // Offsets and window keep their defaults: a bitmap's coordinates start at its own corner, and
  // drawing on it shows nothing by itself.
  if (!b || b->bits.empty()) return false;
  t->bits = b->bits.data();
  t->stride = b->stride;
  t->rows = b->height;
  t->bottomUp = !b->topDown;
  t->clip = RECT{0, 0, b->width, b->height};
  t->bpp = b->bitsPerPixel;
  t->colors = b->colors;
  t->colorCount = b->colorCount;
  return true;
}

// False for a device context with nothing to draw on (the screen, a window of size 0).
bool TargetOf(HDC handle, Target* t) {
  Dc* dc = FindDc(handle);
  if (!dc) return false;
  if (dc->kind == Dc::Kind::Memory) return TargetOfBitmap(dc->bitmap, t);
  if (dc->kind != Dc::Kind::Window) return false;
  // A child window has no storage of its own here: it draws into its top-level window's picture,
  // moved by the distance between the two client corners.
  Window* w = FindWindow(dc->hwnd);
  Window* top = TopLevelOf(w);
  if (!w || !top || top->picture.empty()) return false;
  POINT o = ClientOrigin(w), to = ClientOrigin(top);
  t->bits = reinterpret_cast<std::uint8_t*>(top->picture.data());
  t->stride = top->pictureWidth * 4;
  t->rows = top->pictureHeight;
  t->offX = o.x - to.x;
  t->offY = o.y - to.y;
  // The client area, cut to the part inside the top-level picture.
  t->clip = RECT{std::max(0, -t->offX), std::max(0, -t->offY),
                 std::min<LONG>(w->rect.right - w->rect.left, top->pictureWidth - t->offX),
                 std::min<LONG>(w->rect.bottom - w->rect.top, top->pictureHeight - t->offY)};
  // With offX 600 in a picture 640 wide, a child 100 wide keeps the columns 0 to 39; with offX 640
  // or more nothing is left.
  if (t->clip.right <= t->clip.left || t->clip.bottom <= t->clip.top) return false;
  t->bpp = 32;
  t->window = top;
  return true;
}

std::uint32_t FromQuad(const RGBQUAD& q) {
  return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

// Reads and writes pixels as 0x00RRGGBB, through colour tables where needed.
class Converter {
 public:
  // Keeps references to both targets, so it must not outlive them. An 8-bit source gets its
  // colours looked up once, for all 256 indices; those past the end of the colour table read as
  // black.
  Converter(const Target& src, const Target& dst) : src_(src), dst_(dst) {
    if (src.bpp == 8)
      for (int i = 0; i < 256; ++i) lut_[i] = i < src.colorCount ? FromQuad(src.colors[i]) : 0;
  }

  void Row(const std::uint8_t* from, std::uint8_t* to, int count) {
    for (int i = 0; i < count; ++i) Write(to, i, Read(from, i));
  }

 private:
  std::uint32_t Read(const std::uint8_t* p, int i) const {
    switch (src_.bpp) {
      case 8: return lut_[p[i]];
      case 16: {
        std::uint16_t v;
        // Copied bytewise, as a byte pointer gives no promise of alignment for wider types.
        std::memcpy(&v, p + 2 * i, 2);
        return From565(v);
      }
      default: {
        std::uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        // The top byte is dropped, so that it neither reaches the destination nor splits one
        // colour into several keys in nearest_.
        return v & 0xFFFFFF;
      }
    }
  }

  void Write(std::uint8_t* p, int i, std::uint32_t rgb) {
    switch (dst_.bpp) {
      case 8: p[i] = Nearest(rgb); break;
      case 16: {
        std::uint16_t v = To565(rgb);
        std::memcpy(p + 2 * i, &v, 2);
        break;
      }
      default: std::memcpy(p + 4 * i, &rgb, 4); break;
    }
  }

  std::uint8_t Nearest(std::uint32_t rgb) {
    // The search through the table runs once for each distinct colour. The cache lives for a
    // single Copy, so a later change of the colour table cannot leave stale answers in it.
    auto it = nearest_.find(rgb);
    if (it != nearest_.end()) return it->second;
    // NearestIndex is given a COLORREF, which has red in the low byte, so the channels are packed
    // anew: 0xFF8000 becomes 0x0080FF.
    int best = NearestIndex(dst_.colors, dst_.colorCount, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    nearest_.emplace(rgb, static_cast<std::uint8_t>(best));
    return static_cast<std::uint8_t>(best);
  }

  const Target& src_;
  const Target& dst_;
  std::uint32_t lut_[256] = {};
  std::unordered_map<std::uint32_t, std::uint8_t> nearest_;
};

// Equal indices mean equal colours only when both tables agree in length and content. The pointer
// test spares the comparison when both targets are the same bitmap.
bool SameTable(const Target& a, const Target& b) {
  return a.colorCount == b.colorCount &&
         (a.colors == b.colors || std::memcmp(a.colors, b.colors, sizeof(RGBQUAD) * a.colorCount) == 0);
}

void Copy(const Target& dst, int x, int y, int w, int h, const Target& src, int sx, int sy) {
  // Cut the rectangle to both drawable areas.
  auto cut = [&](LONG lo, LONG hi, int& pos, int& other, int& size) {
    // Cutting off the low side moves both rectangles by the same amount to keep them aligned: pos
    // -5, other 0 and size 20 become 0, 5 and 15. On the high side only the size shrinks, which
    // may make it zero or negative.
    if (pos < lo) {
      size -= lo - pos;
      other += lo - pos;
      pos = lo;
    }
    if (pos + size > hi) size = hi - pos;
  };
  // Each axis is cut against the destination and then, with the roles swapped, against the source.
  // The second cut only moves the start inwards and shortens the size, so the result still lies
  // within the first area.
  cut(dst.clip.left, dst.clip.right, x, sx, w);
  cut(dst.clip.top, dst.clip.bottom, y, sy, h);
  cut(src.clip.left, src.clip.right, sx, x, w);
  cut(src.clip.top, src.clip.bottom, sy, y, h);
  if (w <= 0 || h <= 0) return;

  // Pixels of the same format are moved as bytes. For 8 bits the colour tables must agree too, or
  // the same index would show another colour.
  bool raw = src.bpp == dst.bpp && (src.bpp != 8 || SameTable(src, dst));
  // memmove copes with overlap inside a row, and the order of the rows with overlap between them.
  // A copy within one bitmap or picture always comes this way, since both ends share format and
  // table.
  std::size_t rowBytes = static_cast<std::size_t>(w) * (dst.bpp / 8);
  // Within one picture, take the rows in the order that never reads a row already written: from the
  // highest address down when the destination lies above the source.
  bool destAbove = src.bits == dst.bits && dst.At(x, y) > src.At(sx, sy);
  // Device rows run towards lower addresses in a bottom-up bitmap, so the direction is measured
  // from the addresses and not taken from y.
  bool rowsAscend = dst.At(x, y + h - 1) >= dst.At(x, y);
  // Moving down by one row in a top-down bitmap has the destination at the higher address and the
  // rows ascending, so the last row goes first. Bottom-up, both answers turn round, and the last
  // row goes first again.
  bool reverse = destAbove == rowsAscend;
  Converter convert(src, dst);
  for (int i = 0; i < h; ++i) {
    int r = reverse ? h - 1 - i : i;
    const std::uint8_t* from = src.At(sx, sy + r);
    std::uint8_t* to = dst.At(x, y + r);
    if (raw)
      std::memmove(to, from, rowBytes);
    else
      convert.Row(from, to, w);
  }
  if (dst.window) PictureChanged(dst.window);
}

// Sets a rectangle to all zeros or all ones and accepts negative sizes: x 50 with w -20 covers 30
// to 49. The result is cut to the clip, so the caller may pass any position.
void Fill(const Target& t, int x, int y, int w, int h, bool white) {
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  int x0 = std::max<int>(x, t.clip.left), y0 = std::max<int>(y, t.clip.top);
  int x1 = std::min<int>(x + w, t.clip.right), y1 = std::min<int>(y + h, t.clip.bottom);
  if (x1 <= x0 || y1 <= y0) return;
  for (int row = y0; row < y1; ++row) {
    std::uint8_t* p = t.At(x0, row);
    int n = x1 - x0;
    if (t.bpp == 32) {
      // Keeps the top byte zero, as the rest of the 32-bit pixels written here have it.
      std::uint32_t v = white ? 0xFFFFFF : 0;
      for (int i = 0; i < n; ++i) std::memcpy(p + 4 * i, &v, 4);
    } else {
      // At 16 bits all ones is white in 5-6-5. At 8 bits the pixels become index 0 or 255,
      // whatever colours the table gives them.
      std::memset(p, white ? 0xFF : 0, static_cast<std::size_t>(n) * (t.bpp / 8));
    }
  }
  if (t.window) PictureChanged(t.window);
}

// Makes the single black pixel that a new memory context starts with, so that SelectObject has a
// previous bitmap to return. stockOf ties it to its context: it cannot go into another one and is
// freed by DeleteDC.
std::unique_ptr<GdiBitmap> StockBitmap(HDC owner) {
  auto b = std::make_unique<GdiBitmap>();
  b->width = b->height = 1;
  b->bitsPerPixel = 32;
  b->stride = 4;
  b->bits.assign(4, 0);
  b->stockOf = owner;
  b->selectedInto = owner;
  return b;
}

}  // namespace

namespace platform::detail {

HDC CreateWindowDc(HWND hwnd) { return NewDc(Dc::Kind::Window, hwnd); }

void DeleteWindowDc(HDC dc) {
  // Text state is kept apart from the context, so it has to be dropped along with it.
  ForgetTextState(dc);
  G().dcs.erase(reinterpret_cast<std::uintptr_t>(dc));
}

bool IsDc(HDC dc) { return FindDc(dc) != nullptr; }

// Hands out borrowed pointers: they last only until the bitmap is deleted or the window's picture
// is resized. When there is nothing to draw on, out is left as it was.
bool DrawSurfaceOf(HDC dc, DrawSurface* out) {
  Target t;
  if (!TargetOf(dc, &t)) return false;
  *out = DrawSurface{t.bits, t.stride, t.rows, t.bottomUp, t.offX, t.offY, t.clip, t.bpp, t.colors, t.colorCount,
                     t.window};
  return true;
}

bool SelectedPaletteOf(HDC dc, std::vector<PALETTEENTRY>* entries) {
  Dc* d = FindDc(dc);
  // False also stands for a context on the default palette, which is stored as null.
  if (!d || !d->palette) return false;
  *entries = d->palette->entries;
  return true;
}

// Keeps the top left part that fits both sizes and leaves new area black. The storage is replaced,
// so pointers taken into the old picture are dead afterwards.
void ResizePicture(Window* w, int width, int height) {
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height, 0);
  int keepW = std::min(width, w->pictureWidth), keepH = std::min(height, w->pictureHeight);
  for (int y = 0; y < keepH; ++y)
    std::memcpy(&picture[static_cast<std::size_t>(y) * width], &w->picture[static_cast<std::size_t>(y) * w->pictureWidth],
                static_cast<std::size_t>(keepW) * 4);
  w->picture = std::move(picture);
  w->pictureWidth = width;
  w->pictureHeight = height;
}

void PictureChanged(Window* topLevel) {
  State& s = S();
  // Only the main window's picture is presented, and a headless host has nothing to show.
  if (!topLevel || topLevel->handle != s.mainWindow || s.host->Kind() == platform::Backend::Headless) return;
  // Outside frames the change shows at once; in a frame, at its end; another thread's waits for the
  // main thread's next look at the queue.
  if (OnMainThread() && !s.frameOpen) {
    // Cleared before presenting, as this call shows everything drawn so far.
    s.pictureDirty = false;
    s.host->Present();
  } else {
    s.pictureDirty = true;
  }
}

void SystemPaletteColours(std::uint32_t* out) {
  for (int i = 0; i < 256; ++i) out[i] = FromEntry(G().system[i]);
}

void ResetGdi() {
  ResetText();
  // Contexts go first because they point into the two maps below.
  G().dcs.clear();
  G().bitmaps.clear();
  G().palettes.clear();
  // The object went with the map. Left set, DefaultPalette would hand out the freed one; the
  // screen handle below is cleared for the same reason.
  G().defaultPalette = nullptr;
  InitSystemPalette(G().system);
  G().screen = nullptr;
}

// Describes the visible part of a window inside its top-level picture, without copying. The view
// borrows the picture's storage, and its pitch counts pixels of the whole picture, not bytes of
// the part. It is true even for an empty part, which has a null pixel pointer.
bool PictureOf(HWND hwnd, PictureView* view) {
  Window* w = FindWindow(hwnd);
  Window* top = TopLevelOf(w);
  if (!w || !top) return false;
  int x0, y0, x1, y1;
  int baseX = 0, baseY = 0;  // the window's client corner in the picture
  if (w == top) {
    x0 = y0 = 0;
    x1 = top->pictureWidth;
    y1 = top->pictureHeight;
    if (CoversScreen(top)) {
      // A full-screen window shows what lies on the screen: the current mode's part of it.
      x0 = -top->rect.left;
      // The picture begins at the window's corner and the screen at 0, so a window at top -20
      // shows its picture from row 20 on.
      y0 = -top->rect.top;
      x1 = std::min(x1, x0 + S().mode.width);
      y1 = std::min(y1, y0 + S().mode.height);
    }
  } else {
    POINT o = ClientOrigin(w), to = ClientOrigin(top);
    baseX = o.x - to.x;
    baseY = o.y - to.y;
    x0 = std::max(0, baseX);
    y0 = std::max(0, baseY);
    x1 = std::min<int>(top->pictureWidth, baseX + (w->rect.right - w->rect.left));
    y1 = std::min<int>(top->pictureHeight, baseY + (w->rect.bottom - w->rect.top));
  }
  view->width = std::max(0, x1 - x0);
  view->height = std::max(0, y1 - y0);
  view->pitch = top->pictureWidth;
  // Where the visible part begins in the window's own coordinates: a child whose corner lies at
  // -10 in the picture has x0 0 and left 10.
  view->left = x0 - baseX;
  view->top = y0 - baseY;
  view->pixels = view->width && view->height ? top->picture.data() + static_cast<std::size_t>(y0) * top->pictureWidth + x0
                                             : nullptr;
  return true;
}

}  // namespace platform::detail

namespace platform {

// Copies the visible part out with its rows packed, so the result stays valid once the lock is
// gone. Each output may be null when it is not wanted.
bool WindowPixels(HWND hwnd, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  auto lock = Lock();
  PictureView v;
  if (!PictureOf(hwnd, &v)) return false;
  if (width) *width = v.width;
  if (height) *height = v.height;
  if (pixels) {
    pixels->resize(static_cast<std::size_t>(v.width) * v.height);
    for (int y = 0; y < v.height; ++y)
      std::memcpy(pixels->data() + static_cast<std::size_t>(y) * v.width, v.pixels + static_cast<std::size_t>(y) * v.pitch,
                  static_cast<std::size_t>(v.width) * 4);
  }
  return true;
}

GdiCounts GdiObjectCounts() {
  auto lock = detail::Lock();
  GdiCounts counts;
  // Stock objects are left out because the program did not create them and cannot delete them.
  for (const auto& [handle, b] : G().bitmaps)
    if (!b->stockOf) ++counts.bitmaps;
  for (const auto& [handle, p] : G().palettes)
    if (!p->stock) ++counts.palettes;
  counts.unknownDeletes = G().unknownDeletes;
  return counts;
}

}  // namespace platform

HDC GetDC(HWND hwnd) {
  auto lock = Lock();
  if (!hwnd || hwnd == GetDesktopWindow()) {
    // One screen context is made on first use and shared by later calls. It has nothing to draw
    // on, so drawing to it succeeds without effect.
    if (!G().screen) G().screen = NewDc(Dc::Kind::Screen, nullptr);
    return G().screen;
  }
  Window* w = FindWindow(hwnd);
  return w ? w->dc : nullptr;
}

// Frees nothing: GetDC hands out the window's lasting context or the shared screen one. The result
// only tells whether the handle is of a kind that GetDC gives.
int ReleaseDC(HWND hwnd, HDC dc) {
  auto lock = Lock();
  Dc* d = FindDc(dc);
  return d && d->kind != Dc::Kind::Memory ? 1 : 0;
}

HDC CreateCompatibleDC(HDC dc) {
  auto lock = Lock();
  // Null is accepted and a dead handle is not. The given context does not shape the new one, which
  // starts with a 32-bit stock bitmap either way.
  if (dc && !FindDc(dc)) return nullptr;
  HDC handle = NewDc(Dc::Kind::Memory, nullptr);
  std::unique_ptr<GdiBitmap> stock = StockBitmap(handle);
  FindDc(handle)->bitmap = stock.get();
  G().bitmaps.emplace(stock.get(), std::move(stock));
  return handle;
}

BOOL DeleteDC(HDC dc) {
  auto lock = Lock();
  Dc* d = FindDc(dc);
  if (!d || d->kind != Dc::Kind::Memory) return FALSE;
  // The selected bitmap lives on; the stock one goes with its device context.
  if (d->bitmap) d->bitmap->selectedInto = nullptr;
  // Searched by owner, since the stock bitmap need not be the selected one. This has to follow the
  // line that clears selectedInto, because the selected bitmap may be the very one freed here.
  for (auto it = G().bitmaps.begin(); it != G().bitmaps.end();) {
    if (it->second->stockOf == dc)
      it = G().bitmaps.erase(it);
    else
      ++it;
  }
  ForgetTextState(dc);
  G().dcs.erase(reinterpret_cast<std::uintptr_t>(dc));
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto lock = Lock();
  // Fonts, pens and brushes have their own tables and are asked first; past this point the object
  // can only be a bitmap. Palettes are not in that map and so are refused, as they go through
  // SelectPalette.
  if (IsFont(object)) return SelectFont(dc, object);
  if (IsPenOrBrush(object)) return SelectPenOrBrush(dc, object);
  Dc* d = FindDc(dc);
  GdiBitmap* b = FindBitmap(object);
  if (!d || !b || d->kind != Dc::Kind::Memory) return nullptr;
  if (b->stockOf && b->stockOf != dc) return nullptr;
  if (b->selectedInto && b->selectedInto != dc) return nullptr;  // one device context at a time
  GdiBitmap* previous = d->bitmap;
  // Cleared before the new owner is set: when the bitmap selected is already the current one, the
  // other order would leave it marked as free and open to deletion.
  if (previous) previous->selectedInto = nullptr;
  b->selectedInto = dc;
  d->bitmap = b;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto lock = Lock();
  if (IsFont(object)) return DeleteFont(object);
  if (IsPenOrBrush(object)) return DeletePenOrBrush(object);
  if (GdiPalette* p = FindPalette(object)) {
    if (p->stock) return TRUE;
    // Device contexts that still hold it go back to the default palette rather than to a dead one.
    for (auto& [handle, dc] : G().dcs)
      if (dc->palette == p) dc->palette = nullptr;
    G().palettes.erase(p);
    return TRUE;
  }
  GdiBitmap* b = FindBitmap(object);
  if (!b) {
    // Deleting null fails without being counted.
    if (object) ++G().unknownDeletes;
    return FALSE;
  }
  if (b->stockOf) return TRUE;  // a device context's default: harmless, and kept
  // Refused while selected, since the context would be left with a dangling pointer. The caller
  // must select another bitmap or delete the context first.
  if (b->selectedInto) return FALSE;
  G().bitmaps.erase(b);
  return TRUE;
}

// Answers from the current display mode alone; the context is not looked at, so a dead handle gets
// the same values.
int GetDeviceCaps(HDC dc, int index) {
  const platform::DisplayMode m = platform::CurrentDisplayMode();
  switch (index) {
    case HORZRES: return m.width;
    case VERTRES: return m.height;
    case BITSPIXEL: return m.bitsPerPixel;
    case PLANES: return 1;
    case RASTERCAPS: return m.bitsPerPixel == 8 ? RC_PALETTE : 0;
    case SIZEPALETTE: return m.bitsPerPixel == 8 ? 256 : 0;
    // On an 8-bit display these are the 20 static colours; -1 stands for more than a palette would
    // hold.
    case NUMCOLORS: return m.bitsPerPixel == 8 ? 20 : -1;
    default: return 0;
  }
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  // Set before any check, so that a failed call leaves the caller with null and not an old
  // pointer.
  if (bits) *bits = nullptr;
  if (!info || section || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Widened before the sign is turned, as the lowest 32-bit value has no positive counterpart. A
  // height of -480 means 480 rows stored top-down.
  long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  bool depthOk = h.biBitCount == 8 || h.biBitCount == 16 || h.biBitCount == 32;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || !depthOk || h.biWidth < 1 || h.biWidth > kMaxBitmapSize || height < 1 ||
      height > kMaxBitmapSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // biSize and not the size of the struct leads to what follows the header, so longer headers work
  // too.
  const auto* table = reinterpret_cast<const std::uint8_t*>(info) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    // Only the layouts we draw: 5-6-5 for 16 bits, 8-8-8 for 32.
    DWORD masks[3];
    std::memcpy(masks, table, sizeof masks);
    bool ok = (h.biBitCount == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) ||
              (h.biBitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
    if (!ok) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  } else if (h.biCompression != BI_RGB) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  auto b = std::make_unique<GdiBitmap>();
  b->width = h.biWidth;
  b->height = static_cast<int>(height);
  b->bitsPerPixel = h.biBitCount;
  b->topDown = h.biHeight < 0;
  // Rows are padded to whole 32-bit units: 5 pixels of 8 bits are 40 bits, which take 2 units or 8
  // bytes.
  b->stride = ((h.biWidth * h.biBitCount + 31) / 32) * 4;
  b->bits.assign(static_cast<std::size_t>(b->stride) * b->height, 0);
  if (h.biBitCount == 8) {
    // Zero means a full table, and larger counts are cut to 256 so that the copy stays within
    // colors. The info must hold that many entries after its header.
    b->colorCount = h.biClrUsed == 0 || h.biClrUsed > 256 ? 256 : static_cast<int>(h.biClrUsed);
    std::memcpy(b->colors, table, sizeof(RGBQUAD) * b->colorCount);
  }
  GdiBitmap* handle = b.get();
  auto lock = Lock();
  G().bitmaps.emplace(handle, std::move(b));
  // The program draws straight into this storage. The pointer lasts until the bitmap is deleted.
  if (bits) *bits = handle->bits.data();
  return handle;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  auto lock = Lock();
  if (!FindDc(dest)) return FALSE;
  Target d, s;
  bool drawable = TargetOf(dest, &d);
  // These two need no source, so they are handled before src is looked at, which may then be null.
  if (rop == BLACKNESS || rop == WHITENESS) {
    if (drawable) Fill(d, x, y, width, height, rop == WHITENESS);
    return TRUE;
  }
  if (rop != SRCCOPY || !FindDc(src)) return FALSE;
  // Having nothing to draw on still counts as success. Unlike the fills, a copy does nothing for
  // negative sizes.
  if (drawable && TargetOf(src, &s) && width > 0 && height > 0) Copy(d, x, y, width, height, s, srcX, srcY);
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  auto lock = Lock();
  if (!FindDc(dc) || (rop != BLACKNESS && rop != WHITENESS)) return FALSE;
  Target t;
  // Sizes may be negative, as Fill turns them round.
  if (TargetOf(dc, &t)) Fill(t, x, y, width, height, rop == WHITENESS);
  return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
  auto lock = Lock();
  if (GdiPalette* p = FindPalette(object)) {
    // A null buffer asks for the size needed and a buffer too small gives 0. For a palette the
    // answer is just its number of entries, in one WORD.
    if (!out) return static_cast<int>(sizeof(WORD));
    if (size < static_cast<int>(sizeof(WORD))) return 0;
    WORD count = static_cast<WORD>(p->entries.size());
    std::memcpy(out, &count, sizeof count);
    return static_cast<int>(sizeof(WORD));
  }
  GdiBitmap* b = FindBitmap(object);
  if (!b) return 0;
  if (!out) return static_cast<int>(sizeof(BITMAP));
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP bm{};
  bm.bmWidth = b->width;
  bm.bmHeight = b->height;
  bm.bmWidthBytes = b->stride;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
  bm.bmBits = nullptr;
  std::memcpy(out, &bm, sizeof bm);
  return static_cast<int>(sizeof(BITMAP));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // More than 256 entries could not be realised, as the system palette has no more slots.
  if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<GdiPalette>();
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  GdiPalette* handle = p.get();
  auto lock = Lock();
  G().palettes.emplace(handle, std::move(p));
  return handle;
}

// Only records the choice: the system palette changes when RealizePalette is called. The previous
// palette is returned as a real handle, the default one included, so that the caller can select it
// back.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
  auto lock = Lock();
  Dc* d = FindDc(dc);
  GdiPalette* p = FindPalette(palette);
  if (!d || !p) return nullptr;
  GdiPalette* previous = d->palette ? d->palette : DefaultPalette();
  // The default palette is stored as null, the same state that a new context has and that
  // DeleteObject falls back to.
  d->palette = p->stock ? nullptr : p;
  d->background = forceBackground != FALSE;
  return previous;
}

// Copies the selected palette into the system palette, entry i to slot i, and returns how many
// colours changed. A background selection changes nothing. Slots past the palette's own length
// keep their colours, so a palette of 20 entries leaves 20 to 255 alone.
UINT RealizePalette(HDC dc) {
  UINT changed = 0;
  HWND changer = nullptr;
  std::vector<HWND> told;
  {
    auto lock = Lock();
    Dc* d = FindDc(dc);
    if (!d) return GDI_ERROR;
    if (d->background) return 0;
    GdiPalette* p = d->palette ? d->palette : DefaultPalette();
    for (std::size_t i = 0; i < p->entries.size() && i < 256; ++i) {
      PALETTEENTRY& s = G().system[i];
      const PALETTEENTRY& e = p->entries[i];
      // Flags are not compared, so a palette realised twice in a row reports 0 the second time and
      // sends no messages.
      if (s.peRed != e.peRed || s.peGreen != e.peGreen || s.peBlue != e.peBlue) {
        s = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
        ++changed;
      }
    }
    if (!changed) return 0;
    SystemPaletteChanged();
    changer = d->kind == Dc::Kind::Window ? d->hwnd : nullptr;  // a memory or screen context has no window
    // Only handles are gathered, and the messages go out after this block has released its lock.
    // Window procedures may call back into GDI or destroy windows, which would upset a loop over
    // the live map.
    for (auto& [key, w] : S().windows)
      if (TopLevelOf(w.get()) == w.get() && !w->destroying) told.push_back(w->handle);
  }
  // Every top-level window hears of it, the changer included; from another thread (the splash timer)
  // the news waits in the queue.
  bool send = OnMainThread();
  for (HWND w : told) {
    if (send)
      SendMessageA(w, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(changer), 0);
    else
      PostMessageA(w, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(changer), 0);
  }
  return changed;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
  auto lock = Lock();
  GdiPalette* p = FindPalette(palette);
  if (!p) return 0;
  // Without a buffer the number of entries is the answer.
  if (!out) return static_cast<UINT>(p->entries.size());
  UINT n = 0;
  // Stops at the palette's end: start 250 and count 10 on a full palette copy 6. A start past the
  // end copies none.
  for (; n < count && start + n < p->entries.size(); ++n) out[n] = p->entries[start + n];
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
  auto lock = Lock();
  GdiPalette* p = FindPalette(palette);
  if (!p || p->entries.empty()) return CLR_INVALID;
  // A COLORREF has red in its low byte, the reverse of the 0x00RRGGBB pixels used for drawing.
  const int r = static_cast<int>(colour & 0xFF), g = static_cast<int>((colour >> 8) & 0xFF),
            b = static_cast<int>((colour >> 16) & 0xFF);
  UINT best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry always
  // replaces it.
  int bestDistance = 1 << 30;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    const int dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {  // the first of equally near entries
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* out) {
  auto lock = Lock();
  // The size is 256 in every display mode, and the context is not checked.
  if (!out) return 256;
  UINT n = 0;
  for (; n < count && start + n < 256; ++n) out[n] = G().system[start + n];
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto lock = Lock();
  GdiPalette* p = FindPalette(palette);
  if (!p || p->stock || !entries) return 0;
  UINT n = 0;
  // Only the logical palette changes; the system palette follows when the palette is next
  // realised. Entries past the end are dropped, as the palette does not grow.
  for (; n < count && start + n < p->entries.size(); ++n) p->entries[start + n] = entries[n];
  return n;
}

// Changes colours in place and, unlike SetPaletteEntries, passes them on to the system palette at
// once if some context has the palette selected in the foreground. It sends no messages. TRUE
// tells that the arguments were good, not that a colour changed.
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto lock = Lock();
  GdiPalette* p = FindPalette(palette);
  if (!p || p->stock || !entries || start >= p->entries.size()) return FALSE;
  bool shown = false;  // realised in the foreground somewhere
  bool animated = false;
  for (const auto& [handle, dc] : G().dcs)
    if (dc->palette == p && !dc->background) shown = true;
  for (UINT n = 0; n < count && start + n < p->entries.size(); ++n) {
    PALETTEENTRY& e = p->entries[start + n];
    // Entries without the flag are skipped but still use up their place in the input, so
    // entries[n] always belongs to start + n.
    if (!(e.peFlags & PC_RESERVED)) continue;
    // The old flags are kept; taking the caller's could drop PC_RESERVED and stop later animation
    // of this entry.
    e = PALETTEENTRY{entries[n].peRed, entries[n].peGreen, entries[n].peBlue, e.peFlags};
    if (shown && start + n < 256) {
      G().system[start + n] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
      animated = true;
    }
  }
  // Reported once after the loop, so that a whole range counts as a single change.
  if (animated) SystemPaletteChanged();
  return TRUE;
}

namespace {
UINT systemPaletteUse = SYSPAL_STATIC;

// Gives the bitmap whose colour table the two calls below work on. Contexts with a bitmap of
// another depth, such as the 32-bit stock one, give null, and those calls then return 0.
GdiBitmap* SelectedDib8(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->kind != Dc::Kind::Memory || !d->bitmap || d->bitmap->bitsPerPixel != 8) return nullptr;
  return d->bitmap;
}
}  // namespace

UINT GetSystemPaletteUse(HDC dc) {
  auto lock = Lock();
  return FindDc(dc) ? systemPaletteUse : SYSPAL_ERROR;
}

UINT SetSystemPaletteUse(HDC dc, UINT usage) {
  auto lock = Lock();
  if (!FindDc(dc) || (usage != SYSPAL_STATIC && usage != SYSPAL_NOSTATIC)) return SYSPAL_ERROR;
  UINT previous = systemPaletteUse;
  systemPaletteUse = usage;
  return previous;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  auto lock = Lock();
  GdiBitmap* b = SelectedDib8(dc);
  if (!b || !colors) return 0;
  UINT n = 0;
  // The pixels stay as they are and take on the new colours at the next copy, as Copy reads the
  // table afresh. Entries past colorCount are not reachable.
  for (; n < count && start + n < static_cast<UINT>(b->colorCount); ++n) b->colors[start + n] = colors[n];
  return n;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  auto lock = Lock();
  GdiBitmap* b = SelectedDib8(dc);
  if (!b || !colors) return 0;
  UINT n = 0;
  for (; n < count && start + n < static_cast<UINT>(b->colorCount); ++n) colors[n] = b->colors[start + n];
  return n;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  // Gives the failing paths one error code and a null result.
  auto fail = [] {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  };
  {
    auto lock = Lock();
    // The context is only checked for being alive: the bitmap comes out as 32 bits whatever the
    // display or the context holds.
    if (!FindDc(dc)) return fail();
  }
  if (!header || header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth < 1 ||
      header->biWidth > kMaxBitmapSize || header->biHeight == 0 || header->biHeight > kMaxBitmapSize ||
      header->biHeight < -kMaxBitmapSize)
    return fail();
  // Without this flag the bitmap stays black, and bits and info are not looked at.
  const bool fill = (init & CBM_INIT) != 0;
  if (fill) {
    if (!bits || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biCompression != BI_RGB) return fail();
    // The pixels are read at the info's size: it must be the bitmap's, or rows would be read past them.
    if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biWidth != header->biWidth ||
        info->bmiHeader.biHeight != header->biHeight)
      return fail();
    switch (info->bmiHeader.biBitCount) {
      case 1: case 4: case 8: case 16: case 24: case 32: break;
      default: return fail();
    }
  }

  const int width = header->biWidth;
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  auto b = std::make_unique<GdiBitmap>();
  b->width = width;
  b->height = height;
  b->bitsPerPixel = 32;
  // Stored top-down whatever the sign of the header's height; the fill below turns the rows where
  // the source needs it.
  b->topDown = true;
  b->stride = width * 4;
  b->bits.assign(static_cast<std::size_t>(b->stride) * height, 0);

  if (fill) {
    // The DIB's own rows: the pixels as the info describes them, of the header's size.
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int depth = h.biBitCount;
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) + h.biSize);
    // A count of zero or one too large for the depth means the full table, so 4 bits give at most
    // 16 entries and lut cannot overflow. Colours missing from a shorter table stay black.
    DWORD tableSize = depth <= 8 ? (h.biClrUsed && h.biClrUsed <= (1u << depth) ? h.biClrUsed : 1u << depth) : 0;
    std::uint32_t lut[256] = {};
    for (DWORD i = 0; i < tableSize; ++i) lut[i] = FromQuad(table[i]);
    // Source rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * depth + 31) / 32 * 4;
    const bool bottomUp = h.biHeight > 0;
    const auto* src = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      // In a bottom-up source the picture's top row is the last one in memory.
      const std::uint8_t* row = src + rowBytes * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
      std::uint8_t* to = b->bits.data() + static_cast<std::size_t>(y) * b->stride;
      for (int x = 0; x < width; ++x) {
        std::uint32_t rgb;
        switch (depth) {
          // The leftmost pixel is the highest bit: x 3 is read by shifting byte 0 right by 4.
          case 1: rgb = lut[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
          // Two pixels share a byte, the even x in the high half and the odd x in the low half.
          case 4: rgb = lut[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
          case 8: rgb = lut[row[x]]; break;
          case 16: {  // 5-5-5
            unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, bl = v & 31;
            // The upper bits are repeated below to fill 8 bits, so that 31 becomes 255 and not
            // 248; 16 becomes 132.
            rgb = (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((bl << 3) | (bl >> 2));
            break;
          }
          // The bytes lie in the order blue, green, red. The 32-bit case below has the same order
          // and drops its fourth byte.
          case 24: rgb = (std::uint32_t{row[3 * x + 2]} << 16) | (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x]; break;
          default: rgb = (std::uint32_t{row[4 * x + 2]} << 16) | (std::uint32_t{row[4 * x + 1]} << 8) | row[4 * x]; break;
        }
        std::memcpy(to + 4 * x, &rgb, 4);
      }
    }
  }
  GdiBitmap* handle = b.get();
  // Taken only now, so that a long conversion does not hold up other threads: until it is in the
  // map, the bitmap is known to this call alone.
  auto lock = Lock();
  G().bitmaps.emplace(handle, std::move(b));
  return handle;
}
