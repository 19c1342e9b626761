// ddraw.cpp: the DirectDraw service over our own pixel stores; the primary shows in the main window.
#include "platform/ddraw.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/backend.h"
#include "platform/winuser.h"

using namespace platform::detail;

namespace {

constexpr DWORD kVideoMemory = 4u << 20;  // 4 MB: three 640x480 buffers fit at 8 and at 16 bits
// Bounds each side of an offscreen surface, and also the x and y that BltFast accepts.
constexpr int kMaxSurfaceSize = 4096;
constexpr int kMaxBackBuffers = 3;

struct Mode {
  int width, height, bpp;
};
// The modes the display offers: every common game size at 8 and 16 bits, and the desktop's 32.
constexpr Mode kDisplayModes[] = {
    {320, 200, 8},   {320, 240, 8},   {512, 384, 8},   {640, 400, 8},   {640, 480, 8},
    {640, 480, 16},  {640, 480, 32},  {800, 600, 8},   {800, 600, 16},  {800, 600, 32},
    {1024, 768, 8},  {1024, 768, 16}, {1024, 768, 32},
};
constexpr DWORD kRefreshRate = 60;

// The fixed answers for GetCaps when no test has replaced them. The driver and emulation sets
// differ only in total video memory: 4 MB for the driver, none for emulation. dwVidMemFree stays 0
// here because CurrentCaps works it out at each call.
DDCAPS FixedCaps(bool driver) {
  DDCAPS c{};
  c.dwSize = sizeof(DDCAPS);
  // Blits, fills, stretching, colour keys and palettes, from and to system memory; no 3D.
  c.dwCaps = DDCAPS_BLT | DDCAPS_BLTCOLORFILL | DDCAPS_BLTSTRETCH | DDCAPS_COLORKEY | DDCAPS_CANBLTSYSMEM |
             DDCAPS_PALETTE;
  c.dwCKeyCaps = DDCKEYCAPS_SRCBLT | DDCKEYCAPS_DESTBLT;
  c.dwPalCaps = DDPCAPS_8BIT | DDPCAPS_ALLOW256;
  c.ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FLIP | DDSCAPS_FRONTBUFFER |
                     DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PALETTE | DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY |
                     DDSCAPS_VIDEOMEMORY | DDSCAPS_VISIBLE | DDSCAPS_3DDEVICE;
  c.dwVidMemTotal = driver ? kVideoMemory : 0;
  return c;
}

class Surface;
struct Device;

// State shared by every DirectDraw object in the process. Surfaces add themselves in their
// constructor and leave in their destructor, so the set holds just the live ones, back buffers
// included. exclusive does not own its device; the DirectDraw object's Destroy clears it before
// the device can go.
struct Registry {
  std::set<Surface*> surfaces;
  const Device* exclusive = nullptr;
  bool refuseRestores = false;
  std::optional<DDCAPS> driverCaps, emulationCaps;
};
// The registry is allocated once and never freed, so a surface released during program exit can
// still take itself out of the set.
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

// Reference counting shared by the COM-style objects here. An object starts with one reference,
// which belongs to whoever created it, and Destroy runs when the count falls to 0. Derived classes
// override Destroy when deletion needs more steps, or must not happen at all.
template <class Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // A back buffer stays in memory at count 0 because its front owns it. Without this test one
    // more Release would wrap the unsigned count around to a huge number.
    if (refs_ == 0) return 0;
    ULONG left = --refs_;
    if (left == 0) Destroy();
    return left;
  }

 protected:
  virtual void Destroy() { delete this; }
  ULONG refs_ = 1;
};

// Puts next in a counted slot. The new reference is taken before the old one is dropped: if slot
// and next are the same object with one reference, the other order would destroy it before it was
// stored again. Passing null just empties the slot.
template <class T>
void Replace(T*& slot, T* next) {
  if (next) next->AddRef();
  if (slot) slot->Release();
  slot = next;
}

// Rectangles that do not meet give an inverted or zero-sized result, not a special value, so
// callers test it with Empty.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}
// Right and bottom are exclusive: {0,0,1,1} is one pixel, and {5,0,5,10} is empty.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// An inverted rectangle can pass this test, so the surface methods check Empty on what the caller
// gave them first.
bool Inside(const RECT& r, const RECT& bounds) {
  return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}
// An empty rectangle must not count. Joining {0,0,0,0} with {100,100,200,200} by minimum and
// maximum alone would give {0,0,200,200}, and the area would wrongly stretch to the corner.
RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The one description of each depth's layout: palette indices at 8 bits, 5-6-5 at 16, and 8-8-8 in
// the low three bytes at 32. DepthOf compares requests against it, so a format reported by
// GetPixelFormat is accepted again by CreateSurface.
DDPIXELFORMAT FormatOf(int bpp) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwRGBBitCount = static_cast<DWORD>(bpp);
  if (bpp == 8) {
    f.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  } else if (bpp == 16) {
    f.dwFlags = DDPF_RGB;
    f.dwRBitMask = 0xF800;
    f.dwGBitMask = 0x07E0;
    f.dwBBitMask = 0x001F;
  } else {
    f.dwFlags = DDPF_RGB;
    f.dwRBitMask = 0xFF0000;
    f.dwGBitMask = 0x00FF00;
    f.dwBBitMask = 0x0000FF;
  }
  return f;
}

// The depth a requested pixel format stands for, or 0 when we cannot hold it.
int DepthOf(const DDPIXELFORMAT& f) {
  for (int bpp : {8, 16, 32}) {
    DDPIXELFORMAT ours = FormatOf(bpp);
    bool indexed = (f.dwFlags & DDPF_PALETTEINDEXED8) != 0;
    // Bit count and the palette flag must agree. A 16-bit request with a red mask of 0x7C00
    // (5-5-5) gets past this line but fails the mask test below, so the result is 0.
    if (f.dwRGBBitCount != ours.dwRGBBitCount || indexed != (bpp == 8)) continue;
    if (bpp == 8 || (f.dwRBitMask == ours.dwRBitMask && f.dwGBitMask == ours.dwGBitMask &&
                     f.dwBBitMask == ours.dwBBitMask))
      return bpp;
  }
  return 0;
}

bool DepthSupported(int bpp) { return bpp == 8 || bpp == 16 || bpp == 32; }

// A block of pixels with its geometry. It has no bounds checks: At, Get, Put and Fill rely on the
// caller having clipped the coordinates. Moving a Store moves its pixel buffer without copying it,
// which keeps turning a flip chain cheap.
struct Store {
  int width = 0, height = 0, bpp = 8;
  int pitch = 0;  // rows start on 8-byte boundaries
  std::vector<std::uint8_t> bits;

  void Make(int w, int h, int depth) {
    width = w;
    height = h;
    bpp = depth;
    // Rounds the row's bytes up to a multiple of 8. A width of 101 at 8 bits gives 108 & ~7 = 104,
    // so three bytes at the end of each row are padding. Code that walks rows must step by pitch,
    // not by width.
    pitch = (w * (depth / 8) + 7) & ~7;
    bits.assign(static_cast<std::size_t>(pitch) * h, 0);
  }
  int Bytes() const { return bpp / 8; }
  std::uint8_t* At(int x, int y) { return bits.data() + static_cast<std::ptrdiff_t>(y) * pitch + x * Bytes(); }
  const std::uint8_t* At(int x, int y) const {
    return bits.data() + static_cast<std::ptrdiff_t>(y) * pitch + x * Bytes();
  }
  DWORD Get(int x, int y) const {
    // The bytes go through memcpy, not a cast pointer, so that reading a wider value out of the
    // byte array breaks no aliasing or alignment rule.
    const std::uint8_t* p = At(x, y);
    switch (bpp) {
      case 8: return *p;
      case 16: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      default: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
    }
  }
  void Put(int x, int y, DWORD v) {
    std::uint8_t* p = At(x, y);
    switch (bpp) {
      case 8: *p = static_cast<std::uint8_t>(v); break;
      case 16: {
        auto w = static_cast<std::uint16_t>(v);
        std::memcpy(p, &w, 2);
        break;
      }
      default: std::memcpy(p, &v, 4); break;
    }
  }
  void Fill(const RECT& r, DWORD v) {
    // The rectangle must not be empty: a negative width would become a huge size in the memset.
    int n = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
      if (bpp == 8) {
        std::memset(At(r.left, y), static_cast<int>(v), static_cast<std::size_t>(n));
      } else {
        Put(r.left, y, v);  // then double the filled part along the row
        std::size_t done = static_cast<std::size_t>(Bytes()), total = static_cast<std::size_t>(n) * Bytes();
        std::uint8_t* row = At(r.left, y);
        // Each pass copies the part already filled. For 5 pixels at 16 bits the row is 10 bytes
        // and done goes 2, 4, 8, 10; the last step is cut to the 2 bytes that remain. Source and
        // target never overlap, because step is at most done.
        while (done < total) {
          std::size_t step = std::min(done, total - done);
          std::memcpy(row + done, row, step);
          done += step;
        }
      }
    }
  }
  RECT Bounds() const { return RECT{0, 0, width, height}; }
};

// 32 bits is a case of its own because shifting a 32-bit value by 32 is undefined. At 8 bits the
// result is 0xFF, at 16 bits 0xFFFF.
DWORD Mask(int bpp) { return bpp == 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1); }
// A key is a range with both ends included, compared on the whole pixel value and not on each
// colour channel.
bool InKey(DWORD v, const DDCOLORKEY& k) { return v >= k.dwColorSpaceLowValue && v <= k.dwColorSpaceHighValue; }

class Palette final : public RefCounted<IDirectDrawPalette> {
 public:
  // The caller's array must hold 16 entries when DDPCAPS_4BIT is set and 256 otherwise; that many
  // are copied, so the array may go away afterwards.
  Palette(DWORD caps, const PALETTEENTRY* entries) : caps_(caps), count_(caps & DDPCAPS_4BIT ? 16 : 256) {
    std::memcpy(entries_, entries, sizeof(PALETTEENTRY) * count_);
  }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(iid == IID_IUnknown) && !(iid == IID_IDirectDrawPalette)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectDrawPalette*>(this);
    return DD_OK;
  }
  HRESULT GetCaps(DWORD* caps) override {
    if (!caps) return DDERR_INVALIDPARAMS;
    *caps = caps_;
    return DD_OK;
  }
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) override {
    // The count is compared with what is left after start, since start + count could wrap around.
    // With 256 entries, start 250 and count 10 fails because only 6 are left; start 256 with count
    // 0 is allowed.
    if (!entries || start > static_cast<DWORD>(count_) || count > static_cast<DWORD>(count_) - start)
      return DDERR_INVALIDPARAMS;
    std::memcpy(entries, entries_ + start, sizeof(PALETTEENTRY) * count);
    return DD_OK;
  }
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) override;

  // 0x00RRGGBB of each index.
  void Colours(std::uint32_t* out) const {
    // The output always has 256 colours, so any byte of an 8-bit surface can index it. With a
    // 16-entry palette, indices 16 to 255 show entry 0.
    for (int i = 0; i < 256; ++i) out[i] = FromEntry(entries_[i < count_ ? i : 0]);
  }

 private:
  DWORD caps_;
  int count_;
  PALETTEENTRY entries_[256] = {};
};

class Clipper final : public RefCounted<IDirectDrawClipper> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(iid == IID_IUnknown) && !(iid == IID_IDirectDrawClipper)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectDrawClipper*>(this);
    return DD_OK;
  }
  HRESULT GetHWnd(HWND* hwnd) override {
    if (!hwnd) return DDERR_INVALIDPARAMS;
    *hwnd = hwnd_;
    return DD_OK;
  }
  HRESULT SetHWnd(DWORD flags, HWND hwnd) override {
    // Null is accepted and takes the window away, after which Area reports no clipping.
    if (hwnd && !IsWindow(hwnd)) return DDERR_INVALIDPARAMS;
    hwnd_ = hwnd;
    return DD_OK;
  }

  // Where blits may land, in the coordinates of a surface (the screen's for the primary); false when
  // the clipper has no window.
  bool Area(bool screen, RECT* out) const {
    RECT client;
    if (!hwnd_ || !GetClientRect(hwnd_, &client)) return false;
    // The primary's pixels are screen positions, so its clip area is moved by the window's client
    // origin. A 640x480 client at (100,50) becomes {100,50,740,530}. Other surfaces keep the area
    // starting at 0,0.
    if (screen) {
      POINT o{0, 0};
      ClientToScreen(hwnd_, &o);
      client = RECT{o.x, o.y, o.x + client.right, o.y + client.bottom};
    }
    *out = client;
    return true;
  }

 private:
  HWND hwnd_ = nullptr;
};

// What one DirectDraw object shares with its surfaces (they may outlive it).
struct Device {
  HWND hwnd = nullptr;
  // 0 until SetCooperativeLevel succeeds; CreateSurface refuses to work before that.
  DWORD level = 0;
  bool alive = true;
  // savedMode means something only while this is true.
  bool modeChanged = false;
  platform::DisplayMode savedMode{};
  // Not a counted reference: CreatePrimary sets it and the surface's own destructor clears it,
  // which then allows a new primary.
  Surface* primary = nullptr;

  // Holding the registry's slot is not enough: the DirectDraw object must still exist and its
  // window too. Once the window is destroyed the level lapses by itself, and another object may
  // take it.
  bool Exclusive() const { return alive && R().exclusive == this && IsWindow(hwnd); }
};

enum class Kind { Primary, Back, Offscreen };

// A surface owns its pixels in store_ and works on them directly. Blt, BltFast, Unlock and
// ReleaseDC end in Changed when they may have written, and for the primary that copies the pixels
// to the main window. A lock or an open DC makes the surface busy, and a lost surface refuses
// access until Restore. The surface holds the Device by shared_ptr because it may outlive the
// DirectDraw object.
class Surface final : public RefCounted<IDirectDrawSurface> {
 public:
  Surface(std::shared_ptr<Device> device, Kind kind, DWORD caps, int width, int height, int bpp, bool video)
      : device_(std::move(device)), kind_(kind), caps_(caps), video_(video) {
    store_.Make(width, height, bpp);
    // A surface is its own front until AddBack makes it part of another's chain.
    front_ = this;
    R().surfaces.insert(this);
  }
  ~Surface() override {
    R().surfaces.erase(this);
    if (dc_) DropDc();
    Replace<Palette>(palette_, nullptr);
    Replace<Clipper>(clipper_, nullptr);
    if (device_->primary == this) device_->primary = nullptr;
  }

  // Flip chains: the front owns its back buffers.
  void AddBack(std::unique_ptr<Surface> back) {
    back->front_ = this;
    backs_.push_back(std::move(back));
  }
  // The front comes first, then the back buffers in the order they were added, whichever member is
  // asked. Rotate and GetAttachedSurface depend on this order.
  std::vector<Surface*> Chain() {
    std::vector<Surface*> c{front_};
    for (auto& b : front_->backs_) c.push_back(b.get());
    return c;
  }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(iid == IID_IUnknown) && !(iid == IID_IDirectDrawSurface) && !(iid == IID_IDirectDrawSurface2))
      return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectDrawSurface*>(this);
    return DD_OK;
  }

  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    // One lock or one DC at a time, even when the rectangles would not overlap.
    if (locked_ || dc_) return DDERR_SURFACEBUSY;
    RECT r = rect ? *rect : store_.Bounds();
    if (Empty(r) || !Inside(r, store_.Bounds())) return DDERR_INVALIDRECT;
    // Describe clears the whole structure, so the surface pointer and its flag must be added after
    // it.
    Describe(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    // The pointer is to the rectangle's first pixel, while lPitch is that of the whole surface.
    // Stepping by the pitch therefore goes straight down from there.
    desc->lpSurface = store_.At(r.left, r.top);
    locked_ = true;
    lockWrites_ = !(flags & DDLOCK_READONLY);
    lockRect_ = r;
    return DD_OK;
  }

  HRESULT Unlock(void* pointer) override {
    // The pointer argument is not looked at: the area to refresh is the one remembered by Lock.
    // After a read-only lock nothing is shown again.
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    if (lockWrites_) Changed(lockRect_);
    return DD_OK;
  }

  HRESULT Blt(RECT* destRect, IDirectDrawSurface* srcInterface, RECT* srcRect, DWORD flags, DDBLTFX* fx) override {
    if (fx && fx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    if (Busy()) return DDERR_SURFACEBUSY;
    RECT area = store_.Bounds();
    // Area fills in the rectangle only when it succeeds, so a clipper without a window leaves area
    // at the full surface and the blit counts as unclipped.
    bool clipped = clipper_ && clipper_->Area(kind_ == Kind::Primary, &area);
    if (clipped) area = Intersect(area, store_.Bounds());
    RECT d = destRect ? *destRect : store_.Bounds();
    // With a clipper the destination may hang over the edges and is cut to the visible part.
    // Without one it has to fit entirely, or the blit fails.
    if (Empty(d) || (!clipped && !Inside(d, area))) return DDERR_INVALIDRECT;
    RECT visible = Intersect(d, area);

    if (flags & DDBLT_COLORFILL) {
      if (!fx) return DDERR_INVALIDPARAMS;
      if (!Empty(visible)) {
        // Extra high bits in the fill colour are dropped: 0x1234 on an 8-bit surface fills with
        // 0x34.
        store_.Fill(visible, fx->dwFillColor & Mask(store_.bpp));
        Changed(visible);
      }
      return DD_OK;
    }

    Surface* src = Find(srcInterface);
    if (!src) return DDERR_INVALIDPARAMS;
    if (src->lost_) return DDERR_SURFACELOST;
    // This surface was already found not busy above, so only a different source needs the test.
    if (src != this && src->Busy()) return DDERR_SURFACEBUSY;
    if (src->store_.bpp != store_.bpp) return DDERR_INVALIDPIXELFORMAT;
    RECT s = srcRect ? *srcRect : src->store_.Bounds();
    if (Empty(s) || !Inside(s, src->store_.Bounds())) return DDERR_INVALIDRECT;

    std::optional<DDCOLORKEY> srcKey, destKey;
    // An override key from fx wins over the key stored on the surface. The source key is taken
    // from the source surface and the destination key from this one; asking for a key that was
    // never set is an error, not an unkeyed copy.
    if (flags & DDBLT_KEYSRCOVERRIDE) {
      if (!fx) return DDERR_INVALIDPARAMS;
      srcKey = fx->ddckSrcColorkey;
    } else if (flags & DDBLT_KEYSRC) {
      if (!src->srcKey_) return DDERR_NOCOLORKEY;
      srcKey = src->srcKey_;
    }
    if (flags & DDBLT_KEYDESTOVERRIDE) {
      if (!fx) return DDERR_INVALIDPARAMS;
      destKey = fx->ddckDestColorkey;
    } else if (flags & DDBLT_KEYDEST) {
      if (!destKey_) return DDERR_NOCOLORKEY;
      destKey = destKey_;
    }
    // A blit that is clipped away completely still succeeds; it just writes nothing.
    if (!Empty(visible)) {
      Copy(src->store_, s, d, visible, srcKey, destKey);
      Changed(visible);
    }
    return DD_OK;
  }

  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* srcInterface, RECT* srcRect, DWORD trans) override {
    if (lost_) return DDERR_SURFACELOST;
    // BltFast has no clipping, so it refuses as soon as a clipper is attached, even one that has
    // no window.
    if (clipper_) return DDERR_BLTFASTCANTCLIP;
    Surface* src = Find(srcInterface);
    if (!src) return DDERR_INVALIDPARAMS;
    if (src->lost_) return DDERR_SURFACELOST;
    if (Busy() || (src != this && src->Busy())) return DDERR_SURFACEBUSY;
    if (src->store_.bpp != store_.bpp) return DDERR_INVALIDPIXELFORMAT;
    RECT s = srcRect ? *srcRect : src->store_.Bounds();
    if (Empty(s) || !Inside(s, src->store_.Bounds())) return DDERR_INVALIDRECT;
    // Tested while x and y are still unsigned: 0xFFFFFFFF would turn into -1 as a LONG, and the
    // bound also keeps the additions below from overflowing.
    if (x > static_cast<DWORD>(kMaxSurfaceSize) || y > static_cast<DWORD>(kMaxSurfaceSize)) return DDERR_INVALIDRECT;
    RECT d{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (s.right - s.left),
           static_cast<LONG>(y) + (s.bottom - s.top)};
    if (!Inside(d, store_.Bounds())) return DDERR_INVALIDRECT;
    std::optional<DDCOLORKEY> srcKey, destKey;
    if (trans & DDBLTFAST_SRCCOLORKEY) {
      if (!src->srcKey_) return DDERR_NOCOLORKEY;
      srcKey = src->srcKey_;
    }
    if (trans & DDBLTFAST_DESTCOLORKEY) {
      if (!destKey_) return DDERR_NOCOLORKEY;
      destKey = destKey_;
    }
    Copy(src->store_, s, d, d, srcKey, destKey);
    Changed(d);
    return DD_OK;
  }

  HRESULT Flip(IDirectDrawSurface* targetOverride, DWORD flags) override {
    // Only the front of a chain can flip; a back buffer or a single surface cannot.
    if (front_ != this || backs_.empty()) return DDERR_NOTFLIPPABLE;
    if (targetOverride) return DDERR_INVALIDPARAMS;
    if (!device_->Exclusive()) return DDERR_NOEXCLUSIVEMODE;
    std::vector<Surface*> chain = Chain();
    // Every buffer is checked before any is moved, so a refused flip leaves the chain as it was. A
    // locked buffer must not turn, because the pixels its pointer leads to would then belong to
    // another surface.
    for (Surface* s : chain) {
      if (s->lost_) return DDERR_SURFACELOST;
      if (s->Busy()) return DDERR_SURFACEBUSY;
    }
    Rotate();
    return DD_OK;
  }

  // Turns the chain until the buffer that was in front at creation is in front again. That buffer is
  // the one GDI draws on, and GDI here draws on the window itself: the window keeps what GDI drew.
  void ShowFirstBuffer() {
    // At rotation 0 the first buffer is already in front. The turns that follow do not present,
    // which leaves the window's picture alone.
    if (front_ != this || backs_.empty() || lost_ || rotation_ == 0) return;
    while (rotation_ != 0) Rotate(false);
  }

  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) override {
    if (!caps || !out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    std::vector<Surface*> chain = Chain();
    if (chain.size() < 2) return DDERR_NOTFOUND;
    auto at = std::find(chain.begin(), chain.end(), this);
    // The chain is treated as a ring: with two back buffers the front leads to the first, the
    // first to the second, and the second to the front again.
    Surface* next = (at + 1 == chain.end()) ? chain.front() : *(at + 1);
    // The next surface must have every capability asked for, and the search does not go further
    // round. In CreatePrimary only the first back buffer gets DDSCAPS_BACKBUFFER, so asking for it
    // from the first of two back buffers finds nothing.
    if ((next->caps_ & caps->dwCaps) != caps->dwCaps) return DDERR_NOTFOUND;
    // The caller receives a counted reference and must release it, though a back buffer's memory
    // still belongs to the front.
    next->AddRef();
    *out = next;
    return DD_OK;
  }

  HRESULT GetCaps(DDSCAPS* caps) override {
    if (!caps) return DDERR_INVALIDPARAMS;
    caps->dwCaps = caps_;
    return DD_OK;
  }

  HRESULT GetClipper(IDirectDrawClipper** out) override {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = clipper_;
    if (!clipper_) return DDERR_NOCLIPPERATTACHED;
    clipper_->AddRef();
    return DD_OK;
  }

  HRESULT SetClipper(IDirectDrawClipper* clipper) override {
    Clipper* c = nullptr;
    // The pointer must be one of our own Clipper objects, as Area is not part of the interface.
    // Null detaches the current one.
    if (clipper && !(c = dynamic_cast<Clipper*>(clipper))) return DDERR_INVALIDOBJECT;
    Replace(clipper_, c);
    return DD_OK;
  }

  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override {
    if (!key) return DDERR_INVALIDPARAMS;
    const std::optional<DDCOLORKEY>* k = KeySlot(flags);
    if (!k) return DDERR_INVALIDPARAMS;
    if (!*k) return DDERR_NOCOLORKEY;
    *key = **k;
    return DD_OK;
  }

  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override {
    std::optional<DDCOLORKEY>* k = KeySlot(flags);
    if (!k) return DDERR_INVALIDPARAMS;
    // A null key removes the stored one, after which keyed blits that rely on it fail with
    // DDERR_NOCOLORKEY.
    if (key)
      *k = *key;
    else
      k->reset();
    return DD_OK;
  }

  HRESULT GetPalette(IDirectDrawPalette** out) override {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = palette_;
    if (!palette_) return DDERR_NOPALETTEATTACHED;
    palette_->AddRef();
    return DD_OK;
  }

  HRESULT SetPalette(IDirectDrawPalette* palette) override {
    Palette* p = nullptr;
    if (palette && !(p = dynamic_cast<Palette*>(palette))) return DDERR_INVALIDOBJECT;
    if (store_.bpp != 8) return DDERR_NOTPALETTIZED;
    Replace(palette_, p);
    // A new palette changes the colour of pixels already drawn, so the primary is shown again
    // although its bytes are the same. Palettes stay with their surface when a chain turns; only
    // the pixels move.
    if (kind_ == Kind::Primary) Present();
    return DD_OK;
  }

  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override {
    if (!format || format->dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
    *format = FormatOf(store_.bpp);
    return DD_OK;
  }

  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    Describe(desc);
    return DD_OK;
  }

  HRESULT GetDC(HDC* out) override {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (lost_) return DDERR_SURFACELOST;
    if (Busy()) return DDERR_SURFACEBUSY;
    // GDI draws on a bitmap of its own, filled from the surface here and copied back by ReleaseDC.
    // Until then the surface is busy, so nothing else changes pixels that the copy back would
    // overwrite. The buffer has room for the largest colour table, 256 entries.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = store_.width;
    // A negative height makes the bitmap top-down like the store, so rows can be copied in the
    // same order.
    h->biHeight = -store_.height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(store_.bpp);
    // Plain BI_RGB at 16 bits means 5-5-5, so our 5-6-5 layout has to be spelled out with the
    // three masks that follow the header.
    h->biCompression = store_.bpp == 16 ? BI_BITFIELDS : BI_RGB;
    auto* table = info.data() + sizeof(BITMAPINFOHEADER);
    if (store_.bpp == 16) {
      const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      std::memcpy(table, masks, sizeof masks);
    } else if (store_.bpp == 8) {
      std::uint32_t colours[256];
      ColoursOf8Bit(colours);
      for (int i = 0; i < 256; ++i) {
        // The colours are 0x00RRGGBB while RGBQUAD starts with blue, so the lowest byte goes
        // first.
        RGBQUAD q{static_cast<BYTE>(colours[i] & 0xFF), static_cast<BYTE>((colours[i] >> 8) & 0xFF),
                  static_cast<BYTE>((colours[i] >> 16) & 0xFF), 0};
        std::memcpy(table + i * sizeof(RGBQUAD), &q, sizeof q);
      }
    }
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                   nullptr, 0);
    if (!dib) return DDERR_CANTCREATEDC;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc || !SelectObject(dc, dib)) {
      if (dc) DeleteDC(dc);
      DeleteObject(dib);
      return DDERR_CANTCREATEDC;
    }
    // The members are set only once everything has succeeded; a failed GetDC leaves the surface
    // not busy.
    dib_ = dib;
    dibBits_ = static_cast<std::uint8_t*>(bits);
    dc_ = dc;
    CopyRows(store_.bits.data(), store_.pitch, dibBits_, DibStride());
    *out = dc;
    return DD_OK;
  }

  HRESULT ReleaseDC(HDC dc) override {
    if (!dc_) return DDERR_NODC;
    if (dc != dc_) return DDERR_INVALIDPARAMS;
    // If the surface was lost while the DC was out, what GDI drew is thrown away, but the DC is
    // still freed so that the surface does not stay busy.
    bool keep = !lost_;
    if (keep) CopyRows(dibBits_, DibStride(), store_.bits.data(), store_.pitch);
    DropDc();
    if (keep) Changed(store_.Bounds());
    return DD_OK;
  }

  HRESULT IsLost() override { return lost_ ? DDERR_SURFACELOST : DD_OK; }

  HRESULT Restore() override {
    // A surface that is not lost succeeds even while restores are being refused.
    if (!lost_) return DD_OK;
    if (R().refuseRestores) return DDERR_WRONGMODE;
    // A chain comes back whole, whichever of its surfaces is asked.
    for (Surface* s : Chain()) s->lost_ = false;
    return DD_OK;
  }

  HRESULT PageLock(DWORD flags) override { return lost_ ? DDERR_SURFACELOST : DD_OK; }
  HRESULT PageUnlock(DWORD flags) override { return DD_OK; }

  // The pixels are gone with the memory.
  void Lose() {
    // The chain is lost as a whole. The buffers stay allocated and are zeroed, so after Restore
    // the surfaces are usable but their old contents have to be drawn again.
    for (Surface* s : Chain()) {
      s->lost_ = true;
      std::fill(s->store_.bits.begin(), s->store_.bits.end(), 0);
    }
  }

  Surface* Front() { return front_; }
  bool Video() const { return video_; }
  std::size_t Bytes() const { return store_.bits.size(); }
  Kind kind() const { return kind_; }
  int Depth() const { return store_.bpp; }
  Palette* palette() const { return palette_; }

  // Shows the primary's pixels in the main window: the part of the screen it covers.
  void Present() {
    if (kind_ != Kind::Primary || lost_) return;
    // At the exclusive level the primary owns the whole screen. Otherwise only the area written
    // through DirectDraw is shown, so pixels never written do not cover what the window already
    // displays.
    if (device_->Exclusive()) painted_ = store_.Bounds();
    auto lock = platform::detail::Lock();
    Window* w = FindWindow(S().mainWindow);
    if (!w || w->picture.empty()) return;
    POINT o = ClientOrigin(w);
    // Everything is compared in screen coordinates and turned into a picture position by taking
    // off the client origin. With the client at (100,50), primary pixel (110,60) lands at (10,10)
    // of the picture.
    RECT picture{o.x, o.y, o.x + w->pictureWidth, o.y + w->pictureHeight};
    RECT area = Intersect(Intersect(painted_, picture), store_.Bounds());
    if (Empty(area)) return;
    std::uint32_t colours[256];
    if (store_.bpp == 8) ColoursOf8Bit(colours);
    for (int y = area.top; y < area.bottom; ++y) {
      std::uint32_t* to = &w->picture[static_cast<std::size_t>(y - o.y) * w->pictureWidth + (area.left - o.x)];
      if (store_.bpp == 8) {
        const std::uint8_t* from = store_.At(area.left, y);
        for (int x = area.left; x < area.right; ++x) *to++ = colours[*from++];
        continue;
      }
      for (int x = area.left; x < area.right; ++x) {
        DWORD v = store_.Get(x, y);
        *to++ = store_.bpp == 16 ? From565(v) : v & 0xFFFFFF;
      }
    }
    PictureChanged(w);
  }

 protected:
  void Destroy() override {
    // Back buffers live as long as their front.
    if (front_ == this) delete this;
  }

 private:
  static Surface* Find(IDirectDrawSurface* s) {
    if (!s) return nullptr;
    // The pointer is compared with the live surfaces without touching what it leads to. An object
    // that is not one of ours, or that is already gone from the registry, gives null and the blit
    // fails.
    for (Surface* known : R().surfaces)
      if (static_cast<IDirectDrawSurface*>(known) == s) return known;
    return nullptr;
  }

  bool Busy() const { return locked_ || dc_; }

  std::optional<DDCOLORKEY>* KeySlot(DWORD flags) {
    // The flags must be exactly one of the two values; any extra bit gives null, which callers
    // report as invalid parameters.
    if (flags == DDCKEY_SRCBLT) return &srcKey_;
    if (flags == DDCKEY_DESTBLT) return &destKey_;
    return nullptr;
  }

  // An 8-bit surface's colours: its palette, else the primary's, else the system palette that the
  // game's logical palette fills when it is realised in the foreground (and animates).
  void ColoursOf8Bit(std::uint32_t* out) const {
    const Palette* p = palette_ ? palette_ : (device_->primary ? device_->primary->palette_ : nullptr);
    if (p) {
      p->Colours(out);
      return;
    }
    // Present calls this with the lock already held, so Lock must let the same thread take it
    // again.
    auto lock = platform::detail::Lock();
    SystemPaletteColours(out);
  }

  void Describe(DDSURFACEDESC* desc) const {
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = sizeof *desc;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(store_.width);
    desc->dwHeight = static_cast<DWORD>(store_.height);
    desc->lPitch = store_.pitch;
    desc->ddpfPixelFormat = FormatOf(store_.bpp);
    desc->ddsCaps.dwCaps = caps_;
    // Only the front reports a back buffer count; backs_ is empty on the back buffers themselves.
    if (front_ == this && !backs_.empty()) {
      desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
      desc->dwBackBufferCount = static_cast<DWORD>(backs_.size());
    }
    if (srcKey_) {
      desc->dwFlags |= DDSD_CKSRCBLT;
      desc->ddckCKSrcBlt = *srcKey_;
    }
    if (destKey_) {
      desc->dwFlags |= DDSD_CKDESTBLT;
      desc->ddckCKDestBlt = *destKey_;
    }
  }

  // Copies src rectangle s onto destination rectangle d (nearest pixel when the sizes differ), only
  // where d meets visible.
  void Copy(const Store& source, const RECT& s, const RECT& d, const RECT& visible,
            const std::optional<DDCOLORKEY>& srcKey, const std::optional<DDCOLORKEY>& destKey) {
    Store copy;
    const Store* from = &source;
    if (&source == &store_) {  // a blit within one surface reads the pixels as they were
      copy = source;
      from = &copy;
    }
    int sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
    bool plain = sw == dw && sh == dh && !srcKey && !destKey;
    for (int y = visible.top; y < visible.bottom; ++y) {
      // Source positions are worked out from all of d, not from the visible part, so clipping does
      // not shift or rescale the picture. With 100 source rows stretched to 200, row 50 of d reads
      // source row 25. The product is 64-bit because a clipped destination can be far larger than
      // any surface.
      int sy = s.top + static_cast<int>(static_cast<long long>(y - d.top) * sh / dh);
      if (plain) {
        int sx = s.left + (visible.left - d.left);
        std::memcpy(store_.At(visible.left, y), from->At(sx, sy),
                    static_cast<std::size_t>(visible.right - visible.left) * store_.Bytes());
        continue;
      }
      for (int x = visible.left; x < visible.right; ++x) {
        int sx = s.left + static_cast<int>(static_cast<long long>(x - d.left) * sw / dw);
        DWORD v = from->Get(sx, sy);
        // The two keys work in opposite ways: a source pixel inside its key is skipped, while a
        // destination pixel is overwritten only if it is inside its key.
        if (srcKey && InKey(v, *srcKey)) continue;
        if (destKey && !InKey(store_.Get(x, y), *destKey)) continue;
        store_.Put(x, y, v);
      }
    }
  }

  void Rotate(bool present = true) {
    std::vector<Surface*> chain = Chain();
    // Pixels move between the surfaces and the objects stay put, so the game's pointers keep
    // meaning front and back. Buffers A, B, C become B, C, A; after as many turns as there are
    // buffers, rotation_ is 0 and the first order is back.
    Store first = std::move(chain[0]->store_);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->store_ = std::move(chain[i + 1]->store_);
    chain.back()->store_ = std::move(first);
    rotation_ = (rotation_ + 1) % static_cast<int>(chain.size());
    if (present) Present();
  }

  // Pixels of the primary changed: the window shows them.
  void Changed(const RECT& r) {
    if (kind_ != Kind::Primary) return;
    // The area only grows here, so parts drawn earlier are shown again with each later present.
    painted_ = Union(painted_, r);
    Present();
  }

  // DIB rows end on 4-byte boundaries, store rows on 8. At 8 bits a width of 97 gives 100 here but
  // a pitch of 104, which is why CopyRows goes row by row.
  int DibStride() const { return ((store_.width * store_.bpp + 31) / 32) * 4; }
  void CopyRows(const std::uint8_t* from, int fromPitch, std::uint8_t* to, int toPitch) const {
    std::size_t row = static_cast<std::size_t>(store_.width) * store_.Bytes();
    for (int y = 0; y < store_.height; ++y)
      std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toPitch, from + static_cast<std::ptrdiff_t>(y) * fromPitch,
                  row);
  }
  void DropDc() {
    // The DC goes first, because GDI does not delete a bitmap that is still selected into one.
    DeleteDC(dc_);
    DeleteObject(dib_);
    dc_ = nullptr;
    dib_ = nullptr;
    dibBits_ = nullptr;
  }

  std::shared_ptr<Device> device_;
  Kind kind_;
  // What GetCaps and Describe report; the code decides by kind_ and video_ instead.
  DWORD caps_;
  bool video_;
  Store store_;
  bool lost_ = false;
  bool locked_ = false;
  bool lockWrites_ = false;
  RECT lockRect_{};
  HDC dc_ = nullptr;
  HBITMAP dib_ = nullptr;
  std::uint8_t* dibBits_ = nullptr;
  Palette* palette_ = nullptr;
  Clipper* clipper_ = nullptr;
  std::optional<DDCOLORKEY> srcKey_, destKey_;
  Surface* front_ = nullptr;
  // Owned by the front alone; the other members of the chain reach it through front_.
  std::vector<std::unique_ptr<Surface>> backs_;
  // How many turns the pixels are away from their order at creation, counted on the front.
  int rotation_ = 0;
  RECT painted_{};  // primary: the part of the screen written through DirectDraw
};

HRESULT Palette::SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (!entries || start > static_cast<DWORD>(count_) || count > static_cast<DWORD>(count_) - start)
    return DDERR_INVALIDPARAMS;
  // The range was checked against the palette's own size, so a 16-entry palette cannot be written
  // past entry 15.
  std::memcpy(entries_ + start, entries, sizeof(PALETTEENTRY) * count);
  // The screen shows through the palette: its change shows at once.
  std::vector<Surface*> showing;
  for (Surface* s : R().surfaces)
    if (s->kind() == Kind::Primary && s->palette() == this) showing.push_back(s);
  for (Surface* s : showing) s->Present();
  return DD_OK;
}

}  // namespace

namespace platform::detail {

void SystemPaletteChanged() {
  // Another thread (the splash timer) realising a picture's palette leaves the screen to the next present.
  if (!OnMainThread()) return;
  std::vector<Surface*> showing;
  // A primary with its own palette, or one that is not 8-bit, does not take its colours from the
  // system palette and needs no refresh.
  for (Surface* s : R().surfaces)
    if (s->kind() == Kind::Primary && !s->palette() && s->Depth() == 8) showing.push_back(s);
  for (Surface* s : showing) s->Present();
}

}  // namespace platform::detail

namespace {

std::size_t VideoMemoryUsed() {
  // Counted afresh from the live surfaces, so releasing one frees its share at once. Back buffers
  // register like any other surface and are included.
  std::size_t used = 0;
  for (const Surface* s : R().surfaces)
    if (s->Video()) used += s->Bytes();
  return used;
}

// Builds the current answer from the replaced caps or the fixed ones. CreateSurface takes its free
// memory from here too, so replaced driver caps also change when surface creation runs out.
DDCAPS CurrentCaps(bool driver) {
  DDCAPS c = driver ? (R().driverCaps ? *R().driverCaps : FixedCaps(true))
                    : (R().emulationCaps ? *R().emulationCaps : FixedCaps(false));
  c.dwSize = sizeof(DDCAPS);
  std::size_t used = VideoMemoryUsed();
  // A replaced total can be smaller than what is in use, and the plain subtraction would wrap.
  // With a 640x480 8-bit front and one back buffer, 614400 bytes are used and 3579904 of the 4 MB
  // are left.
  c.dwVidMemFree = used >= c.dwVidMemTotal ? 0 : static_cast<DWORD>(c.dwVidMemTotal - used);
  return c;
}

void DescribeMode(int width, int height, int bpp, DDSURFACEDESC* d) {
  std::memset(d, 0, sizeof *d);
  d->dwSize = sizeof *d;
  d->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  d->dwWidth = static_cast<DWORD>(width);
  d->dwHeight = static_cast<DWORD>(height);
  d->lPitch = width * (bpp / 8);
  d->dwRefreshRate = kRefreshRate;
  d->ddpfPixelFormat = FormatOf(bpp);
}

class DirectDraw final : public RefCounted<IDirectDraw> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(iid == IID_IUnknown) && !(iid == IID_IDirectDraw)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectDraw*>(this);
    return DD_OK;
  }

  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer) override {
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = new Clipper;
    return DD_OK;
  }

  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out,
                        IUnknown* outer) override {
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    bool four = flags & DDPCAPS_4BIT, eight = flags & DDPCAPS_8BIT;
    // Exactly one of the two sizes must be asked for; neither or both is refused.
    if (!entries || four == eight) return DDERR_INVALIDPARAMS;
    *out = new Palette(flags, entries);
    return DD_OK;
  }

  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown* outer) override {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC) || !out || outer) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!dev_->level) return DDERR_NOCOOPERATIVELEVELSET;
    DWORD caps = desc->dwFlags & DDSD_CAPS ? desc->ddsCaps.dwCaps : 0;
    // The memory kinds exclude each other; naming neither lets the code below choose.
    if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
    std::size_t free = CurrentCaps(true).dwVidMemFree;
    if (caps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(desc, caps, free, out);

    // Chains are built only together with the primary, so an offscreen surface may not ask to be
    // part of one.
    if (caps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FRONTBUFFER)) return DDERR_INVALIDCAPS;
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->dwWidth == 0 ||
        desc->dwHeight == 0)
      return DDERR_INVALIDPARAMS;
    if (desc->dwWidth > static_cast<DWORD>(kMaxSurfaceSize)) return DDERR_TOOBIGWIDTH;
    if (desc->dwHeight > static_cast<DWORD>(kMaxSurfaceSize)) return DDERR_TOOBIGHEIGHT;
    int bpp = platform::CurrentDisplayMode().bitsPerPixel;
    if (desc->dwFlags & DDSD_PIXELFORMAT) bpp = DepthOf(desc->ddpfPixelFormat);
    // DepthOf gives 0 for a format it cannot hold, and this test turns that into the error.
    if (!DepthSupported(bpp)) return DDERR_INVALIDPIXELFORMAT;
    int w = static_cast<int>(desc->dwWidth), h = static_cast<int>(desc->dwHeight);
    std::size_t bytes = static_cast<std::size_t>((w * (bpp / 8) + 7) & ~7) * h;
    // Video memory when asked, or by default while it lasts; system memory otherwise.
    bool video = !(caps & DDSCAPS_SYSTEMMEMORY) && bytes <= free;
    // Only an explicit request for video memory fails when it is full; an unspecified one has
    // already fallen back to system memory.
    if ((caps & DDSCAPS_VIDEOMEMORY) && !video) return DDERR_OUTOFVIDEOMEMORY;
    DWORD reported = caps & ~(DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY);
    if (!(reported & DDSCAPS_TEXTURE)) reported |= DDSCAPS_OFFSCREENPLAIN;
    reported |= video ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    auto* s = new Surface(dev_, Kind::Offscreen, reported, w, h, bpp, video);
    if (desc->dwFlags & DDSD_CKSRCBLT) s->SetColorKey(DDCKEY_SRCBLT, &desc->ddckCKSrcBlt);
    if (desc->dwFlags & DDSD_CKDESTBLT) s->SetColorKey(DDCKEY_DESTBLT, &desc->ddckCKDestBlt);
    *out = s;
    return DD_OK;
  }

  HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC* filter, void* context,
                           LPDDENUMMODESCALLBACK callback) override {
    if (!callback || (filter && filter->dwSize != sizeof(DDSURFACEDESC))) return DDERR_INVALIDPARAMS;
    for (const Mode& m : kDisplayModes) {
      if (filter) {
        // A filter field counts only when its flag is set. Width 640 and height 480 with no pixel
        // format lists that size at 8, 16 and 32 bits.
        if ((filter->dwFlags & DDSD_WIDTH) && filter->dwWidth != static_cast<DWORD>(m.width)) continue;
        if ((filter->dwFlags & DDSD_HEIGHT) && filter->dwHeight != static_cast<DWORD>(m.height)) continue;
        if ((filter->dwFlags & DDSD_PIXELFORMAT) &&
            filter->ddpfPixelFormat.dwRGBBitCount != static_cast<DWORD>(m.bpp))
          continue;
      }
      DDSURFACEDESC d;
      DescribeMode(m.width, m.height, m.bpp, &d);
      // The callback gets a fresh description for each mode, so what it writes there does not
      // affect the next. Stopping early still returns success.
      if (callback(&d, context) == DDENUMRET_CANCEL) break;
    }
    return DD_OK;
  }

  HRESULT FlipToGDISurface() override {
    if (dev_->primary) dev_->primary->ShowFirstBuffer();
    return DD_OK;
  }

  HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) override {
    if (!driverCaps && !emulationCaps) return DDERR_INVALIDPARAMS;
    if ((driverCaps && driverCaps->dwSize != sizeof(DDCAPS)) ||
        (emulationCaps && emulationCaps->dwSize != sizeof(DDCAPS)))
      return DDERR_INVALIDPARAMS;
    if (driverCaps) *driverCaps = CurrentCaps(true);
    if (emulationCaps) *emulationCaps = CurrentCaps(false);
    return DD_OK;
  }

  HRESULT GetDisplayMode(DDSURFACEDESC* desc) override {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    platform::DisplayMode m = platform::CurrentDisplayMode();
    DescribeMode(m.width, m.height, m.bitsPerPixel, desc);
    return DD_OK;
  }

  HRESULT RestoreDisplayMode() override {
    if (!dev_->modeChanged) return DD_OK;
    // On failure modeChanged stays true, so a later call, or the one in Destroy, tries again.
    if (!Apply(dev_->savedMode)) return DDERR_GENERIC;
    dev_->modeChanged = false;
    return DD_OK;
  }

  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override {
    bool exclusive = flags & DDSCL_EXCLUSIVE, fullScreen = flags & DDSCL_FULLSCREEN, normal = flags & DDSCL_NORMAL;
    // Leaves two valid forms: exclusive together with full screen, or normal alone.
    if (exclusive != fullScreen || exclusive == normal) return DDERR_INVALIDPARAMS;
    if ((flags & DDSCL_ALLOWMODEX) && !exclusive) return DDERR_INVALIDPARAMS;
    if (hwnd && !IsWindow(hwnd)) return DDERR_INVALIDPARAMS;
    if (exclusive) {
      if (!hwnd) return DDERR_INVALIDPARAMS;
      const Device* owner = R().exclusive;
      // The current owner blocks others only while it is really exclusive; one whose window is
      // gone can be replaced. Asking again from the same object is fine.
      if (owner && owner != dev_.get() && owner->Exclusive()) return DDERR_EXCLUSIVEMODEALREADYSET;
      R().exclusive = dev_.get();
    } else if (R().exclusive == dev_.get()) {
      // Leaving the exclusive level keeps the display mode: the desktop may be meant to stay at it.
      R().exclusive = nullptr;
    }
    dev_->hwnd = hwnd;
    dev_->level = flags;
    return DD_OK;
  }

  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
    if (!dev_->Exclusive()) return DDERR_NOEXCLUSIVEMODE;
    bool listed = std::any_of(std::begin(kDisplayModes), std::end(kDisplayModes), [&](const Mode& m) {
      return static_cast<DWORD>(m.width) == width && static_cast<DWORD>(m.height) == height &&
             static_cast<DWORD>(m.bpp) == bitsPerPixel;
    });
    if (!listed) return DDERR_INVALIDMODE;
    // Read before the switch, since afterwards the current mode is already the new one.
    platform::DisplayMode before = platform::CurrentDisplayMode();
    if (!Apply(platform::DisplayMode{static_cast<int>(width), static_cast<int>(height),
                                     static_cast<int>(bitsPerPixel)}))
      return DDERR_GENERIC;
    // Only the first change records the mode to go back to. Going from 1024x768 to 640x480 and
    // then to 800x600 still restores 1024x768.
    if (!dev_->modeChanged) {
      dev_->savedMode = before;
      dev_->modeChanged = true;
    }
    return DD_OK;
  }

  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override { return DD_OK; }

 protected:
  void Destroy() override {
    // The display goes back to the mode it had before this object changed it.
    RestoreDisplayMode();
    // Surfaces may keep the Device alive after this object, but it must not hold the exclusive
    // slot any longer. With alive false, Exclusive fails for them and so do their flips.
    if (R().exclusive == dev_.get()) R().exclusive = nullptr;
    dev_->alive = false;
    delete this;
  }

 private:
  static bool Apply(const platform::DisplayMode& m) {
    DEVMODEA dm{};
    dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    dm.dmBitsPerPel = static_cast<DWORD>(m.bitsPerPixel);
    dm.dmPelsWidth = static_cast<DWORD>(m.width);
    dm.dmPelsHeight = static_cast<DWORD>(m.height);
    return ChangeDisplaySettingsA(&dm, 0) == DISP_CHANGE_SUCCESSFUL;
  }

  HRESULT CreatePrimary(DDSURFACEDESC* desc, DWORD caps, std::size_t free, IDirectDrawSurface** out) {
    if (dev_->primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    // The primary takes its size and depth from the display mode, so a request that names them is
    // refused.
    if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
    if (caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_BACKBUFFER | DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE))
      return DDERR_INVALIDCAPS;
    int backs = 0;
    if (caps & DDSCAPS_FLIP) {
      // A flipping primary needs all of FLIP, COMPLEX and a back buffer count; the branch below
      // refuses the last two without FLIP.
      if (!(caps & DDSCAPS_COMPLEX) || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT)) return DDERR_INVALIDCAPS;
      if (desc->dwBackBufferCount < 1 || desc->dwBackBufferCount > static_cast<DWORD>(kMaxBackBuffers))
        return DDERR_INVALIDPARAMS;
      if (!dev_->Exclusive()) return DDERR_NOEXCLUSIVEMODE;
      backs = static_cast<int>(desc->dwBackBufferCount);
    } else if ((caps & DDSCAPS_COMPLEX) || (desc->dwFlags & DDSD_BACKBUFFERCOUNT)) {
      return DDERR_INVALIDCAPS;
    }
    platform::DisplayMode m = platform::CurrentDisplayMode();
    if (!DepthSupported(m.bitsPerPixel)) return DDERR_INVALIDPIXELFORMAT;
    std::size_t each = static_cast<std::size_t>((m.width * (m.bitsPerPixel / 8) + 7) & ~7) * m.height;
    // The whole chain must fit, and nothing is created if it does not. At 1024x768 and 32 bits a
    // buffer takes 3145728 bytes: one fits in an empty 4 MB, but a front and one back buffer do
    // not.
    if (each * static_cast<std::size_t>(backs + 1) > free) return DDERR_OUTOFVIDEOMEMORY;
    DWORD keep = caps & (DDSCAPS_3DDEVICE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
    DWORD frontCaps = keep | DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY | DDSCAPS_VISIBLE |
                      (backs ? DDSCAPS_FRONTBUFFER : 0);
    auto* front = new Surface(dev_, Kind::Primary, frontCaps, m.width, m.height, m.bitsPerPixel, true);
    for (int i = 0; i < backs; ++i) {
      DWORD backCaps = keep | DDSCAPS_VIDEOMEMORY | (i == 0 ? DDSCAPS_BACKBUFFER : 0);
      front->AddBack(std::make_unique<Surface>(dev_, Kind::Back, backCaps, m.width, m.height, m.bitsPerPixel, true));
    }
    dev_->primary = front;
    *out = front;
    return DD_OK;
  }

  std::shared_ptr<Device> dev_ = std::make_shared<Device>();
};

}  // namespace

const char* DDErrorName(HRESULT result) {
  switch (result) {
    case DD_OK: return "DD_OK";
    case DDERR_GENERIC: return "DDERR_GENERIC";
    case DDERR_INVALIDPARAMS: return "DDERR_INVALIDPARAMS";
    case DDERR_OUTOFMEMORY: return "DDERR_OUTOFMEMORY";
    case DDERR_UNSUPPORTED: return "DDERR_UNSUPPORTED";
    case E_NOINTERFACE: return "E_NOINTERFACE";
// Turns each name in the ZK_DDRAW_ERRORS list into a case that returns its own spelling. A code in
// that list must not also be written out above, as a repeated case value does not compile.
#define ZK_DDRAW_NAME(name) \
  case name: return #name;
      ZK_DDRAW_ERRORS(ZK_DDRAW_NAME)
#undef ZK_DDRAW_NAME
    default: return "unknown result";
  }
}

HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, void* context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  char description[] = "Primary Display Driver";
  char name[] = "display";
  // The null GUID stands for the primary display, the one value DirectDrawCreate accepts. There is
  // a single entry, so the callback's answer has nothing to stop and is ignored.
  callback(nullptr, description, name, context);
  return DD_OK;
}

HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** out, IUnknown* outer) {
  if (!out || outer) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (guid) return DDERR_INVALIDDIRECTDRAWGUID;  // only the primary display exists
  *out = new DirectDraw;
  return DD_OK;
}

namespace platform {

void LoseSurfaces(IDirectDrawSurface* one) {
  // Null loses every surface; otherwise the chain that holds the given one is lost. The same front
  // can be listed several times when all are lost, which does no harm because losing a chain twice
  // gives the same state.
  std::vector<Surface*> fronts;
  for (Surface* s : R().surfaces)
    if (!one || static_cast<IDirectDrawSurface*>(s) == one) fronts.push_back(s->Front());
  for (Surface* s : fronts) s->Lose();
}

void RefuseRestores(bool refuse) { R().refuseRestores = refuse; }

void SetDirectDrawCaps(const DDCAPS* driver, const DDCAPS* emulation) {
  // The caps are copied, and null returns that set to the fixed values. Surfaces that already
  // exist are not affected.
  R().driverCaps = driver ? std::optional<DDCAPS>(*driver) : std::nullopt;
  R().emulationCaps = emulation ? std::optional<DDCAPS>(*emulation) : std::nullopt;
}

}  // namespace platform
