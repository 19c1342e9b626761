// The data-screen layout (its notifications and the sounds of its button ranges, the group redraw,
// the layout art preloaded once) and the data hub in and outside a tournament.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/DataScreen.h"
#include "ui/hub_fixture.h"

namespace {

using hubtest::PageTest;

// A data screen that tells what reaches its operations.
class RecordingScreen : public CDataScreenPage {
 public:
  // Records first and then passes the call on, so the layout's real work, such as the redraw of a
  // group, still happens.
  void OnButton(int index) override {
    buttons.push_back(index);
    CDataScreenPage::OnButton(index);
  }
  // Not passed on to the base class; a recorded entry is the whole effect.
  void OnOtherControl(UINT message, int index) override { others.emplace_back(message, index); }
  std::vector<int> buttons;
  std::vector<std::pair<UINT, int>> others;
};

class ui_DataScreen : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AddDataScreenArt();
  }
  // The indices come in ascending order, ready to compare with a literal list.
  static std::vector<int> Enabled(const CFrontEndPage& page) {
    std::vector<int> out;
    for (int i = 0; i < page.GetWidgetCount(); ++i)
      if (!page.GetWidget(i)->IsDisabled()) out.push_back(i);
    return out;
  }
  // The button's three frames as picture names.
  std::vector<std::string> Frames(const CFrontEndPage& page, int index, const std::string& name) {
    std::vector<std::string> names = {name, name + "r", name + "d"};
    std::vector<std::string> candidates;
    // Twelve candidates, each of the four names with its three endings, so a button wearing
    // another button's picture is reported under that picture's name.
    for (const char* n : {"info", "award", "done", "savlod"})
      for (const char* s : {"", "r", "d"}) candidates.push_back(std::string(n) + s);
    std::vector<std::string> out;
    // The result has one entry per frame of the button, so comparing it with three names checks
    // the frame count too.
    for (int f = 0; f < page.GetWidget(index)->GetFrameCount(); ++f)
      out.push_back(hubtest::FrameName(pictures, *page.GetWidget(index), f, candidates));
    return out;
  }
};

TEST_F(ui_DataScreen, TheLayoutHasItsWidgetsArtAndOpeningSound) {
  RecordingScreen page;
  // Building the page is enough to play the opening sound; no notification is needed.
  EXPECT_EQ(sound.played, std::vector<int>{256});
  // Indices 0 to 3 are the group animations. Their buttons follow in ranges: 4 to 7, 8 to 13, 14
  // and 15, and 16 to 21. Index 22 is the picture area.
  ASSERT_EQ(page.GetWidgetCount(), 23);
  EXPECT_EQ(page.nLastWidget, 22);
  ASSERT_NE(page.hBackground, nullptr);
  ASSERT_NE(page.GetPalette(), nullptr);
  // The group animations: the size of their first picture, selected, running once from 0 to 6.
  const struct {
    int index, x, y;
    const char* size;
  } groups[] = {{0, 0, 362, "1data3"}, {1, 104, 428, "2five3"}, {2, 540, 390, "3gray3"}, {3, 106, 389, "4gray3"}};
  for (const auto& g : groups) {
    SCOPED_TRACE(g.index);
    const CWidget* w = page.GetWidget(g.index);
    EXPECT_EQ(w->GetKind(), CWidget::kAnimation);
    EXPECT_EQ(std::make_pair(w->nX, w->nY), std::make_pair(g.x, g.y));
    EXPECT_EQ(w->nWidth, pictures.Size(g.size).cx);
    EXPECT_EQ(w->nHeight, pictures.Size(g.size).cy);
    // A starting frame and six pictures, so the run goes from frame 0 to frame 6.
    EXPECT_EQ(w->GetFrameCount(), 7);
    EXPECT_TRUE(w->IsSelected());
    EXPECT_EQ(w->nSelectedFrame, 6);
    // nLoop 0 means the animation stops on its last frame instead of starting again. The field
    // belongs to CAnimWidget, hence the cast, which relies on the kind checked above.
    EXPECT_EQ(static_cast<const CAnimWidget*>(w)->nLoop, 0);
  }
  // Widget 2 starts on the background under it, then its six pictures.
  const CWidget* third = page.GetWidget(2);
  // The first frame uses the page's own background bitmap and takes its source corner from the
  // widget's position, 540, 390. It therefore draws exactly what already lies beneath it.
  EXPECT_EQ(third->aFrames[0].hBitmap, page.hBackground);
  EXPECT_EQ(third->aFrames[0].nSrcX, 540);
  EXPECT_EQ(third->aFrames[0].nSrcY, 390);
  EXPECT_EQ(hubtest::FrameName(pictures, *third, 6, {"3game2"}), "3game2");
  // The buttons: kinds, places and sizes of each range; 13 starts disabled.
  const struct {
    int index, kind, x, y, width, height;
  } buttons[] = {{4, 2, 2, 362, 100, 29},   {7, 2, 2, 449, 100, 29},   {8, 3, 114, 428, 80, 49},
                 {13, 3, 529, 428, 80, 49}, {14, 1, 540, 390, 100, 29}, {15, 1, 540, 419, 100, 29},
                 {16, 1, 218, 391, 27, 31}, {17, 1, 395, 391, 27, 31},  {18, 4, 115, 391, 101, 32},
                 {21, 4, 424, 391, 101, 32}, {22, 6, 0, 0, 640, 353}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.index);
    const CWidget* w = page.GetWidget(b.index);
    EXPECT_EQ(w->GetKind(), b.kind);
    EXPECT_EQ(std::make_pair(w->nX, w->nY), std::make_pair(b.x, b.y));
    EXPECT_EQ(std::make_pair(w->nWidth, w->nHeight), std::make_pair(b.width, b.height));
    // The widgets have no click sound of their own: the page plays one according to the button's
    // range, and a sound here as well would be heard twice.
    EXPECT_EQ(w->nClickSound, -1);
    EXPECT_EQ(w->IsDisabled(), b.index == 13 ? 1 : 0);
  }
  EXPECT_FALSE(page.GetWidget(22)->IsSelected());
}

TEST_F(ui_DataScreen, NotificationsReachTheirOperationWithTheSoundOfTheirRange) {
  // The index decides first. At 0 to 3 only the end of the animation counts, and silently. At 4 to
  // 21 only a release counts: 289 sounds for 4 to 7, 14 and 15, 290 for 8 to 13, 291 for 16 and
  // 17, none for 18 to 21. Index 22 and the special indices are dropped. From 23 on, where a
  // derived page's own widgets begin, OnOtherControl gets the notification whatever its message.
  const struct Case {
    UINT message;
    int index;
    int sound;      // -1 none
    int button;     // the OnButton reached, -1 none
    bool other;     // OnOtherControl reached
  } cases[] = {
      {kNotifyAnimEnd, 0, -1, 0, false},  {kNotifyAnimEnd, 3, -1, 3, false},
      {kNotifyRelease, 0, -1, -1, false}, {kNotifyMove, 2, -1, -1, false},
      {kNotifyRelease, 4, 289, 4, false}, {kNotifyRelease, 7, 289, 7, false},
      {kNotifyRelease, 14, 289, 14, false}, {kNotifyRelease, 15, 289, 15, false},
      {kNotifyRelease, 8, 290, 8, false}, {kNotifyRelease, 13, 290, 13, false},
      {kNotifyRelease, 16, 291, 16, false}, {kNotifyRelease, 17, 291, 17, false},
      {kNotifyRelease, 18, -1, 18, false}, {kNotifyRelease, 21, -1, 21, false},
      {kNotifyAnimEnd, 5, -1, -1, false}, {kNotifyMove, 9, -1, -1, false},
      {kNotifyRelease, 22, -1, -1, false}, {kNotifyAnimEnd, 22, -1, -1, false},
      {kNotifyRelease, kIndexNone, -1, -1, false}, {kNotifyKeyDown, kIndexEnter, -1, -1, false},
      {kNotifyRelease, 23, -1, -1, true}, {kNotifyAnimEnd, 40, -1, -1, true},
  };
  RecordingScreen page;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " on " << c.index);
    // One page serves all cases, so the records are emptied each time; for the first case this
    // also drops the opening sound.
    sound.played.clear();
    page.buttons.clear();
    page.others.clear();
    page.OnControl(c.message, c.index);
    // The braces matter: they make a list holding the one sound, while parentheses would make a
    // list of that many zeros.
    EXPECT_EQ(sound.played, c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound});
    EXPECT_EQ(page.buttons, c.button < 0 ? std::vector<int>{} : std::vector<int>{c.button});
    EXPECT_EQ(page.others.size(), c.other ? 1u : 0u);
    // The size check above does not stop the test, so an empty list must not be indexed.
    if (c.other && !page.others.empty()) {
      EXPECT_EQ(page.others[0], std::make_pair(c.message, c.index));
    }
  }
}

TEST_F(ui_DataScreen, TheEndOfAGroupAnimationRedrawsOnlyThatGroupsButtons) {
  const struct {
    int group;
    // Group 0 also redraws the picture area, 22. Group 1 includes button 13 even though it is
    // disabled.
    std::vector<int> dirty;
  } cases[] = {{0, {4, 5, 6, 7, 22}}, {1, {8, 9, 10, 11, 12, 13}}, {2, {14, 15}}, {3, {16, 17, 18, 19, 20, 21}}};
  RecordingScreen page;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    // Removes the marks left by building the page or by the previous case, so that only those made
    // by this notification are collected.
    for (int i = 0; i < page.GetWidgetCount(); ++i) page.GetWidget(i)->SetDirty(0);
    page.OnControl(kNotifyAnimEnd, c.group);
    std::vector<int> dirty;
    for (int i = 0; i < page.GetWidgetCount(); ++i)
      if (page.GetWidget(i)->nDirty) dirty.push_back(i);
    EXPECT_EQ(dirty, c.dirty);
  }
}

TEST_F(ui_DataScreen, TheGroupAnimationRunsOnceAndReportsItsEnd) {
  RecordingScreen page;
  // Six steps lead from frame 0 to frame 6; the rest show that the animation stays there and does
  // not start again.
  for (int step = 0; step < 10; ++step) StepAndDraw(page, 1);
  EXPECT_EQ(page.GetWidget(1)->nCurrentFrame, 6);
  ASSERT_FALSE(page.buttons.empty());
  EXPECT_EQ(page.buttons[0], 1);
}

TEST_F(ui_DataScreen, ClicksOnDisabledButtonsAndThePictureAreaReportNothing) {
  RecordingScreen page;
  // Two different reasons for silence: 13 is disabled, while 22 is enabled but has no operation.
  for (int index : {13, 22}) {
    SCOPED_TRACE(index);
    page.buttons.clear();
    page.others.clear();
    ClickWidget(page, index);
    EXPECT_TRUE(page.buttons.empty());
    EXPECT_TRUE(page.others.empty());
  }
  // A live button does reach its operation.
  ClickWidget(page, 9);
  // Shows that ClickWidget does deliver clicks to this page, without which the empty lists above
  // would prove nothing.
  EXPECT_EQ(page.buttons, std::vector<int>{9});
}

TEST_F(ui_DataScreen, TheLayoutArtIsPreloadedOnceAndTheHubArtUntilTheHubFamilyIsLeft) {
  {
    RecordingScreen first;
    // The first page built loads all the layout's pictures into the cache and clears the pending
    // flag, which is why the second page below adds nothing.
    EXPECT_EQ(ImageCacheCount(), 38);
    EXPECT_FALSE(LayoutPreloadPending);
    // The layout's frames come from the cache.
    EXPECT_TRUE(first.GetWidget(0)->aFrames[1].bShared);
  }
  {
    RecordingScreen second;
    EXPECT_EQ(ImageCacheCount(), 38);
  }
  {
    CDataHubPage hub;
    // The hub adds its own 27 pictures to the 38 of the layout, which are still cached from the
    // earlier pages.
    EXPECT_EQ(ImageCacheCount(), 38 + 27);
    EXPECT_FALSE(HubPreloadPending);
    EXPECT_TRUE(hub.GetWidget(4)->aFrames[0].bShared);
  }
  {
    CDataHubPage again;  // back from a sub-page: nothing loaded twice
    EXPECT_EQ(ImageCacheCount(), 38 + 27);
  }
  // Takes away the hub's 27 only and sets its flag, so the next hub page loads them again. The
  // layout art stays for the other data screens.
  ReleaseHubArt();
  EXPECT_EQ(ImageCacheCount(), 38);
  EXPECT_TRUE(HubPreloadPending);
  // By now every page of this test has been destroyed, so no widget still draws from the pictures
  // being freed.
  ReleaseLayoutArt();
  EXPECT_EQ(ImageCacheCount(), 0);
  EXPECT_TRUE(LayoutPreloadPending);
  EXPECT_TRUE(ImageCacheFreed());
}

TEST_F(ui_DataScreen, TheHubOffersSaveLoadInATournamentBeforeTheFirstMatchOrFromTheExterior) {
  // Save/load needs a tournament and, besides that, either period 1 or arrival from state 16. The
  // second row meets only the arrival and the last row only the tournament, so neither gets the
  // button.
  const struct Case {
    const char* name;
    int tournament, period, lastState;
    bool saveLoad;
  } cases[] = {
      {"exhibition", 0, 1, 3, false},
      {"exhibition from the exterior", 0, 2, 16, false},
      {"tournament before the first match", 1, 1, 3, true},
      {"tournament from the exterior", 1, 3, 16, true},
      {"tournament between periods", 1, 2, 19, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TournamentMode = c.tournament;
    scene->Timing.nPeriod = static_cast<std::int16_t>(c.period);
    LastFrontEndState = c.lastState;
    // Has each case load the hub art anew, so the flag is false once the hub is built and true
    // again only if leaving released the art.
    HubPreloadPending = true;
    CDataHubPage hub;
    // Given after construction, so the page can only use it when done is released.
    hub.SetReturnState(3);
    // The hub uses group 0 alone: the other animations, their buttons and even the picture area
    // are disabled.
    const std::vector<int> enabled = c.saveLoad ? std::vector<int>{0, 4, 5, 6, 7} : std::vector<int>{0, 4, 5, 6};
    EXPECT_EQ(Enabled(hub), enabled);
    EXPECT_EQ(Frames(hub, 4, "info"), (std::vector<std::string>{"info", "infor", "infod"}));
    EXPECT_EQ(Frames(hub, 5, "award"), (std::vector<std::string>{"award", "awardr", "awardd"}));
    // Done has no fixed index. It is button 7 when save/load takes 6, and moves up to 6 otherwise.
    if (c.saveLoad) {
      EXPECT_EQ(Frames(hub, 6, "savlod"), (std::vector<std::string>{"savlod", "savlodr", "savlodd"}));
      EXPECT_EQ(Frames(hub, 7, "done"), (std::vector<std::string>{"done", "doner", "doned"}));
    } else {
      EXPECT_EQ(Frames(hub, 6, "done"), (std::vector<std::string>{"done", "doner", "doned"}));
    }
    // Button 6: save/load where it shows, else done; both leave the hub's family.
    GameApp.FrontEndState = 7;
    hub.OnControl(kNotifyRelease, 6);
    // 13 is the save/load state; 3 is the return state set above.
    EXPECT_EQ(GameApp.FrontEndState, c.saveLoad ? 13 : 3);
    EXPECT_TRUE(HubPreloadPending);
    if (c.saveLoad) {
      // The first release has already set the flag, so it is cleared to show that done sets it by
      // itself.
      HubPreloadPending = false;
      GameApp.FrontEndState = 7;
      hub.OnControl(kNotifyRelease, 7);
      EXPECT_EQ(GameApp.FrontEndState, 3);
      EXPECT_TRUE(HubPreloadPending);
    }
  }
}

TEST_F(ui_DataScreen, InfoAndAwardOpenTheirPagesWithTheHubAsCaller) {
  const struct Case {
    // The info button depends on the mode, 8 outside a tournament and 9 inside; the award button
    // leads to 11 in both.
    int tournament, button, state;
  } cases[] = {{0, 4, 8}, {1, 4, 9}, {0, 5, 11}, {1, 5, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tournament " << c.tournament << " button " << c.button);
    TournamentMode = c.tournament;
    CDataHubPage hub;
    CallerPageState = 0;
    GameApp.FrontEndState = 7;
    hub.OnControl(kNotifyRelease, c.button);
    EXPECT_EQ(GameApp.FrontEndState, c.state);
    // The hub records the state it was running in, 7, so the page it opens can find its way back.
    EXPECT_EQ(CallerPageState, 7);
    EXPECT_FALSE(HubPreloadPending);  // the sub-pages share the hub's art
  }
}

TEST_F(ui_DataScreen, PagesLeaveNoPictureBehindWithTheCacheOrWithoutIt) {
  // Starts from an empty cache, so pictures loaded earlier do not enter the baseline.
  FreeImageCache();
  const platform::GdiCounts before = platform::GdiObjectCounts();
  {
    CDataHubPage cached;
    EXPECT_TRUE(cached.GetWidget(0)->aFrames[0].bShared);
  }
  // Called only after the page above is destroyed, because its frames share the cached bitmaps.
  ReleaseHubArt();
  ReleaseLayoutArt();
  // After the cache was freed the layout art stays unpreloaded: each page owns its own copies.
  LayoutPreloadPending = false;
  {
    RecordingScreen owning;
    // With nothing cached and no preload pending, the page loads the picture for itself. It is
    // then the owner and has to delete it, the opposite of the shared case above.
    EXPECT_FALSE(owning.GetWidget(0)->aFrames[0].bShared);
    EXPECT_NE(owning.GetWidget(0)->aFrames[0].hBitmap, nullptr);
    EXPECT_EQ(ImageCacheCount(), 0);
  }
  FreeImageCache();
  const platform::GdiCounts after = platform::GdiObjectCounts();
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  EXPECT_EQ(after.palettes, before.palettes);
  // Catches a page that deletes a shared bitmap which the cache then deletes again.
  EXPECT_EQ(after.unknownDeletes, before.unknownDeletes);
}

}  // namespace
