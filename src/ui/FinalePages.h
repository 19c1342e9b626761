// FinalePages.h: the pages that frame a tournament: the gauntlet intro, the finale of the top ladder
// and the end page with its result and credit pictures.
#pragma once

#include "ui/Page.h"

// State 27: on to the drome exterior.
class CGauntletIntroPage : public CFrontEndPage {
 public:
  CGauntletIntroPage();
  void OnControl(UINT message, int index) override;
};

// State 26: the home team's logo beside a looping animation; then the end page.
class CFinalePage : public CFrontEndPage {
 public:
  static constexpr int kAnimationFrames = 60;
  CFinalePage();
  void OnControl(UINT message, int index) override;
};

// State 28: the result picture of the difficulty, then the credit pictures, then the Lobby.
class CEndPage : public CFrontEndPage {
 public:
  static constexpr int kCredits = 5;
  CEndPage();
  void OnControl(UINT message, int index) override;

  int nPicture = 0;  // credit pictures shown so far
};
