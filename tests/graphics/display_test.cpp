// The display device layer: the output path each command line chooses, the GDI frame buffer and its
// view, the system-UI switch, and the texture library that only a magic word asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Setup.h"
#include "core/GameApp.h"
#include "graphics/DDraw.h"
#include "graphics/Display.h"
#include "graphics/Raster.h"
#include "graphics/ScenePass.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "world/Camera.h"

namespace {

HWND MakeWindow() {
  WNDCLASSA wc{};
  // A window is made at every restart, and registering a class name that already exists fails, so
  // the class is registered only when it is not found.
  if (!GetClassInfoA(nullptr, "DisplayTestWindow", &wc)) {
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DisplayTestWindow";
    RegisterClassA(&wc);
  }
  HWND hwnd = CreateWindowExA(0, "DisplayTestWindow", "display", WS_BORDER, 0, 0, 640, 480, nullptr, nullptr,
                              nullptr, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

std::vector<std::string> gLoads;
// Notes the name asked for and reports failure, so a test sees the request while no library is
// loaded and the caller takes its path without one.
HMODULE RecordingLoader(const char* name) {
  gLoads.push_back(name);
  return nullptr;
}

// The display settings are globals that outlive a test, so the fixture sets them to the same
// values before and after each one.
class graphics_Display : public ::testing::Test {
 protected:
  void SetUp() override { Restart("zentrik"); }
  void TearDown() override {
    // The display is closed while the window and its device context still exist; the window goes
    // afterwards.
    CloseDisplay();
    if (hwnd) DestroyWindow(hwnd);
    // A test may leave the recording loader installed, and later tests would then ask it instead
    // of the real one.
    TextureLibraryLoader = LoadLibraryA;
    bGDIDisplay = 0;
    bFullScreen = 1;
    b3DDisabled = 1;
    bD3DEmulation = 0;
    bDirect3D = 0;
    bTextureMapping = 0;
    bGameOwnsScreen = 1;
    platform::StartHeadless();
  }
  // Starts the platform again with the given command line and a new window. It does not close an
  // open display, so loops that open one call CloseDisplay first.
  void Restart(const std::string& line) {
    if (hwnd) DestroyWindow(hwnd);
    platform::HeadlessOptions options;
    options.commandLine = line;
    platform::StartHeadless(options);
    platform::ClearMessageBoxes();
    gLoads.clear();
    // The flags go back to their starting values, so one command line's choices cannot leak into
    // the next case.
    bGDIDisplay = 0;
    bFullScreen = 1;
    b3DDisabled = 1;
    bD3DEmulation = 0;
    bDirect3D = 0;
    bTextureMapping = 0;
    bFlipPages = bSysMemBackBuffer = 0;
    hwnd = MakeWindow();
    GameApp.hMainWnd = hwnd;
    GameApp.hWindowDC = GetDC(hwnd);
    GameApp.hMainMenu = nullptr;
    GameApp.pExitCallback = nullptr;
    GameApp.DataRoot.Format("C:\\Game\\Data\\");
    GameApp.PicturesFolder.Format("%s/assets8", ZENTRIK_DATA_DIR);
  }
  HWND hwnd = nullptr;
};

// A later switch overrides an earlier one: "-e -x" ends on DirectDraw, and "-w -e" ends on GDI
// with bFullScreen at 1 although -w alone makes it 0.
TEST_F(graphics_Display, TheCommandLineChoosesTheOutputPath) {
  struct Case {
    const char* line;
    int gdi;
    int fullScreen;
    int textureMapping;
    const char* models;
  } const cases[] = {
      // Without a Direct3D interface DirectDraw set-up turns texture mapping on, with the shaded models.
      {"zentrik", 0, 1, 1, "C:\\Game\\Data\\Models\\Mdlshd"},
      {"zentrik -w", 0, 0, 1, "C:\\Game\\Data\\Models\\Mdlshd"},
      {"zentrik -x", 0, 1, 1, "C:\\Game\\Data\\Models\\Mdlshd"},
      {"zentrik -e", 1, 1, 0, "C:\\Game\\Data\\Models\\Mdlshd"},
      {"zentrik -e -e", 1, 1, 0, "C:\\Game\\Data\\Models\\Mdlshd"},
      {"zentrik -e -x", 0, 1, 1, "C:\\Game\\Data\\Models\\Mdlshd"},
      {"zentrik -w -e", 1, 1, 0, "C:\\Game\\Data\\Models\\Mdlshd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CloseDisplay();
    Restart(c.line);
    // The command line is parsed before the display is opened, since InitDisplay acts on the flags
    // this sets.
    ParseCommandLine(c.line);
    InitDisplay(hwnd, GameApp.hWindowDC, nullptr);
    EXPECT_EQ(bGDIDisplay, c.gdi);
    EXPECT_EQ(bFullScreen, c.fullScreen);
    EXPECT_EQ(bTextureMapping, c.textureMapping);
    EXPECT_STREQ(static_cast<const char*>(GameApp.ModelsFolder), c.models);
    // Exactly one of the two paths is open: either the DirectDraw object exists or the GDI frame
    // context does.
    EXPECT_EQ(lpDD != nullptr, c.gdi == 0);
    EXPECT_EQ(hFrameDC != nullptr, c.gdi == 1);
    // Every path hands the renderer a top-down frame of the game's size.
    EXPECT_EQ(FrameBufferWidth, 640);
    EXPECT_EQ(FrameBufferHeight, 480);
    EXPECT_TRUE(platform::MessageBoxes().empty());
  }
}

// Case and the closing exclamation mark both count, while the word may follow -e without a space
// and other switches may come after it.
TEST_F(graphics_Display, TheTextureLibraryIsAskedForOnlyWithTheExactWord) {
  struct Case {
    const char* line;
    bool asked;
  } const cases[] = {
      {"zentrik -e zolnerquip!", true},
      {"zentrik -ezolnerquip! -w", true},
      {"zentrik -e Zolnerquip!", false},
      {"zentrik -e zolnerquip", false},
      {"zentrik -e", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CloseDisplay();
    Restart(c.line);
    TextureLibraryLoader = RecordingLoader;
    ParseCommandLine(c.line);
    InitDisplay(hwnd, GameApp.hWindowDC, nullptr);
    // Comparing the whole list also shows that the library is asked for once and under one name.
    EXPECT_EQ(gLoads, c.asked ? std::vector<std::string>{"qvxtex.dll"} : std::vector<std::string>{});
    // Asking is not enough: the recording loader returned null, so texture mapping stays off and
    // the shaded models are used.
    EXPECT_EQ(bTextureMapping, 0);
    EXPECT_STREQ(static_cast<const char*>(GameApp.ModelsFolder), "C:\\Game\\Data\\Models\\Mdlshd");
  }
  // With the real loader: no such library beside the program, so nothing is loaded.
  TextureLibraryLoader = LoadLibraryA;
  Restart("zentrik -e zolnerquip!");
  EXPECT_FALSE(LoadTextureLibrary());
  // A failed load leaves both the handle and the entry point null.
  EXPECT_EQ(hTextureLibrary, nullptr);
  EXPECT_EQ(qvxInitDrawPoly, nullptr);
  // Direct3D drawing never takes it.
  TextureLibraryLoader = RecordingLoader;
  // The restart above emptied the list, so an empty list below means that the loader was not even
  // called.
  bDirect3D = 1;
  EXPECT_FALSE(LoadTextureLibrary());
  EXPECT_TRUE(gLoads.empty());
}

TEST_F(graphics_Display, LibrariesComeOnlyFromTheProgramsFolder) {
  // Besides a plain name with no such file, the list has an absolute path, a step to the parent
  // folder, a subfolder and an empty name. The absolute path can name a library that exists on a
  // Linux host, so null there comes from the path itself.
  for (const char* name : {"qvxtex.dll", "/lib/x86_64-linux-gnu/libc.so.6", "..\\qvxtex.dll", "sub/qvxtex.dll", ""}) {
    SCOPED_TRACE(name);
    // Clears the thread's error, so the code checked below must come from this call and not from
    // the one before.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  }
}

// The width is rounded up: 638 becomes 640, written back through the pointer. Rows of an 8-bit DIB
// are padded to four bytes, so with such a width the pitch equals the width.
TEST_F(graphics_Display, TheFrameBufferIsWidenedToAMultipleOfFourOnce) {
  bGDIDisplay = 1;
  hFrameDC = CreateCompatibleDC(GameApp.hWindowDC);
  ViewWidth = ViewHeight = 0;
  int width = 638, height = 480;
  EXPECT_TRUE(AllocFrameBuffer(&width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(FrameBufferWidth, 640);
  EXPECT_EQ(FrameBufferPitch, 640);
  EXPECT_EQ(FrameBufferHeight, 480);
  EXPECT_STREQ(FrameBufferOrientation, "TopDownDIB ");
  ASSERT_NE(FrameBuffer, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(hFrameDIB, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 640);
  EXPECT_EQ(info.bmBitsPixel, 8);
  // The edge tables have one entry for each row of the frame, so row 479 is the last that may be
  // written.
  EXPECT_EQ(nEdgeStackRows, 480);
  ASSERT_NE(left_stack, nullptr);
  ASSERT_NE(right_stack, nullptr);
  left_stack[479] = 0xFFFF;  // a whole table of 16-bit entries
  right_stack[479] = 0xFFFF;

  std::uint8_t* before = FrameBuffer;
  // The size is unchanged, so nothing is made: the result is false and the old pointer stays
  // valid.
  EXPECT_FALSE(AllocFrameBuffer(&width, &height));
  EXPECT_EQ(FrameBuffer, before);
  FreeEdgeStacks();
  EXPECT_EQ(left_stack, nullptr);
}

TEST_F(graphics_Display, AFrameBufferThatCannotBeMadeLeavesNothingToDrawInto) {
  GameApp.pExitCallback = [] {};  // the report does not end the test
  bGDIDisplay = 1;
  hFrameDC = CreateCompatibleDC(GameApp.hWindowDC);
  ViewWidth = ViewHeight = 0;
  int width = 640, height = 480;
  // A good buffer comes first, so that the failing call has an old one to give up.
  AllocFrameBuffer(&width, &height);
  ASSERT_NE(FrameBuffer, nullptr);
  height = 0;  // no DIB of no rows: the old one is gone all the same
  AllocFrameBuffer(&width, &height);
  ASSERT_FALSE(platform::MessageBoxes().empty());
  EXPECT_EQ(platform::MessageBoxes().back().text, "Error allocating graphics display buffer!");
  // The pointer is null instead of aiming at the released buffer, and the clear below relies on
  // that to do nothing.
  EXPECT_EQ(FrameBuffer, nullptr);
  ClearFrameBuffer();  // frames that run before the end draw nothing
  GameApp.pExitCallback = nullptr;  // as the fixture starts
  FreeEdgeStacks();
}

std::vector<POINT> gLibraryOffsets;
// Takes the place of the library's set-up call and keeps the offsets it is handed, one entry for
// each rendered scene.
void RecordingInitDrawPoly(DrawPolyFrameDesc* frame, int x, int y) {
  EXPECT_EQ(frame->nBitsPerPixel, 8);
  gLibraryOffsets.push_back(POINT{x, y});
}

TEST_F(graphics_Display, TheTextureLibraryIsGivenTheOffsetsOfTheViewBeingDrawn) {
  FrameBufferWidth = 640;
  FrameBufferHeight = 480;
  ViewWidth = 320;
  ViewHeight = 240;
  gLibraryOffsets.clear();
  qvxInitDrawPoly = RecordingInitDrawPoly;
  // Without a camera the offsets centre the main view: (640 - 320) / 2 = 160 and (480 - 240) / 2 =
  // 120. With one, they are the last two numbers given to BuildViewport, 491 and 25.
  RenderScene();  // no camera yet: the main view's
  Camera head(25, nullptr);
  BuildViewport(&head.Viewport, nullptr, 640, 480, 640, 124, 84, 491, 25);
  pRenderCamera = &head;
  RenderScene();
  // Both globals are cleared before the first assertion that can leave the test, so the local
  // camera and the recorder are not left in use.
  pRenderCamera = nullptr;
  qvxInitDrawPoly = nullptr;
  ASSERT_EQ(gLibraryOffsets.size(), 2u);
  EXPECT_EQ(gLibraryOffsets[0].x, 160);
  EXPECT_EQ(gLibraryOffsets[0].y, 120);
  EXPECT_EQ(gLibraryOffsets[1].x, 491);
  EXPECT_EQ(gLibraryOffsets[1].y, 25);
}

// The offset is half the spare room, rounded down: (640 - 321) / 2 gives 159 and (480 - 241) / 2
// gives 119. If either side is 0 there is no view, and both offsets are 0.
TEST_F(graphics_Display, AViewSitsCentredInTheFrameAndNoneMeansTheWholeFrame) {
  FrameBufferWidth = 640;
  FrameBufferHeight = 480;
  struct Case {
    int width, height, x, y;
  } const cases[] = {{320, 240, 160, 120}, {0, 240, 0, 0}, {320, 0, 0, 0}, {640, 480, 0, 0}, {321, 241, 159, 119}};
  for (const Case& c : cases) {
    POINT p = CentredViewOffset(c.width, c.height);
    EXPECT_EQ(p.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(p.y, c.y) << c.width << "x" << c.height;
  }
  ViewWidth = ViewHeight = 0;
  // With no view size set, this stores the frame's own size as the view.
  SetupCameraViewports();
  EXPECT_EQ(ViewWidth, 640);
  EXPECT_EQ(ViewHeight, 480);
}

TEST_F(graphics_Display, TheSystemUiSwitchReturnsThePreviousStateAndMovesTheCursor) {
  bGDIDisplay = 1;
  // The result is ignored because the state before the test is not known; the call only fixes a
  // starting point.
  SetSystemUIMode(0);
  EXPECT_EQ(SetSystemUIMode(1), 0);
  EXPECT_EQ(SetSystemUIMode(1), 1);
  platform::CursorState on = platform::Cursors();
  // Windows shows the cursor while its show count is 0 or more and hides it below 0, so the test
  // checks the sign and not an exact count.
  EXPECT_GE(on.showCount, 0);
  EXPECT_FALSE(on.clipped);
  EXPECT_TRUE(on.screenSaverAllowed);
  EXPECT_EQ(bGameOwnsScreen, 0);

  EXPECT_EQ(SetSystemUIMode(0), 1);
  platform::CursorState off = platform::Cursors();
  EXPECT_LT(off.showCount, 0);
  EXPECT_TRUE(off.clipped);
  EXPECT_FALSE(off.screenSaverAllowed);
  EXPECT_EQ(bGameOwnsScreen, 1);
  EXPECT_EQ(SetSystemUIMode(0), 0);
}

TEST_F(graphics_Display, TheRenderOptionsKeepOnlyTheirThreeEntries) {
  SetRenderOption(0, 1);
  SetRenderOption(1, 0);
  SetRenderOption(2, 1);
  SetRenderOption(3, 7);
  SetRenderOption(-1, 7);
  // Filled with 9, which no call above stores, so an entry that was not copied out would show.
  int options[3] = {9, 9, 9};
  GetRenderOptions(options);
  EXPECT_EQ(options[0], 1);
  EXPECT_EQ(options[1], 0);
  EXPECT_EQ(options[2], 1);
}

TEST_F(graphics_Display, TheGdiClearUsesThePalettesNearestGrey) {
  // LOGPALETTE is a header followed by a run of entries, so it is laid over a byte buffer big
  // enough for all 256.
  std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 256;
  for (int i = 0; i < 256; ++i)
    logical->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0};
  // Entry 123 is (81, 79, 80), at a squared distance of 2 from the grey (80, 80, 80). The closest
  // entry of the ramp, 112, is (112, 112, 143), 6017 away, so the choice is clear.
  logical->palPalEntry[123] = PALETTEENTRY{81, 79, 80, 0};
  HPALETTE palette = CreatePalette(logical);
  ParseCommandLine("zentrik -e");
  InitDisplay(hwnd, GameApp.hWindowDC, palette);
  ASSERT_EQ(bGDIDisplay, 1);
  ClearFrameBuffer();
  EXPECT_EQ(FrameBuffer[0], 123);
  // The last byte of the frame shows that the clear reaches the end of the buffer.
  EXPECT_EQ(FrameBuffer[640 * 480 - 1], 123);
  CloseDisplay();
  ClearFrameBuffer();  // without a frame buffer: nothing
  DeleteObject(palette);
}

}  // namespace
