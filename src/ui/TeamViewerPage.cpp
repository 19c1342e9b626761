// TeamViewerPage.cpp: the tournament's home side and the start of its ladder row.
#include "ui/TeamViewerPage.h"

#include <cstdint>

#include "ui/FrontEnd.h"
#include "ui/MatchSetupPage.h"
#include "ui/Pages.h"
#include "ui/TeamArt.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"

namespace {

// Lets the player pick the home side of a ladder. The arrows go through StepSide, which wraps the
// index, lets SelectTeam decide the final side and redraws the team panel through Refresh. OnOkay
// settles the choice, restarts the ladder and copies its opponent into the visitor and arena
// choices. These choices live outside the page, so Cancel has only to change the state.
CGauntlet* Ladder() { return pSceneman ? pSceneman->pGauntlet.get() : nullptr; }

// The returned side can differ from the one asked for, so callers must store the result. Without a
// ladder the side is taken unchanged.
int SelectTeam(int team, int direction) {
  if (CGauntlet* ladder = Ladder()) return ladder->SelectTeam(team, direction);
  return ChosenHomeTeam = team;
}

}  // namespace

CTeamViewerPage::CTeamViewerPage() {
  nTeamCount = CatalogTeamCount();
  SetBackground("Hviewp");
  for (int i : {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21})
    if (CWidget* widget = GetWidget(i)) widget->SetDisabled(1);
  if (CWidget* panel = GetWidget(3)) {
    panel->SetDisabled(0);
    panel->SetSelected(1);
  }
  SetButtonFrames(14, "Okay");
  SetButtonFrames(15, "Cancl");
  SetButtonFrames(16, "Stleft");
  SetButtonFrames(17, "Strite");
  for (int i : {16, 17})
    if (CWidget* widget = GetWidget(i)) widget->SetDisabled(0);
  // Must follow the base page's widgets directly, since the panel expects indexes 23 to 29.
  AddTeamPanelWidgets(*this);
  nLastWidget = kLastWidget;

  // Comes before Refresh, which uses ChosenHomeTeam to pick the pictures.
  NormaliseMatchChoices();
  Refresh();
}

void CTeamViewerPage::Refresh() {
  ShowPagePicture();
  ShowTeamPanel(*this, static_cast<std::uint32_t>(ChosenHomeTeam));
}

void CTeamViewerPage::ShowPagePicture() {
  CWidget* picture = GetWidget(kMainPicture);
  if (!picture) return;
  picture->ClearFrames();
  picture->AddFrameRegion(LoadPageBitmap("playbkg"), false, picture->nWidth, picture->nHeight, 0, 0, 0, 0);
  picture->SetDirty();
  picture->SetDisabled(0);
}

void CTeamViewerPage::OnOtherControl(UINT message, int index) {
  TeamPanelControl(*this, static_cast<std::uint32_t>(ChosenHomeTeam), message, index);
}

void CTeamViewerPage::OnButton(int index) {
  switch (index) {
    case 14:
      OnOkay();
      break;
    case 15:  // the side chosen with the arrows stays; the ladder, visitor and arena do
      SetFrontEndState(CallerPageState);
      break;
    case 16:
      StepSide(-1);
      break;
    case 17:
      StepSide(1);
      break;
    default:
      CDataScreenPage::OnButton(index);
  }
}

void CTeamViewerPage::StepSide(int direction) {
  if (nTeamCount <= 0) return;
  int team = ChosenHomeTeam + direction;
  // With 14 teams, 0 back gives -1 and then 13, and 13 forward gives 14 and then 0.
  if (team < 0) team = nTeamCount - 1;
  if (team >= nTeamCount) team = 0;
  ChosenHomeTeam = SelectTeam(team, direction);
  Refresh();
}

void CTeamViewerPage::OnOkay() {
  ChosenHomeTeam = SelectTeam(ChosenHomeTeam, 1);
  if (CGauntlet* ladder = Ladder()) {
    // The reset comes first, so that the opponent read next is the one of the restarted row. Its
    // index serves for the arena too.
    ladder->ResetProgress();
    const std::int16_t opponent = ladder->CurrentOpponent();
    ChosenVisitorTeam = opponent;
    ChosenArena = opponent;
  }
  SetFrontEndState(CallerPageState);
}

CFrontEndPage* MakeTeamViewerPage() { return new CTeamViewerPage; }
