// TeamInfoPage.h: the team info page (state 8): over the data hub's buttons, four tabs of reference
// material: every side's roster and portraits, the statistics of the current match's two sides, the
// arenas, and the arena objects with their animations.
#pragma once

#include "ui/DataScreen.h"

class CTeamInfoPage : public CDataHubPage {
 public:
  static constexpr int kTabRoster = 8, kTabStats = 9, kTabArena = 10, kTabObjects = 11;
  static constexpr int kObjectAnim = 23, kObjectText = 24, kObjectTitle = 25;
  static constexpr int kCardHeader = 26, kSubstitute1 = 27, kSubstitute2 = 28;
  static constexpr int kUpperCrest = 29, kLowerCrest = 30;
  static constexpr int kRows = 10, kColumns = 5, kCells = kRows * kColumns;
  static constexpr int kObjectCount = 14;

  CTeamInfoPage();

  void Refresh() override;
  void ShowPagePicture() override;
  void OnOtherControl(UINT message, int index) override;
  void OnButton(int index) override;

  virtual void SelectTab(int tab);
  virtual void OnDone();
  void StepBack();
  void StepForward();
  void ShowRosterCard(bool on);
  void ShowArenaObject(bool on);
  void ShowStatistics();
  void FillStatistics();
  void HideStatistics();

  // Cell (row, column) of the statistics grid.
  CWidget* GetCell(int row, int column) const { return GetWidget(nCellBase + kColumns * row + column); }

  int nCurrentTab = 0;  // none until a tab is chosen
  int nRosterPosition = 0;  // 4 x side + k: k 0 the side's roster card, 1-3 its portraits
  int nTeamCount = 0;
  int nArenaPosition = 0;
  int nObjectPosition = 0;
  int nObjectCount = kObjectCount;
  int nRosterLength = 0;
  bool bStatsHome = true;  // the statistics shown: the home side's, else the away side's

 protected:
  // The information book's layout: its own panel pictures, the bracket header before the cells.
  CTeamInfoPage(const char* panelCode, bool bracketHeader);

 private:
  void Step(int direction);

  int nCellBase = 31;
};

// The 14 arena objects: description and title pictures, and the first of 15 animation frames (the
// others end in 02-15).
struct ArenaObjectPictures {
  const char* pszDescription;
  const char* pszTitle;
  const char* pszFirstFrame;
};
extern const ArenaObjectPictures ArenaObjectArt[CTeamInfoPage::kObjectCount];
