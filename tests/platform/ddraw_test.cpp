// Tests of the DirectDraw service: drivers and modes, cooperative levels, flip chains, locks, blits,
// device contexts over surfaces, what the main window shows, and surface loss.
#include <cstring>
#include <string>
#include <vector>

#include "platform/test_window.h"

namespace {

// Releases what a test made, in the order the game does: surfaces, then the DirectDraw object.
struct Dd : testwin::PlatformTest {
  IDirectDraw* dd = nullptr;
  // Each entry owns one reference, which TearDown releases, the newest first. A test that releases
  // an object early must also take its entry out.
  std::vector<IUnknown*> made;
  HWND window = nullptr;

  void SetUp() override {
    PlatformTest::SetUp();
    // A popup window has no frame, so its client area is the full 640 by 480 and starts at the
    // screen's corner.
    window = testwin::Make(WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  }
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->Release();
    // Null when a test has released the object itself or when creation failed in SetUp.
    if (dd) dd->Release();
    // The refusal of restores and the replaced caps belong to the platform, not to this object, so
    // they would otherwise carry over into the next test.
    platform::RefuseRestores(false);
    platform::SetDirectDrawCaps(nullptr, nullptr);
    PlatformTest::TearDown();
  }
  template <class T>
  T* Keep(T* object) {
    // Takes over the caller's reference and hands the pointer back, so an object can be made and
    // used in one expression.
    made.push_back(object);
    return object;
  }

  void FullScreen(int width = 640, int height = 480, int bpp = 8) {
    // The level comes first because a mode can only be set under the exclusive one. A failed
    // ASSERT here leaves only this helper; the test itself goes on.
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWMODEX), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(width, height, bpp), DD_OK);
  }

  // Makes a plain primary for 0, or a flip chain with that many back buffers. A chain needs the
  // count flag together with both the FLIP and COMPLEX caps. Only the front surface is kept, since
  // the chain holds its back buffers; on failure the result is null.
  IDirectDrawSurface* Primary(int backBuffers = 0) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | (backBuffers ? DDSD_BACKBUFFERCOUNT : 0);
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | (backBuffers ? DDSCAPS_FLIP | DDSCAPS_COMPLEX : 0);
    d.dwBackBufferCount = static_cast<DWORD>(backBuffers);
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s ? Keep(s) : nullptr;
  }

  // With bpp 0 no pixel format is passed and the surface takes the display's depth. Only 8 and 16
  // fill in a format, the latter as 5-6-5. The memory argument picks system or video memory.
  IDirectDrawSurface* Offscreen(int width, int height, DWORD memory = DDSCAPS_SYSTEMMEMORY, int bpp = 0) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (bpp ? DDSD_PIXELFORMAT : 0);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
    d.dwWidth = static_cast<DWORD>(width);
    d.dwHeight = static_cast<DWORD>(height);
    if (bpp == 8) {
      d.ddpfPixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_PALETTEINDEXED8, 0, 8, 0, 0, 0, 0};
    } else if (bpp == 16) {
      d.ddpfPixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    }
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s ? Keep(s) : nullptr;
  }

  // Asks the given function for the colour of each of the 256 indices. DDPCAPS_ALLOW256 lets the
  // palette define them all, including the first and last, which are otherwise reserved for the
  // system.
  IDirectDrawPalette* Palette(PALETTEENTRY (*colour)(int)) {
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) entries[i] = colour(i);
    IDirectDrawPalette* p = nullptr;
    EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &p, nullptr), DD_OK);
    return Keep(p);
  }
};

// Gives every index its own colour with unequal channels, so a wrong index or a swapped channel is
// noticed. Index 5, for example, becomes red 5, green 250, blue 2.
PALETTEENTRY Ramp(int i) {
  return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
}

// Locks a surface and hands the view to a reader or writer.
struct Locked {
  IDirectDrawSurface* surface;
  DDSURFACEDESC desc{};
  // Tests check this before reading pixels; the destructor unlocks only after a successful lock,
  // so a refused one does not end a lock held elsewhere.
  HRESULT result;
  // Locks the whole surface for the lifetime of this object. Blits, flips and further locks on the
  // surface are refused until then, which is why the tests put it in a small block of its own.
  explicit Locked(IDirectDrawSurface* s, DWORD flags = DDLOCK_WAIT) : surface(s) {
    desc.dwSize = sizeof desc;
    result = s->Lock(nullptr, &desc, flags, nullptr);
  }
  ~Locked() {
    if (result == DD_OK) surface->Unlock(nullptr);
  }
  // Rows lie lPitch bytes apart, which can be more than the width: an 8-bit row of 638 pixels
  // takes 640 bytes.
  std::uint8_t* Row(int y) const { return static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch; }
  DWORD At8(int x, int y) const { return Row(y)[x]; }
  // x counts pixels, so the byte offset is twice that. The copy avoids reading a 16-bit value
  // through a byte pointer.
  DWORD At16(int x, int y) const {
    std::uint16_t v;
    std::memcpy(&v, Row(y) + 2 * x, 2);
    return v;
  }
};

// The value is a raw pixel, a palette index at 8 bits or a packed colour at 16, not an RGB colour.
// A null rectangle fills the whole surface.
void FillSurface(IDirectDrawSurface* s, DWORD value, RECT* where = nullptr) {
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = value;
  ASSERT_EQ(s->Blt(where, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

// Packs a colour as 0xRRGGBB, the form in which window pixels are compared; Ramp(5) becomes
// 0x05FA02.
std::uint32_t Rgb(const PALETTEENTRY& e) {
  return (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
}

// Reads one pixel of what the window shows. The failure value has bits above the low 24, so it can
// never equal a colour made by Rgb.
std::uint32_t WindowPixel(HWND hwnd, int x, int y) {
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  if (!platform::WindowPixels(hwnd, &w, &h, &pixels) || x >= w || y >= h) return 0xDEADBEEF;
  return pixels[static_cast<std::size_t>(y) * w + x];
}

using platform_DirectDraw = Dd;

TEST_F(platform_DirectDraw, EnumeratesThePrimaryDisplayAndOnlyIt) {
  struct Seen {
    int calls = 0;
    bool nullGuid = false;
    std::string name;
  } seen;
  // Captures nothing, so that it converts to the plain function pointer the call takes; results
  // travel through the context pointer. Returning TRUE asks for more drivers, so a second one
  // would be counted.
  auto callback = [](GUID* guid, char* description, char* name, void* context) -> BOOL {
    auto* s = static_cast<Seen*>(context);
    ++s->calls;
    s->nullGuid = guid == nullptr;
    s->name = name;
    return TRUE;
  };
  ASSERT_EQ(DirectDrawEnumerateA(callback, &seen), DD_OK);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.nullGuid);
  EXPECT_EQ(seen.name, "display");

  GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Starts as a non-null value that is never followed, so the check below proves that a failed
  // creation clears the pointer.
  IDirectDraw* second = reinterpret_cast<IDirectDraw*>(1);
  EXPECT_EQ(DirectDrawCreate(&other, &second, nullptr), DDERR_INVALIDDIRECTDRAWGUID);
  EXPECT_EQ(second, nullptr);
}

TEST_F(platform_DirectDraw, ListsModesAndSetsOnlyListedOnesUnderTheExclusiveLevel) {
  struct Modes {
    std::vector<std::string> seen;
    int stopAfter = 1000;
  } modes;
  auto callback = [](DDSURFACEDESC* d, void* context) -> HRESULT {
    auto* m = static_cast<Modes*>(context);
    m->seen.push_back(std::to_string(d->dwWidth) + "x" + std::to_string(d->dwHeight) + "x" +
                      std::to_string(d->ddpfPixelFormat.dwRGBBitCount));
    // The mode is stored before the count is compared, so with stopAfter at 2 the second call
    // cancels and exactly two modes are seen.
    return static_cast<int>(m->seen.size()) >= m->stopAfter ? DDENUMRET_CANCEL : DDENUMRET_OK;
  };
  ASSERT_EQ(dd->EnumDisplayModes(0, nullptr, &modes, callback), DD_OK);
  auto has = [&](const char* m) { return std::find(modes.seen.begin(), modes.seen.end(), m) != modes.seen.end(); };
  EXPECT_TRUE(has("640x480x8"));
  EXPECT_TRUE(has("640x480x16"));
  EXPECT_TRUE(has("1024x768x32"));  // the desktop's own

  DDSURFACEDESC filter{};
  filter.dwSize = sizeof filter;
  // The flags choose which fields filter the list. Width and depth are named here, and 640 at 16
  // bits leaves a single mode.
  filter.dwFlags = DDSD_PIXELFORMAT | DDSD_WIDTH;
  filter.dwWidth = 640;
  filter.ddpfPixelFormat.dwRGBBitCount = 16;
  modes.seen.clear();
  ASSERT_EQ(dd->EnumDisplayModes(0, &filter, &modes, callback), DD_OK);
  EXPECT_EQ(modes.seen, std::vector<std::string>{"640x480x16"});
  modes.seen.clear();
  modes.stopAfter = 2;
  ASSERT_EQ(dd->EnumDisplayModes(0, nullptr, &modes, callback), DD_OK);
  EXPECT_EQ(modes.seen.size(), 2u);

  // No level has been set on this object yet, so even a listed mode is refused.
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // Under the exclusive level the mode must still be listed: 24 bits and 700 by 500 are not.
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 24), DDERR_INVALIDMODE);
  EXPECT_EQ(dd->SetDisplayMode(700, 500, 8), DDERR_INVALIDMODE);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16), DD_OK);
  platform::DisplayMode m = platform::CurrentDisplayMode();
  EXPECT_EQ(m.width, 640);
  EXPECT_EQ(m.bitsPerPixel, 16);
  DDSURFACEDESC current{};
  current.dwSize = sizeof current;
  ASSERT_EQ(dd->GetDisplayMode(&current), DD_OK);
  EXPECT_EQ(current.dwWidth, 640u);
  EXPECT_EQ(current.ddpfPixelFormat.dwRGBBitCount, 16u);
  // 0xF800 is the top five bits, the red part of a 5-6-5 pixel.
  EXPECT_EQ(current.ddpfPixelFormat.dwRBitMask, 0xF800u);

  ASSERT_EQ(dd->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, platform::kDesktopMode.bitsPerPixel);
  // Sets the mode once more, so the change of level below has a mode to keep.
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16), DD_OK);

  // Back to the normal level the mode stays (the desktop may be meant to keep a new depth);
  // releasing the object restores the desktop's.
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, 16);
  dd->Release();
  // Cleared so that TearDown does not release it a second time.
  dd = nullptr;
  EXPECT_EQ(platform::CurrentDisplayMode().width, platform::kDesktopMode.width);
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, platform::kDesktopMode.bitsPerPixel);
}

TEST_F(platform_DirectDraw, CooperativeLevels) {
  struct Case {
    DWORD flags;
    bool withWindow;
    HRESULT expected;
  };
  // Exclusive and full screen are only accepted together and with a window. The normal level works
  // with or without one but takes neither of those flags nor ALLOWMODEX, and some level must be
  // named.
  const Case cases[] = {
      {DDSCL_NORMAL, true, DD_OK},
      {DDSCL_NORMAL, false, DD_OK},
      {DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWMODEX | DDSCL_ALLOWREBOOT, true, DD_OK},
      {DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, false, DDERR_INVALIDPARAMS},
      {DDSCL_EXCLUSIVE, true, DDERR_INVALIDPARAMS},
      {DDSCL_FULLSCREEN, true, DDERR_INVALIDPARAMS},
      {DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, true, DDERR_INVALIDPARAMS},
      {DDSCL_NORMAL | DDSCL_ALLOWMODEX, true, DDERR_INVALIDPARAMS},
      {0, true, DDERR_INVALIDPARAMS},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dd->SetCooperativeLevel(c.withWindow ? window : nullptr, c.flags), c.expected) << std::hex << c.flags;

  // One exclusive owner at a time; it ends with its window.
  IDirectDraw* other = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
  Keep(other);
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_EQ(other->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_EXCLUSIVEMODEALREADYSET);
  // The normal level stays open to others while one object holds the exclusive one.
  EXPECT_EQ(other->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  // Dropping to the normal level gives up the ownership, so the other object can take it next.
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(other->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);

  // Surfaces need a level first.
  IDirectDraw* fresh = nullptr;
  // The level belongs to each object: this one has none, although the two before it do.
  ASSERT_EQ(DirectDrawCreate(nullptr, &fresh, nullptr), DD_OK);
  Keep(fresh);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* s = nullptr;
  EXPECT_EQ(fresh->CreateSurface(&d, &s, nullptr), DDERR_NOCOOPERATIVELEVELSET);
}

TEST_F(platform_DirectDraw, CapsAreFixedCountVideoMemoryAndCanBeReplaced) {
  DDCAPS driver{}, emulation{};
  EXPECT_EQ(dd->GetCaps(&driver, &emulation), DDERR_INVALIDPARAMS);  // sizes not set
  // The call takes a structure only when its size field is filled in, so both are set before
  // asking again.
  driver.dwSize = emulation.dwSize = sizeof(DDCAPS);
  ASSERT_EQ(dd->GetCaps(&driver, &emulation), DD_OK);
  EXPECT_TRUE(driver.dwCaps & DDCAPS_COLORKEY);
  EXPECT_TRUE(driver.dwCaps & DDCAPS_CANBLTSYSMEM);
  EXPECT_FALSE(driver.dwCaps & (DDCAPS_3D | DDCAPS_NOHARDWARE | DDCAPS_BANKSWITCHED));
  EXPECT_TRUE(driver.dwCKeyCaps & DDCKEYCAPS_SRCBLT);
  EXPECT_TRUE(driver.ddsCaps.dwCaps & DDSCAPS_OFFSCREENPLAIN);
  EXPECT_EQ(driver.dwVidMemTotal, 4u << 20);
  EXPECT_EQ(driver.dwVidMemFree, driver.dwVidMemTotal);
  EXPECT_EQ(emulation.dwVidMemTotal, 0u);

  // Three 8-bit buffers of 640 by 480 take 921600 bytes and the video surface 104 * 10 = 1040, so
  // 922640 bytes leave the free total. The system memory surface costs nothing there.
  FullScreen(640, 480, 8);
  Primary(2);
  Offscreen(100, 10, DDSCAPS_VIDEOMEMORY);
  Offscreen(100, 10, DDSCAPS_SYSTEMMEMORY);
  ASSERT_EQ(dd->GetCaps(&driver, nullptr), DD_OK);
  EXPECT_EQ(driver.dwVidMemFree, driver.dwVidMemTotal - 3u * 640 * 480 - 104u * 10);  // rows of 104 bytes

  // Video memory runs out: asked for it, creation fails; left to choose, the surface goes to system memory.
  DDSURFACEDESC big{};
  big.dwSize = sizeof big;
  big.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  big.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  // At 8 bits this is 2048 * 2048 = 4194304 bytes, the whole of video memory, so it cannot fit
  // beside the surfaces made above.
  big.dwWidth = 2048;
  big.dwHeight = 2048;
  IDirectDrawSurface* s = nullptr;
  EXPECT_EQ(dd->CreateSurface(&big, &s, nullptr), DDERR_OUTOFVIDEOMEMORY);
  // Names neither memory, which allows the fall back to system memory; GetCaps below tells where
  // the surface went.
  big.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  ASSERT_EQ(dd->CreateSurface(&big, &s, nullptr), DD_OK);
  Keep(s);
  DDSCAPS caps{};
  s->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);

  DDCAPS fake = driver;
  fake.dwCaps = DDCAPS_3D | DDCAPS_BANKSWITCHED;
  fake.dwVidMemTotal = 1u << 20;
  // Null for the second argument replaces the driver's caps only; the emulation caps keep their
  // total of 0.
  platform::SetDirectDrawCaps(&fake, nullptr);
  ASSERT_EQ(dd->GetCaps(&driver, &emulation), DD_OK);
  EXPECT_EQ(driver.dwCaps, DDCAPS_3D | DDCAPS_BANKSWITCHED);
  EXPECT_EQ(driver.dwVidMemTotal, 1u << 20);
  EXPECT_EQ(emulation.dwVidMemTotal, 0u);
}

// The chain turns: what was drawn in the back buffer is in front after a flip, and each buffer
// comes round again after as many flips as the chain has surfaces.
TEST_F(platform_DirectDraw, FlipChainsOfTwoAndThreeRotate) {
  FullScreen(640, 480, 8);
  for (int backs : {1, 2}) {
    // One back buffer makes a chain of two surfaces, two make a chain of three.
    SCOPED_TRACE(backs);
    IDirectDrawSurface* front = Primary(backs);
    ASSERT_NE(front, nullptr);
    DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    ASSERT_EQ(front->GetAttachedSurface(&backCaps, &back), DD_OK);
    back->Release();  // the chain keeps it

    // Each buffer gets its number through the back buffer.
    for (int i = 0; i <= backs; ++i) {
      // The pointer always means the buffer that is next to be shown, while the memory behind it
      // moves on with each flip. With two back buffers 10, 11 and 12 thus land in three different
      // buffers, and 12 ends up in front.
      FillSurface(back, static_cast<DWORD>(10 + i));
      ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
    std::vector<DWORD> shown;
    for (int i = 0; i <= backs + 1; ++i) {
      {
        // The lock ends with this block; otherwise the flip at the end of the pass would be
        // refused.
        Locked f(front);
        ASSERT_EQ(f.result, DD_OK);
        shown.push_back(f.At8(0, 0));
      }
      {
        // A lock on the back buffer alone is enough to make the front's flip fail, and the failed
        // flip must not turn the chain.
        Locked b(back, DDLOCK_READONLY);
        EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
      }
      ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
    // The last one filled is in front; then the chain comes round in order.
    std::vector<DWORD> expected;
    // With one back buffer this gives 11, 10, 11 and with two 12, 10, 11, 12: one full round and
    // the first number again.
    for (int i = 0; i <= backs + 1; ++i) expected.push_back(static_cast<DWORD>(10 + (i + backs) % (backs + 1)));
    EXPECT_EQ(shown, expected);
    // Before the system's own windows show, the buffer that was in front at first comes back.
    ASSERT_EQ(dd->FlipToGDISurface(), DD_OK);
    {
      // The last fill went into the buffer that was in front at first, as the chain had come round
      // to it. The loop above stopped one flip further on with 10 in front, so the call has a real
      // move to make.
      Locked f(front);
      EXPECT_EQ(f.At8(0, 0), static_cast<DWORD>(10 + backs));
    }

    // Only the front surface can start a flip.
    EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    // The chain is circular: the last back buffer leads to the front.
    DDSCAPS flip{DDSCAPS_FLIP};
    IDirectDrawSurface* s = back;
    // Takes an extra reference, so that each step of the walk can release the surface it leaves in
    // the same way.
    s->AddRef();
    // One step per back buffer: with two, the walk goes from the first to the second and then to
    // the front.
    for (int i = 0; i < backs; ++i) {
      IDirectDrawSurface* next = nullptr;
      ASSERT_EQ(s->GetAttachedSurface(&flip, &next), DD_OK);
      s->Release();
      s = next;
    }
    EXPECT_EQ(s, front);
    s->Release();
    // Only one primary can exist at a time, so this chain must go before the next pass makes its
    // own. Its entry is the last in made, and removing it keeps TearDown from releasing it again.
    made.back()->Release();
    made.pop_back();
  }
  EXPECT_EQ(Offscreen(4, 4)->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);

  // A flip needs the exclusive level, and a chain can only be made under it.
  IDirectDrawSurface* front = Primary(1);
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_NOEXCLUSIVEMODE);
  // The old primary goes first, so that the creation below is refused for the level and not
  // because a primary already exists.
  made.back()->Release();
  made.pop_back();
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 1;
  IDirectDrawSurface* s = nullptr;
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_NOEXCLUSIVEMODE);
}

TEST_F(platform_DirectDraw, LockGivesThePitchAndOneLockAtATime) {
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  struct Case {
    int width, bpp;
    LONG pitch;
  };
  // Rows are rounded up to a multiple of 8 bytes: 638 becomes 640, 101 pixels at 16 bits are 202
  // bytes and become 208, and 3 pixels are 6 bytes and become 8.
  for (Case c : {Case{638, 8, 640}, Case{640, 8, 640}, Case{101, 16, 208}, Case{3, 16, 8}}) {
    IDirectDrawSurface* s = Offscreen(c.width, 3, DDSCAPS_SYSTEMMEMORY, c.bpp);
    // Stays locked to the end of the pass, so the second lock below meets the first one, even on
    // the same thread.
    Locked l(s);
    ASSERT_EQ(l.result, DD_OK);
    EXPECT_EQ(l.desc.lPitch, c.pitch) << c.width;
    EXPECT_EQ(l.desc.dwWidth, static_cast<DWORD>(c.width));
    EXPECT_EQ(l.desc.ddpfPixelFormat.dwRGBBitCount, static_cast<DWORD>(c.bpp));
    DDSURFACEDESC again{};
    again.dwSize = sizeof again;
    EXPECT_EQ(s->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  }
}

TEST_F(platform_DirectDraw, LockedSurfacesRefuseBlitsAndUnlockOnce) {
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* s = Offscreen(16, 8, DDSCAPS_SYSTEMMEMORY, 8);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  RECT r{3, 2, 8, 6};
  // A lock on a rectangle returns a pointer to its top left pixel, not to the start of the
  // surface.
  ASSERT_EQ(s->Lock(&r, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
  static_cast<std::uint8_t*>(d.lpSurface)[0] = 77;  // pixel (3, 2)
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
  HDC dc = nullptr;
  EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->Unlock(nullptr), DD_OK);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  {
    // Locks the whole surface this time, to show at its absolute position the pixel that was
    // written through the rectangle.
    Locked l(s);
    EXPECT_EQ(l.At8(3, 2), 77u);
  }
  // The right edge is exclusive, so 16 would still fit this surface and 17 is one too many.
  RECT outside{10, 0, 17, 2};
  DDSURFACEDESC d2{};
  d2.dwSize = sizeof d2;
  EXPECT_EQ(s->Lock(&outside, &d2, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
  d2.dwSize = 0;
  EXPECT_EQ(s->Lock(nullptr, &d2, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(platform_DirectDraw, BltFillsCopiesStretchesAndKeys) {
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  // The target is exactly twice the source in both directions, which the stretch below relies on.
  IDirectDrawSurface* src = Offscreen(4, 2, DDSCAPS_SYSTEMMEMORY, 8);
  IDirectDrawSurface* dst = Offscreen(8, 4, DDSCAPS_SYSTEMMEMORY, 8);
  {
    Locked l(src);
    // 255 appears once in each row, in different columns, and serves as the colour key later on.
    const std::uint8_t rows[2][4] = {{1, 2, 255, 4}, {5, 255, 7, 8}};
    for (int y = 0; y < 2; ++y) std::memcpy(l.Row(y), rows[y], 4);
  }
  // Writes the whole target as text, commas between pixels and slashes between rows, so a failure
  // prints the full picture. Its lock is gone when it returns, and the next blit can run.
  auto pixels = [&] {
    Locked l(dst);
    std::string out;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) out += std::to_string(l.At8(x, y)) + (x < 7 ? "," : "");
      out += y < 3 ? "/" : "";
    }
    return out;
  };

  RECT fill{1, 1, 3, 3};
  FillSurface(dst, 9);
  // Of 0x1F3 the low eight bits, 0xF3 = 243, remain. Right and bottom are exclusive, so the
  // rectangle covers columns and rows 1 and 2.
  FillSurface(dst, 0x1F3, &fill);  // the value is cut to the surface's bits
  EXPECT_EQ(pixels(), "9,9,9,9,9,9,9,9/9,243,243,9,9,9,9,9/9,243,243,9,9,9,9,9/9,9,9,9,9,9,9,9");

  FillSurface(dst, 0);
  // Four by two, the size of the source, so this copy does not stretch.
  RECT at{2, 1, 6, 3};
  ASSERT_EQ(dst->Blt(&at, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(pixels(), "0,0,0,0,0,0,0,0/0,0,1,2,255,4,0,0/0,0,5,255,7,8,0,0/0,0,0,0,0,0,0,0");

  // Twice the size: each source pixel covers two by two (nearest).
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(pixels(), "1,1,2,2,255,255,4,4/1,1,2,2,255,255,4,4/5,5,255,255,7,7,8,8/5,5,255,255,7,7,8,8");

  // The source key leaves the destination showing through.
  FillSurface(dst, 0);
  // Asking for the source key before the surface has one is an error, not a plain copy.
  EXPECT_EQ(dst->Blt(&at, src, nullptr, DDBLT_KEYSRC, nullptr), DDERR_NOCOLORKEY);
  DDCOLORKEY key{255, 255};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  ASSERT_EQ(dst->Blt(&at, src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(pixels(), "0,0,0,0,0,0,0,0/0,0,1,2,0,4,0,0/0,0,5,0,7,8,0,0/0,0,0,0,0,0,0,0");
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  // The override replaces the surface's own key of 255. Both ends count, so 1, 2, 4 and 5 are left
  // out, while 255, 7 and 8 are copied.
  fx.ddckSrcColorkey = DDCOLORKEY{1, 5};  // a range
  FillSurface(dst, 0);
  ASSERT_EQ(dst->Blt(&at, src, nullptr, DDBLT_KEYSRCOVERRIDE, &fx), DD_OK);
  EXPECT_EQ(pixels(), "0,0,0,0,0,0,0,0/0,0,0,0,255,0,0,0/0,0,0,255,7,8,0,0/0,0,0,0,0,0,0,0");

  // Within one surface the copy reads the pixels as they were.
  RECT from{3, 1, 7, 3}, shifted{4, 1, 8, 3};
  ASSERT_EQ(dst->Blt(&shifted, dst, &from, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(pixels(), "0,0,0,0,0,0,0,0/0,0,0,0,0,255,0,0/0,0,0,255,255,7,8,0/0,0,0,0,0,0,0,0");

  // One column past the target's width of 8; the source rectangle below is likewise one past the
  // source's 4. Without a clipper neither is cut to fit.
  RECT past{6, 0, 9, 2};
  EXPECT_EQ(dst->Blt(&past, src, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  RECT srcPast{0, 0, 5, 2};
  EXPECT_EQ(dst->Blt(nullptr, src, &srcPast, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  // Blt does not convert between depths, so a 16-bit source is refused by an 8-bit target.
  EXPECT_EQ(dst->Blt(nullptr, Offscreen(4, 2, DDSCAPS_SYSTEMMEMORY, 16), nullptr, DDBLT_WAIT, nullptr),
            DDERR_INVALIDPIXELFORMAT);
  fx.dwSize = 0;
  EXPECT_EQ(dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDPARAMS);
}

TEST_F(platform_DirectDraw, BltFastCopiesWithOrWithoutTheSourceKeyAndNeverClips) {
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* src = Offscreen(3, 1, DDSCAPS_SYSTEMMEMORY, 16);
  IDirectDrawSurface* dst = Offscreen(6, 2, DDSCAPS_VIDEOMEMORY, 16);
  {
    Locked l(src);
    const std::uint16_t row[3] = {0x1234, 0xFFFF, 0x0042};
    std::memcpy(l.Row(0), row, sizeof row);
  }
  DDCOLORKEY white{0xFFFF, 0xFFFF};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &white), DD_OK);
  auto row = [&](int y) {
    Locked l(dst);
    std::vector<DWORD> r;
    for (int x = 0; x < 6; ++x) r.push_back(l.At16(x, y));
    return r;
  };
  FillSurface(dst, 7);
  // The three pixels go to columns 2 to 4; the white one in the middle matches the key and leaves
  // the 7 at column 3.
  ASSERT_EQ(dst->BltFast(2, 1, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(row(1), (std::vector<DWORD>{7, 7, 0x1234, 7, 0x0042, 7}));
  RECT part{1, 0, 3, 1};
  // The source still has its key, but this flag ignores it, so white is copied as well.
  ASSERT_EQ(dst->BltFast(0, 0, src, &part, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(row(0), (std::vector<DWORD>{0xFFFF, 0x0042, 7, 7, 7, 7}));

  // Three pixels from column 4 would end at 7, past the width of 6.
  EXPECT_EQ(dst->BltFast(4, 0, src, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  Keep(clipper);
  // The clipper has no window yet; being attached is enough for BltFast to refuse.
  ASSERT_EQ(dst->SetClipper(clipper), DD_OK);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_WAIT), DDERR_BLTFASTCANTCLIP);
  // A null key removes the key. The clipper comes off too, so the missing key is the only reason
  // left for the refusal.
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
  ASSERT_EQ(dst->SetClipper(nullptr), DD_OK);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
}

// GDI draws on a surface through its device context; the pixels come back when it is released.
TEST_F(platform_DirectDraw, DeviceContextOverASurface) {
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* s8 = Offscreen(8, 4, DDSCAPS_SYSTEMMEMORY, 8);
  IDirectDrawSurface* s16 = Offscreen(8, 4, DDSCAPS_VIDEOMEMORY, 16);
  // The picture made below has the same 256 colours, so the drawn pixels must keep their exact
  // indices.
  ASSERT_EQ(s8->SetPalette(Palette(Ramp)), DD_OK);
  FillSurface(s8, 3);

  // An 8-bit picture with the same colours copies as indices.
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  // The header's negative height stores the rows from the top down, so the indices below are
  // listed in the order they appear.
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  *h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i) {
    PALETTEENTRY e = Ramp(i);
    // RGBQUAD starts with blue and PALETTEENTRY with red, so the entry is built channel by
    // channel, not copied as it is.
    RGBQUAD q{e.peBlue, e.peGreen, e.peRed, 0};
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER) + i * sizeof(RGBQUAD), &q, sizeof q);
  }
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
  ASSERT_NE(picture, nullptr);
  const std::uint8_t indices[8] = {200, 201, 0, 0, 202, 203, 0, 0};  // rows padded to 4 bytes
  std::memcpy(bits, indices, sizeof indices);
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, picture);

  HDC dc = nullptr;
  ASSERT_EQ(s8->GetDC(&dc), DD_OK);
  ASSERT_NE(dc, nullptr);
  HDC second = nullptr;
  // An open device context holds the surface the way a lock does: neither a second context nor a
  // lock is given until it is released.
  EXPECT_EQ(s8->GetDC(&second), DDERR_SURFACEBUSY);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  EXPECT_EQ(s8->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  // The two by two picture covers (5, 1) to (6, 2). The checks below read two of its corners and,
  // on either side, pixels that must keep the fill value 3.
  EXPECT_TRUE(BitBlt(dc, 5, 1, 2, 2, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(s8->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(s8->ReleaseDC(dc), DDERR_NODC);
  {
    Locked l(s8);
    EXPECT_EQ(l.At8(4, 1), 3u);
    EXPECT_EQ(l.At8(5, 1), 200u);
    EXPECT_EQ(l.At8(6, 2), 203u);
    EXPECT_EQ(l.At8(7, 2), 3u);
  }

  ASSERT_EQ(s16->GetDC(&dc), DD_OK);
  EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 1, WHITENESS));
  EXPECT_TRUE(BitBlt(dc, 2, 0, 1, 1, memory, 1, 1, SRCCOPY));  // index 203 through the picture's colours
  ASSERT_EQ(s16->ReleaseDC(dc), DD_OK);
  {
    Locked l(s16);
    EXPECT_EQ(l.At16(1, 0), 0xFFFFu);
    PALETTEENTRY e = Ramp(203);
    // Cuts the colour to 5-6-5: red 203, green 52 and blue 101 become 25, 13 and 12, packed as
    // 0xC9AC.
    DWORD expected = ((e.peRed >> 3) << 11) | ((e.peGreen >> 2) << 5) | (e.peBlue >> 3);
    EXPECT_EQ(l.At16(2, 0), expected);
    EXPECT_EQ(l.At16(3, 0), 0u);
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the context goes
  // first.
  DeleteDC(memory);
  DeleteObject(picture);
}

// Full screen: the front buffer is what the main window shows, through the palette as it is when
// shown, so a palette change appears without another flip.
TEST_F(platform_DirectDraw, TheMainWindowShowsTheFrontThroughThePalette) {
  FullScreen(640, 480, 8);
  IDirectDrawSurface* front = Primary(1);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  back->Release();
  IDirectDrawPalette* palette = Palette(Ramp);
  IDirectDrawPalette* attached = nullptr;
  EXPECT_EQ(front->GetPalette(&attached), DDERR_NOPALETTEATTACHED);
  ASSERT_EQ(front->SetPalette(palette), DD_OK);
  ASSERT_EQ(front->GetPalette(&attached), DD_OK);
  EXPECT_EQ(attached, palette);
  // GetPalette hands out a reference of its own, which must be given back.
  attached->Release();

  FillSurface(back, 5);
  // A second index in the lower right corner shows later that changing one palette entry leaves
  // the others alone.
  RECT corner{600, 400, 640, 480};
  FillSurface(back, 6, &corner);
  // The front buffer still holds zeros, so the window shows entry 0 although the back buffer is
  // already filled.
  EXPECT_EQ(WindowPixel(window, 10, 10), Rgb(Ramp(0)));  // not yet flipped
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(WindowPixel(window, 10, 10), Rgb(Ramp(5)));
  EXPECT_EQ(WindowPixel(window, 639, 479), Rgb(Ramp(6)));

  PALETTEENTRY red{255, 0, 0, 0};
  // Changes entry 5 only. The pixels in the buffer stay the same, and the window must turn red
  // there without a flip.
  ASSERT_EQ(palette->SetEntries(0, 5, 1, &red), DD_OK);
  EXPECT_EQ(WindowPixel(window, 10, 10), 0xFF0000u);
  EXPECT_EQ(WindowPixel(window, 639, 479), Rgb(Ramp(6)));
  PALETTEENTRY back5{};
  ASSERT_EQ(palette->GetEntries(0, 5, 1, &back5), DD_OK);
  EXPECT_EQ(back5.peRed, 255);
  // Two entries from 255 would reach 256, one past the end of the palette.
  EXPECT_EQ(palette->SetEntries(0, 255, 2, &red), DDERR_INVALIDPARAMS);
  EXPECT_EQ(back->SetPalette(nullptr), DD_OK);
}

// Full screen, GDI draws on the surface it was given at first; bringing that surface back to the front
// shows what GDI drew, not what the buffer held before (the front end paints its pages that way).
TEST_F(platform_DirectDraw, FlippingToTheGdiSurfaceShowsWhatGdiDrew) {
  FullScreen(640, 480, 8);
  IDirectDrawSurface* front = Primary(1);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  back->Release();
  ASSERT_EQ(front->SetPalette(Palette(Ramp)), DD_OK);
  FillSurface(back, 5);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // Confirms that the game's frame is on show, so the white found below can only come from the GDI
  // drawing.
  ASSERT_EQ(WindowPixel(window, 10, 10), Rgb(Ramp(5)));
  HDC dc = GetDC(window);
  PatBlt(dc, 0, 0, 640, 480, WHITENESS);
  ReleaseDC(window, dc);
  ASSERT_EQ(WindowPixel(window, 10, 10), 0xFFFFFFu);
  // The buffer that returns was never filled through the chain. If its old content were shown, the
  // pixel would be entry 0 of the ramp, pure green, and not white.
  ASSERT_EQ(dd->FlipToGDISurface(), DD_OK);
  EXPECT_EQ(WindowPixel(window, 10, 10), 0xFFFFFFu);
  // The game's next flip shows its own frame again.
  FillSurface(back, 6);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(WindowPixel(window, 10, 10), Rgb(Ramp(6)));
}

TEST_F(platform_DirectDraw, SixteenBitFramesShowTheirColours) {
  FullScreen(640, 480, 16);
  IDirectDrawSurface* front = Primary(1);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  back->Release();
  // All five red bits are set, and the window must show that as a full 0xFF, not as 0xF8.
  FillSurface(back, 0xF800);  // pure red
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(WindowPixel(window, 320, 240), 0xFF0000u);
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  ASSERT_EQ(front->GetPixelFormat(&f), DD_OK);
  // The three masks together cover all 16 bits, as 5-6-5 does; 5-5-5 would leave the top bit
  // unused.
  EXPECT_EQ(f.dwRBitMask | f.dwGBitMask | f.dwBBitMask, 0xFFFFu);
  EXPECT_EQ(front->SetPalette(Palette(Ramp)), DDERR_NOTPALETTIZED);
}

// In a window the primary is the whole screen: a blit at the client rectangle in screen
// coordinates lands in the window, cut to it by the clipper.
TEST_F(platform_DirectDraw, WindowModeBlitsLandInTheClientArea) {
  HWND main = window;
  // With no frame, the client area starts at screen position (100, 50); the coordinates below
  // build on that.
  ASSERT_TRUE(MoveWindow(main, 100, 50, 320, 240, TRUE));
  ASSERT_EQ(dd->SetCooperativeLevel(main, DDSCL_NORMAL), DD_OK);
  // The desktop is made 8 bits deep the way the game does it.
  ASSERT_EQ(dd->SetCooperativeLevel(main, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // Only the exclusive level may set a mode, and the mode stays when the level goes back to
  // normal. The size is the desktop's own, so just the depth changes.
  ASSERT_EQ(dd->SetDisplayMode(1024, 768, 8), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(main, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface* primary = Primary();
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  ASSERT_EQ(primary->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 1024u);
  ASSERT_EQ(primary->SetPalette(Palette(Ramp)), DD_OK);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  Keep(clipper);
  // Ties the clipper to the window, so blits to the primary are cut to the window's area.
  ASSERT_EQ(clipper->SetHWnd(0, main), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);

  IDirectDrawSurface* frame = Offscreen(320, 240, DDSCAPS_SYSTEMMEMORY, 8);
  FillSurface(frame, 9);
  // A single pixel of another index at the frame's corner shows whether the frame lands exactly at
  // the window's origin.
  RECT mark{0, 0, 1, 1};
  FillSurface(frame, 10, &mark);
  // The client area in screen coordinates: 100 + 320 = 420 and 50 + 240 = 290.
  RECT screen{100, 50, 420, 290};
  ASSERT_EQ(primary->Blt(&screen, frame, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(WindowPixel(main, 0, 0), Rgb(Ramp(10)));
  EXPECT_EQ(WindowPixel(main, 319, 239), Rgb(Ramp(9)));

  // Partly off the window: only the part over it is drawn.
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 11;
  // Overlaps the window by 10 by 10 pixels, since 110 - 100 and 60 - 50 are both 10. Client pixel
  // (9, 9) is therefore the last one filled and (10, 10) keeps the frame's index.
  RECT across{0, 0, 110, 60};
  ASSERT_EQ(primary->Blt(&across, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  EXPECT_EQ(WindowPixel(main, 9, 9), Rgb(Ramp(11)));
  EXPECT_EQ(WindowPixel(main, 10, 10), Rgb(Ramp(9)));
  Locked l(primary, DDLOCK_READONLY);
  EXPECT_EQ(l.At8(99, 49), 0u);  // the clipper kept the screen outside the window
}

TEST_F(platform_DirectDraw, EveryKindOfSurfaceIsLostAndRestored) {
  FullScreen(640, 480, 8);
  IDirectDrawSurface* front = Primary(2);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  back->Release();
  IDirectDrawSurface* video = Offscreen(32, 8, DDSCAPS_VIDEOMEMORY);
  IDirectDrawSurface* system = Offscreen(32, 8, DDSCAPS_SYSTEMMEMORY);
  struct Kind {
    const char* name;
    IDirectDrawSurface* surface;
  };
  const Kind kinds[] = {{"primary", front}, {"back buffer", back}, {"video", video}, {"system", system}};
  // Loses surfaces and checks s through the loss and the restore. The lose argument names the
  // surface to lose, and null loses them all. A failed ASSERT in here ends only this call.
  auto check = [&](IDirectDrawSurface* s, IDirectDrawSurface* lose) {
    DDSURFACEDESC before{};
    before.dwSize = sizeof before;
    ASSERT_EQ(s->GetSurfaceDesc(&before), DD_OK);
    // A value other than zero, so the zero read after the restore proves that the content was not
    // kept.
    FillSurface(s, 42);
    platform::LoseSurfaces(lose);
    EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
    // Here the surface is the source: a blit also fails when only the side it reads from is lost.
    EXPECT_EQ(back->BltFast(0, 0, s, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
    HDC dc = nullptr;
    EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACELOST);
    if (s == front) {
      EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    }

    // A refused restore must leave the surface in a state where the same call works once the
    // refusal ends.
    platform::RefuseRestores(true);
    EXPECT_EQ(s->Restore(), DDERR_WRONGMODE);
    platform::RefuseRestores(false);
    ASSERT_EQ(s->Restore(), DD_OK);
    EXPECT_EQ(s->IsLost(), DD_OK);
    DDSURFACEDESC after{};
    after.dwSize = sizeof after;
    // The surface comes back with the size it had, so its owner only has to draw it again.
    ASSERT_EQ(s->GetSurfaceDesc(&after), DD_OK);
    EXPECT_EQ(after.dwWidth, before.dwWidth);
    EXPECT_EQ(after.dwHeight, before.dwHeight);
    Locked l(s);
    ASSERT_EQ(l.result, DD_OK);
    EXPECT_EQ(l.At8(0, 0), 0u);  // the pixels are gone
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    check(k.surface, k.surface);
    SCOPED_TRACE("all");
    check(k.surface, nullptr);
    // The check restores only the surface it was given, so the others are still lost here.
    // Restoring one that is not lost also succeeds, so the loop needs no test for it.
    for (const Kind& other : kinds) ASSERT_EQ(other.surface->Restore(), DD_OK);
  }

  // A chain is lost and restored whole, through any of its surfaces.
  platform::LoseSurfaces(back);
  EXPECT_EQ(front->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(video->IsLost(), DD_OK);
  ASSERT_EQ(back->Restore(), DD_OK);
  EXPECT_EQ(front->IsLost(), DD_OK);
  // A working flip shows that the front came back as part of a usable chain, though only the back
  // buffer was restored by name.
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
}

TEST_F(platform_DirectDraw, SurfaceCreationChecksItsDescription) {
  FullScreen(640, 480, 8);
  struct Case {
    const char* name;
    DWORD flags, caps, width, height, backs;
    HRESULT expected;
  };
  // Each row should fail for the reason in its name. In "no size" the width and height flags are
  // missing as well as the values, and "flip without complex" asks for a back buffer but leaves
  // out one of the caps a chain needs.
  const Case cases[] = {
      {"no size", DDSD_CAPS, DDSCAPS_OFFSCREENPLAIN, 0, 0, 0, DDERR_INVALIDPARAMS},
      {"too wide", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 5000, 4, 0, DDERR_TOOBIGWIDTH},
      {"both memories", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
       DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY, 4, 4, 0, DDERR_INVALIDCAPS},
      {"sized primary", DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_PRIMARYSURFACE, 4, 4, 0, DDERR_INVALIDPARAMS},
      {"flip without complex", DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP, 0, 0, 1,
       DDERR_INVALIDCAPS},
      {"no back buffers", DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
       DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 0, 0, 0, DDERR_INVALIDPARAMS},
  };
  for (const Case& c : cases) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = c.flags;
    d.ddsCaps.dwCaps = c.caps;
    d.dwWidth = c.width;
    d.dwHeight = c.height;
    d.dwBackBufferCount = c.backs;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), c.expected) << c.name;
    EXPECT_EQ(s, nullptr) << c.name;
  }
  // The refused descriptions above left no primary behind, so this one can be made, and the next
  // attempt must fail.
  Primary();
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* s = nullptr;
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  // An off-screen surface takes the display's depth unless told otherwise; 5-5-5 is refused.
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  ASSERT_EQ(Offscreen(4, 4)->GetPixelFormat(&f), DD_OK);
  EXPECT_EQ(f.dwRGBBitCount, 8u);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  d.dwWidth = d.dwHeight = 4;
  d.ddpfPixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0x7C00, 0x03E0, 0x001F, 0};
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPIXELFORMAT);
  // The second interface version is the same object.
  IDirectDrawSurface* plain = Offscreen(4, 4);
  void* v2 = nullptr;
  ASSERT_EQ(plain->QueryInterface(IID_IDirectDrawSurface2, &v2), DD_OK);
  auto* second = static_cast<IDirectDrawSurface2*>(v2);
  EXPECT_EQ(second->PageLock(0), DD_OK);
  // Release returns the references left. Both interfaces share one count, so the 1 that remains is
  // the one TearDown gives back.
  EXPECT_EQ(second->Release(), 1u);
  // A surface answers for its own interfaces and does not hand out the DirectDraw object.
  EXPECT_EQ(plain->QueryInterface(IID_IDirectDraw, &v2), E_NOINTERFACE);
}

TEST(platform_DirectDrawNames, EveryCodeHasItsName) {
  struct Case {
    HRESULT code;
    const char* name;
  };
  // These rows also cover what the list below is not asked about: success, a general failure under
  // its DirectDraw name, and a number that has no name.
  const Case cases[] = {
      {DD_OK, "DD_OK"},
      {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
      {DDERR_WASSTILLDRAWING, "DDERR_WASSTILLDRAWING"},
      {DDERR_NOTLOCKED, "DDERR_NOTLOCKED"},
      {DDERR_NODIRECTDRAWSUPPORT, "DDERR_NODIRECTDRAWSUPPORT"},
      {DDERR_NOTPALETTIZED, "DDERR_NOTPALETTIZED"},
      {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS"},
      {E_FAIL, "DDERR_GENERIC"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {12345, "unknown result"},
  };
  for (const Case& c : cases) EXPECT_STREQ(DDErrorName(c.code), c.name);
  // Every code is a failure, its own, and low 12 bits tell them apart.
  std::vector<int> low;
// Runs once for each code in the list and compares the name in the source with the text returned,
// so a code added to the list without its name fails here.
#define ZK_CHECK(name)                          \
  EXPECT_TRUE(FAILED(name)) << #name;           \
  EXPECT_STREQ(DDErrorName(name), #name);       \
  low.push_back(name & 0xFFF);
  ZK_DDRAW_ERRORS(ZK_CHECK)
#undef ZK_CHECK
  std::sort(low.begin(), low.end());
  // After sorting, equal values stand side by side, so finding no equal neighbours means that no
  // two codes share their low 12 bits.
  EXPECT_EQ(std::adjacent_find(low.begin(), low.end()), low.end());
}

}  // namespace
