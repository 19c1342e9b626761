// InfoBookPage.h: the information book (state 9): the team info page's four tabs and the tournament
// tree, the ladder of the player's side drawn as a bracket of twelve opponents.
#pragma once

#include <cstdint>

#include "ui/TeamInfoPage.h"

// Set while an information book opened from the jumbotron has not been left by its done button; the
// armory's done goes on to the drome exterior then.
extern std::int32_t ReturnToExterior;

class CInfoBookPage : public CTeamInfoPage {
 public:
  static constexpr int kTabTree = 12;
  static constexpr int kBracketHeader = 31;
  static constexpr int kBracketCells = 12;

  CInfoBookPage();

  void Refresh() override;
  void ShowPagePicture() override;
  void OnButton(int index) override;
  void SelectTab(int tab) override;
  void OnDone() override;
  void ShowBracket();
  void HideBracket();

  CWidget* GetBracketCell(int i) const { return GetWidget(nBracketBase + 1 + i); }

  int nOpenedFrom = 0;   // the state the front end was leaving when the page was built
  int nBracketBase = 81;  // the widget just before the first bracket cell
};

// Per catalogue index: the bracket header of the player's side, an opponent still to meet, one beaten.
struct BracketPictureRow {
  const char* pszHeader;
  const char* pszToMeet;
  const char* pszBeaten;
};
extern const BracketPictureRow BracketPictures[14];
