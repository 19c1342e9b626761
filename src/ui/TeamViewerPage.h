// TeamViewerPage.h: the choice of the player's side for a tournament (state 5): the sides with their
// turntable, slate, captains and pictures; OK starts that side's ladder row.
#pragma once

#include "ui/DataScreen.h"

class CTeamViewerPage : public CDataScreenPage {
 public:
  static constexpr int kLastWidget = 29;

  CTeamViewerPage();
  void Refresh() override;
  void ShowPagePicture() override;
  void OnOtherControl(UINT message, int index) override;
  void OnButton(int index) override;
  void OnOkay();

 protected:
  void StepSide(int direction);

  int nTeamCount = 0;
};
