// MatchSetupPage.cpp: the exhibition match's home team, arena and visitor team.
#include "ui/MatchSetupPage.h"

#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "ui/TeamArt.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

constexpr int kForward = 1;
constexpr int kBackward = -1;  // the ladder takes anything but 1 as down

// Null without a scene manager or a ladder; the two functions below then hand the team back as it
// came.
CGauntlet* Ladder() { return pSceneman ? pSceneman->pGauntlet.get() : nullptr; }

int StepTeam(int team, int direction) {
  const CGauntlet* ladder = Ladder();
  return ladder ? ladder->StepTeam(team, direction) : team;
}

// Unlike StepTeam this changes state, through the ladder or, without one, by writing
// ChosenHomeTeam itself. Use it for the home side only.
int SelectTeam(int team, int direction) {
  CGauntlet* ladder = Ladder();
  if (ladder) return ladder->SelectTeam(team, direction);
  ChosenHomeTeam = team;
  return team;
}

// One side one place on or back, never onto the other side.
int StepSide(int team, int other, int direction, int count, bool home) {
  auto pass = [home](int t, int d) { return home ? SelectTeam(t, d) : StepTeam(t, d); };
  int t = pass(team + direction, direction);
  // With five teams, none hidden, and the other side on 4, a step forward from 3 meets 4, moves to
  // 5 and wraps to 0.
  if (t == other) t += direction;
  if (direction == kForward) {
    if (t >= count) t = other == 0 ? 1 : 0;
  } else if (t < 0) {
    // With five teams and the other side on 4, a step back from 0 gives -1 and lands on 3, not on
    // the occupied 4.
    t = count - 1 == other ? count - 2 : count - 1;
  }
  // The jump over the other side or the wrap may have reached a hidden team, so the pass is made
  // again.
  t = pass(t, direction);
  // Hidden teams beside the other side at the wrap can carry the last pass onto it: go on past it.
  for (int tries = 0; t == other && count > 1 && tries < count; ++tries) {
    // The count limits the tries, so the loop ends even when no free team turns up; a single team
    // never enters it.
    int next = t + direction;
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    t = pass(next, direction);
  }
  return t;
}

}  // namespace

int CatalogTeamCount() {
  return pSceneman && pSceneman->pTeamCatalog ? pSceneman->pTeamCatalog->GetCount() : 0;
}

void NormaliseMatchChoices() {
  ChosenHomeTeam = SelectTeam(ChosenHomeTeam, kForward);
  ChosenArena = StepTeam(ChosenArena, kForward);
  ChosenVisitorTeam = StepTeam(ChosenVisitorTeam, kForward);
}

CMatchSetupPage::CMatchSetupPage() {
  nTeamCount = CatalogTeamCount();
  SetBackground("Hviewp");
  // Switches off, by index, the data screen's widgets that this page has no use for.
  for (int i : {0, 4, 5, 6, 7, 11, 12, 18, 19, 20, 21})
    if (CWidget* widget = GetWidget(i)) widget->SetDisabled(1);
  if (CWidget* panel = GetWidget(1)) {
    panel->ClearFrames();
    for (const char* name : {"2three3", "2three4", "2three5", "2gray6", "2three1", "2three2", "2three3"}) {
      bool shared = false;
      // The cache tells through shared how the bitmap is held, and AddFrame must be given that
      // same answer.
      HBITMAP bitmap = GetCachedImage(name, &shared);
      panel->AddFrame(bitmap, shared);
    }
    // Cleared frames leave the panel unselected: it runs its animation once again.
    panel->SetSelected(1);
    panel->SetDisabled(0);
  }
  if (CWidget* panel = GetWidget(3)) {
    panel->SetDisabled(0);
    panel->SetSelected(1);
  }
  SetButtonFrames(kHomeTab, "Homtem");
  SetButtonFrames(kArenaTab, "Arena");
  SetButtonFrames(kVisitorTab, "Vistem");
  SetButtonFrames(14, "Okay");
  SetButtonFrames(15, "Cancl");
  SetButtonFrames(16, "Stleft");
  SetButtonFrames(17, "Strite");
  // Agrees with nTab, which starts on the home tab below.
  if (CWidget* tab = GetWidget(kHomeTab)) tab->SetSelected(1);
  AddTeamPanelWidgets(*this);
  nLastWidget = kLastWidget;

  // Must come before Refresh, which draws from the three choices.
  NormaliseMatchChoices();
  nTab = kHomeTab;
  Refresh();
}

void CMatchSetupPage::SelectTab(int tab) {
  // The two arrows and panel 3 are enabled again on each change of tab.
  for (int i : {17, 16, 3})
    if (CWidget* widget = GetWidget(i)) {
      widget->SetDisabled(0);
      widget->SetDirty();
    }
  // Set before Refresh, which chooses the picture and the team panel by it.
  nTab = tab;
  Refresh();
}

std::uint32_t CMatchSetupPage::ShownTeam() const {
  // The arena tab would give the home team here, so callers test the tab first.
  return static_cast<std::uint32_t>(nTab == kVisitorTab ? ChosenVisitorTeam : ChosenHomeTeam);
}

void CMatchSetupPage::Refresh() {
  ShowPagePicture();
  if (nTab == kHomeTab || nTab == kVisitorTab)
    ShowTeamPanel(*this, ShownTeam());
  else if (nTab == kArenaTab)
    HideTeamPanel(*this);
}

void CMatchSetupPage::ShowPagePicture() {
  CWidget* picture = GetWidget(kMainPicture);
  if (!picture) return;
  picture->ClearFrames();
  picture->SetDirty();
  picture->SetDisabled(0);
  if (nTab == kHomeTab || nTab == kVisitorTab) {
    picture->AddFrameRegion(LoadPageBitmap("playbkg"), false, picture->nWidth, picture->nHeight, 0, 0, 0, 0);
  } else if (nTab == kArenaTab) {
    // An arena without art leaves the picture with no frames.
    if (const TeamArt* art = FindTeamArt(static_cast<std::uint32_t>(ChosenArena)))
      picture->AddFrame(LoadPageBitmap(art->pszArena), false);
  }
  picture->SetDirty();
  picture->SetDisabled(0);
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no page.
void CMatchSetupPage::LoadPlayerPictures(std::uint32_t team) { ::LoadPlayerPictures(*this, team); }

void CMatchSetupPage::LoadTeamPanels(std::uint32_t team) { ::LoadTeamPanels(*this, team); }

void CMatchSetupPage::OnOtherControl(UINT message, int index) {
  // On the arena tab the team panel is hidden and its messages are dropped.
  if (nTab == kHomeTab || nTab == kVisitorTab) TeamPanelControl(*this, ShownTeam(), message, index);
}

void CMatchSetupPage::OnButton(int index) {
  switch (index) {
    case kHomeTab:
    case kArenaTab:
    case kVisitorTab:
      SelectTab(index);
      break;
    case 14:  // OK and Cancel alike: the arrows already wrote the choices
    case 15:
      SetFrontEndState(CallerPageState);
      break;
    case 16:
      StepBack();
      break;
    case 17:
      StepForward();
      break;
    default:
      CDataScreenPage::OnButton(index);
  }
}

void CMatchSetupPage::Step(int direction) {
  // Without a catalogue the count is 0, and the arrows do nothing.
  if (nTeamCount <= 0) return;
  if (nTab == kHomeTab) {
    ChosenHomeTeam = StepSide(ChosenHomeTeam, ChosenVisitorTeam, direction, nTeamCount, true);
  } else if (nTab == kVisitorTab) {
    ChosenVisitorTeam = StepSide(ChosenVisitorTeam, ChosenHomeTeam, direction, nTeamCount, false);
  } else if (nTab == kArenaTab) {
    int arena = ChosenArena + direction;
    // With 14 teams, back from 0 gives 13 and forward from 13 gives 0. The arena may equal either
    // side's team, so no check against them is made.
    if (arena < 0) arena = nTeamCount - 1;
    if (arena >= nTeamCount) arena = 0;
    ChosenArena = StepTeam(arena, direction);
  }
  Refresh();
}

CFrontEndPage* MakeMatchSetupPage() { return new CMatchSetupPage; }
