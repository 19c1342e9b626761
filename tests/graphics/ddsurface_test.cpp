// The element base: its surface, placement, drawing onto the back buffer, fills, locks and restores.
#include <gtest/gtest.h>

#include "graphics/ddsurface_support.h"

namespace {

using ddtest::DDScreenTest;

// Counts the restore steps a loss goes through.
class CountingSurface : public CDDSurface {
 public:
  using CDDSurface::CDDSurface;
  // Counts the call and still runs the base restore, so the surface really comes back while the
  // test learns how often Draw took this path.
  int Restore() override {
    ++restores;
    return CDDSurface::Restore();
  }
  // Stands in for the refill step and paints nothing. That is why the loss test below reads 0
  // where the element had been filled with 5.
  int RestoreContents() override {
    ++contents;
    return 1;
  }
  int restores = 0;
  int contents = 0;
};

using graphics_DDSurfaceTest = DDScreenTest;
using graphics_DDSurfaceDeathTest = DDScreenTest;

// A 100 by 20 element at (10, 10) covers columns 10 to 109 and rows 10 to 29. The row check starts
// at column 108 of row 29, so it sees the last two element pixels and the first two beyond the
// edge.
TEST_F(graphics_DDSurfaceTest, TheWholePictureIsDrawnAtItsPosition) {
  CDDSurface element;
  element.Create(100, 20, 0, 1);
  ASSERT_NE(element.GetSurface(), nullptr);
  const RECT* source = element.GetSourceRect();
  EXPECT_EQ(source->left, 0);
  EXPECT_EQ(source->top, 0);
  EXPECT_EQ(source->right, 100);
  EXPECT_EQ(source->bottom, 20);

  // The background gets 9 and the element 5, so a single pixel tells which of the two was written
  // last.
  FillSurface(back, 9);
  ASSERT_TRUE(element.Fill(5));
  element.SetPosition(10, 10);
  EXPECT_EQ(element.Draw(), 1);
  // The last column and row land too; nothing beyond them.
  EXPECT_EQ(Row(back, 29, 108, 4), (std::vector<int>{5, 5, 9, 9}));
  EXPECT_EQ(Pixel(back, 109, 10), 5);
  EXPECT_EQ(Pixel(back, 109, 30), 9);
  EXPECT_EQ(Pixel(back, 9, 10), 9);
}

TEST_F(graphics_DDSurfaceTest, AnInvisibleElementDrawsNothing) {
  CDDSurface element;
  element.Create(8, 8, 0, 1);
  // The fill differs from the back buffer's 9, so a draw that ignored the visibility flag would
  // change pixel (0, 0).
  element.Fill(5);
  FillSurface(back, 9);
  element.SetVisible(0);
  EXPECT_EQ(element.Draw(), 0);
  EXPECT_EQ(Pixel(back, 0, 0), 9);
}

TEST_F(graphics_DDSurfaceTest, LockMovesThePointerToTheOrigin) {
  CDDSurface element;
  element.Create(640, 4, 0, 1);
  LONG pitch = 0;
  auto* base = static_cast<std::uint8_t*>(element.Lock(&pitch));
  ASSERT_NE(base, nullptr);
  // The address is kept for comparison and not read again. Each lock in this test is released
  // before the next one is taken.
  element.Unlock();
  // The offset expected below rests on this pitch of 640 bytes a row, so the test stops here if it
  // differs.
  ASSERT_EQ(pitch, 640);
  element.SetOrigin(1, 3, 2);
  auto* moved = static_cast<std::uint8_t*>(element.Lock(&pitch));
  element.Unlock();
  // Two rows down and three pixels right at one byte a pixel: 2 * 640 + 3 = 1283.
  EXPECT_EQ(moved - base, 1283);
  // A disabled origin leaves the pointer alone.
  element.SetOrigin(0, 3, 2);
  EXPECT_EQ(static_cast<std::uint8_t*>(element.Lock(&pitch)), base);
  element.Unlock();
}

// The parent spans x 50 to 250 and y 100 to 130, and the child is 40 by 10. A negative right or
// bottom measures from the far edge: 250 - 40 - 2 = 208, and 130 - 10 - 1 = 119. Left and top are
// added to the near edge, as in 50 + 5 = 55.
TEST_F(graphics_DDSurfaceTest, AlignmentInsideTheParent) {
  CDDSurface parent;
  parent.Create(200, 30, 0, 1);
  parent.SetPosition(50, 100);
  CDDSurface child(&parent);
  EXPECT_EQ(child.GetPosition().x, 50);  // starts at the parent's position plus its origin
  child.Create(40, 10, 0, 1);
  struct Case {
    int left, top, right, bottom;
    int x, y;
  };
  const Case cases[] = {
      {0, 0, -2, 0, 208, 100},  // against the right edge, 2 inside
      {5, 3, 0, 0, 55, 103},
      {0, 0, 0, -1, 50, 119},   // against the bottom, 1 inside
      {0, 0, 0, 0, 50, 100},
  };
  for (const Case& c : cases) {
    // The same child goes through all the cases, so the last one, back at (50, 100), also shows
    // that offsets do not add up from call to call.
    child.AlignToParent(c.left, c.top, c.right, c.bottom);
    POINT at = child.GetPosition();
    EXPECT_EQ(at.x, c.x) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    EXPECT_EQ(at.y, c.y) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
  // The parent's origin counts on the edges it aligns to.
  parent.SetOrigin(0, 4, 6);
  // The parent's origin was set with its switch at 0, which keeps Lock from using it, yet
  // alignment still adds it: 50 + 4 + 1 = 55 and 100 + 6 + 1 = 107.
  child.Align(1, 1, 0, 0);
  EXPECT_EQ(child.GetPosition().x, 55);
  EXPECT_EQ(child.GetPosition().y, 107);
}

TEST_F(graphics_DDSurfaceTest, FillsAndColours) {
  // The using-declaration makes SetFillRect public in this local type, so the test can call it
  // directly.
  struct FillRectSurface : CDDSurface {
    using CDDSurface::SetFillRect;
  } element;
  EXPECT_FALSE(element.Clear());  // no surface yet
  EXPECT_EQ(element.GetForeColor(), 251u);
  EXPECT_EQ(element.GetBackColor(), 248u);
  element.Create(6, 2, 0, 1);
  ASSERT_TRUE(element.Clear());
  EXPECT_EQ(Row(element.GetSurface(), 1, 0, 6), std::vector<int>(6, 248));
  element.SetBackColor(12);
  // The colour is kept as a palette index and not as the RGB value, so the getter below returns
  // the index of yellow.
  element.SetForeColorRGB(RGB(255, 255, 0));
  EXPECT_EQ(element.GetBackColor(), 12u);
  EXPECT_EQ(element.GetForeColor(), static_cast<DWORD>(ddtest::kYellow));
  // Right and bottom are exclusive, so the rectangle covers columns 1 and 2 of both rows. The
  // other columns keep the 248 of the first clear.
  RECT inner{1, 0, 3, 2};
  element.SetFillRect(&inner);
  ASSERT_TRUE(element.Clear());
  EXPECT_EQ(Row(element.GetSurface(), 0, 0, 6), (std::vector<int>{248, 12, 12, 248, 248, 248}));
}

TEST_F(graphics_DDSurfaceTest, WithoutOffscreenSurfacesClearFillsTheWholeAreaOnTheBackBuffer) {
  DDCAPS caps{};
  caps.dwSize = sizeof caps;
  ASSERT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
  // Takes one bit out of the real capabilities and leaves the rest as reported. This has to happen
  // before Create, whose choice of memory is under test.
  caps.ddsCaps.dwCaps &= ~DDSCAPS_OFFSCREENPLAIN;
  platform::SetDirectDrawCaps(&caps, nullptr);
  CDDSurface element;
  // A last argument of 0 gives a video memory surface in the counter test below; here the missing
  // capability turns the element to system memory instead.
  element.Create(4, 3, 0, 0);
  EXPECT_EQ(element.GetSystemMemory(), 1);
  element.SetPosition(20, 10);
  FillSurface(back, 9);
  ASSERT_TRUE(element.Clear());
  // The area is columns 20 to 23 and rows 10 to 12, so the six pixels from column 19 show one
  // untouched pixel on either side.
  EXPECT_EQ(Row(back, 12, 19, 6), (std::vector<int>{9, 248, 248, 248, 248, 9}));
  EXPECT_EQ(Pixel(back, 20, 13), 9);
}

TEST_F(graphics_DDSurfaceTest, ALossDuringDrawRestoresOnceAndDrawsNextTime) {
  CountingSurface element;
  element.Create(8, 4, 0, 1);
  element.Fill(5);
  FillSurface(back, 9);
  // Both the primary and the element are lost, so one Draw call has to bring back two surfaces
  // before it gives up with 0.
  platform::LoseSurfaces(primary);
  platform::LoseSurfaces(element.GetSurface());
  EXPECT_EQ(element.Draw(), 0);
  EXPECT_EQ(primary->IsLost(), DD_OK);
  EXPECT_EQ(element.GetSurface()->IsLost(), DD_OK);
  EXPECT_EQ(element.restores, 1);
  EXPECT_EQ(element.contents, 1);
  EXPECT_EQ(Pixel(back, 0, 0), 9);  // no redraw in the same call
  EXPECT_EQ(element.Draw(), 1);
  EXPECT_EQ(element.restores, 1);
  EXPECT_EQ(Pixel(back, 0, 0), 0);  // the lost pixels came back empty; the contents are the element's to refill
}

TEST_F(graphics_DDSurfaceTest, ALostBackBufferCostsOneRestorePerDraw) {
  // While the back buffer stays lost every draw restores the element once and gives up.
  CountingSurface element;
  element.Create(8, 4, 0, 1);
  platform::LoseSurfaces(back);
  EXPECT_EQ(element.Draw(), 0);
  EXPECT_EQ(element.Draw(), 0);
  // Two draws, two restores. A draw that kept retrying while the back buffer stays lost could go
  // on without end.
  EXPECT_EQ(element.restores, 2);
}

TEST_F(graphics_DDSurfaceTest, MemoryCountersFollowTheSurfaces) {
  // The counters are static and shared by all elements, so the test compares against their
  // starting values instead of zero.
  long system = CDDSurface::SystemMemoryPixels, video = CDDSurface::VideoMemoryPixels;
  {
    CDDSurface inSystem, inVideo;
    // Create returns the video memory pixels it took: 0 for a system memory surface, 4 * 5 = 20
    // for the other. Leaving the scope destroys both elements and takes their pixels off again.
    EXPECT_EQ(inSystem.Create(10, 10, 0, 1), 0);
    EXPECT_EQ(inVideo.Create(4, 5, 0, 0), 20);
    EXPECT_EQ(CDDSurface::SystemMemoryPixels, system + 100);
    EXPECT_EQ(CDDSurface::VideoMemoryPixels, video + 20);
  }
  EXPECT_EQ(CDDSurface::SystemMemoryPixels, system);
  EXPECT_EQ(CDDSurface::VideoMemoryPixels, video);
}

TEST_F(graphics_DDSurfaceDeathTest, MissingSharedObjectsAreFatalInTheirOrder) {
  // The threadsafe style runs the test again from its start in a child process, so the set-up
  // before a death statement happens there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CDDSurface(nullptr, nullptr, nullptr), ::testing::ExitedWithCode(1),
              "Cannot create CDDSurface: NULL DirectDraw object\\.");
  EXPECT_EXIT(CDDSurface(dd, nullptr, nullptr), ::testing::ExitedWithCode(1),
              "Cannot create CDDSurface: NULL Front Surface\\.");
  EXPECT_EXIT(CDDSurface(dd, primary, nullptr), ::testing::ExitedWithCode(1),
              "Cannot create CDDSurface: NULL Back Surface\\.");
}

TEST_F(graphics_DDSurfaceTest, OnlyTheFirstMissingSharedObjectIsReported) {
  // While the game runs a fatal report returns to end the program through its loop: one box only.
  auto savedExit = GameApp.pExitCallback;
  // With a callback that returns, the constructor carries on after its first report. The back
  // surface is null as well, so a second box would show up in the count.
  GameApp.pExitCallback = [] {};
  CDDSurface(dd, nullptr, nullptr);
  GameApp.pExitCallback = savedExit;
  ASSERT_EQ(platform::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::MessageBoxes()[0].text, "Cannot create CDDSurface: NULL Front Surface.");
}

TEST_F(graphics_DDSurfaceDeathTest, ALockThatCannotBeRestoredFailsInsteadOfWaiting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CDDSurface element;
  element.Create(8, 4, 0, 1);
  platform::LoseSurfaces(element.GetSurface());
  platform::RefuseRestores(true);
  char expected[64];
  // The message carries the low 12 bits of the error code. DDERR_SURFACELOST is 0x887601C2, which
  // gives 0x1C2, printed as 450.
  std::snprintf(expected, sizeof expected, "CDDSurface::Lock failed %d!",
                static_cast<int>(static_cast<DWORD>(DDERR_SURFACELOST) & 0xFFF));
  LONG pitch = 0;
  EXPECT_EXIT(element.Lock(&pitch), ::testing::ExitedWithCode(1), expected);
}

TEST_F(graphics_DDSurfaceDeathTest, FailedRestoresAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CDDSurface element;
  element.Create(8, 4, 0, 1);
  platform::LoseSurfaces();
  platform::RefuseRestores(true);
  // The draw ends a child process, so the element and the refusal stay as they are here and
  // Restore can be tried next on the same lost surface.
  EXPECT_EXIT(element.Draw(), ::testing::ExitedWithCode(1), "CDDSurface::Draw Primary Surface Restore failed!");
  char expected[64];
  // A refused restore reports DDERR_WRONGMODE, 0x8876024B, whose low 12 bits 0x24B print as 587.
  std::snprintf(expected, sizeof expected, "CDDSurface::Restore Surface Failed %d!",
                static_cast<int>(static_cast<DWORD>(DDERR_WRONGMODE) & 0xFFF));
  EXPECT_EXIT(element.Restore(), ::testing::ExitedWithCode(1), expected);
}

}  // namespace
