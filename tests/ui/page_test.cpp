// Page tests: focus moves and Enter, full and dirty-only paints, the picture loader's palette and the
// image cache.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/page_support.h"

namespace {

using pagetest::Colour;
using pagetest::Control;
using pagetest::RecordingPage;

// Drives a page through its key, mouse and paint entry points on a headless window, then checks
// the highlight, the controls the page recorded, the window's pixels and the GDI object counts.
// MakePage has to run before Add, Button, Key or Highlighted, which all go through page without a
// null test. Widgets are known by the order they were added, so the indexes in the expected
// controls follow the order of the Add and Button calls. The loader and cache tests work on files
// written to the temporary pictures folder and compare object counts before and after to catch
// leaks.
class ui_Page : public pagetest::PageTest {
 protected:
  // CurrentPage is cleared before the page dies so that no paint can reach a destroyed page. Shift
  // is released while the window still exists, because the base TearDown destroys it and then puts
  // back the saved globals.
  void TearDown() override {
    CurrentPage = nullptr;
    page.reset();
    SetShift(false);
    PageTest::TearDown();
  }

  // CurrentPage only borrows the page. To build a second page in one test, reset page first:
  // make_unique would otherwise construct the new page while the old one is still alive.
  void MakePage() {
    page = std::make_unique<RecordingPage>();
    CurrentPage = page.get();
  }
  CWidget* Add(CWidget* widget) { return page->AddWidget(widget); }
  CWidget* Button(int x, int y) { return Add(new CButtonWidget(x, y, 50, 20, 0, 0, 0, 0, 0, 0, page.get(), -1, -1, -1)); }
  void Key(WPARAM key) { page->OnKeyDown(WM_KEYDOWN, key, 0); }
  // Gives the lowest highlighted index, or -1 for none; a second highlighted widget would go
  // unnoticed.
  int Highlighted() const {
    for (int i = 0; i < page->GetWidgetCount(); ++i)
      if (page->GetWidget(i)->IsHighlighted()) return i;
    return -1;
  }
  // Shift as the player holds it: a key message taken from the queue.
  void SetShift(bool down) {
    // A key-up carries repeat count 1 with bits 30 and 31 set (was down, is being released), hence
    // 0xC0000001. Posting alone is not enough: the key state changes when the loop below takes the
    // message from the queue.
    PostMessageA(window, down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, down ? 1 : static_cast<LPARAM>(0xC0000001u));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  std::vector<PALETTEENTRY> Entries(HPALETTE palette) {
    std::vector<PALETTEENTRY> entries(256);
    // GetPaletteEntries returns how many entries it copied, so the vector's size afterwards is the
    // palette's own: 16 for a 4-bit picture, not 256.
    entries.resize(GetPaletteEntries(palette, 0, 256, entries.data()));
    return entries;
  }

  std::unique_ptr<RecordingPage> page;
};

TEST_F(ui_Page, TabAndTheArrowsWrapOverWidgetsThatCannotTakeTheFocus) {
  MakePage();
  Button(0, 0);
  Add(new CMouseButtonWidget(0, 30, 50, 20, 0, 0, 0, 0, 0, 0, page.get(), -1));
  Button(0, 60)->SetDisabled(1);
  Add(new CGroupButtonWidget(2, 0, 90, 50, 20, 0, 0, 0, 0, 0, 0, page.get(), -1));
  Add(new CAnimWidget(0, 120, 50, 20, 0, 0, 1, 0, 0, 1, page.get(), -1, 0));  // at rest, short of its end
  Add(new CTextEntryWidget(0, 150, 50, 20, 0, 0, 0, 0, 0, 0, page.get(), -1));
  Add(new CPictureWidget(0, 180, 0, 0, page.get(), -1));

  struct Press {
    WPARAM key;
    bool shift;
    int focus;
  };
  // Of the seven widgets only 0, 3 and 5 take the focus. Each row starts from the focus the row
  // before left: Tab from 5 passes the picture at 6 and wraps to 0, Shift+Tab from 0 wraps back to
  // 5. Right moves like Tab, Left like Shift+Tab.
  const Press presses[] = {
      {VK_TAB, false, 0}, {VK_TAB, false, 3},  {VK_TAB, false, 5},  {VK_TAB, false, 0},
      {VK_TAB, true, 5},  {VK_TAB, true, 3},   {VK_TAB, true, 0},   {VK_TAB, true, 5},
      {VK_RIGHT, false, 0}, {VK_RIGHT, false, 3}, {VK_LEFT, false, 0}, {VK_LEFT, false, 5},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(testing::Message() << "key " << p.key << (p.shift ? " with Shift" : "") << " to " << p.focus);
    SetShift(p.shift);
    page->controls.clear();
    Key(p.key);
    EXPECT_EQ(Highlighted(), p.focus);
    // One move reports exactly one control, with the index of the newly focused widget.
    EXPECT_EQ(page->controls, (std::vector<Control>{{512, p.focus}}));
  }

  // The mouse's highlight on a widget the focus passes over: Tab starts again from the first.
  page->OnMouse(WM_MOUSEMOVE, 0, MAKELPARAM(5, 35));
  // The point (5, 35) lies in widget 1, which covers y from 30 to 50. Going on from there would
  // reach 3, so the 0 expected below shows a fresh start.
  ASSERT_EQ(Highlighted(), 1);
  Key(VK_TAB);
  EXPECT_EQ(Highlighted(), 0);
}

TEST_F(ui_Page, TabChangesNothingWithoutAWidgetThatCanTakeTheFocus) {
  MakePage();
  Key(VK_TAB);  // no widgets at all
  EXPECT_TRUE(page->controls.empty());
  Add(new CMouseButtonWidget(0, 0, 50, 20, 0, 0, 0, 0, 0, 0, page.get(), -1));
  Button(0, 30)->SetDisabled(1);
  Add(new CAnimWidget(0, 60, 50, 20, 0, 0, 1, 0, 0, 1, page.get(), -1, 0));
  // These are kinds of widget the focus passes over, so a search that went round until it found a
  // stop would never return.
  for (WPARAM key : {WPARAM{VK_TAB}, WPARAM{VK_LEFT}, WPARAM{VK_RIGHT}}) {
    Key(key);
    EXPECT_EQ(Highlighted(), -1);
    EXPECT_TRUE(page->controls.empty());
  }
}

TEST_F(ui_Page, EnterActsOnTheFocusedWidgetThenTellsThePage) {
  MakePage();
  CWidget* first = Button(0, 0);
  CWidget* pointed = Add(new CMouseButtonWidget(0, 30, 50, 20, 0, 0, 0, 0, 0, 0, page.get(), -1));
  Key(VK_RETURN);
  EXPECT_EQ(page->controls, (std::vector<Control>{{256, 101}})) << "nothing highlighted";

  page->controls.clear();
  Key(VK_TAB);
  // Selected by hand so that the release checked below is a real change. The clear that follows
  // drops the control reported by Tab.
  first->SetSelected(1);
  page->controls.clear();
  Key(VK_RETURN);
  // The order matters: the widget's own control comes before the page's.
  EXPECT_EQ(page->controls, (std::vector<Control>{{514, 0}, {256, 101}}));
  EXPECT_FALSE(first->IsSelected()) << "released";

  // A widget the focus passes over is left alone, highlighted or not.
  pointed->SetHighlighted(1);
  first->SetHighlighted(0);
  page->controls.clear();
  Key(VK_RETURN);
  EXPECT_EQ(page->controls, (std::vector<Control>{{256, 101}}));

  // The page's own keys come first.
  page->ownKey = [](WPARAM key) { return key == VK_RETURN || key == VK_TAB; };
  page->controls.clear();
  Key(VK_RETURN);
  Key(VK_TAB);
  // When OnKey returns true nothing else happens: no control for Enter and no focus move for Tab,
  // which would otherwise have highlighted the first button.
  EXPECT_TRUE(page->controls.empty());
  EXPECT_FALSE(first->IsHighlighted());
}

TEST_F(ui_Page, ASystemPaintDrawsEverythingAnInvalidateOnlyTheDirtyWidgets) {
  EXPECT_EQ(PaintScreen(), 0) << "no page";
  Picture("backdrop", 640, 480, 3);
  MakePage();
  ASSERT_TRUE(page->SetBackground("backdrop"));
  page->SetTitle("TITLE", 300, 10);
  CWidget* button = Button(100, 100);
  button->AddFrame(Bitmap(10, 10, 1), false);
  // Two probes are enough: (0, 0) shows only the backdrop, and (105, 105) is inside the 10 x 10
  // frame drawn at (100, 100).
  const std::uint32_t background = assetlib::Packed(Colour(3)), frame = assetlib::Packed(Colour(1));

  // The page is not told of this paint. UpdateWindow sends WM_PAINT at once, and the fixture's
  // hook passes it to PaintScreen.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  EXPECT_EQ(Pixel(0, 0), background);
  EXPECT_EQ(Pixel(105, 105), frame);
  EXPECT_EQ(page->nFullRepaint, 0);
  EXPECT_EQ(button->nDirty, 0);

  BlackenWindow(window);
  // The window was blackened first, so a pixel that is still 0 was not drawn by this paint.
  page->Invalidate();
  EXPECT_EQ(page->nInvalidated, 0) << "painted at once";
  EXPECT_EQ(Pixel(0, 0), 0u);
  EXPECT_EQ(Pixel(105, 105), 0u) << "a clean widget is not drawn";
  button->SetDirty();
  page->Invalidate();
  EXPECT_EQ(Pixel(0, 0), 0u);
  EXPECT_EQ(Pixel(105, 105), frame);

  // Uncovered: the system asks for the paint.
  BlackenWindow(window);
  // No widget is dirty by now, so the full picture can only come from the system's request.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  EXPECT_EQ(Pixel(0, 0), background);
  EXPECT_EQ(Pixel(105, 105), frame);

  // Activation asks for a full repaint through the flag.
  BlackenWindow(window);
  // The flag has to be set before Invalidate, which paints before it returns.
  page->SetFullRepaint(1);
  page->Invalidate();
  EXPECT_EQ(Pixel(0, 0), background);
  EXPECT_EQ(Pixel(105, 105), frame);
  EXPECT_EQ(hPicturePalette, page->GetPalette());
}

TEST_F(ui_Page, PicturesGetAPaletteOfTheirBitCountWithTheStaticEndsUnreserved) {
  // 8 bits with a full table, 8 bits with 16 colours used, and 4 bits.
  std::vector<assetlib::Rgb> colours;
  for (int i = 0; i < 256; ++i) colours.push_back(Colour(i));
  assetlib::WriteFile(folder.At("full.bmp"),
                      assetlib::BmpFile(assetlib::MakeDib8(4, 2, colours, {200, 1, 2, 3, 4, 5, 6, 7}),
                                        assetlib::BmpForm::File));
  std::vector<assetlib::Rgb> sixteen(colours.begin(), colours.begin() + 16);
  assetlib::Dib small = assetlib::MakeDib8(4, 2, sixteen, {15, 1, 2, 3, 4, 5, 6, 7});
  assetlib::WriteFile(folder.At("small.bmp"), assetlib::BmpFile(small, assetlib::BmpForm::File));
  assetlib::Dib four;
  four.info.width = 4;
  four.info.height = 2;
  four.info.bitCount = 4;
  four.palette = sixteen;
  // A row of four 4-bit pixels takes 2 bytes, padded to 4. The second row is the top one, so the
  // top left pixel is the high half of 0x45: index 4.
  four.bits = {0xE1, 0x23, 0, 0, 0x45, 0x67, 0, 0};  // rows of four pixels, bottom row first
  assetlib::WriteFile(folder.At("four.bmp"), assetlib::BmpFile(four, assetlib::BmpForm::File));

  struct Case {
    const char* name;
    std::size_t entries;
    int coloured;  // entries from the file's table, the rest black
    std::uint32_t topLeft;
  };
  const Case cases[] = {
      {"full", 256, 256, assetlib::Packed(Colour(200))},
      {"small", 256, 16, assetlib::Packed(Colour(15))},
      {"four", 16, 16, assetlib::Packed(Colour(4))},
  };
  // Taken before any load; each case deletes its bitmap and palette, so the counts must match
  // again further down.
  const platform::GdiCounts before = platform::GdiObjectCounts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HPALETTE palette = nullptr;
    HBITMAP bitmap = LoadPageBitmapWithPalette(c.name, &palette);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(palette, nullptr);
    std::vector<PALETTEENTRY> entries = Entries(palette);
    ASSERT_EQ(entries.size(), c.entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(i);
      assetlib::Rgb expected = static_cast<int>(i) < c.coloured ? Colour(static_cast<int>(i)) : assetlib::Rgb{0, 0, 0};
      EXPECT_EQ(entries[i].peRed, expected.red);
      EXPECT_EQ(entries[i].peGreen, expected.green);
      EXPECT_EQ(entries[i].peBlue, expected.blue);
      // The first and last ten places belong to the system's static colours, so only 10 to 245 are
      // flagged. In the 16-entry palette that leaves 10 to 15.
      EXPECT_EQ(entries[i].peFlags, i >= 10 && i <= 245 ? PC_RESERVED : 0);
    }
    HDC dc = GetDC(window);
    // Drawing through the loaded palette checks pixel index and colour together: index 200 must
    // come out as Colour(200).
    BlitBitmap(dc, 0, 0, 4, 2, bitmap, palette, 0, 0);
    ReleaseDC(window, dc);
    EXPECT_EQ(Pixel(0, 0), c.topLeft);
    DeleteObject(bitmap);
    DeleteObject(palette);
  }
  EXPECT_TRUE(Boxes().empty());

  // Without a palette asked for, none is left behind; the window's palette is back as it was.
  HDC dc = GetDC(window);
  HPALETTE mine = testwin::MakePalette({PALETTEENTRY{1, 2, 3, 0}});
  SelectPalette(dc, mine, FALSE);
  HBITMAP plain = LoadPageBitmap("full");
  // SelectPalette returns the palette it replaces, so selecting the same one again reads what the
  // load left selected.
  EXPECT_EQ(SelectPalette(dc, mine, FALSE), mine) << "the old palette restored";
  ReleaseDC(window, dc);
  DeleteObject(plain);
  DeleteObject(mine);
  EXPECT_EQ(platform::GdiObjectCounts().bitmaps, before.bitmaps);
  EXPECT_EQ(platform::GdiObjectCounts().palettes, before.palettes);

  // A file cut short inside the table it declares, and a missing one, are refused with a message.
  assetlib::Bytes cut = assetlib::BmpFile(small, assetlib::BmpForm::File);
  // Keeps the 14-byte file header, the 40-byte info header and ten of the sixteen 4-byte colours:
  // 94 bytes.
  cut.resize(14 + 40 + 4 * 10);
  assetlib::WriteFile(folder.At("cut.bmp"), cut);
  for (const char* name : {"cut", "missing"}) {
    platform::ClearMessageBoxes();
    // Starts as a non-null dummy, so the null below proves that a failed load writes the palette
    // too.
    HPALETTE palette = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(LoadDIBitmap(name, &palette), nullptr) << name;
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot open " + std::string(name) + "!"});
  }
  EXPECT_EQ(platform::GdiObjectCounts().palettes, before.palettes);
}

TEST_F(ui_Page, TheImageCacheHolds127PicturesAndReleasesOnlyWhatItHolds) {
  Picture("tile", 8, 8, 9);
  Picture("other", 8, 8, 10);
  const platform::GdiCounts before = platform::GdiObjectCounts();
  FreeImageCache();
  EXPECT_TRUE(ImageCacheFreed());
  EXPECT_FALSE(PreloadImage("tile")) << "no table until a page makes one";
  MakePage();
  EXPECT_FALSE(ImageCacheFreed());
  EXPECT_FALSE(ReleaseImage("tile")) << "empty";
  // Loading one name repeatedly takes a new slot each time; duplicates are not merged, which lets
  // a single file fill the cache.
  for (int i = 0; i < kImageCacheSize; ++i) ASSERT_TRUE(PreloadImage("tile")) << i;
  EXPECT_FALSE(PreloadImage("other")) << "full";
  EXPECT_EQ(ImageCacheCount(), kImageCacheSize);

  bool shared = false;
  // A shared bitmap belongs to the cache and must not be deleted here. One that is not shared,
  // like fresh below, is the caller's to delete, or the bitmap count checked later would be one
  // too high.
  HBITMAP cached = GetCachedImage("TILE", &shared);
  EXPECT_TRUE(shared) << "names compare without case";
  EXPECT_NE(cached, nullptr);
  HBITMAP fresh = GetCachedImage("other", &shared);
  EXPECT_FALSE(shared);
  ASSERT_NE(fresh, nullptr);
  DeleteObject(fresh);

  EXPECT_FALSE(ReleaseImage("never"));
  EXPECT_EQ(ImageCacheCount(), kImageCacheSize);
  // Frees one of the 127 entries of that name, not all of them, so 126 bitmaps remain.
  EXPECT_TRUE(ReleaseImage("tile"));
  EXPECT_EQ(ImageCacheCount(), kImageCacheSize - 1);
  EXPECT_EQ(platform::GdiObjectCounts().bitmaps, before.bitmaps + kImageCacheSize - 1);
  EXPECT_TRUE(PreloadImage("other"));
  // Equal handles show that both lookups hit the cache; two fresh loads would give different
  // bitmaps.
  EXPECT_EQ(GetCachedImage("other", &shared), GetCachedImage("Other", &shared));
  EXPECT_TRUE(shared);

  const platform::GdiCounts held = platform::GdiObjectCounts();
  FreeImageCache();
  EXPECT_EQ(ImageCacheCount(), 0);
  EXPECT_TRUE(ImageCacheFreed());
  // The cache was full again, so every slot's bitmap must go. The unchanged unknownDeletes shows
  // that the free did not delete a handle already gone.
  EXPECT_EQ(platform::GdiObjectCounts().bitmaps, held.bitmaps - kImageCacheSize);
  EXPECT_EQ(platform::GdiObjectCounts().unknownDeletes, before.unknownDeletes);
  // The next page makes the table anew.
  page.reset();
  MakePage();
  EXPECT_FALSE(ImageCacheFreed());
  EXPECT_TRUE(PreloadImage("tile"));
}

TEST_F(ui_Page, CenteringKeepsTheWindowOnTheScreen) {
  HWND parent = testwin::Make(WS_POPUP, 100, 100, 400, 300);
  HWND child = testwin::Make(WS_POPUP, 0, 0, 200, 100);
  // Centred within the parent: 100 + (400 - 200) / 2 = 200 across and 100 + (300 - 100) / 2 = 200
  // down.
  CenterWindowOnParent(child, parent);
  RECT r{};
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.right - r.left, 200);
  const platform::DisplayMode screen = platform::CurrentDisplayMode();
  // SWP_NOSIZE keeps the parent at 400 x 300. Plain centring would put the child's left edge at
  // -200 and its bottom 150 below the screen, so both are pulled back to the screen's edges.
  SetWindowPos(parent, nullptr, -300, screen.height - 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CenterWindowOnParent(child, parent);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, screen.height);
  DestroyWindow(child);
  DestroyWindow(parent);
}

}  // namespace
