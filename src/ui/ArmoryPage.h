// ArmoryPage.h: the awards the player has won, each with its icon and button; a button plays the
// award's animation under its title, and the title leads back to the overview.
#pragma once

#include <cstdint>

#include "ui/DataScreen.h"
#include "ui/InfoBookPage.h"  // ReturnToExterior

struct ArmoryAward {
  const char* pszIcon;
  int nIconX, nIconY;
  const char* pszButton;
  int nButtonX, nButtonY;
  const char* pszTitle;
  const char* pszAnimation;  // the frames are this name followed by 00 to 30
  int nSoundFrame, nSound;   // -1: a silent animation
};

// Award i belongs to the scene manager's end flag i.
constexpr int kArmoryAwardCount = 6;
extern const ArmoryAward ArmoryAwards[kArmoryAwardCount];

// State 11, from the hub's award button.
class CArmoryPage : public CDataHubPage {
 public:
  static constexpr int kFirstIcon = 23, kFirstButton = 29, kTitle = 35, kAnimation = 36;
  static constexpr int kAnimationFrames = 31;

  CArmoryPage();
  void OnOtherControl(UINT message, int index) override;
  void OnButton(int index) override;
  void ShowAward();
  void OnDone();

  int nChosenAward = -1;
  int nViewMode = 1;  // 1 the overview, 0 one award

 private:
  void ShowMainPicture();
  CAnimWidget* pAnimation = nullptr;  // widget 36, the page's
};
