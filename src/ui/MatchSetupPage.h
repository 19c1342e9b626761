// MatchSetupPage.h: the choice of an exhibition match (state 6): home team, arena and visitor team,
// each picked with the arrows on its own tab.
#pragma once

#include <cstdint>

#include "ui/DataScreen.h"

class CMatchSetupPage : public CDataScreenPage {
 public:
  static constexpr int kHomeTab = 8;
  static constexpr int kArenaTab = 9;
  static constexpr int kVisitorTab = 10;
  static constexpr int kLastWidget = 29;

  CMatchSetupPage();
  void Refresh() override;
  void ShowPagePicture() override;
  void OnOtherControl(UINT message, int index) override;
  void OnButton(int index) override;

  void SelectTab(int tab);
  void StepBack() { Step(-1); }
  void StepForward() { Step(1); }
  void LoadPlayerPictures(std::uint32_t team);
  void LoadTeamPanels(std::uint32_t team);
  int GetTab() const { return nTab; }

 protected:
  // The side of the tab, or the arena, one place on (1) or back (-1).
  void Step(int direction);
  std::uint32_t ShownTeam() const;

  int nTab = kHomeTab;
  int nTeamCount = 0;
};

// The three choices past the hidden teams, forward: the home team (which becomes the ladder row), the
// arena, the visitor. The two sides may still be one.
void NormaliseMatchChoices();
// The catalogue's team count; 0 without a scene manager or catalogue.
int CatalogTeamCount();
