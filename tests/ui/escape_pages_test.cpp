// The escape menu, pause, match escape and message pages, and the pages that frame a tournament (the
// gauntlet intro, the finale and the end page): their buttons, their journeys through the state
// machine, and their pictures.
#include "platform/platform.h"
#include "ui/frontend_support.h"
#include "ui/EscapePages.h"
#include "ui/FinalePages.h"

namespace {

using fetest::blackouts;

// A key or button only changes GameApp.FrontEndState. CurrentPage stays the same object until
// FrontEndFrame or Go acts on the new state, so tests may keep using the page after a press, and
// call FrontEndFrame when they want the next one.
class ui_EscapePages : public fetest::FrontEndTest {
 protected:
  // Enter on the widget, as the keyboard reaches it: the focus moved on to it, then Enter.
  static void EnterOn(int index) {
    CFrontEndPage* page = CurrentPage;
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_NE(page, nullptr);
    page->SetAllHighlighted(0);
    // With no highlight to start from, the first FocusNext lands on widget 0, so reaching index 3
    // takes four calls. The assertion below fails if a widget on the way does not take the focus.
    for (int i = 0; i <= index; ++i) page->FocusNext();
    ASSERT_TRUE(page->GetWidget(index)->IsHighlighted());
    page->OnKeyDown(WM_KEYDOWN, VK_RETURN, 0);
  }
  static void PressEnter() { CurrentPage->OnKeyDown(WM_KEYDOWN, VK_RETURN, 0); }
};

TEST_F(ui_EscapePages, EachMenuHasItsButtonsInAColumn) {
  struct Case {
    int state;
    // The menus share one set of places and fill it from the bottom: the last button is always at
    // 267, and a shorter menu leaves out the upper ones.
    std::vector<int> ys;
  };
  const Case cases[] = {
      {18, {35, 94, 151, 210, 267}},
      {19, {210, 267}},
      {20, {94, 151, 210, 267}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Go(c.state);
    ASSERT_NE(CurrentPage, nullptr);
    // Must stop the test on a mismatch, since the loop below fetches as many widgets as the table
    // lists.
    ASSERT_EQ(CurrentPage->GetWidgetCount(), static_cast<int>(c.ys.size()));
    for (int i = 0; i < static_cast<int>(c.ys.size()); ++i) {
      const CWidget* button = CurrentPage->GetWidget(i);
      EXPECT_EQ(button->GetKind(), CWidget::kGroup0);
      EXPECT_EQ(button->nX, 163);
      EXPECT_EQ(button->nY, c.ys[i]);
      EXPECT_EQ(button->GetFrameCount(), 3);
      EXPECT_EQ(button->nClickSound, -1);
    }
  }
}

TEST_F(ui_EscapePages, TheMenuButtonsLeadWhereTheySay) {
  struct Case {
    int menu;
    int button;
    int next;
  };
  // The return buttons, 3 on menu 18, 0 on 19 and 2 on 20, have no fixed target: 16, 7 and 17 come
  // from the return states set below.
  const Case cases[] = {
      {18, 0, 13}, {18, 1, 12}, {18, 2, 4}, {18, 3, 16}, {18, 4, 22},
      {19, 0, 7},  {19, 1, 22},
      {20, 0, 12}, {20, 1, 4},  {20, 2, 17}, {20, 3, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.menu) + " button " + std::to_string(c.button));
    // The three return states differ, so a menu that reads another menu's variable ends up in the
    // wrong state.
    EscMenuReturnState = 16;
    PauseReturnState = 7;
    MatchEscapeReturnState = 17;
    CallerPageState = 3;
    TournamentMode = 1;
    Go(c.menu);
    CurrentPage->OnControl(kNotifyRelease, c.button);
    EXPECT_EQ(GameApp.FrontEndState, c.next);
    // Exit ends the game; nothing else does.
    EXPECT_EQ(TournamentMode, c.next == 4 ? 0 : 1);
    // The caller starts as 3, which is none of the menus. Only the way to 13 replaces it, with the
    // escape menu's own state.
    EXPECT_EQ(CallerPageState, c.next == 13 ? 18 : 3);
    // Other notifications do nothing.
    GameApp.FrontEndState = c.menu;
    // The state was put back to the menu first, so any change must come from these two
    // notifications.
    CurrentPage->OnControl(kNotifyMove, c.button);
    CurrentPage->OnControl(kNotifyKeyDown, kIndexEnter);
    EXPECT_EQ(GameApp.FrontEndState, c.menu);
  }
}

TEST_F(ui_EscapePages, EscOnTheLobbyPausesAndReturnOrEscShowsTheLobbyAgain) {
  fetest::standInStates = {3};
  Go(3);
  for (bool byEsc : {false, true}) {
    SCOPED_TRACE(byEsc ? "Esc" : "Return");
    CurrentPage->OnKeyDown(WM_KEYDOWN, VK_ESCAPE, 0);
    // Esc has only requested the pause page; this frame builds it.
    FrontEndFrame();
    ASSERT_NE(dynamic_cast<CPausePage*>(CurrentPage), nullptr);
    if (byEsc)
      CurrentPage->OnKeyDown(WM_KEYDOWN, VK_ESCAPE, 0);
    else
      EnterOn(0);
    FrontEndFrame();
    EXPECT_EQ(PageState(), 3);
  }
}

TEST_F(ui_EscapePages, OptionsFromTheEscapeMenuComeBackToItAndItsReturnGoesToTheDromeExterior) {
  fetest::standInStates = {12, 16};
  TournamentMode = 1;
  Go(16);
  // From state 16 Esc opens the escape menu, while from the lobby it opens the pause page.
  HandleFrontEndEscape();
  FrontEndFrame();
  ASSERT_NE(dynamic_cast<CEscapeMenuPage*>(CurrentPage), nullptr);
  EnterOn(1);  // options
  FrontEndFrame();
  ASSERT_EQ(PageState(), 12);
  // The menu names itself, 18, as the place to return to, so the options page leads back here and
  // not to the exterior.
  ASSERT_EQ(CurrentPage->GetReturnState(), 18);
  Go(CurrentPage->GetReturnState());  // the options page's OK
  ASSERT_NE(dynamic_cast<CEscapeMenuPage*>(CurrentPage), nullptr);
  EnterOn(3);  // return
  FrontEndFrame();
  // The menu's own return state must survive the detour through options, although the menu page
  // was destroyed and built again meanwhile.
  EXPECT_EQ(PageState(), 16);
}

TEST_F(ui_EscapePages, TheMessagePageGoesToTheLoungeEitherWay) {
  Go(23);
  auto* page = dynamic_cast<CMessagePage*>(CurrentPage);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetWidgetCount(), 4);
  EXPECT_EQ(page->GetWidget(0)->GetKind(), CWidget::kAnimation);
  EXPECT_EQ(page->GetWidget(0)->nLastFrame, 6);
  EXPECT_EQ(page->GetWidget(0)->GetFrameCount(), 7);
  EXPECT_EQ(page->GetWidget(3)->GetKind(), CWidget::kTextEntry);
  for (int button : {1, 2}) {
    SCOPED_TRACE(button);
    // Both buttons lead to 4, so without the reset the second could pass on the first one's
    // result.
    GameApp.FrontEndState = 23;
    page->OnControl(kNotifyRelease, button);
    EXPECT_EQ(GameApp.FrontEndState, 4);
  }
  GameApp.FrontEndState = 23;
  // Releases on the animation and on the text entry must leave the state alone; only widgets 1 and
  // 2 are buttons.
  page->OnControl(kNotifyRelease, 0);
  page->OnControl(kNotifyRelease, 3);
  EXPECT_EQ(GameApp.FrontEndState, 23);
}

TEST_F(ui_EscapePages, TheGauntletIntroLeadsToTheDromeExteriorOnEnterOrAClickOnNothing) {
  Go(27);
  ASSERT_NE(dynamic_cast<CGauntletIntroPage*>(CurrentPage), nullptr);
  PressEnter();
  EXPECT_EQ(GameApp.FrontEndState, 16);

  Go(27);
  CurrentPage->OnMouse(WM_MOUSEMOVE, 0, MAKELPARAM(320, 240));
  // Pressing the mouse button is not enough: the page is left when it is let go, as the two checks
  // around the release show.
  CurrentPage->OnMouse(WM_LBUTTONDOWN, 0, MAKELPARAM(320, 240));
  EXPECT_EQ(GameApp.FrontEndState, 27);
  CurrentPage->OnMouse(WM_LBUTTONUP, 0, MAKELPARAM(320, 240));
  EXPECT_EQ(GameApp.FrontEndState, 16);
}

TEST_F(ui_EscapePages, TheEndPageShowsFiveCreditsAndTheSixthKeyEndsTheGame) {
  pSceneman = new Sceneman;
  // Neither this period nor the tournament mode has the value expected at the end, so both resets
  // are visible.
  pSceneman->Timing.nPeriod = 3;
  TournamentMode = 1;
  Go(28);
  auto* page = dynamic_cast<CEndPage*>(CurrentPage);
  ASSERT_NE(page, nullptr);
  // Set to zero after the page is up, so that only blackouts caused by the keys are counted.
  blackouts = 0;
  for (int key = 1; key <= 5; ++key) {
    SCOPED_TRACE(key);
    // Cleared before each key, so a 1 afterwards means that this key asked for the full repaint.
    page->SetFullRepaint(0);
    PressEnter();
    FrontEndFrame();
    // The state is still 28, so the frame must keep the same page object; a new one would start
    // again at picture 0.
    ASSERT_EQ(CurrentPage, page);
    // Picture 0 is the result and 1 to 5 are the credits, which is why it takes a sixth key to
    // leave.
    EXPECT_EQ(page->nPicture, key);
    EXPECT_EQ(page->nFullRepaint, 1);
    EXPECT_EQ(blackouts, key);
    EXPECT_EQ(GameApp.FrontEndState, 28);
  }
  PressEnter();
  EXPECT_EQ(GameApp.FrontEndState, 3);
  EXPECT_EQ(TournamentMode, 0);
  EXPECT_EQ(pSceneman->Timing.nPeriod, 1);
  EXPECT_EQ(pSceneman->bReloadTeams, 1);
}

TEST_F(ui_EscapePages, TheEndPageStartsAgainAtItsResultAfterThePausePage) {
  fetest::standInStates = {};
  Go(28);
  PressEnter();
  PressEnter();
  HandleFrontEndEscape();
  FrontEndFrame();
  // The pause page replaced the end page, so this builds a new one, and the count of two keys
  // already pressed is lost with the old object.
  Go(PauseReturnState);
  auto* page = dynamic_cast<CEndPage*>(CurrentPage);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->nPicture, 0);
}

TEST_F(ui_EscapePages, TheFinaleLoopsItsAnimationAndEndsTheGameOnAKey) {
  TournamentMode = 1;
  Go(26);
  auto* page = dynamic_cast<CFinalePage*>(CurrentPage);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetWidgetCount(), 2);
  EXPECT_EQ(page->GetWidget(0)->GetKind(), CWidget::kPicture);
  CWidget* animation = page->GetWidget(1);
  EXPECT_EQ(animation->GetKind(), CWidget::kAnimation);
  EXPECT_EQ(animation->GetFrameCount(), 60);
  EXPECT_EQ(animation->nX, 300);

  // One frame per 50 ms, round and round (each step painted, as the window's paint would).
  std::vector<int> seen;
  // 130 steps through 60 frames pass the end twice, near steps 60 and 120, and stop well short of
  // a third time.
  for (int step = 0; step < 130; ++step) {
    platform::AdvanceClock(50);
    FrontEndFrame();
    seen.push_back(animation->nCurrentFrame);  // the frame the paint draws
    PaintScreen();
  }
  int wraps = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) {
    // The frame number can only fall at a wrap, and the frame before must be 59, so a loop that
    // cuts off its last frame fails.
    if (seen[i] < seen[i - 1]) {
      ++wraps;
      EXPECT_EQ(seen[i - 1], 59);
    }
  }
  EXPECT_EQ(wraps, 2);
  // No step without 50 ms.
  int frame = animation->nCurrentFrame;
  // The clock has not moved since the last step, so calling the frame function more often must not
  // speed up the animation.
  FrontEndFrame();
  EXPECT_EQ(animation->nCurrentFrame, frame);

  PressEnter();
  // The key leads on to the end page, and the tournament is already over before that page opens.
  EXPECT_EQ(GameApp.FrontEndState, 28);
  EXPECT_EQ(TournamentMode, 0);
}

}  // namespace
