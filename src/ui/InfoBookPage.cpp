// InfoBookPage.cpp: the information book.
#include "ui/InfoBookPage.h"

#include <algorithm>

#include "core/GameApp.h"
#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"

// Adds a tournament tree tab to the team info page and draws the gauntlet's opponents as a
// bracket. The overrides test for the tree tab and pass everything else to CTeamInfoPage.
// Selecting the tree hides the statistics, refreshes the page with the bracket background and then
// fills the cells; selecting another tab or leaving hides the cells again. ReturnToExterior
// outlives the page's constructor so that OnDone can choose where to go.
std::int32_t ReturnToExterior = 0;

const BracketPictureRow BracketPictures[14] = {
    {"torchi1", "torchi2", "torchi3"}, {"torhou1", "torhou2", "torhou3"}, {"torjam1", "torsta2", "torjam3"},
    {"torveg1", "torveg2", "torveg3"}, {"torlnd1", "torlnd2", "torlnd3"}, {"torlos1", "torlos2", "torlos3"},
    {"tormos1", "tormos2", "tormos3"}, {"tormun1", "tormun2", "tormun3"}, {"tornem1", "tornem2", "tornem3"},
    {"tornew1", "tornew2", "tornew3"}, {"torsea1", "torsea2", "torsea3"}, {"tortok1", "tortok2", "tortok3"},
    {"tortor1", "tortor2", "tortor3"}, {"torwar1", "torwar2", "torwar3"},
};

namespace {

constexpr int kJumbotronState = 17;
constexpr int kExteriorState = 16;

// Cells 0-11 from the bottom row of four up to the final.
constexpr int kCellAt[CInfoBookPage::kBracketCells][2] = {
    {44, 294},  {183, 294}, {323, 294}, {464, 294}, {112, 249}, {253, 249},
    {392, 249}, {184, 204}, {323, 204}, {184, 159}, {323, 159}, {253, 114},
};

// Null for an index outside the table; the callers then leave the header or cell without a
// picture.
const BracketPictureRow* BracketRow(int team) { return team >= 0 && team < 14 ? &BracketPictures[team] : nullptr; }

// A null name removes the old frames and adds none, but the widget is still enabled and marked for
// repainting.
void SetPicture(CWidget* widget, const char* name) {
  if (!widget) return;
  widget->ClearFrames();
  if (name) {
    // The flag travels with the bitmap so that the widget can tell a handle owned by the image
    // cache from one loaded for it alone.
    bool shared = false;
    HBITMAP bitmap = GetCachedImage(name, &shared);
    widget->AddFrame(bitmap, shared);
  }
  widget->SetDisabled(0);
  widget->SetDirty();
}

}  // namespace

CInfoBookPage::CInfoBookPage() : CTeamInfoPage("five", true) {
  nOpenedFrom = LastFrontEndState;
  SetButtonFrames(kTabTree, "tree");
  if (CWidget* tab = GetWidget(kTabTree)) tab->SetDisabled(0);
  // GetBracketCell finds cells by position, so they must be added in this order directly after
  // widget nBracketBase: with 81, cell 0 is widget 82 and cell 11 is widget 93. A widget added
  // before this loop would shift them all.
  for (const auto& at : kCellAt) {
    if (CWidget* cell = AddWidget(new CPictureWidget(at[0], at[1], 0, 0, this, -1))) {
      cell->SetDirty();
      cell->SetDisabled(1);  // shown with the tree tab
    }
  }
  if (nOpenedFrom == kJumbotronState) {
    // After a tournament match the book opens on the tree, and its done leads on to the next match.
    SelectTab(kTabTree);
    if (CWidget* tab = GetWidget(kTabTree)) tab->SetSelected(1);
    ReturnToExterior = 1;
  }
}

void CInfoBookPage::OnButton(int index) {
  switch (index) {
    case 0:
      // The group-1 panel's end must not paint the main picture over the bracket.
      for (int i = 4; i <= 7; ++i)
        if (CWidget* button = GetWidget(i)) button->SetDirty();
      if (nCurrentTab != kTabTree)
        if (CWidget* picture = GetWidget(kMainPicture)) picture->SetDirty();
      break;
    case kTabTree:
      SelectTab(kTabTree);
      break;
    default:
      CTeamInfoPage::OnButton(index);
      break;
  }
}

void CInfoBookPage::SelectTab(int tab) {
  if (tab != kTabTree) {
    HideBracket();
    CTeamInfoPage::SelectTab(tab);
    return;
  }
  HideStatistics();
  for (int index : {17, 16, 3})
    if (CWidget* widget = GetWidget(index)) widget->SetDisabled(1);
  // Has to be set before Refresh, which picks the tree's branch by it, as does ShowPagePicture.
  // With the old value the base page would be drawn instead.
  nCurrentTab = kTabTree;
  Refresh();
  ShowBracket();
}

void CInfoBookPage::Refresh() {
  if (nCurrentTab != kTabTree) {
    CTeamInfoPage::Refresh();
    return;
  }
  ShowPagePicture();
  ShowArenaObject(false);
  ShowRosterCard(false);
}

void CInfoBookPage::ShowPagePicture() {
  if (nCurrentTab != kTabTree) {
    CTeamInfoPage::ShowPagePicture();
    return;
  }
  SetPicture(GetWidget(kMainPicture), "tournbk");
}

void CInfoBookPage::ShowBracket() {
  const BracketPictureRow* own = BracketRow(GetHomeTeamIndex());
  SetPicture(GetWidget(kBracketHeader), own ? own->pszHeader : nullptr);
  CGauntlet* gauntlet = pSceneman ? pSceneman->pGauntlet.get() : nullptr;
  if (gauntlet) {
    // The ladder is walked from its start and put back where it was, the visitor with it.
    const int progress = gauntlet->GetProgress();
    // With progress 5, cells 0 to 4 show the beaten picture and cells 5 to 11 the one still to
    // meet. The clamp covers only this comparison; the unclamped progress is what gets put back.
    const int beaten = std::clamp(progress, 0, kBracketCells);
    gauntlet->ResetProgress();
    for (int i = 0; i < kBracketCells; ++i) {
      // The opponent is read before the ladder moves on, so cell i gets the opponent of step i.
      const BracketPictureRow* row = BracketRow(gauntlet->CurrentOpponent());
      gauntlet->NextOpponent();
      SetPicture(GetBracketCell(i), row ? (i < beaten ? row->pszBeaten : row->pszToMeet) : nullptr);
    }
    gauntlet->SetProgress(progress);
    // The result is dropped on purpose: the call is made for its effect on the visitor, which the
    // walk has changed.
    gauntlet->CurrentOpponent();
  }
  Invalidate();
}

void CInfoBookPage::HideBracket() {
  // Index -1 stands for the header, which lies apart from the run of cells.
  for (int i = -1; i < kBracketCells; ++i) {
    if (CWidget* widget = i < 0 ? GetWidget(kBracketHeader) : GetBracketCell(i)) {
      widget->SetDisabled(1);
      // Withdraws a repaint still pending from SetPicture, so that a hidden cell is not left
      // marked dirty.
      widget->SetDirty(0);
    }
  }
}

void CInfoBookPage::OnDone() {
  HideBracket();
  HideStatistics();
  ReleaseHubArt();
  if (ReturnToExterior) {
    // Cleared on use, so the detour to the exterior happens once and later visits return to
    // nReturnState.
    ReturnToExterior = 0;
    SetFrontEndState(kExteriorState);
  } else {
    SetFrontEndState(nReturnState);
  }
}

CFrontEndPage* MakeInfoBookPage() { return new CInfoBookPage; }
