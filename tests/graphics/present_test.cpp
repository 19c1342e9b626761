// Presentation on the DirectDraw paths: routing to flip or blit, the lock of the drawing surface across a
// surface loss, the restore of every surface and the HUD texts, the 16-bit copy to a DIB, and the whole
// display from set-up to tear-down on each output path, with the palette's colours on the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "app/Shell.h"
#include "app/WndProc.h"
#include "core/GameApp.h"
#include "graphics/DDElements.h"
#include "graphics/DDraw.h"
#include "graphics/DDSurface.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "graphics/Palette.h"
#include "graphics/Raster.h"
#include "graphics/ScenePass.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "ui/HudSurfaces.h"
#include "world/Camera.h"
#include "world/Sceneman.h"

namespace {

// A surface that counts what is asked of it and passes everything on to a real one.
class SpySurface final : public IDirectDrawSurface {
 public:
  // The inner surface is borrowed: AddRef and Release act on its count alone, and the spy's own
  // lifetime is the business of whoever created it.
  explicit SpySurface(IDirectDrawSurface* inner) : inner_(inner) {}
  // Unwraps a spy before it is passed on as an argument, since the platform's surface needs one of
  // its own kind there. A surface that is no spy, or null, comes back unchanged.
  static IDirectDrawSurface* Real(IDirectDrawSurface* s) {
    auto* spy = dynamic_cast<SpySurface*>(s);
    return spy ? spy->inner_ : s;
  }

  int restores = 0, flips = 0, blits = 0, locks = 0;  // locks: those for drawing
  HRESULT failNextLock = DD_OK;  // a failure to answer the next lock for drawing (write-only) once
  RECT lastBlitDest{};
  bool lastBlitHadDest = false;

  HRESULT QueryInterface(REFIID iid, void** out) override { return inner_->QueryInterface(iid, out); }
  ULONG AddRef() override { return inner_->AddRef(); }
  ULONG Release() override { return inner_->Release(); }
  HRESULT Blt(RECT* dest, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) override {
    ++blits;
    // A null destination means the whole surface, so its absence is recorded separately and
    // lastBlitDest then keeps its earlier value.
    lastBlitHadDest = dest != nullptr;
    if (dest) lastBlitDest = *dest;
    return inner_->Blt(dest, Real(src), srcRect, flags, fx);
  }
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* src, RECT* srcRect, DWORD trans) override {
    return inner_->BltFast(x, y, Real(src), srcRect, trans);
  }
  HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override {
    ++flips;
    return inner_->Flip(Real(target), flags);
  }
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) override {
    // Hands out the real attached surface, not a spy, so calls made through it are not counted.
    return inner_->GetAttachedSurface(caps, out);
  }
  HRESULT GetCaps(DDSCAPS* caps) override { return inner_->GetCaps(caps); }
  HRESULT GetClipper(IDirectDrawClipper** out) override { return inner_->GetClipper(out); }
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override { return inner_->GetColorKey(flags, key); }
  HRESULT GetDC(HDC* dc) override { return inner_->GetDC(dc); }
  HRESULT GetPalette(IDirectDrawPalette** out) override { return inner_->GetPalette(out); }
  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override { return inner_->GetPixelFormat(format); }
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override { return inner_->GetSurfaceDesc(desc); }
  HRESULT IsLost() override { return inner_->IsLost(); }
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override {
    // Reads of the surface are neither counted nor failed, so a probe cannot use up the failure
    // meant for the next drawing lock.
    if (!(flags & DDLOCK_WRITEONLY)) return inner_->Lock(rect, desc, flags, event);  // colour probes
    ++locks;
    if (failNextLock != DD_OK) {
      HRESULT r = failNextLock;
      // Cleared before returning, so that a retry reaches the real surface.
      failNextLock = DD_OK;
      return r;
    }
    return inner_->Lock(rect, desc, flags, event);
  }
  HRESULT ReleaseDC(HDC dc) override { return inner_->ReleaseDC(dc); }
  HRESULT Restore() override {
    ++restores;
    return inner_->Restore();
  }
  HRESULT SetClipper(IDirectDrawClipper* clipper) override { return inner_->SetClipper(clipper); }
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override { return inner_->SetColorKey(flags, key); }
  HRESULT SetPalette(IDirectDrawPalette* palette) override { return inner_->SetPalette(palette); }
  HRESULT Unlock(void* pointer) override { return inner_->Unlock(pointer); }
  HRESULT PageLock(DWORD flags) override { return inner_->PageLock(flags); }
  HRESULT PageUnlock(DWORD flags) override { return inner_->PageUnlock(flags); }

 private:
  IDirectDrawSurface* inner_;
};

// Passes size changes to the game's own handler and leaves the rest to the default, so destroying
// this window does not run the game's shutdown.
LRESULT TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE) {
    MainWndSize(hwnd);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeMainWindow() {
  WNDCLASSA wc{};
  // The class is registered only when it is not there yet, because the fixture makes a window for
  // each test and again within some loops.
  if (!GetClassInfoA(nullptr, "PresentTestWindow", &wc)) {
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = "PresentTestWindow";
    RegisterClassA(&wc);
  }
  HWND hwnd = CreateWindowExA(0, "PresentTestWindow", "present", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

// Death tests match their expected output as a regular expression, so the special characters of a
// literal message get a backslash: "a.b" becomes "a\.b". In the replacement, $& stands for the
// matched character.
std::string Escaped(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// The low 12 bits of a result are the number the messages print. DDERR_WRONGMODE, 0x8876024B,
// gives 0x24B = 587. The cast to unsigned comes first because failure codes are negative.
int Low12(HRESULT r) { return static_cast<int>(static_cast<unsigned>(r) & 0xFFF); }

// The DirectDraw globals, set up by hand the way set-up leaves them, so that presentation is tested on
// its own. Every spy stands in front of a real platform surface.
class graphics_Present : public ::testing::Test {
 protected:
  // Window presents through a clipper on a larger desktop, FullScreenFlip has a back buffer
  // attached to the primary, and FullScreenBlit has a separate off-screen back buffer.
  enum class Layout { Window, FullScreenFlip, FullScreenBlit };

  void SetUp() override {
    platform::StartHeadless();
    platform::ClearMessageBoxes();
    hwnd = MakeMainWindow();
    GameApp.hMainWnd = hwnd;
    GameApp.hWindowDC = GetDC(hwnd);
    GameApp.FrontEndState = 3;
    bGDIDisplay = 0;
    bDirect3D = 0;
    b3DDisabled = 1;
    bGameOwnsScreen = 1;
    for (CDDSurface*& e : HudSurfaceTable) e = nullptr;
  }
  // Also called by tests between their cases, so it must leave every member and global as SetUp
  // expects to find it. The HUD elements go first, while the DirectDraw objects still exist; the
  // DirectDraw object is released after everything made from it.
  void TearDown() override {
    for (CDDSurface*& e : HudSurfaceTable) {
      delete e;
      e = nullptr;
    }
    lpFrontSurface = lpBackSurface = lpPaintSurface = nullptr;
    lpClipper = nullptr;
    if (dd) {
      if (paint) paint->Release();
      // An attached back buffer belongs to the primary's flip chain and goes with it; only one
      // created separately is released here.
      if (separateBack && back) back->Release();
      if (front) front->Release();
      if (clipper) clipper->Release();
      dd->Release();
    }
    lpDD = lpDDShared = nullptr;
    dd = nullptr;
    front = back = paint = nullptr;
    clipper = nullptr;
    separateBack = true;
    // The spies go after the real surfaces. Deleting a spy releases nothing, so the order does no
    // harm to the counts.
    frontSpy.reset();
    backSpy.reset();
    paintSpy.reset();
    platform::RefuseRestores(false);
    bFullScreen = 1;
    bFlipPages = 0;
    bSysMemBackBuffer = 0;
    FrameBuffer = nullptr;
    DestroyWindow(hwnd);
  }

  // Builds the DirectDraw objects for one layout and points the game's globals at the spies. Call
  // it after SetUp, once per SetUp and TearDown pair. With paintSurface it adds a third, separate
  // surface to draw into.
  void Make(Layout layout, bool paintSurface = false) {
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    bFullScreen = layout != Layout::Window;
    bFlipPages = layout == Layout::FullScreenFlip;
    // Changing the display mode needs exclusive access, so even the window layout starts with it
    // and returns to the normal level further down.
    ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    // The window layout uses a 1024 by 768 desktop, so its 640 by 480 window does not cover the
    // whole primary.
    ASSERT_EQ(dd->SetDisplayMode(bFullScreen ? 640 : 1024, bFullScreen ? 480 : 768, 8), DD_OK);
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (layout == Layout::FullScreenFlip) {
      d.dwFlags |= DDSD_BACKBUFFERCOUNT;
      d.dwBackBufferCount = 1;
      d.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    }
    ASSERT_EQ(dd->CreateSurface(&d, &front, nullptr), DD_OK);
    if (layout == Layout::FullScreenFlip) {
      DDSCAPS caps{DDSCAPS_BACKBUFFER};
      ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
      // Tells TearDown not to release the back buffer on its own.
      separateBack = false;
    } else {
      back = Offscreen();
    }
    if (layout == Layout::Window) {
      ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL), DD_OK);
      ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
      // Limits blits on the primary to the visible part of the window.
      clipper->SetHWnd(0, hwnd);
      front->SetClipper(clipper);
      SetScreenRect(0, 0, 640, 480);
    } else {
      SetScreenRect(0, 0, 640, 480);
    }
    if (paintSurface) paint = Offscreen();
    // The spies are put in front only now, so the counts start at zero and hold nothing of this
    // set-up.
    frontSpy = std::make_unique<SpySurface>(front);
    backSpy = std::make_unique<SpySurface>(back);
    lpDD = lpDDShared = dd;
    lpFrontSurface = frontSpy.get();
    lpBackSurface = backSpy.get();
    if (paint) {
      paintSpy = std::make_unique<SpySurface>(paint);
      lpPaintSurface = paintSpy.get();
    }
  }

  // No pixel format is given, so the surface takes that of the current display mode: 8 bits after
  // Make, 16 bits in the test that sets such a mode itself.
  IDirectDrawSurface* Offscreen(DWORD width = 640, DWORD height = 480) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = width;
    d.dwHeight = height;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }

  // The pitch is the platform's choice and may exceed the width in bytes, so tests ask for it
  // instead of computing it.
  LONG PitchOf(IDirectDrawSurface* s) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    s->GetSurfaceDesc(&d);
    return d.lPitch;
  }

  HWND hwnd = nullptr;
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* front = nullptr;
  IDirectDrawSurface* back = nullptr;
  IDirectDrawSurface* paint = nullptr;
  IDirectDrawClipper* clipper = nullptr;
  bool separateBack = true;
  std::unique_ptr<SpySurface> frontSpy, backSpy, paintSpy;
};

TEST_F(graphics_Present, WindowModeAlwaysBlitsToTheScreenRectAndAFlipChainFlips) {
  struct Case {
    const char* name;
    Layout layout;
    int flips;
    int blits;
  } const cases[] = {
      {"window (flip chosen)", Layout::Window, 0, 1},
      {"full screen with a flip chain", Layout::FullScreenFlip, 1, 0},
      {"full screen without a chain", Layout::FullScreenBlit, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own display mode and surfaces, so the fixture is taken down and set up
    // again inside the one test.
    TearDown();
    SetUp();
    Make(c.layout);
    if (c.layout == Layout::Window) bFlipPages = 1;  // the benchmark's choice does not matter in a window
    SetScreenRect(0, 0, 640, 480);
    EXPECT_EQ(PresentFrame(), 1);
    EXPECT_EQ(frontSpy->flips, c.flips);
    EXPECT_EQ(frontSpy->blits, c.blits);
    if (c.blits) {
      ASSERT_TRUE(frontSpy->lastBlitHadDest);
      EXPECT_EQ(frontSpy->lastBlitDest.right, 640);
      EXPECT_EQ(frontSpy->lastBlitDest.bottom, 480);
    }
    // While the desktop owns the screen nothing is presented.
    bGameOwnsScreen = 0;
    PresentFrame();
    // The sum is compared with the counts from the first present: the call made while the game did
    // not own the screen must add neither a flip nor a blit.
    EXPECT_EQ(frontSpy->flips + frontSpy->blits, c.flips + c.blits);
    bGameOwnsScreen = 1;
  }
}

TEST_F(graphics_Present, ALockThatMeetsALossRestoresLocksAgainAndDescribesTheSurface) {
  Make(Layout::Window);
  platform::LoseSurfaces(back);
  // Zeroed so that the later comparison proves PaintSurface wrote the pitch and did not just find
  // an old one.
  RenderTarget.nPitch = 0;
  PaintSurfaceSize size = PaintSurface();
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 480);
  // The first lock meets the loss; the second, after both surfaces were restored, succeeds.
  EXPECT_EQ(backSpy->locks, 2);
  EXPECT_EQ(backSpy->restores, 1);  // the back buffer is a surface of its own in a window
  EXPECT_EQ(frontSpy->restores, 1);
  ASSERT_NE(FrameBuffer, nullptr);
  EXPECT_EQ(FrameBufferPitch, PitchOf(back));
  EXPECT_EQ(RenderTarget.nPitch, PitchOf(back));  // the renderer's target follows the lock
  EXPECT_EQ(FrameBufferWidth, 640);
  EXPECT_EQ(FrameBufferHeight, 480);
  // Row 3, column 5, addressed through the pitch; the same place is read back below.
  FrameBuffer[FrameBufferPitch * 3 + 5] = 77;  // the lock is real: the pixel lands in the surface
  EXPECT_EQ(UnlockPaintSurface(), DD_OK);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  // Locks the real surface directly, which leaves the spy's counts alone.
  ASSERT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(static_cast<std::uint8_t*>(d.lpSurface)[d.lPitch * 3 + 5], 77);
  back->Unlock(nullptr);
  EXPECT_EQ(UnlockPaintSurface(), DDERR_NOTLOCKED);  // nothing is unlocked twice
}

TEST_F(graphics_Present, ARefusedRestoreEndsTheProgramWithItsText) {
  Make(Layout::Window);
  // With no callback installed a fatal report ends the process, which is what the exit test waits
  // for.
  GameApp.pExitCallback = nullptr;
  std::string expected = std::string("PaintSurface: Primary Surface Restore failed!\n") + DDErrorText(DDERR_WRONGMODE) +
                         " " + std::to_string(Low12(DDERR_WRONGMODE));
  // The statement runs in a child process, so the lost surfaces and the refused restores do not
  // carry over to this one. The exit code must be 1 and the text must appear on the error output.
  EXPECT_EXIT(
      {
        platform::LoseSurfaces(nullptr);
        platform::RefuseRestores(true);
        PaintSurface();
      },
      ::testing::ExitedWithCode(1), Escaped(expected));
}

TEST_F(graphics_Present, APaintSurfaceThatWillNotLockSkipsTheSceneWithAMessage) {
  Make(Layout::FullScreenBlit, true);
  // Makes the scene draw into the paint surface, the one whose lock is set to fail.
  bSysMemBackBuffer = 1;
  // A busy surface is no loss, so there must be no restore and no second attempt: the lock count
  // stays at 1 for this frame.
  paintSpy->failNextLock = DDERR_SURFACEBUSY;
  DDPaintScene();
  EXPECT_EQ(paintSpy->locks, 1);
  ASSERT_FALSE(platform::MessageBoxes().empty());
  EXPECT_EQ(platform::MessageBoxes().back().text,
            std::string("PaintSurface: lpPaintSurface lock failed!\n") + DDErrorText(DDERR_SURFACEBUSY) + "\n");
  // The next frame locks as usual.
  DDPaintScene();
  EXPECT_EQ(paintSpy->locks, 2);
}

TEST_F(graphics_Present, OnlyTheMainViewStartsFromAClearedFrame) {
  Make(Layout::FullScreenBlit);
  // Both cameras live on the stack while the global render camera points at them in turn, so the
  // pointer is cleared at the end of the test.
  Camera main(Sceneman::kMainCamera, nullptr), head(25, nullptr);
  struct Case {
    const char* name;
    Camera* camera;
    int fills;
  } const cases[] = {{"no camera yet", nullptr, 1}, {"main camera", &main, 1}, {"head camera", &head, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pRenderCamera = c.camera;
    // The surfaces serve all three cases, so each one measures the increase from here. The clear
    // is a colour fill and shows up as a blit on the back buffer.
    int fills = backSpy->blits, locks = backSpy->locks;
    DDPaintScene();
    EXPECT_EQ(backSpy->blits - fills, c.fills);
    EXPECT_EQ(backSpy->locks - locks, 1);  // every view is drawn
  }
  pRenderCamera = nullptr;
}

TEST_F(graphics_Present, RestoreBringsBackEverySurfaceOnceAndTheHudTexts) {
  struct Case {
    const char* name;
    Layout layout;
    int backRestores;  // an attached back buffer comes back with the primary
  } const cases[] = {
      {"full screen, flip chain", Layout::FullScreenFlip, 0},
      {"window", Layout::Window, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Make(c.layout, true);
    CDDSurface shared(dd, front, back);  // hands the elements their shared objects
    auto* fps = new CDDText();
    auto* stats = new CDDText();
    // Created with a different text, so the comparison after the restore proves that the text was
    // set again from the frame-rate and statistics strings.
    fps->Create("Arial", 12, "old", 0, 1);
    stats->Create("Arial", 12, "old", 0, 1);
    // The table owns the elements from here on: TearDown deletes them.
    HudSurfaceTable[kHudFrameRateText] = fps;
    HudSurfaceTable[kHudStatText] = stats;
    std::snprintf(FrameRate.szText, sizeof FrameRate.szText, "FPS 25 FLIP");
    std::snprintf(HudStatLine, sizeof HudStatLine, "stats line");

    platform::LoseSurfaces(nullptr);
    EXPECT_EQ(DDRestoreSurfaces(), DD_OK);
    EXPECT_EQ(frontSpy->restores, 1);
    // An attached back buffer must not be restored separately, so the flip chain expects 0 and the
    // window 1.
    EXPECT_EQ(backSpy->restores, c.backRestores);
    EXPECT_EQ(paintSpy->restores, 1);
    EXPECT_EQ(back->IsLost(), DD_OK);
    EXPECT_STREQ(fps->GetText(), "FPS 25 FLIP");
    EXPECT_STREQ(stats->GetText(), "stats line");
  }
}

// SetUp leaves every HUD slot null, so the restore has to pass over missing texts and still reach
// both surfaces.
TEST_F(graphics_Present, RestoreWithAnEmptyHudTableRestoresTheSurfaces) {
  Make(Layout::FullScreenBlit);
  platform::LoseSurfaces(nullptr);
  EXPECT_EQ(DDRestoreSurfaces(), DD_OK);
  EXPECT_EQ(frontSpy->restores, 1);
  EXPECT_EQ(backSpy->restores, 1);
  EXPECT_EQ(front->IsLost(), DD_OK);
  EXPECT_EQ(back->IsLost(), DD_OK);
}

TEST_F(graphics_Present, AFailedClearIsNotReportedAsDone) {
  Make(Layout::FullScreenBlit);
  // The same call on intact surfaces succeeds, so the zeros below are down to the loss and the
  // lock.
  EXPECT_EQ(DDClearBackBuffer(RGB(80, 80, 80)), 1);
  // A loss: the primary comes back, but the frame was not cleared.
  platform::LoseSurfaces(back);
  EXPECT_EQ(DDClearBackBuffer(RGB(80, 80, 80)), 0);
  // A fill the surface refuses (it is locked) is a message and no success.
  platform::ClearMessageBoxes();
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  // Brought back on the real surface first, so that the refusal that follows comes from the lock
  // and not from a remaining loss.
  ASSERT_EQ(back->Restore(), DD_OK);
  ASSERT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(DDClearBackBuffer(RGB(80, 80, 80)), 0);
  back->Unlock(nullptr);
  ASSERT_FALSE(platform::MessageBoxes().empty());
  // Searching backwards from position 0 only matches at the start, so this tests the prefix and
  // leaves the error text after it open.
  EXPECT_EQ(platform::MessageBoxes().back().text.rfind("DDClearBackBuffer: Blt failed!\n", 0), 0u);
}

// Make is not called, so no DirectDraw object or surface exists. Each entry point must return its
// empty result without a message: failure or nothing from drawing and presenting, success from the
// restore and the switch to GDI, where there is nothing to do.
TEST_F(graphics_Present, EveryStepSkipsItsWorkWithoutSurfaces) {
  bFullScreen = 1;
  lpDD = nullptr;
  EXPECT_EQ(DDClearBackBuffer(RGB(80, 80, 80)), 0);
  EXPECT_EQ(PaintSurface().width, 0);
  EXPECT_EQ(FrameBuffer, nullptr);
  EXPECT_EQ(UnlockPaintSurface(), DDERR_NOTLOCKED);
  EXPECT_EQ(GetPaintSurfaceDC(), nullptr);
  ReleasePaintSurfaceDC(nullptr);
  DDPaintScene();
  EXPECT_EQ(DDEndScene(), 0);
  EXPECT_EQ(DDPresent(), 0);
  EXPECT_EQ(DDRestoreSurfaces(), DD_OK);
  EXPECT_FALSE(DDClearScreen());
  EXPECT_TRUE(DDFlipToGDI(1));
  EXPECT_EQ(DDSurfaceToDIB(nullptr), nullptr);
  // Releasing must also work when nothing was set up.
  DDRelease();
  EXPECT_TRUE(platform::MessageBoxes().empty());
}

TEST_F(graphics_Present, A16BitSurfaceCopiesRowByRowWhateverItsPitch) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16), DD_OK);
  int savedWidth = DisplayModeWidth, savedHeight = DisplayModeHeight;
  // These globals describe the screen to DDSurfaceToDIB, so for this test they match the small
  // surface; they are put back at the end.
  DisplayModeWidth = 10;  // odd widths give a pitch that is not width x 2
  DisplayModeHeight = 3;
  IDirectDrawSurface* s = Offscreen(10, 3);
  ASSERT_NE(s, nullptr);
  DDSURFACEDESC locked{};
  locked.dwSize = sizeof locked;
  ASSERT_EQ(s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  // If the pitch were just 10 * 2 bytes, copying the surface in one block would pass too and the
  // test would show nothing.
  ASSERT_NE(locked.lPitch, 20);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) {
      // Each pixel gets a value of its own, up to 2 * 1000 + 9 = 2009, so a shifted row or column
      // shows as a wrong number.
      auto v = static_cast<std::uint16_t>(y * 1000 + x);
      std::memcpy(static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * 2, &v, 2);
    }
  s->Unlock(nullptr);

  HBITMAP dib = DDSurfaceToDIB(s);
  ASSERT_NE(dib, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, dib);
  // Read the DIB back through a second 16-bit DIB of the same layout.
  struct {
    // The negative height stores the top row first, so row y starts at y * 20; ten 16-bit pixels
    // already fill a multiple of four bytes. The masks describe 5, 6 and 5 bits of red, green and
    // blue.
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{{sizeof(BITMAPINFOHEADER), 10, -3, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xF800, 0x07E0, 0x001F}};
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC other = CreateCompatibleDC(nullptr);
  HGDIOBJ oldOther = SelectObject(other, copy);
  BitBlt(other, 0, 0, 10, 3, memory, 0, 0, SRCCOPY);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) {
      std::uint16_t v;
      std::memcpy(&v, static_cast<std::uint8_t*>(bits) + y * 20 + x * 2, 2);
      EXPECT_EQ(v, y * 1000 + x) << x << "," << y;
    }
  // A bitmap cannot be deleted while it is selected into a DC, so the old objects go back first.
  SelectObject(other, oldOther);
  SelectObject(memory, old);
  DeleteDC(other);
  DeleteDC(memory);
  DeleteObject(copy);
  DeleteObject(dib);

  // A surface that cannot be locked gives nothing (and keeps no bitmap).
  ASSERT_EQ(s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(DDSurfaceToDIB(s), nullptr);
  s->Unlock(nullptr);
  s->Release();
  DisplayModeWidth = savedWidth;
  DisplayModeHeight = savedHeight;
}

// The whole display on each output path, through the game's own set-up over the shipped data: frames
// presented, a loss survived, the end through the window's destruction; and the palette's colours on
// the window, with an effect that changes them.
class graphics_DisplayEndToEnd : public ::testing::Test {
 protected:
  void TearDown() override {
    // Only a test that stopped before End still has its window here; destroying it runs the game's
    // shutdown before the globals are reset.
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    Forget();
    platform::StartHeadless();
  }

  // The program's start values of what set-up reads and leaves behind, whatever ran before in this process.
  static void Forget() {
    bGDIDisplay = 0;
    bFullScreen = 1;
    b3DDisabled = 1;
    bD3DEmulation = 0;
    bAllowTripleBuffer = 1;
    bDirect3D = 0;
    bTextureMapping = 0;
    bFlipPages = bSysMemBackBuffer = 0;
    BufferCount = 0;
    DisplayModeWidth = 640;
    DisplayModeHeight = 480;
    DisplayModeDepth = 8;
    ViewWidth = ViewHeight = 0;
    hFrameDIB = nullptr;
    // The two tables of set-up calls go back to the real ones, in case an earlier test replaced
    // any of them.
    DDSetupSteps = DDPlatformSetupCalls();
    SetupSteps = GameSetupCalls();
    platform::SetDirectDrawCaps(nullptr, nullptr);
    platform::RefuseRestores(false);
    bDestroyed = 0;
    GameApp.bActive = 0;
    GameApp.FrontEndState = 3;
    GameApp.savedRunState = 1;
    GameApp.hMainWnd = nullptr;
    GameApp.hWindowDC = nullptr;
    GameApp.hMainMenu = nullptr;
    GameApp.hPalette = nullptr;
    GameApp.pExitCallback = nullptr;
    // The new-handler belongs to the whole process, so one left by an earlier set-up would
    // otherwise stay in force.
    std::set_new_handler(nullptr);
  }

  // The program's set-up for the line's output path, on a fresh platform, the program beside its data.
  void Start(const std::string& line) {
    platform::HeadlessOptions options;
    options.commandLine = line;
    options.modulePath = std::string(ZENTRIK_BINARY_DIR) + "/zentrik";
    platform::StartHeadless(options);
    platform::ClearMessageBoxes();
    Forget();
    hwnd = InitApplication(platform::ProgramInstance(), nullptr, SW_SHOWDEFAULT, GetCommandLineA());
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(pGPalette, nullptr);
  }

  // The program's end: the window goes, and the shutdown with it.
  void End() {
    EXPECT_TRUE(DestroyWindow(hwnd));
    hwnd = nullptr;
    EXPECT_EQ(pGPalette, nullptr);
    EXPECT_EQ(lpDD, nullptr);
  }

  // One frame whose pixels are index 200 everywhere, then presented.
  void DrawAndPresent() {
    // On the GDI path the frame buffer is ordinary memory that stays mapped. On the DirectDraw
    // paths it is valid only between PaintSurface and UnlockPaintSurface, and must be unlocked
    // before the frame is presented.
    if (bGDIDisplay) {
      ASSERT_NE(FrameBuffer, nullptr);
      std::memset(FrameBuffer, 200, static_cast<std::size_t>(FrameBufferPitch) * FrameBufferHeight);
    } else {
      PaintSurfaceSize size = PaintSurface();
      ASSERT_EQ(size.width, 640);
      // Filled row by row, because the pitch of a locked surface can be larger than 640 bytes.
      for (int y = 0; y < FrameBufferHeight; ++y) std::memset(FrameBuffer + y * FrameBufferPitch, 200, 640);
      UnlockPaintSurface();
    }
    EXPECT_EQ(PresentFrame(), 1);
  }

  std::uint32_t WindowPixel(int x, int y) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(platform::WindowPixels(hwnd, &w, &h, &pixels));
    // A point outside the window gives a value with its top byte set, which no colour from Rgb can
    // equal, so comparing the two fails.
    if (x >= w || y >= h) return 0xFFFFFFFF;
    return pixels[static_cast<std::size_t>(y) * w + x];
  }

  // Packs red, green and blue as 0x00RRGGBB, the layout the window's pixels are compared in: (10,
  // 20, 30) becomes 0x0A141E.
  static std::uint32_t Rgb(const PALETTEENTRY& e) {
    return (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
  }

  // Reads the palette GDI really holds instead of the manager's own table.
  static std::uint32_t PaletteColour(int index) {
    PALETTEENTRY e{};
    GetPaletteEntries(pGPalette->hPalette, index, 1, &e);
    return Rgb(e);
  }

  static void ExpectMode(const platform::DisplayMode& expected) {
    platform::DisplayMode mode = platform::CurrentDisplayMode();
    EXPECT_EQ(mode.width, expected.width);
    EXPECT_EQ(mode.height, expected.height);
    EXPECT_EQ(mode.bitsPerPixel, expected.bitsPerPixel);
  }

  HWND hwnd = nullptr;
};

TEST_F(graphics_DisplayEndToEnd, EachOutputPathShowsThePaletteSurvivesALossAndGivesTheDesktopBack) {
  struct Case {
    const char* line;
    int gdi;
    int fullScreen;
    platform::DisplayMode whileRunning;  // -e: the one activation switched to; else DirectDraw's own
  } const cases[] = {
      {"zentrik -e", 1, 1, {640, 480, 8}},
      {"zentrik", 0, 1, {640, 480, 8}},
      {"zentrik -w", 0, 0, {platform::kDesktopMode.width, platform::kDesktopMode.height, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Start(c.line);
    EXPECT_EQ(bGDIDisplay, c.gdi);
    EXPECT_EQ(bFullScreen, c.fullScreen);
    if (!c.gdi) {
      ASSERT_NE(lpFrontSurface, nullptr);
      ASSERT_NE(lpBackSurface, nullptr);
    }
    ExpectMode(c.whileRunning);
    // The splash pictures realised their own palettes: after set-up the game's is the one shown.
    DrawAndPresent();
    EXPECT_EQ(WindowPixel(320, 240), PaletteColour(200));

    platform::LoseSurfaces(nullptr);  // mid-run: the next frame restores and goes on
    // The frame right after the loss must already report success; the picture is checked after the
    // second one.
    DrawAndPresent();
    DrawAndPresent();
    EXPECT_EQ(WindowPixel(10, 470), PaletteColour(200));
    // The streamed text is evaluated only when the check fails, so an empty list is not read from.
    EXPECT_TRUE(platform::MessageBoxes().empty()) << platform::MessageBoxes().front().text;

    End();
    // Checked for each path, because GDI and DirectDraw each change the display mode on their own.
    ExpectMode(platform::kDesktopMode);
  }
}

// Another program's window realising its own palette takes the system palette; the game hears of it
// and takes its colours back.
LRESULT OtherProgramProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

TEST_F(graphics_DisplayEndToEnd, TheGameTakesItsColoursBackFromAnotherWindowsPalette) {
  // LOGPALETTE already contains one entry, so room for 255 more makes 256.
  std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* grey = reinterpret_cast<LOGPALETTE*>(storage.data());
  grey->palVersion = 0x300;
  grey->palNumEntries = 256;
  // Every entry is the same grey, so any index shows whether the foreign palette is in force.
  for (int i = 0; i < 256; ++i) grey->palPalEntry[i] = PALETTEENTRY{90, 90, 90, 0};
  for (const char* line : {"zentrik -e", "zentrik", "zentrik -w"}) {
    SCOPED_TRACE(line);
    Start(line);
    DrawAndPresent();
    const std::uint32_t own = PaletteColour(200);
    ASSERT_EQ(WindowPixel(320, 240), own);

    WNDCLASSA wc{};
    wc.lpfnWndProc = OtherProgramProc;
    wc.lpszClassName = "PresentOtherProgram";
    // Start gives each pass a fresh platform, so the class is registered anew each time.
    RegisterClassA(&wc);
    HWND other = CreateWindowExA(0, "PresentOtherProgram", "other", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    HPALETTE foreign = CreatePalette(grey);
    HDC dc = GetDC(other);
    SelectPalette(dc, foreign, FALSE);
    // A result above zero means that the foreign window really changed system entries, so the game
    // had something to take back.
    EXPECT_GT(RealizePalette(dc), 0u);
    // On the GDI path the picture reaches the window only with a present; on DirectDraw the window
    // follows the system palette by itself.
    if (bGDIDisplay) PresentFrame();
    EXPECT_EQ(WindowPixel(320, 240), own);
    PALETTEENTRY shown{};
    GetSystemPaletteEntries(dc, 200, 1, &shown);
    EXPECT_EQ(Rgb(shown), own) << "the system palette is the game's again";
    ReleaseDC(other, dc);
    // The window and its DC go before the palette that was selected into the DC.
    DestroyWindow(other);
    DeleteObject(foreign);
    End();
  }
}

TEST_F(graphics_DisplayEndToEnd, APaletteEffectChangesThePictureWithoutANewFrame) {
  for (const char* line : {"zentrik -e", "zentrik", "zentrik -w"}) {
    SCOPED_TRACE(line);
    Start(line);
    // A fixed clock makes the flash's timing independent of how fast the test runs.
    platform::SetClock(1000);
    DrawAndPresent();
    std::uint32_t own = WindowPixel(100, 100);
    ASSERT_EQ(own, PaletteColour(200));
    {
      // The inner scope matters: leaving it destroys the flash, and that is what restores the
      // colours checked afterwards.
      CPaletteFlash flash(200, 8);  // index 200 is the first of the range
      // The low byte of this colour is red, so the ramp holds red only.
      ASSERT_EQ(flash.MakeRamp(0x000000FFu), 1);
      flash.Update();
      // 600 ms after the first update.
      platform::SetClock(1600);  // past the half second: the ramp shows
      flash.Update();
      flash.Update();
      if (bGDIDisplay) {
        EXPECT_EQ(PresentFrame(), 1);  // the same frame buffer, through the new colour table
      }
      // DirectDraw shows the primary through the system palette: the change is on the window at once.
      std::uint32_t flashed = WindowPixel(100, 100);
      EXPECT_NE(flashed, own);
      // In 0x00RRGGBB this mask keeps green and blue, and both must be zero.
      EXPECT_EQ(flashed & 0x00FFFF, 0u) << std::hex << flashed;  // a red ramp: no green, no blue
    }
    // The effect gave its colours back.
    if (bGDIDisplay) PresentFrame();
    EXPECT_EQ(WindowPixel(100, 100), own);
    End();
  }
}

}  // namespace
