// The armory: the won awards (the end flags) as icons and buttons, an award's animation with its
// title and its sound once per loop, the way back to the overview, and done with or without the
// information book's way back to the drome exterior.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/ArmoryPage.h"
#include "ui/hub_fixture.h"

namespace {

using hubtest::PageTest;

// The page's constructor decides from the scene's end flags which icons and buttons are live. A
// test therefore calls Win first and builds the page afterwards.
class ui_Armory : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AddDataScreenArt();
    pictures.Add("awbkgd");
    // The page looks its art up by the names in ArmoryAwards, so the same table supplies the names
    // registered here, and a new award needs no change in this fixture.
    for (const ArmoryAward& a : ArmoryAwards) {
      pictures.Add(a.pszIcon);
      pictures.AddButton(a.pszButton);
      pictures.Add(a.pszTitle);
      for (int f = 0; f < CArmoryPage::kAnimationFrames; ++f) pictures.Add(FrameOf(a, f));
    }
    ReturnToExterior = 0;
    // State 11 is the one the data hub's award button leads to.
    GameApp.FrontEndState = 11;
  }
  void TearDown() override {
    ReturnToExterior = 0;
    PageTest::TearDown();
  }
  static std::string FrameOf(const ArmoryAward& a, int frame) {
    char name[32];
    // The frame number has at least two digits, so frame 7 ends in "07" and frame 30 in "30".
    std::snprintf(name, sizeof name, "%s%02d", a.pszAnimation, frame);
    return name;
  }
  // Clears all flags first, so afterwards exactly the listed awards are won, whatever an earlier
  // case set.
  void Win(const std::vector<int>& awards) {
    scene->ClearEndFlags();
    for (int i : awards) scene->SetEndFlag(i, 1);
  }
  // The awards whose icon and button are both shown; -1 when an icon and its button disagree.
  static std::vector<int> Shown(const CArmoryPage& page) {
    std::vector<int> out;
    for (int i = 0; i < kArmoryAwardCount; ++i) {
      const bool icon = !page.GetWidget(CArmoryPage::kFirstIcon + i)->IsDisabled();
      const bool button = !page.GetWidget(CArmoryPage::kFirstButton + i)->IsDisabled();
      // No expected list contains -1, so an icon without its button, or the reverse, makes any
      // comparison with the result fail.
      if (icon != button) out.push_back(-1);
      if (icon && button) out.push_back(i);
    }
    return out;
  }
  // Runs the award animation through two whole loops.
  static void RunTwoLoops(CArmoryPage& page) {
    // Two loops rather than one, so the step from the last frame back to the first is covered and
    // a sound tied to a frame must be heard twice.
    for (int step = 0; step < 2 * CArmoryPage::kAnimationFrames; ++step) StepAndDraw(page, CArmoryPage::kAnimation);
  }
};

TEST_F(ui_Armory, TheWonAwardsShowTheirIconsAndButtons) {
  // Each list is in ascending order because Shown collects the awards by index and the vectors are
  // compared element by element.
  const std::vector<std::vector<int>> cases = {{}, {0}, {1, 3}, {2, 4, 5}, {0, 1, 2, 3, 4, 5}};
  for (const auto& won : cases) {
    SCOPED_TRACE(testing::PrintToString(won));
    Win(won);
    CArmoryPage page;
    // The 23 widgets of the data-screen layout, 6 icons, 6 buttons, the title and the animation
    // make 37.
    ASSERT_EQ(page.GetWidgetCount(), 37);
    EXPECT_EQ(page.nLastWidget, 36);
    EXPECT_EQ(Shown(page), won);
    EXPECT_TRUE(page.GetWidget(CArmoryPage::kTitle)->IsDisabled());
    EXPECT_TRUE(page.GetWidget(CArmoryPage::kAnimation)->IsDisabled());
    // Widget 5 is the award button in the data hub; here it stays selected to mark the page one is
    // on.
    EXPECT_TRUE(page.GetWidget(5)->IsSelected());
    // The page's own background, not the layout's.
    BITMAP info{};
    ASSERT_NE(page.hBackground, nullptr);
    GetObjectA(page.hBackground, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, pictures.Size("awbkgd").cx);
    EXPECT_EQ(info.bmHeight, pictures.Size("awbkgd").cy);
  }
}

TEST_F(ui_Armory, TheWidgetsStandWhereTheirPicturesSay) {
  Win({0, 1, 2, 3, 4, 5});
  CArmoryPage page;
  for (int i = 0; i < kArmoryAwardCount; ++i) {
    SCOPED_TRACE(i);
    const ArmoryAward& a = ArmoryAwards[i];
    const CWidget* icon = page.GetWidget(CArmoryPage::kFirstIcon + i);
    EXPECT_EQ(icon->GetKind(), CWidget::kPicture);
    EXPECT_EQ(icon->nX, a.nIconX);
    EXPECT_EQ(icon->nY, a.nIconY);
    EXPECT_EQ(hubtest::FrameName(pictures, *icon, 0, {a.pszIcon}), a.pszIcon);
    const CWidget* button = page.GetWidget(CArmoryPage::kFirstButton + i);
    EXPECT_EQ(button->nX, a.nButtonX);
    EXPECT_EQ(button->nY, a.nButtonY);
    EXPECT_EQ(button->nWidth, pictures.Size(a.pszButton).cx);
    EXPECT_EQ(button->nHeight, pictures.Size(a.pszButton).cy);
    const std::string name = a.pszButton;
    // With all three pictures of the button as candidates, frame 2 has to match the "d" one in
    // particular.
    EXPECT_EQ(hubtest::FrameName(pictures, *button, 2, {name, name + "r", name + "d"}), name + "d");
  }
  const CWidget* animation = page.GetWidget(CArmoryPage::kAnimation);
  EXPECT_EQ(animation->nX, 246);
  EXPECT_EQ(animation->nY, 41);
  // No award has been chosen yet, so the animation and the title still have the sizes of "rtw" and
  // "awtrtw".
  EXPECT_EQ(animation->nWidth, pictures.Size("rtw").cx);
  EXPECT_EQ(animation->GetFrameCount(), 31);
  EXPECT_EQ(page.GetWidget(CArmoryPage::kTitle)->nWidth, pictures.Size("awtrtw").cx);
}

TEST_F(ui_Armory, AnAwardHidesTheOthersAndTheTitleBringsBackExactlyTheWonOnes) {
  // Only some awards are won, so bringing back exactly these differs from simply enabling
  // everything.
  Win({1, 3, 5});
  CArmoryPage page;
  ClickWidget(page, CArmoryPage::kFirstButton + 3);
  EXPECT_EQ(page.nChosenAward, 3);
  // nViewMode is 0 while an award is shown and 1 once the title has led back to the overview.
  EXPECT_EQ(page.nViewMode, 0);
  EXPECT_TRUE(Shown(page).empty());
  for (int i = CArmoryPage::kFirstIcon; i < CArmoryPage::kTitle; ++i) EXPECT_TRUE(page.GetWidget(i)->IsDisabled()) << i;
  const CWidget* animation = page.GetWidget(CArmoryPage::kAnimation);
  EXPECT_FALSE(animation->IsDisabled());
  EXPECT_TRUE(animation->IsSelected());
  // Award 3's frames are "archr00".."archr30", not its button's name.
  const ArmoryAward& arch = ArmoryAwards[3];
  // The first, a middle and the last of the 31 frames.
  for (int f : {0, 14, 30}) EXPECT_EQ(hubtest::FrameName(pictures, *animation, f, {FrameOf(arch, f)}), FrameOf(arch, f));
  const CWidget* title = page.GetWidget(CArmoryPage::kTitle);
  EXPECT_FALSE(title->IsDisabled());
  EXPECT_EQ(hubtest::FrameName(pictures, *title, 0, {"awtarch"}), "awtarch");
  // The picture area paints over the icons just hidden, even on the first award chosen.
  const CWidget* picture = page.GetWidget(CDataScreenPage::kMainPicture);
  EXPECT_FALSE(picture->IsDisabled());
  EXPECT_TRUE(picture->nDirty);
  EXPECT_EQ(hubtest::FrameName(pictures, *picture, 0, {"awbkgd"}), "awbkgd");

  // The release goes straight to the page's handler, without the mouse path that ClickWidget takes
  // above.
  page.OnControl(kNotifyRelease, CArmoryPage::kTitle);
  EXPECT_EQ(page.nViewMode, 1);
  EXPECT_EQ(Shown(page), (std::vector<int>{1, 3, 5}));
  EXPECT_TRUE(page.GetWidget(CArmoryPage::kTitle)->IsDisabled());
  EXPECT_TRUE(page.GetWidget(CArmoryPage::kAnimation)->IsDisabled());
  EXPECT_FALSE(picture->IsDisabled());

  // Another award after the overview.
  page.OnControl(kNotifyRelease, CArmoryPage::kFirstButton + 5);
  // The title pointer taken for award 3 is still used: choosing another award changes the picture
  // of the same widget instead of replacing the widget.
  EXPECT_EQ(hubtest::FrameName(pictures, *title, 0, {"awtrazr"}), "awtrazr");
  EXPECT_TRUE(Shown(page).empty());
  // Only releases count.
  page.OnControl(kNotifyMove, CArmoryPage::kTitle);
  EXPECT_EQ(page.nViewMode, 0);
}

TEST_F(ui_Armory, TheAnimationSoundsOncePerLoopOnItsSoundFrame) {
  // The lists hold sound numbers, not frames. Award 1 plays sound 24 and award 2 plays sound 0,
  // once per loop each, so 0 is a real sound and cannot stand for silence.
  const struct Case {
    int award;
    std::vector<int> sounds;  // over two loops
  } cases[] = {{0, {}}, {1, {24, 24}}, {2, {0, 0}}, {3, {}}, {4, {}}, {5, {}}};
  Win({0, 1, 2, 3, 4, 5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.award);
    CArmoryPage page;
    page.OnControl(kNotifyRelease, CArmoryPage::kFirstButton + c.award);
    // Drops the sounds of opening the page and pressing the button, leaving only those of the
    // animation.
    sound.played.clear();
    RunTwoLoops(page);
    EXPECT_EQ(sound.played, c.sounds);
  }
  // Choosing a silent award after a sounding one silences the animation.
  CArmoryPage page;
  // Both choices are made on one page with no return to the overview between them, so the second
  // must replace the first award's sound setting itself.
  page.OnControl(kNotifyRelease, CArmoryPage::kFirstButton + 1);
  page.OnControl(kNotifyRelease, CArmoryPage::kFirstButton + 4);
  sound.played.clear();
  RunTwoLoops(page);
  EXPECT_TRUE(sound.played.empty());
}

TEST_F(ui_Armory, DoneGoesToTheExteriorAfterTheJumbotronsBookElseBackWithTheHubArtReleased) {
  const struct Case {
    bool toExterior;
    // 16 is the drome exterior; 7 is the return state given to the page below.
    int state;
  } cases[] = {{true, 16}, {false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toExterior);
    // Done is button 7 where the hub offers save/load: in a tournament before its first match.
    TournamentMode = 1;
    scene->Timing.nPeriod = 1;
    // Makes the page load the hub's 27 pictures into the cache, so that there is something to
    // release or keep.
    HubPreloadPending = true;
    CArmoryPage page;
    page.SetReturnState(7);
    ASSERT_FALSE(page.GetWidget(7)->IsDisabled());
    // Set only after the page is built, because the flag is consulted when done is released.
    ReturnToExterior = c.toExterior ? 1 : 0;
    // Taken after the page was built, so the hub's pictures are already counted.
    const int cached = ImageCacheCount();
    page.OnControl(kNotifyRelease, 7);
    EXPECT_EQ(GameApp.FrontEndState, c.state);
    EXPECT_EQ(ReturnToExterior, 0);
    // The constructor cleared the flag. Going back releases the hub art and marks it for loading
    // again; going to the exterior leaves both the flag and the cache alone.
    EXPECT_EQ(HubPreloadPending, !c.toExterior);
    EXPECT_EQ(ImageCacheCount(), c.toExterior ? cached : cached - 27);
  }
}

}  // namespace

namespace {

TEST_F(ui_Armory, ThePageLeavesNoPictureBehindAndDeletesNoneTwice) {
  Win({0, 1, 2, 3, 4, 5});
  // Pictures cached before the baseline and freed later would make the two counts differ without
  // any leak.
  FreeImageCache();
  const platform::GdiCounts before = platform::GdiObjectCounts();
  {
    CArmoryPage page;
    // Award, overview, another award: the second choice has to let go of the first one's pictures
    // while the page lives, and the closing brace then destroys the page before the cache is
    // freed.
    page.OnControl(kNotifyRelease, CArmoryPage::kFirstButton + 1);
    page.OnControl(kNotifyRelease, CArmoryPage::kTitle);
    page.OnControl(kNotifyRelease, CArmoryPage::kFirstButton + 2);
  }
  FreeImageCache();
  const platform::GdiCounts after = platform::GdiObjectCounts();
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  EXPECT_EQ(after.palettes, before.palettes);
  // A picture deleted by both the page and the cache would raise this count, although the number
  // of bitmaps would still agree.
  EXPECT_EQ(after.unknownDeletes, before.unknownDeletes);
}

}  // namespace
