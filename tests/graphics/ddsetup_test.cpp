// DirectDraw set-up: driver and mode choice, the presentation rules, the surfaces, the error texts,
// colour conversion and the least of the Direct3D set-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/RenderMenu.h"
#include "core/GameApp.h"
#include "graphics/D3DSetup.h"
#include "graphics/DDraw.h"
#include "graphics/Display.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "resources/Menu.h"

namespace {

using Mode = std::tuple<int, int, int>;

// A DirectDraw object over the platform's, which can refuse display modes, flip chains and caps
// queries, list its own display modes, add capability bits and answer for a Direct3D interface.
class FakeDirectDraw final : public IDirectDraw {
 public:
  // Takes over the caller's reference to the real object and gives it back when its own count,
  // which starts at 1, reaches zero.
  explicit FakeDirectDraw(IDirectDraw* real) : real_(real) {}

  std::set<Mode> refusedModes;
  std::vector<Mode> modeRequests;
  // Flags of the SetCooperativeLevel calls in order, recorded whatever the platform answers.
  std::vector<DWORD> levels;
  // Applies to surface requests with DDSCAPS_FLIP, so ordinary surfaces can still be made and the
  // fallback from flipping to blitting can be followed to its end.
  bool refuseFlipChains = false;
  bool refuseCaps = false;
  int capsAnswers = -1;  // caps queries answered before every further one is refused; -1: all
  DWORD extraCaps = 0;
  std::vector<Mode> listedModes;  // empty: the platform's own
  // Counted up in FakeCreate and down in Release, so a test can tell whether set-up let its object
  // go; SetUp resets it to 0.
  static inline int alive = 0;

  HRESULT QueryInterface(REFIID iid, void** out) override { return real_->QueryInterface(iid, out); }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied because refs_ is gone after delete this; the real object is released
    // first, while real_ can still be read.
    ULONG left = --refs_;
    if (left == 0) {
      real_->Release();
      --alive;
      delete this;
    }
    return left;
  }
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer) override {
    return real_->CreateClipper(flags, out, outer);
  }
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, IUnknown* outer) override {
    return real_->CreatePalette(flags, entries, out, outer);
  }
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown* outer) override {
    if (refuseFlipChains && (desc->ddsCaps.dwCaps & DDSCAPS_FLIP)) return DDERR_NOFLIPHW;
    return real_->CreateSurface(desc, out, outer);
  }
  HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC* filter, void* context, LPDDENUMMODESCALLBACK callback) override {
    // With listed modes the flags and filter are ignored, and a description carries the size and
    // bit depth but no masks. A callback that returns DDENUMRET_CANCEL ends the listing.
    if (listedModes.empty()) return real_->EnumDisplayModes(flags, filter, context, callback);
    for (const auto& [w, h, bpp] : listedModes) {
      DDSURFACEDESC d{};
      d.dwSize = sizeof d;
      d.dwWidth = static_cast<DWORD>(w);
      d.dwHeight = static_cast<DWORD>(h);
      d.ddpfPixelFormat.dwSize = sizeof d.ddpfPixelFormat;
      d.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(bpp);
      if (callback(&d, context) == DDENUMRET_CANCEL) break;
    }
    return DD_OK;
  }
  HRESULT FlipToGDISurface() override { return real_->FlipToGDISurface(); }
  HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) override {
    // A capsAnswers of 2 answers two queries, counting 2, 1, 0, and refuses from the third on; -1
    // is not counted down, so it does not run out.
    if (refuseCaps || capsAnswers == 0) return DDERR_GENERIC;
    if (capsAnswers > 0) --capsAnswers;
    HRESULT hr = real_->GetCaps(driverCaps, emulationCaps);
    // Added to what the platform reports, and to the driver's caps alone; the emulation's stay as
    // they are.
    if (driverCaps) driverCaps->dwCaps |= extraCaps;
    return hr;
  }
  HRESULT GetDisplayMode(DDSURFACEDESC* desc) override { return real_->GetDisplayMode(desc); }
  HRESULT RestoreDisplayMode() override { return real_->RestoreDisplayMode(); }
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override {
    levels.push_back(flags);
    return real_->SetCooperativeLevel(hwnd, flags);
  }
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp) override {
    Mode m{static_cast<int>(width), static_cast<int>(height), static_cast<int>(bpp)};
    modeRequests.push_back(m);
    if (refusedModes.count(m)) return DDERR_INVALIDMODE;
    return real_->SetDisplayMode(width, height, bpp);
  }
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override { return real_->WaitForVerticalBlank(flags, event); }

 private:
  IDirectDraw* real_;
  ULONG refs_ = 1;
};

// What the next DirectDrawCreate hands out, and the driver list enumeration reports.
FakeDirectDraw* primaryFake = nullptr;  // the last fake made for the primary display
// Run in FakeCreate before the new object reaches its caller. As plain function pointers they take
// lambdas without captures, which is why tests hand values in through static locals.
void (*configurePrimary)(FakeDirectDraw&) = nullptr;
void (*configureSecondary)(FakeDirectDraw&) = nullptr;
bool secondaryCreateFails = false;
// Its address is what the enumeration reports; FakeCreate tells the secondary display from the
// primary by the pointer being non-null and does not look at the contents.
GUID secondaryGuid{0x1234, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
FakeDirectDraw* secondaryFake = nullptr;

// Stands in for DirectDrawCreate in DDSetupSteps. The real object underneath is the platform's
// default one for both displays, so a secondary fake differs just in its settings and in the
// globals that track it.
HRESULT FakeCreate(GUID* guid, IDirectDraw** out, IUnknown* outer) {
  if (guid && secondaryCreateFails) return DDERR_NODIRECTDRAWHW;
  IDirectDraw* real = nullptr;
  HRESULT hr = ::DirectDrawCreate(nullptr, &real, outer);
  if (FAILED(hr)) return hr;
  auto* fake = new FakeDirectDraw(real);
  ++FakeDirectDraw::alive;
  if (guid) {
    secondaryFake = fake;
    if (configureSecondary) configureSecondary(*fake);
  } else {
    primaryFake = fake;
    if (configurePrimary) configurePrimary(*fake);
  }
  *out = fake;
  return DD_OK;
}

HRESULT EnumerateWithSecondary(LPDDENUMCALLBACKA callback, void* context) {
  char description[] = "Primary Display Driver", name[] = "display";
  // The primary display comes first with a null GUID; the second card follows unless the callback
  // returned zero to stop.
  if (!callback(nullptr, description, name, context)) return DD_OK;
  char other[] = "Second Card", otherName[] = "second";
  callback(&secondaryGuid, other, otherName, context);
  return DD_OK;
}

HRESULT EnumerateFails(LPDDENUMCALLBACKA, void*) { return DDERR_GENERIC; }

DDCAPS Caps(DWORD caps, DWORD keyCaps, DWORD videoBytes) {
  DDCAPS c{};
  c.dwSize = sizeof c;
  c.dwCaps = caps;
  c.dwCKeyCaps = keyCaps;
  c.dwVidMemTotal = videoBytes;
  return c;
}

constexpr DWORD kMB = 1u << 20;
// A blitter with colour fill, colour keys and copies from system memory. The tests start from this
// set and add or remove single bits to see their effect.
constexpr DWORD kPlainCaps = DDCAPS_BLT | DDCAPS_BLTCOLORFILL | DDCAPS_COLORKEY | DDCAPS_CANBLTSYSMEM;
constexpr DWORD kBothKeys = DDCKEYCAPS_SRCBLT | DDCKEYCAPS_DESTBLT;

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const platform::RecordedBox& b : platform::MessageBoxes()) texts.push_back(b.text);
  return texts;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// DDInit and its helpers keep their state in globals and change them as they fall back, so SetUp
// writes a fixed starting point: full screen, 640x480x8, 3D disabled, three buffers allowed.
// DDSetupSteps routes creation through FakeCreate while enumeration stays the platform's. Tests
// override single settings before they call DDInit.
class graphics_DDSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    platform::ClearMessageBoxes();
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "DDSetupTestWindow";
    RegisterClassA(&wc);
    GameApp.hMainWnd = CreateWindowExA(0, "DDSetupTestWindow", "test", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                                       nullptr, nullptr);
    GameApp.hMainMenu = LoadMenuA(nullptr, "AppMenu");
    GameApp.pExitCallback = nullptr;
    bFullScreen = 1;
    b3DDisabled = 1;
    bD3DEmulation = 0;
    bAllowTripleBuffer = 1;
    bSysMemBackBuffer = 0;
    bFlipPages = 0;
    bDirect3D = 0;
    bTextureMapping = 0;
    BufferCount = 0;
    DisplayModeWidth = 640;
    DisplayModeHeight = 480;
    DisplayModeDepth = 8;
    SetScreenRect(0, 0, 640, 480);
    primaryFake = secondaryFake = nullptr;
    // The hooks are globals as well; one left over from an earlier test would reconfigure this
    // one's objects.
    configurePrimary = configureSecondary = nullptr;
    secondaryCreateFails = false;
    FakeDirectDraw::alive = 0;
    DDSetupSteps = DDSetupCalls{::DirectDrawEnumerateA, FakeCreate};
  }
  void TearDown() override {
    if (bGDIDisplay) CloseDisplay();  // a set-up that fell back to the GDI path
    bGDIDisplay = 0;
    DDRelease();
    DDSetupSteps = DDPlatformSetupCalls();
    // The caps and the desktop mode belong to the platform, not to the objects released above, so
    // they need a reset of their own.
    platform::SetDirectDrawCaps(nullptr, nullptr);
    ChangeDisplaySettingsA(nullptr, 0);
    DestroyMenu(GameApp.hMainMenu);
    GameApp.hMainMenu = nullptr;
    DestroyWindow(GameApp.hMainWnd);
    GameApp.hMainWnd = nullptr;
  }

  // The emulation layer gets the same abilities without 3D and with no video memory. Call it
  // before DDInit, which makes its decisions from these caps.
  static void UseCaps(DWORD caps, DWORD keyCaps, DWORD videoBytes) {
    DDCAPS driver = Caps(caps, keyCaps, videoBytes);
    DDCAPS emulation = Caps(caps & ~DDCAPS_3D, keyCaps, 0);
    platform::SetDirectDrawCaps(&driver, &emulation);
  }
};

using graphics_DDSetupDeathTest = graphics_DDSetup;

// What DDInit decides from the driver's capabilities and the command line.
struct CapsRow {
  const char* name;
  int fullScreen;
  DWORD caps;
  DWORD keyCaps;
  DWORD video;
  // 0 here is the -t switch of the row names; in the next two fields disable3D 0 is -x and
  // emulation 1 is -d.
  int allowTriple;
  int disable3D;
  int emulation;
  bool result;
  int bufferCount;
  int sysMemBack;
  int skipSrcKey;
  int disabled3DAfter;
  std::vector<std::string> messages;
};

TEST_F(graphics_DDSetup, CapabilitiesDecideBuffersMemoryAndKeys) {
  // An 8-bit frame of 640x480 takes 307,200 bytes or 300 KB, so two take the 600 KB named here.
  const std::string lowMemory =
      "Insufficient free video memory for double buffered graphics.\nPlacing back buffer in system memory.\n\n"
      "400.00 KB Available.\n600.00 KB Required.\n";
  const std::string noD3D = "Creation of Direct3D interface failed.\nUnrecognized error value.";
  const std::string noDriver =
      "Cannot find a D3D device driver which is compatible with the current display depth or any supported "
      "fullscreen mode.\n";
  // Three frames of 300 KB would fit in 1 MB by size alone, yet that row gets two buffers; the
  // third comes in at 2 MB.
  const CapsRow rows[] = {
      {"1 MB: two buffers", 1, kPlainCaps, kBothKeys, 1 * kMB, 1, 1, 0, true, 2, 0, 0, 1, {}},
      {"2 MB: three", 1, kPlainCaps, kBothKeys, 2 * kMB, 1, 1, 0, true, 3, 0, 0, 1, {}},
      {"3 MB: three", 1, kPlainCaps, kBothKeys, 3 * kMB, 1, 1, 0, true, 3, 0, 0, 1, {}},
      {"3 MB with -t: two", 1, kPlainCaps, kBothKeys, 3 * kMB, 0, 1, 0, true, 2, 0, 0, 1, {}},
      {"bank-switched: system memory", 1, kPlainCaps | DDCAPS_BANKSWITCHED, kBothKeys, 4 * kMB, 1, 1, 0, true, 3, 1,
       0, 1, {}},
      {"destination key only, 2 MB: skip", 1, kPlainCaps, DDCKEYCAPS_DESTBLT, 2 * kMB, 1, 1, 0, true, 3, 0, 1, 1, {}},
      {"destination key only, 1 MB: keep", 1, kPlainCaps, DDCKEYCAPS_DESTBLT, 1 * kMB, 1, 1, 0, true, 2, 0, 0, 1, {}},
      {"destination key, no key caps bit", 1, kPlainCaps & ~DDCAPS_COLORKEY, DDCKEYCAPS_DESTBLT, 2 * kMB, 1, 1, 0, true,
       3, 0, 0, 1, {}},
      {"full screen never warns of memory", 1, kPlainCaps, kBothKeys, 400 * 1024, 1, 1, 0, true, 2, 0, 0, 1, {}},
      {"window, 3 MB", 0, kPlainCaps, kBothKeys, 3 * kMB, 1, 1, 0, true, 3, 0, 0, 1, {}},
      {"window, little memory: back buffer in system memory", 0, kPlainCaps, kBothKeys, 400 * 1024, 1, 1, 0, true, 2,
       1, 0, 1, {lowMemory}},
      {"no hardware: 3D off even with -x -d", 1, kPlainCaps | DDCAPS_NOHARDWARE | DDCAPS_3D, kBothKeys, 4 * kMB, 1, 0,
       1, true, 3, 0, 0, 1, {}},
      {"-x with 3D caps: no Direct3D, GDI", 1, kPlainCaps | DDCAPS_3D, kBothKeys, 4 * kMB, 1, 0, 0, false, 0, 0, 0, 0,
       {noD3D, noDriver}},
  };
  for (const CapsRow& row : rows) {
    SCOPED_TRACE(row.name);
    platform::ClearMessageBoxes();
    // The row before may have left the screen in another mode; the window rows in particular
    // depend on the depth they find.
    ChangeDisplaySettingsA(nullptr, 0);
    bFullScreen = row.fullScreen;
    bAllowTripleBuffer = row.allowTriple;
    b3DDisabled = row.disable3D;
    bD3DEmulation = row.emulation;
    // DDInit sets these two as it decides, so a result from one row would otherwise carry into the
    // next.
    bSysMemBackBuffer = 0;
    BufferCount = 0;
    UseCaps(row.caps, row.keyCaps, row.video);

    EXPECT_EQ(DDInit(nullptr), row.result);
    EXPECT_EQ(BufferCount, row.bufferCount);
    EXPECT_EQ(bSysMemBackBuffer, row.sysMemBack);
    EXPECT_EQ(bSkipSrcColorKey, row.skipSrcKey);
    EXPECT_EQ(b3DDisabled, row.disabled3DAfter);
    // A row that asks for emulation must lose it: without hardware 3D is disabled, and the
    // emulation flag goes with it.
    if (row.emulation) {
      EXPECT_EQ(bD3DEmulation, 0);
    }
    EXPECT_EQ(BoxTexts(), row.messages);
    if (row.result) {
      EXPECT_EQ(lpDDShared, lpDD);
      EXPECT_EQ(FrameBufferWidth, 640);
      EXPECT_EQ(ViewHeight, 480);
    }
    DDRelease();
  }
}

TEST_F(graphics_DDSetup, FallingBackToGdiLeavesTheExclusiveLevelAndReleasesDirectDraw) {
  // 3D is allowed and the caps claim it, but the platform has no Direct3D interface to give, so
  // DDInit fails after it has already taken the exclusive level.
  b3DDisabled = 0;
  UseCaps(kPlainCaps | DDCAPS_3D, kBothKeys, 4 * kMB);
  EXPECT_FALSE(DDInit(nullptr));
  EXPECT_EQ(lpDD, nullptr);
  EXPECT_EQ(FakeDirectDraw::alive, 0) << "the object was released";
  // Another program may now take the screen.
  IDirectDraw* other = nullptr;
  ASSERT_EQ(::DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
  // DirectDraw grants the exclusive level to one owner at a time, so this call succeeds just if
  // set-up gave it up.
  EXPECT_EQ(other->SetCooperativeLevel(GameApp.hMainWnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  other->Release();
}

TEST_F(graphics_DDSetup, TheLastCooperativeLevelOfAFallbackIsNormal) {
  b3DDisabled = 0;
  UseCaps(kPlainCaps | DDCAPS_3D, kBothKeys, 4 * kMB);
  // Keep a reference so the fake can be read after set-up let it go.
  configurePrimary = [](FakeDirectDraw& fake) { fake.AddRef(); };
  EXPECT_FALSE(DDInit(nullptr));
  ASSERT_NE(primaryFake, nullptr);
  ASSERT_EQ(primaryFake->levels.size(), 2u);
  EXPECT_TRUE(primaryFake->levels[0] & DDSCL_EXCLUSIVE);
  EXPECT_EQ(primaryFake->levels[1], DDSCL_NORMAL);
  primaryFake->Release();
}

TEST_F(graphics_DDSetupDeathTest, TooLittleVideoMemoryForAWindowIsFatal) {
  // The threadsafe style runs the test binary again for the child process instead of merely
  // forking, which suits a program that may have other threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  bFullScreen = 0;
  UseCaps(kPlainCaps, kBothKeys, 400 * 1024);  // enough for one frame but no blits from system memory
  // 400 KB holds one frame of 300 KB but not two. The back buffer would have to go to system
  // memory, and without DDCAPS_CANBLTSYSMEM it could not be copied from there to the screen.
  DDCAPS driver = Caps(kPlainCaps & ~DDCAPS_CANBLTSYSMEM, kBothKeys, 400 * 1024);
  platform::SetDirectDrawCaps(&driver, nullptr);
  EXPECT_EXIT(DDInit(nullptr), ::testing::ExitedWithCode(1),
              ::testing::HasSubstr("Insufficient free video memory for graphics buffers.\nTry reducing desktop "
                                   "resolution.\n\n400.00 KB Available.\n600.00 KB Required.\n"));
  // Blits from system memory are possible again, but 200 KB cannot hold even the one frame of 300
  // KB.
  driver = Caps(kPlainCaps, kBothKeys, 200 * 1024);  // less than one frame
  platform::SetDirectDrawCaps(&driver, nullptr);
  EXPECT_EXIT(DDInit(nullptr), ::testing::ExitedWithCode(1),
              ::testing::HasSubstr("200.00 KB Available.\n600.00 KB Required.\n"));
}

TEST_F(graphics_DDSetup, AFailedEnumerationFallsBackWithItsMessage) {
  // DDInit enumerates through this table, so replacing one entry makes it fail; the single message
  // below shows that it gives up there without a second complaint.
  DDSetupSteps.DirectDrawEnumerateA = EnumerateFails;
  EXPECT_FALSE(DDInit(nullptr));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DirectDrawEnumerate failed.\nGeneric failure.\n"});
  EXPECT_EQ(lpDD, nullptr);
}

TEST_F(graphics_DDSetup, AFailedCapsQueryFallsBackToGdi) {
  // Unlike a failed enumeration, this leaves an object already created, so the fallback also has
  // to release it: alive goes back to 0.
  configurePrimary = [](FakeDirectDraw& fake) { fake.refuseCaps = true; };
  EXPECT_FALSE(DDInit(nullptr));
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"GetCaps failed in while checking driver capabilities.\nGeneric failure.\n"});
  EXPECT_EQ(lpDD, nullptr);
  EXPECT_EQ(FakeDirectDraw::alive, 0);
}

// The display-mode fallback chain: the wanted mode, then 640x480 at its depth, then 640x480x8.
struct ChainRow {
  const char* name;
  Mode wanted;
  std::set<Mode> refused;
  // Requests in the order made, the refused ones included; the last is the mode that was accepted.
  std::vector<Mode> requests;
  std::vector<std::string> messages;
  Mode result;
};

TEST_F(graphics_DDSetup, SetDisplayModeFallsBackTo640x480ThenTo8Bits) {
  static std::set<Mode> refused;
  configurePrimary = [](FakeDirectDraw& fake) {
    fake.refusedModes = refused;
    fake.AddRef();  // read after release
  };
  const std::string to640 = "Can't set mode trying 640x480!\n", to8 = "Can't set mode trying 640x480x8!\n";
  // When 640x480x16 itself is wanted, the middle step would repeat it, so the chain goes straight
  // to 8 bits with one message instead of two.
  const ChainRow rows[] = {
      {"accepted", {800, 600, 16}, {}, {{800, 600, 16}}, {}, {800, 600, 16}},
      {"640x480 at the depth", {800, 600, 16}, {{800, 600, 16}}, {{800, 600, 16}, {640, 480, 16}}, {to640},
       {640, 480, 16}},
      {"then 8 bits",
       {800, 600, 16},
       {{800, 600, 16}, {640, 480, 16}},
       {{800, 600, 16}, {640, 480, 16}, {640, 480, 8}},
       {to640, to8},
       {640, 480, 8}},
      {"640x480 wanted: straight to 8 bits", {640, 480, 16}, {{640, 480, 16}}, {{640, 480, 16}, {640, 480, 8}}, {to8},
       {640, 480, 8}},
  };
  for (const ChainRow& row : rows) {
    SCOPED_TRACE(row.name);
    platform::ClearMessageBoxes();
    refused = row.refused;
    std::tie(DisplayModeWidth, DisplayModeHeight, DisplayModeDepth) = row.wanted;
    BufferCount = 0;
    ASSERT_TRUE(DDInit(nullptr));
    EXPECT_EQ(primaryFake->modeRequests, row.requests);
    EXPECT_EQ(BoxTexts(), row.messages);
    platform::DisplayMode now = platform::CurrentDisplayMode();
    EXPECT_EQ(Mode(now.width, now.height, now.bitsPerPixel), row.result);
    EXPECT_EQ(Mode(DisplayModeWidth, DisplayModeHeight, DisplayModeDepth), row.result);
    EXPECT_EQ(ScreenRect.right, now.width) << "the picture covers the new screen";
    // DDRelease drops set-up's reference and the next line the test's, which deletes the object;
    // the desktop has to have its depth back afterwards.
    DDRelease();
    primaryFake->Release();
    EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, platform::kDesktopMode.bitsPerPixel);
  }
}

TEST_F(graphics_DDSetupDeathTest, NoModeAtAllIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With 640x480x16 wanted, refusing it and 640x480x8 uses up the whole chain.
  configurePrimary = [](FakeDirectDraw& fake) { fake.refusedModes = {{640, 480, 16}, {640, 480, 8}}; };
  DisplayModeDepth = 16;
  // The message carries the low 12 bits of the code; for DDERR_INVALIDMODE, 0x88760064, that is
  // 100.
  const std::string fatal = "DirectDraw initialization failed err=" + std::to_string(DDERR_INVALIDMODE & 0xFFF) + "!";
  EXPECT_EXIT(DDInit(nullptr), ::testing::ExitedWithCode(1), ::testing::HasSubstr(fatal));
  // Run a second time because a death assertion matches one pattern, and both texts have to appear
  // in the child's error output.
  EXPECT_EXIT(DDInit(nullptr), ::testing::ExitedWithCode(1),
              ::testing::HasSubstr("SetMode failed! / DirectDraw does not support the display mode asked for."));
}

TEST_F(graphics_DDSetup, AWindowOnADesktopAtTheWantedDepthLeavesTheDesktopAlone) {
  bFullScreen = 0;
  configurePrimary = [](FakeDirectDraw& fake) { fake.AddRef(); };
  // The desktop is put at 8 bits, the DisplayModeDepth from SetUp, so DDInit finds nothing to
  // change and makes no mode request.
  DEVMODEA eight{};
  eight.dmFields = DM_BITSPERPEL;
  eight.dmBitsPerPel = 8;
  ASSERT_EQ(ChangeDisplaySettingsA(&eight, 0), DISP_CHANGE_SUCCESSFUL);
  ASSERT_TRUE(DDInit(nullptr));
  EXPECT_TRUE(primaryFake->modeRequests.empty());
  EXPECT_EQ(primaryFake->levels, std::vector<DWORD>{DDSCL_NORMAL}) << "never exclusive";
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, 8);
  RECT client{};
  GetClientRect(GameApp.hMainWnd, &client);
  // SetUp made the window 320x240; set-up resizes it so that its client area, where the picture
  // goes, is 640x480.
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  primaryFake->Release();
}

TEST_F(graphics_DDSetup, AWindowOnADeeperDesktopChangesItsDepthUntilRelease) {
  bFullScreen = 0;
  ASSERT_EQ(platform::CurrentDisplayMode().bitsPerPixel, 32);
  ASSERT_TRUE(DDInit(nullptr));
  platform::DisplayMode during = platform::CurrentDisplayMode();
  EXPECT_EQ(during.bitsPerPixel, 8);
  EXPECT_EQ(during.width, platform::kDesktopMode.width) << "only the depth changes";
  EXPECT_EQ(DisplayModeDepth, 8);
  // The request keeps the desktop's 1024x768 and takes its depth from DisplayModeDepth; the
  // window's 640x480 does not enter into it.
  EXPECT_EQ(primaryFake->modeRequests, (std::vector<Mode>{{1024, 768, 8}}));
  // The desktop-mode switch does nothing on the primary display; letting DirectDraw go restores it.
  EXPECT_EQ(DDSetDisplaySettings(1), 0);
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, 8);
  DDRelease();
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, 32);
}

TEST_F(graphics_DDSetup, EnumerationKeepsASecondaryDriverWithThreeDOnlyWhenThreeDIsAllowed) {
  DDSetupSteps.DirectDrawEnumerateA = EnumerateWithSecondary;
  // The 3D bit is what can make the callback keep the second card. The extra reference keeps the
  // object readable if the callback lets it go.
  configureSecondary = [](FakeDirectDraw& fake) {
    fake.extraCaps = DDCAPS_3D;
    fake.AddRef();
  };
  DDResetGlobals();
  LPDIRECTDRAW kept = nullptr;
  // DDEnumCallback gets &kept as its context and stores there a driver worth keeping, with a
  // reference that passes to the caller.
  ASSERT_EQ(DDSetupSteps.DirectDrawEnumerateA(DDEnumCallback, &kept), DD_OK);
  EXPECT_EQ(kept, nullptr) << "3D disabled: the secondary is let go";
  EXPECT_EQ(bPrimaryDisplayDevice, 1);
  EXPECT_EQ(D3DState.bPrimaryDisplay, 1);
  EXPECT_EQ(FakeDirectDraw::alive, 1);  // only the test's own reference
  secondaryFake->Release();

  b3DDisabled = 0;
  DDResetGlobals();
  // After the reset the flag is 0, and it goes to 1 when the primary display is used, as above;
  // below it has to stay 0.
  EXPECT_EQ(D3DState.bPrimaryDisplay, 0);
  ASSERT_EQ(DDSetupSteps.DirectDrawEnumerateA(DDEnumCallback, &kept), DD_OK);
  EXPECT_EQ(kept, static_cast<IDirectDraw*>(secondaryFake));
  EXPECT_EQ(bPrimaryDisplayDevice, 0);
  EXPECT_EQ(D3DState.bPrimaryDisplay, 0);
  // Two references end here: the one the callback handed over and the test's own.
  kept->Release();
  secondaryFake->Release();
}

TEST_F(graphics_DDSetup, ASecondaryDriverThatCannotBeOpenedIsPassedOver) {
  DDSetupSteps.DirectDrawEnumerateA = EnumerateWithSecondary;
  // Creation fails for a non-null GUID alone, so DDInit reports it, goes on with the primary
  // display and still succeeds.
  secondaryCreateFails = true;
  ASSERT_TRUE(DDInit(nullptr));
  EXPECT_EQ(bPrimaryDisplayDevice, 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Failing while creating a DD device for testing.  Continuing with "
                                                 "execution.\nThe operation cannot be done because there is no "
                                                 "hardware support.\n"});
}

TEST_F(graphics_DDSetupDeathTest, ASecondaryDriverCannotDrawInAWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DDSetupSteps.DirectDrawEnumerateA = EnumerateWithSecondary;
  configureSecondary = [](FakeDirectDraw& fake) { fake.extraCaps = DDCAPS_3D; };
  b3DDisabled = 0;
  bFullScreen = 0;
  // Direct3D is needed first, and there is none: prove the window test on the kept driver itself.
  DDResetGlobals();
  LPDIRECTDRAW kept = nullptr;
  DDSetupSteps.DirectDrawEnumerateA(DDEnumCallback, &kept);
  // Hands the kept secondary object to DDCreateSurfaces in DDInit's place. It is not the primary
  // display and bFullScreen is 0, which together are fatal.
  lpDD = kept;
  EXPECT_EXIT(DDCreateSurfaces(), ::testing::ExitedWithCode(1),
              ::testing::HasSubstr("This graphics accelerator card does not support drawing in a window!\nChange to "
                                   "fullscreen mode.\n"));
}

TEST_F(graphics_DDSetup, FlipBenchmarkTieGoesToFlippingAndTheChainIsMade) {
  ASSERT_TRUE(DDInit(nullptr));
  ASSERT_EQ(BufferCount, 3);
  EXPECT_TRUE(DDBenchmarkFlip()) << "the headless clock stands still: a tie";
  EXPECT_EQ(bFlipPages, 1);

  ASSERT_TRUE(DDCreateSurfaces());
  ASSERT_NE(lpFrontSurface, nullptr);
  ASSERT_NE(lpBackSurface, nullptr);
  DDSCAPS caps{};
  lpBackSurface->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_BACKBUFFER) << "the chain's own back buffer";
  DDSURFACEDESC desc{};
  ASSERT_TRUE(DDGetSurfaceDesc(lpFrontSurface, &desc));
  // Three buffers are one front and two back, and the count in the description covers the back
  // ones.
  EXPECT_EQ(desc.dwBackBufferCount, 2u);
  EXPECT_EQ(lpPaintSurface, nullptr);
  EXPECT_EQ(TransparentKeyPixel, 255);
  EXPECT_EQ(bDirect3D, 0);
}

TEST_F(graphics_DDSetup, WithoutAFlipChainFullScreenBlitsFromASystemMemoryBackBuffer) {
  // Ordinary surfaces are still granted, so the benchmark decides against flipping for want of a
  // chain, and DDCreateSurfaces can build a back buffer that belongs to none.
  configurePrimary = [](FakeDirectDraw& fake) { fake.refuseFlipChains = true; };
  ASSERT_TRUE(DDInit(nullptr));
  EXPECT_FALSE(DDBenchmarkFlip());
  EXPECT_EQ(bFlipPages, 0);

  ASSERT_TRUE(DDCreateSurfaces());
  EXPECT_EQ(bFlipPages, 0);
  DDSCAPS caps{};
  lpBackSurface->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  EXPECT_FALSE(caps.dwCaps & DDSCAPS_BACKBUFFER);
  DDSURFACEDESC desc{};
  ASSERT_TRUE(DDGetSurfaceDesc(lpBackSurface, &desc));
  EXPECT_EQ(desc.dwWidth, 640u);
  EXPECT_EQ(desc.dwHeight, 480u);
}

TEST_F(graphics_DDSetup, ASystemMemoryBackBufferForcesFlippingAndPaintsThroughTheBackBuffer) {
  UseCaps(kPlainCaps | DDCAPS_BANKSWITCHED, kBothKeys, 4 * kMB);
  ASSERT_TRUE(DDInit(nullptr));
  ASSERT_EQ(BufferCount, 3);
  ASSERT_TRUE(DDCreateSurfaces());
  // bFlipPages was 0 in SetUp and no benchmark ran, so it is the system-memory back buffer that
  // switches flipping on.
  EXPECT_EQ(bFlipPages, 1);
  EXPECT_EQ(BufferCount, 2) << "one buffer fewer";
  EXPECT_EQ(lpPaintSurface, lpBackSurface);
}

TEST_F(graphics_DDSetup, AWindowGetsAClippedPrimaryAndASeparateBackBuffer) {
  bFullScreen = 0;
  // A destination key without a source key, with memory enough, makes DDInit choose to skip source
  // keys; the back buffer then carries the key itself, which the last checks read.
  UseCaps(kPlainCaps, DDCKEYCAPS_DESTBLT, 4 * kMB);
  ASSERT_TRUE(DDInit(nullptr));
  ASSERT_EQ(bSkipSrcColorKey, 1);
  ASSERT_TRUE(DDCreateSurfaces());
  EXPECT_EQ(bFlipPages, 0) << "no flip chain without the exclusive level";
  ASSERT_NE(lpClipper, nullptr);
  IDirectDrawClipper* attached = nullptr;
  ASSERT_EQ(lpFrontSurface->GetClipper(&attached), DD_OK);
  EXPECT_EQ(attached, lpClipper);
  attached->Release();
  HWND bound = nullptr;
  lpClipper->GetHWnd(&bound);
  EXPECT_EQ(bound, GameApp.hMainWnd);
  DDCOLORKEY key{};
  ASSERT_EQ(lpBackSurface->GetColorKey(DDCKEY_DESTBLT, &key), DD_OK);
  // Equal ends make a key range of one colour, the 255 of TransparentKeyPixel.
  EXPECT_EQ(key.dwColorSpaceLowValue, 255u);
  EXPECT_EQ(key.dwColorSpaceHighValue, 255u);
}

TEST_F(graphics_DDSetup, AFailedCapsQueryMakesNoSurfaces) {
  static FakeDirectDraw* fake;
  // No reference is taken: the object stays valid because lpDD holds it through the test. The
  // refusal starts after DDInit, whose own caps query has to succeed.
  configurePrimary = [](FakeDirectDraw& f) { fake = &f; };
  ASSERT_TRUE(DDInit(nullptr));
  fake->refuseCaps = true;
  platform::ClearMessageBoxes();
  EXPECT_FALSE(DDCreateSurfaces());
  EXPECT_EQ(lpFrontSurface, nullptr);
  EXPECT_EQ(lpBackSurface, nullptr);
  EXPECT_EQ(lpPaintSurface, nullptr);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"GetCaps failed in while checking driver capabilities.\nGeneric failure.\n"});
}

TEST_F(graphics_DDSetup, WithoutSurfacesTheDisplayFallsBackToGdiAndFramesReachTheWindow) {
  struct Case {
    const char* what;
    int fullScreen;
    int capsAnswers;  // DDInit's queries, answered: a window that changed the desktop's depth asks twice
  } cases[] = {{"full screen", 1, 1}, {"window", 0, 2}};
  static int answers;
  // DDInit's caps queries are answered and the next one is refused, so InitDisplay fails when it
  // makes the surfaces and not earlier.
  configurePrimary = [](FakeDirectDraw& f) { f.capsAnswers = answers; };
  ShowWindow(GameApp.hMainWnd, SW_SHOWNORMAL);
  HDC windowDC = GetDC(GameApp.hMainWnd);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearMessageBoxes();
    bFullScreen = c.fullScreen;
    answers = c.capsAnswers;
    EXPECT_EQ(InitDisplay(GameApp.hMainWnd, windowDC, nullptr), 0);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"GetCaps failed in while checking driver capabilities.\nGeneric failure.\n"});
    EXPECT_EQ(bGDIDisplay, 1);
    EXPECT_EQ(lpDD, nullptr);
    EXPECT_EQ(FakeDirectDraw::alive, 0) << "DirectDraw is let go";
    const platform::DisplayMode mode = platform::CurrentDisplayMode();
    EXPECT_EQ(mode.width, platform::kDesktopMode.width);
    EXPECT_EQ(mode.bitsPerPixel, platform::kDesktopMode.bitsPerPixel) << "the desktop gets its mode back";
    ASSERT_NE(hFrameDC, nullptr);
    ASSERT_NE(FrameBuffer, nullptr);
    EXPECT_EQ(FrameBufferWidth, 640);
    EXPECT_EQ(FrameBufferHeight, 480);

    // A frame drawn into the GDI frame buffer is what the window shows after the presentation.
    RGBQUAD colours[256] = {};
    // RGBQUAD holds blue, green, red in that order: 30, 200, 10 is read back as 0x0AC81E, with red
    // 0x0A in the high byte, green 0xC8 and blue 0x1E.
    colours[7] = RGBQUAD{30, 200, 10, 0};
    SetDIBColorTable(hFrameDC, 0, 256, colours);
    // Pitch times height covers the padding at the row ends too, so the fill does not depend on
    // the row layout.
    std::memset(FrameBuffer, 7, static_cast<std::size_t>(FrameBufferPitch) * FrameBufferHeight);
    EXPECT_EQ(PresentFrame(), 1);
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(platform::WindowPixels(GameApp.hMainWnd, &width, &height, &pixels));
    ASSERT_GT(width * height, 0);
    EXPECT_EQ(pixels.front(), 0x0AC81Eu);
    EXPECT_EQ(pixels.back(), 0x0AC81Eu);
    CloseDisplay();
    // The flag is cleared because the next case starts from an ordinary display, and TearDown
    // would otherwise close the GDI display a second time.
    bGDIDisplay = 0;
  }
}

TEST_F(graphics_DDSetup, OffscreenSurfacesTakeTheTransparentKeyUnlessTheBackBufferDoes) {
  bFullScreen = 0;
  ASSERT_TRUE(DDInit(nullptr));
  // Set by hand because DDCreateSurfaces, after which the other tests find the key at 255, is not
  // called here.
  TransparentKeyPixel = 255;
  DDCOLORKEY key{};

  LPDIRECTDRAWSURFACE keyed = DDCreateOffscreenSurface(32, 16, 1, 1);
  ASSERT_NE(keyed, nullptr);
  ASSERT_EQ(keyed->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 255u);
  DDSCAPS caps{};
  keyed->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(keyed->Release(), 0u) << "one reference, however many interfaces were asked for";

  LPDIRECTDRAWSURFACE plain = DDCreateOffscreenSurface(32, 16, 0, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
  plain->Release();

  // With this flag the back buffer's destination key does the work, so a surface asked for with
  // the same arguments as the first gets no source key.
  bSkipSrcColorKey = 1;
  LPDIRECTDRAWSURFACE skipped = DDCreateOffscreenSurface(32, 16, 1, 1);
  ASSERT_NE(skipped, nullptr);
  EXPECT_EQ(skipped->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
  skipped->Release();

  platform::ClearMessageBoxes();
  // A width of 5000 is more than the platform creates; the caller gets null, and the reason is
  // kept for DDLastResult.
  EXPECT_EQ(DDCreateOffscreenSurface(5000, 16, 1, 0), nullptr);
  EXPECT_EQ(DDLastResult(), DDERR_TOOBIGWIDTH);
  const std::string text = "CreateSurface FAILED, rc = " + std::to_string(DDERR_TOOBIGWIDTH & 0xFFFF) +
                           "! The width asked for is more than the hardware can create.\n";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{text});
}

TEST_F(graphics_DDSetup, ErrorTextRows) {
  // There are three kinds of answer: a sentence for a known DirectDraw code, the constant's own
  // name for a Direct3D one, and a common text for the rest, which include real codes such as
  // DDERR_CANTLOCKSURFACE.
  const std::pair<HRESULT, std::string> rows[] = {
      {DD_OK, "No error."},
      {DDERR_SURFACELOST,
       "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object "
       "representing this surface should have Restore called on it."},
      {DDERR_NOTLOCKED,
       "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has "
       "been attempted."},
      {E_NOTIMPL, "Action not supported."},
      {E_FAIL, "Generic failure."},
      {E_OUTOFMEMORY, "DirectDraw does not have enough memory to perform the operation."},
      {DDERR_OUTOFVIDEOMEMORY, "DirectDraw does not have enough memory to perform the operation."},
      {DDERR_NODIRECTDRAWSUPPORT, "Unrecognized error value."},
      {DDERR_CANTLOCKSURFACE, "Unrecognized error value."},
      {E_NOINTERFACE, "Unrecognized error value."},
      {D3DERR_BADMAJORVERSION, "D3DERR_BADMAJORVERSION"},
      {D3DERR_SCENE_END_FAILED, "D3DERR_SCENE_END_FAILED"},
      {12345, "Unrecognized error value."},
  };
  for (const auto& [code, text] : rows) EXPECT_EQ(DDErrorText(code), text) << DDErrorName(code);
}

// A DirectDraw object at the normal level and off-screen surfaces of a given depth.
class graphics_DDColour : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    ASSERT_EQ(::DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  }
  void TearDown() override {
    // A test may end before Make has run, hence the null check; the surface goes before the object
    // that made it.
    if (surface) surface->Release();
    dd->Release();
  }
  // 8 gives a paletted surface; another depth gets 5-6-5 masks, so 16 is the other value to pass.
  // The surface pointer is overwritten, so a caller that makes a second one releases the first
  // beforehand.
  void Make(int bpp) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = 8;
    d.dwHeight = 4;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    d.ddpfPixelFormat.dwSize = sizeof d.ddpfPixelFormat;
    d.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(bpp);
    if (bpp == 8) {
      d.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    } else {
      d.ddpfPixelFormat.dwFlags = DDPF_RGB;
      d.ddpfPixelFormat.dwRBitMask = 0xF800;
      d.ddpfPixelFormat.dwGBitMask = 0x07E0;
      d.ddpfPixelFormat.dwBBitMask = 0x001F;
    }
    ASSERT_EQ(dd->CreateSurface(&d, &surface, nullptr), DD_OK);
    if (bpp == 8) {
      // A grey ramp: grey n is entry n.
      PALETTEENTRY entries[256];
      for (int i = 0; i < 256; ++i) entries[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
      IDirectDrawPalette* palette = nullptr;
      ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
      ASSERT_EQ(surface->SetPalette(palette), DD_OK);
      palette->Release();
    }
  }
  void PutFirst(DWORD value) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // Copies one byte at 8 bits and two at 16, which are the low ones of value on a little-endian
    // machine.
    std::memcpy(d.lpSurface, &value, d.ddpfPixelFormat.dwRGBBitCount / 8);
    surface->Unlock(d.lpSurface);
  }
  DWORD First() {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    EXPECT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // Starts at zero because fewer than four bytes are copied into it.
    DWORD value = 0;
    std::memcpy(&value, d.lpSurface, d.ddpfPixelFormat.dwRGBBitCount / 8);
    surface->Unlock(d.lpSurface);
    return value;
  }

  IDirectDraw* dd = nullptr;
  LPDIRECTDRAWSURFACE surface = nullptr;
};

TEST_F(graphics_DDColour, ColoursBecomeTheSurfacesPixelValuesAndTheCornerIsKept) {
  struct Row {
    int bpp;
    COLORREF colour;
    DWORD pixel;
  };
  const Row rows[] = {
      {8, DIBINDEX(255), 255}, {8, DIBINDEX(3), 3},           {8, RGB(10, 10, 10), 10},
      {16, RGB(255, 0, 0), 0xF800}, {16, RGB(0, 255, 0), 0x07E0}, {16, RGB(255, 255, 255), 0xFFFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pixel);
    if (surface) surface->Release();
    surface = nullptr;
    Make(row.bpp);
    // Neither value is among the expected pixels of its depth, so a conversion that leaves its own
    // colour in the corner shows up.
    const DWORD corner = row.bpp == 8 ? 7 : 0x1234;
    PutFirst(corner);
    EXPECT_EQ(DDColorToPixel(surface, row.colour), row.pixel);
    EXPECT_EQ(First(), corner);
  }
}

TEST_F(graphics_DDColour, ALostSurfaceGivesZero) {
  Make(8);
  platform::LoseSurfaces(surface);
  // 0 is also a valid pixel value, so a caller cannot tell a lost surface from this result alone.
  EXPECT_EQ(DDColorToPixel(surface, DIBINDEX(255)), 0u);
}

// The least of Direct3D: modes, drivers and the device's refusal.
TEST_F(graphics_DDSetup, DisplayModesAreKeptAtEightAndSixteenBitsAndSortedDeepestWidestTallestFirst) {
  struct Row {
    const char* name;
    std::vector<Mode> listed;
    std::vector<Mode> sorted;
    Mode chosen;
  };
  // Modes of 32 bits are dropped. The rest sort by depth first, so 512x384x16 comes before
  // 800x600x8, then by width and height. 640x480x16 is chosen wherever it stands, else the first
  // mode, else one of zeros.
  const Row rows[] = {
      {"640x480x16 chosen",
       {{640, 480, 8}, {640, 480, 16}, {800, 600, 16}, {1024, 768, 32}},
       {{800, 600, 16}, {640, 480, 16}, {640, 480, 8}},
       {640, 480, 16}},
      {"none at 640x480x16: the first",
       {{640, 400, 8}, {640, 480, 8}, {800, 600, 8}, {512, 384, 16}},
       {{512, 384, 16}, {800, 600, 8}, {640, 480, 8}, {640, 400, 8}},
       {512, 384, 16}},
      {"none", {{640, 480, 32}}, {}, {0, 0, 0}},
  };
  static std::vector<Mode> listed;
  configurePrimary = [](FakeDirectDraw& fake) { fake.listedModes = listed; };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    listed = row.listed;
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(FakeCreate(nullptr, &dd, nullptr), DD_OK);
    D3DSetDefaults();
    ASSERT_TRUE(D3DEnumDisplayModes(dd));
    std::vector<Mode> got;
    for (int i = 0; i < D3DState.nModes; ++i)
      got.emplace_back(D3DState.Modes[i].width, D3DState.Modes[i].height, D3DState.Modes[i].bitsPerPixel);
    EXPECT_EQ(got, row.sorted);
    const D3DDisplayMode& c = D3DState.ChosenMode;
    EXPECT_EQ(Mode(c.width, c.height, c.bitsPerPixel), row.chosen);
    dd->Release();
  }

  // Sixty equal modes fill the table; those beyond kMaxD3DModes are not stored, and the
  // enumeration still succeeds.
  listed.assign(60, Mode{640, 480, 8});
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(FakeCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_TRUE(D3DEnumDisplayModes(dd));
  EXPECT_EQ(D3DState.nModes, kMaxD3DModes) << "the list never overflows";
  dd->Release();
}

D3DDriverRecord Driver(int hardware, DWORD colourModel, DWORD depths, int desktopDepth = 0) {
  D3DDriverRecord d{};
  d.bHardware = hardware;
  d.Desc.dcmColorModel = colourModel;
  // A mask with one DDBD_ bit for each depth, so a driver may render several.
  d.Desc.dwDeviceRenderBitDepth = depths;
  d.bRendersAtDesktopDepth = desktopDepth;
  return d;
}

TEST_F(graphics_DDSetup, DriverAndModeChoice) {
  struct Row {
    const char* name;
    std::vector<D3DDriverRecord> drivers;
    std::vector<Mode> modes;  // as sorted
    int primaryDisplay;
    bool result;
    int driver;
    Mode mode;
    std::string message;
  };
  // Hardware counts first and the RGB colour model second, but just among drivers that can render
  // a listed depth: a 24-bit hardware driver loses to an 8-bit software one when the modes are 16
  // and 8 bits deep.
  const Row rows[] = {
      {"hardware wins though listed second",
       {Driver(0, D3DCOLOR_RGB, DDBD_16), Driver(1, D3DCOLOR_MONO, DDBD_16)},
       {{800, 600, 16}, {640, 480, 16}},
       0, true, 1, {640, 480, 16}, ""},
      {"between software drivers RGB wins",
       {Driver(0, D3DCOLOR_MONO, DDBD_16), Driver(0, D3DCOLOR_RGB, DDBD_16), Driver(0, D3DCOLOR_MONO, DDBD_16)},
       {{640, 480, 16}},
       0, true, 1, {640, 480, 16}, ""},
      {"a driver that renders no listed depth is passed over",
       {Driver(1, D3DCOLOR_RGB, DDBD_24), Driver(0, D3DCOLOR_MONO, DDBD_8)},
       {{800, 600, 16}, {640, 480, 8}},
       0, true, 1, {640, 480, 8}, ""},
      {"the first mode the driver renders when 640x480x16 is not there",
       {Driver(1, D3DCOLOR_RGB, DDBD_16)},
       {{1024, 768, 16}, {800, 600, 16}, {640, 480, 8}},
       0, true, 0, {1024, 768, 16}, ""},
      {"the desktop's mode for a driver on the desktop",
       {Driver(1, D3DCOLOR_RGB, DDBD_32, 1)},
       {{640, 480, 16}},
       1, true, 0, {1024, 768, 32}, ""},
      {"no driver",
       {},
       {{640, 480, 16}},
       0, false, -1, {0, 0, 0},
       "Cannot find a D3D device driver which is compatible with the current display depth or any supported "
       "fullscreen mode.\n"},
      {"a driver for the desktop depth only, away from the desktop",
       {Driver(1, D3DCOLOR_RGB, DDBD_32)},
       {{640, 480, 16}},
       1, false, -1, {0, 0, 0},
       "The selected D3D device driver is not compatible with the current display depth or any supported "
       "fullscreen modes.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::ClearMessageBoxes();
    // The defaults also empty the driver and mode lists, so the appends below start at index 0.
    D3DSetDefaults();
    D3DState.bPrimaryDisplay = row.primaryDisplay;
    D3DState.DesktopMode = D3DDisplayMode{1024, 768, 32};
    for (const D3DDriverRecord& d : row.drivers) D3DState.Drivers[D3DState.nDrivers++] = d;
    for (const auto& [w, h, bpp] : row.modes) D3DState.Modes[D3DState.nModes++] = D3DDisplayMode{w, h, bpp};
    // 7 and 9 are not expected in these rows, so on failure the -1 and the mode of zeros must have
    // been written by the call.
    int driver = 7;
    D3DDisplayMode mode{9, 9, 9};
    EXPECT_EQ(D3DChooseDriverAndMode(&driver, &mode), row.result);
    EXPECT_EQ(driver, row.driver);
    EXPECT_EQ(Mode(mode.width, mode.height, mode.bitsPerPixel), row.mode);
    if (row.result) {
      EXPECT_EQ(D3DState.nCurrentDriver, row.driver);
    }
    EXPECT_EQ(BoxTexts(), row.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.message});
  }
  EXPECT_EQ(BitDepthToDDBD(16), static_cast<int>(DDBD_16));
  EXPECT_EQ(BitDepthToDDBD(1), static_cast<int>(DDBD_1));
  EXPECT_EQ(BitDepthToDDBD(15), -100);
}

TEST_F(graphics_DDSetup, DefaultsOfTheRenderStates) {
  // D3DSetDefaults takes bSoftwareOnly from this flag, so it has to be set before the call.
  bD3DEmulation = 1;
  D3DSetDefaults();
  const D3DRenderStateRecord& r = D3DState.RenderStates;
  EXPECT_EQ(D3DState.bSoftwareOnly, 1);
  EXPECT_EQ(r.nPerspective, 1);
  EXPECT_EQ(r.nShadeMode, D3DSHADE_FLAT);
  EXPECT_EQ(r.nTextureFilter, D3DFILTER_NEAREST);
  EXPECT_EQ(r.nTextureBlend, D3DTBLEND_MODULATE);
  EXPECT_EQ(r.nFillMode, D3DFILL_SOLID);
  EXPECT_EQ(r.nCullMode, D3DCULL_CCW);
  EXPECT_EQ(r.nZEnable + r.nDither + r.nSpecular + r.nAntialias + r.nFog, 0);
  EXPECT_FLOAT_EQ(r.fFogStart, 6.0f);
  EXPECT_FLOAT_EQ(r.fFogEnd, 11.0f);
}

// A stand-in Direct3D interface: only counts its references.
class FakeDirect3D final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Does not delete at zero, since the object lives on the test's stack and its count is read
  // after the release.
  ULONG Release() override { return --refs; }
  ULONG refs = 1;
};

TEST_F(graphics_DDSetup, WithoutADirect3DInterfaceTheDeviceGivesShadedModelsAndTheTextureFlag) {
  GameApp.ModelsFolder = "";
  // The texture item starts enabled, so its greyed state below must come from the attempt to
  // create the device.
  EnableMenuItem(GameApp.hMainMenu, resources::IDM_TEXTURE, MF_BYCOMMAND | MF_ENABLED);
  D3DSetDefaults();
  EXPECT_FALSE(D3DCreateDevice(nullptr));
  // The flag goes to 1 although no textures can be drawn: the render options all read 0, and the
  // models come from the shaded folder.
  EXPECT_EQ(bTextureMapping, 1);
  EXPECT_THAT(std::string(GameApp.ModelsFolder), ::testing::EndsWith("Models\\Mdlshd"));
  int options[3] = {9, 9, 9};
  GetRenderOptions(options);
  EXPECT_THAT(options, ::testing::ElementsAre(0, 0, 0));
  for (UINT id : {resources::IDM_TEXTURE, resources::IDM_PERSPECTIVE, resources::IDM_BILINEAR}) {
    UINT state = GetMenuState(GameApp.hMainMenu, id, MF_BYCOMMAND);
    EXPECT_TRUE(state & MF_GRAYED) << id;
    EXPECT_FALSE(state & MF_CHECKED) << id;
  }
  EXPECT_FALSE(D3DClearViewport());
}

TEST_F(graphics_DDSetup, ADeviceOnASoftwareDriverIsRefusedUnlessSoftwareOnly) {
  FakeDirect3D d3d;
  D3DSetDefaults();
  // One reference is the test's and one goes to D3DState, which D3DCreateDevice gives back when it
  // refuses, leaving 1.
  d3d.AddRef();
  D3DState.pDirect3D = &d3d;
  // bD3DEmulation is 0 from SetUp, so the defaults do not ask for software only, and a driver
  // without hardware is refused.
  D3DState.Drivers[D3DState.nDrivers++] = Driver(0, D3DCOLOR_RGB, DDBD_16);
  EXPECT_FALSE(D3DCreateDevice(nullptr));
  EXPECT_EQ(D3DState.pDirect3D, nullptr) << "the interface is let go";
  EXPECT_EQ(d3d.refs, 1u);
  EXPECT_EQ(bTextureMapping, 0) << "only the missing interface turns textures on";
}

TEST_F(graphics_DDSetup, TheDirect3DInterfaceIsAskedOfDirectDraw) {
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(FakeCreate(nullptr, &dd, nullptr), DD_OK);
  D3DSetDefaults();
  // Both attempts return false, so the message boxes are what separates not asking at all from
  // asking and being refused.
  b3DDisabled = 1;
  EXPECT_FALSE(D3DCreateInterface(dd));
  EXPECT_TRUE(BoxTexts().empty()) << "3D disabled: not even asked";
  b3DDisabled = 0;
  EXPECT_FALSE(D3DCreateInterface(dd));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Creation of Direct3D interface failed.\nUnrecognized error value."});
  // Without an interface there are no drivers to list; the desktop mode, in contrast, is read from
  // DirectDraw itself and still succeeds.
  EXPECT_FALSE(D3DEnumDrivers());
  EXPECT_EQ(D3DState.nDrivers, 0);
  ASSERT_TRUE(D3DGetDisplayMode(dd));
  EXPECT_EQ(D3DState.DesktopMode.width, platform::kDesktopMode.width);
  EXPECT_EQ(D3DState.DesktopMode.bitsPerPixel, platform::kDesktopMode.bitsPerPixel);
  dd->Release();
}

TEST_F(graphics_DDSetup, TheTextureMenuFollowsWhatCanBeDrawn) {
  // The last argument decides the bilinear item: passing 0 further down greys it and clears
  // bBilinearFilter, while perspective stays enabled and on.
  InitTextureMenu(GameApp.hMainMenu, 1, 1);
  EXPECT_THAT(std::string(GameApp.ModelsFolder), ::testing::EndsWith("Models\\Mdltxt"));
  int options[3] = {};
  GetRenderOptions(options);
  EXPECT_THAT(options, ::testing::ElementsAre(1, 1, 1));
  for (UINT id : {resources::IDM_TEXTURE, resources::IDM_PERSPECTIVE, resources::IDM_BILINEAR}) {
    UINT state = GetMenuState(GameApp.hMainMenu, id, MF_BYCOMMAND);
    EXPECT_FALSE(state & MF_GRAYED) << id;
    EXPECT_TRUE(state & MF_CHECKED) << id;
  }
  EXPECT_EQ(bBilinearFilter, 1);
  EXPECT_EQ(bPerspectiveTextures, 1);

  InitTextureMenu(GameApp.hMainMenu, 1, 0);
  EXPECT_TRUE(GetMenuState(GameApp.hMainMenu, resources::IDM_BILINEAR, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(GameApp.hMainMenu, resources::IDM_PERSPECTIVE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(bBilinearFilter, 0);
  EXPECT_EQ(bPerspectiveTextures, 1);
}

}  // namespace
