// Widget tests: the mouse state machine of buttons and group buttons, the text entry's keys, the
// animation step on a clock moved by hand, and who deletes which frame bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/page_support.h"

namespace {

using pagetest::Control;
using pagetest::RecordingPage;

// Every test works on a fresh RecordingPage that logs each report its widgets make, as a code and
// a number. Input goes in through Mouse or the page's key handler and time through Step, so hits,
// focus and animation take the page's own path and nothing depends on the real clock.
class ui_Widget : public pagetest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    page = std::make_unique<RecordingPage>();
    // A plain pointer to a page the fixture owns. TearDown clears it before deleting the page, so
    // that it does not dangle.
    CurrentPage = page.get();
  }
  void TearDown() override {
    CurrentPage = nullptr;
    page.reset();
    PageTest::TearDown();
  }

  // Buttons made with the same type form one group. A click sound of -1 means silence.
  CWidget* Group(int type, int x, int y, int clickSound = -1) {
    return page->AddWidget(new CGroupButtonWidget(type, x, y, 100, 50, 0, 0, 2, 0, 1, 2, page.get(), clickSound));
  }
  // The three -1 values leave the button without sounds; the door test passes its opening and
  // closing sounds in the first two. A last frame index of 2 gives room for three frames.
  CWidget* Button(int x, int y) {
    return page->AddWidget(new CButtonWidget(x, y, 100, 50, 0, 0, 2, 0, 1, 2, page.get(), -1, -1, -1));
  }
  // The position is packed into the message parameter as Windows does it, with no key or button
  // flags.
  void Mouse(UINT msg, int x, int y) { page->OnMouse(msg, 0, MAKELPARAM(x, y)); }
  // The animation steps as the front end's pass runs them: the clock moves, the page animates.
  void Step(DWORD ms = CFrontEndPage::kAnimatePaceMs) {
    // The clock has to move first, because Animate takes no step until the pace has elapsed.
    platform::AdvanceClock(ms);
    page->Animate();
  }

  std::unique_ptr<RecordingPage> page;
};

// The buttons lie at y 0, 100 and 200, each 50 high, so (400, 400) hits none of them. A held
// button pops up as the pointer leaves and goes down again when it returns, but keeps its
// highlight until the release.
TEST_F(ui_Widget, AHeldGroupButtonPopsUpOffThePointerAndALateReleaseOnlyDropsItsHighlight) {
  CWidget* first = Group(0, 0, 0, 7);
  CWidget* second = Group(0, 0, 100);
  CWidget* other = Group(1, 0, 200);
  other->SetSelected(1);
  // Hides the fixture's Step inside this test. In the controls, 512, 513 and 514 are the move,
  // button-down and button-up messages, and on a move the second number is the index of the widget
  // entered.
  struct Step {
    const char* what;
    UINT msg;
    int x, y;
    int firstSelected, firstHighlighted, secondSelected;
    std::vector<Control> controls;
  };
  // In the last rows the press begins on the second button and the release comes over the first.
  // The first becomes the choice, without a highlight, as it was not the one held.
  const Step steps[] = {
      {"onto the first", WM_MOUSEMOVE, 10, 10, 0, 1, 0, {{512, 0}}},
      {"press it", WM_LBUTTONDOWN, 10, 10, 1, 1, 0, {{513, 100}}},
      {"drag off every widget", WM_MOUSEMOVE, 400, 400, 0, 1, 0, {}},
      {"back on", WM_MOUSEMOVE, 20, 20, 1, 1, 0, {{512, 0}}},
      {"over its neighbour", WM_MOUSEMOVE, 20, 120, 0, 1, 0, {{512, 1}}},
      {"off again", WM_MOUSEMOVE, 400, 400, 0, 1, 0, {}},
      {"release off it", WM_LBUTTONUP, 400, 400, 0, 0, 0, {{514, 100}}},
      {"press the second", WM_LBUTTONDOWN, 20, 120, 0, 0, 1, {{513, 100}}},
      // The held button comes after the one under the pointer in the list: it pops up all the same.
      {"drag onto the first", WM_MOUSEMOVE, 20, 20, 0, 0, 0, {{512, 0}}},
      {"release on the first", WM_LBUTTONUP, 20, 20, 1, 0, 0, {{514, 0}, {514, 100}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Emptied per row, so each row lists just the reports of its own message.
    page->controls.clear();
    Mouse(s.msg, s.x, s.y);
    EXPECT_EQ(first->IsSelected(), s.firstSelected);
    EXPECT_EQ(first->IsHighlighted(), s.firstHighlighted);
    EXPECT_EQ(second->IsSelected(), s.secondSelected);
    EXPECT_EQ(page->controls, s.controls);
  }
  EXPECT_EQ(other->IsSelected(), 1) << "another group keeps its choice";
  EXPECT_EQ(sound.played, std::vector<int>{7}) << "the click sound, once, on the press";
  // The final release has let go of the held button; -1 means none.
  EXPECT_EQ(page->nCaptured, -1);
}

TEST_F(ui_Widget, PushButtonsHoverPressAndReleaseAndReportEachChange) {
  CWidget* button = Button(0, 0);
  CWidget* disabled = Button(200, 0);
  disabled->SetDisabled(1);
  Mouse(WM_MOUSEMOVE, 5, 5);
  EXPECT_TRUE(button->IsHighlighted());
  // The return value tells whether something changed, so hovering twice gives one change.
  EXPECT_FALSE(button->OnHover()) << "already highlighted";
  Mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_TRUE(button->IsSelected());
  Mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_FALSE(button->IsSelected());
  EXPECT_TRUE(button->IsHighlighted());
  // A disabled widget is never hit: the pointer over it is over nothing.
  page->controls.clear();
  // The point lies inside the disabled button, which covers x 200 to 300. Entering it still takes
  // the highlight off the other button, yet reports nothing.
  Mouse(WM_MOUSEMOVE, 205, 5);
  EXPECT_FALSE(disabled->IsHighlighted());
  EXPECT_FALSE(button->IsHighlighted());
  EXPECT_FALSE(page->nPointerOverWidget);
  EXPECT_TRUE(page->controls.empty());
  // Other mouse messages are only reported.
  Mouse(WM_RBUTTONDOWN, 5, 5);
  EXPECT_EQ(page->controls, (std::vector<Control>{{WM_RBUTTONDOWN, 100}}));
  EXPECT_FALSE(button->IsHighlighted());
}

// A capacity of 4 holds three characters and the terminator. Key codes and characters share
// numbers, so the entry must filter: the left arrow is 0x25, which is '%', Delete is 0x2E, a full
// stop, and F1 is 0x70, 'p'.
TEST_F(ui_Widget, TheTextEntryTakesBackspaceAndCharactersWithinItsCapacity) {
  auto* entry = static_cast<CTextEntryWidget*>(
      page->AddWidget(new CTextEntryWidget(0, 0, 100, 20, 0, 0, 0, 0, 0, 0, page.get(), -1, 4)));
  // Backspace counts as handled even with nothing to delete.
  EXPECT_TRUE(entry->OnKey(VK_BACK, 0));
  EXPECT_STREQ(entry->pszBuffer, "") << "Backspace on an empty entry";
  for (WPARAM key : {WPARAM{'A'}, WPARAM{'7'}, WPARAM{VK_SPACE}}) EXPECT_TRUE(entry->OnKey(key, 0));
  EXPECT_FALSE(entry->OnKey('B', 0)) << "full at capacity - 1";
  EXPECT_STREQ(entry->GetText(), "A7 ");
  // Keys whose codes are punctuation characters are not typed as them.
  for (WPARAM key : {WPARAM{VK_LEFT}, WPARAM{VK_RIGHT}, WPARAM{VK_DELETE}, WPARAM{VK_F1}, WPARAM{VK_NUMPAD1}})
    EXPECT_FALSE(entry->OnKey(key, 0)) << key;
  EXPECT_TRUE(entry->OnKey(VK_BACK, 0));
  EXPECT_STREQ(entry->GetText(), "A7");
  EXPECT_FALSE(entry->OnRelease());

  // Selected, it takes the page's keys before the focus moves; the rest go on to the page.
  Mouse(WM_LBUTTONDOWN, 5, 5);
  ASSERT_TRUE(entry->IsSelected());
  // Disabled after the click, since a disabled widget cannot be hit by the mouse and so could not
  // have been selected.
  entry->SetDisabled(1);
  page->OnKeyDown(WM_KEYDOWN, 'Q', 0);
  EXPECT_STREQ(entry->GetText(), "A7Q");
  EXPECT_FALSE(entry->IsDisabled()) << "typing enables it";
  page->OnKeyDown(WM_KEYUP, 'R', 0);
  EXPECT_STREQ(entry->GetText(), "A7Q") << "only key-down messages";
}

// Four frames give three steps per round: 1, 2, then 3, which is drawn and reported and replaced
// by 0 within the same step. That is why 3 does not appear in the list.
TEST_F(ui_Widget, ALoopingAnimationCyclesOneFramePerPaceAndReportsEachEnd) {
  constexpr int kFrames = 4;
  auto* animation = static_cast<CAnimWidget*>(page->AddWidget(
      new CAnimWidget(0, 0, 10, 10, 0, 1, kFrames - 1, 0, 0, kFrames - 1, page.get(), -1, 1)));
  for (int i = 0; i < kFrames; ++i) animation->AddFrame(Bitmap(10, 10, i), false);
  std::vector<int> frames;
  int reports = 0;
  for (int pass = 0; pass < 2 * (kFrames - 1); ++pass) {
    // One millisecond short of the pace must not step; the single millisecond that follows
    // completes it.
    Step(CFrontEndPage::kAnimatePaceMs - 1);
    frames.push_back(animation->nCurrentFrame);  // too early: no step
    Step(1);
    for (const Control& c : page->controls) reports += c == Control{102, 0};
    page->controls.clear();
    frames.push_back(animation->nCurrentFrame);
  }
  // Each end is drawn (and reported) at once, then the animation starts again from its normal frame.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0}));
  // Six passes at three steps a round reach the end twice.
  EXPECT_EQ(reports, 2);

  // A finished animation tells again at every full repaint.
  auto* once = static_cast<CAnimWidget*>(
      page->AddWidget(new CAnimWidget(20, 0, 10, 10, 0, 1, 1, 0, 0, 1, page.get(), -1, 0)));
  once->AddFrame(Bitmap(10, 10, 1), false);
  once->AddFrame(Bitmap(10, 10, 2), false);
  Step();
  // Drops the report made when the animation ended, so the one found below must come from the
  // repaint.
  page->controls.clear();
  InvalidateRect(window, nullptr, FALSE);
  // Makes the pending repaint happen now and not at some later message.
  UpdateWindow(window);
  // Searches the list instead of comparing it whole, because a full repaint covers the other
  // widget too.
  EXPECT_NE(std::find(page->controls.begin(), page->controls.end(), Control{102, 1}), page->controls.end());
  EXPECT_EQ(once->nCurrentFrame, 1);
}

// The door rests at frame 0, opens to 3 under the pointer and goes on to 5 when pressed, one frame
// per step. The opening sound comes on the step from 1 to 2, the closing one on the step from 4 to
// 3.
TEST_F(ui_Widget, ADoorPlaysItsOpenAndCloseSoundsOnTheWayAndAnAnimationItsFrameSound) {
  auto* door = static_cast<CButtonWidget*>(
      page->AddWidget(new CButtonWidget(0, 0, 100, 50, 0, 0, 5, 0, 3, 5, page.get(), 21, 22, -1)));
  for (int i = 0; i < 6; ++i) door->AddFrame(Bitmap(4, 4, i), false);
  auto* animation = static_cast<CAnimWidget*>(
      page->AddWidget(new CAnimWidget(0, 100, 10, 10, 0, 1, 3, 0, 0, 3, page.get(), -1, 1)));
  for (int i = 0; i < 4; ++i) animation->AddFrame(Bitmap(4, 4, i), false);
  animation->SetFrameSound(2, 30);

  struct Pass {
    const char* what;
    bool highlighted, selected;
    int frame;
    std::vector<int> sounds;
  };
  const Pass passes[] = {
      {"pointer on", true, false, 1, {}},
      {"opening", true, false, 2, {21}},
      {"opened", true, false, 3, {}},
      {"pressed", true, true, 4, {}},
      {"held", true, true, 5, {}},
      {"released, pointer off", false, false, 4, {}},
      {"closing", false, false, 3, {22}},
      {"closing", false, false, 2, {}},
      {"closing", false, false, 1, {}},
      {"closed", false, false, 0, {}},
      {"at rest", false, false, 0, {}},
  };
  animation->SetDisabled(1);  // not animated
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.what);
    // Both states are set directly, so the frame path is tested without the mouse.
    door->SetHighlighted(p.highlighted);
    door->SetSelected(p.selected);
    sound.played.clear();
    Step();
    EXPECT_EQ(door->nCurrentFrame, p.frame);
    EXPECT_EQ(sound.played, p.sounds);
  }

  // The animation sounds each time it steps onto its sound frame, round after round.
  door->SetDisabled(1);
  // Disabled until now, it still stands on frame 0, so the rounds counted below start from the
  // beginning.
  animation->SetDisabled(0);
  std::vector<int> frames, sounded;
  for (int pass = 0; pass < 6; ++pass) {
    sound.played.clear();
    Step();
    frames.push_back(animation->nCurrentFrame);
    // True when the step played sound 30 exactly once and nothing else.
    sounded.push_back(sound.played == std::vector<int>{30});
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(sounded, (std::vector<int>{0, 1, 0, 0, 1, 0}));
  // No frame has index -1, so this turns the frame sound off.
  animation->SetFrameSound(-1, 30);
  sound.played.clear();
  for (int pass = 0; pass < 3; ++pass) Step();
  EXPECT_TRUE(sound.played.empty());
}

// Ownership is settled per bitmap, not per frame: one bitmap shown in two frames is deleted once,
// while page backgrounds and cached images stay with their holders.
TEST_F(ui_Widget, FramesDeleteTheirOwnBitmapsOnceAndNeverTheBackgroundsOrSharedOnes) {
  Picture("backdrop", 64, 48, 3);
  Picture("second", 64, 48, 4);
  Picture("shared", 8, 8, 5);
  ASSERT_TRUE(PreloadImage("shared"));
  // Counted after the preload, so the cached bitmap is part of both counts and a difference comes
  // from the block below.
  const platform::GdiCounts before = platform::GdiObjectCounts();
  {
    // The inner scope destroys the page, its widgets and its backgrounds before the second count.
    RecordingPage layout;
    ASSERT_TRUE(layout.SetBackground("backdrop"));
    HBITMAP firstBackground = layout.hBackground;
    auto* widget = layout.AddWidget(new CButtonWidget(0, 0, 10, 10, 0, 0, 7, 0, 1, 2, &layout, -1, -1, -1));
    HBITMAP own = Bitmap(20, 10, 1);
    bool shared = false;
    // The flag reports that the cache holds this bitmap; it is passed on with the frame so that
    // the widget leaves it alone.
    HBITMAP cached = GetCachedImage("shared", &shared);
    ASSERT_TRUE(shared);
    // One bitmap in several frames, regions of the background, a shared one, a null one.
    widget->AddFrameRegion(own, false, 10, 10, 0, 0, 0, 0);
    widget->AddFrameRegion(own, false, 10, 10, 0, 0, 10, 0);
    // Passed as not shared, so what protects it is that the page knows it as its background.
    widget->AddFrameRegion(firstBackground, false, 10, 10, 0, 0, 5, 5);
    widget->AddFrame(cached, true);
    widget->AddFrame(nullptr, false);
    widget->ClearFrames();
    EXPECT_EQ(widget->GetFrameCount(), 0);
    BITMAP size{};
    // GetObjectA returns the structure's size for a live bitmap and 0 for a deleted one.
    EXPECT_EQ(GetObjectA(firstBackground, sizeof size, &size), static_cast<int>(sizeof size)) << "the background lives";
    EXPECT_EQ(GetObjectA(cached, sizeof size, &size), static_cast<int>(sizeof size)) << "the shared bitmap lives";

    // The layout's frames show the first background; the page then takes another.
    widget->AddFrameRegion(firstBackground, false, 10, 10, 0, 0, 0, 0);
    widget->AddFrame(Bitmap(4, 4, 2), false);
    ASSERT_TRUE(layout.SetBackground("second"));
    // Replacing the background must not delete the first one or forget it, because a widget's
    // frame still shows it.
    EXPECT_TRUE(layout.IsBackground(firstBackground));
    layout.AddWidget(new CPictureWidget(0, 0, 0, 0, &layout, -1))->AddFrame(layout.hBackground, false);
  }
  const platform::GdiCounts after = platform::GdiObjectCounts();
  // A deleted handle is no longer known, so a second delete of it raises this count.
  EXPECT_EQ(after.unknownDeletes, before.unknownDeletes) << "a bitmap deleted twice";
  EXPECT_EQ(after.bitmaps, before.bitmaps) << "a bitmap left behind";
  EXPECT_EQ(after.palettes, before.palettes) << "a palette left behind";
  EXPECT_EQ(ImageCacheCount(), 1);
  bool shared = false;
  HBITMAP cached = GetCachedImage("shared", &shared);
  BITMAP size{};
  EXPECT_EQ(GetObjectA(cached, sizeof size, &size), static_cast<int>(sizeof size)) << "the shared bitmap lives";
}

TEST_F(ui_Widget, AddedFramesGiveTheirSizeAndStopAtTheListsCapacity) {
  CWidget* widget = Button(0, 0);  // room for three frames
  HBITMAP bitmap = Bitmap(12, 7, 1);
  FrameSize whole = widget->AddFrame(bitmap, false);
  EXPECT_EQ(whole.cx, 12);
  EXPECT_EQ(whole.cy, 7);
  // A null bitmap has size 0 but still takes one of the three places.
  FrameSize none = widget->AddFrame(nullptr, false);
  EXPECT_EQ(none.cx, 0);
  FrameSize region = widget->AddFrameRegion(bitmap, false, 5, 6, 1, 2, 3, 4);
  EXPECT_EQ(region.cx, 5);
  EXPECT_EQ(region.cy, 6);
  HBITMAP extra = Bitmap(3, 3, 2);
  // The list is full with the bitmap, the null frame and the region, so this one is turned away
  // with size 0.
  FrameSize refused = widget->AddFrame(extra, false);
  EXPECT_EQ(refused.cx, 0);
  EXPECT_EQ(widget->GetFrameCount(), 3);
  // A refused bitmap is not taken over and stays the caller's to delete.
  DeleteObject(extra);

  // A widget past 256 is refused and deleted.
  for (int i = page->GetWidgetCount(); i < CFrontEndPage::kMaxWidgets; ++i) ASSERT_NE(Button(0, 300), nullptr);
  // The loop filled the page to its limit of 256, so adding one more returns null and the count
  // stays put.
  EXPECT_EQ(Button(0, 300), nullptr);
  EXPECT_EQ(page->GetWidgetCount(), CFrontEndPage::kMaxWidgets);
}

}  // namespace
