// OptionsPages.h: the options page (state 12): seven match and sound settings, each a row of a value
// picture between two arrows; and the key-operations page (state 25), which rebinds the ten keys.
#pragma once

#include <cstdint>

#include "ui/DataScreen.h"

// The options' rows, in the order shown.
enum OptionRow {
  kOptionAttackMode = 0,
  kOptionTeammateMode,
  kOptionPeriodLength,  // milliseconds
  kOptionMusicVolume,
  kOptionEffectsVolume,
  kOptionBrutality,
  kOptionDifficulty,
  kOptionRows
};

// What the options page edits, kept between its visits: the values shown, the values it was opened
// with (Cancel puts the volumes back to them), and the period length's index (1-3: 3, 5, 7 minutes;
// 0 for any other length).
struct OptionsEditState {
  std::int32_t anEdit[kOptionRows] = {};
  std::int32_t anSaved[kOptionRows] = {};
  std::int32_t nPeriodIndex = 2;
};
extern OptionsEditState OptionsEdit;

class COptionsPage : public CDataScreenPage {
 public:
  static constexpr int kPanel = 23, kCustomKeys = 24, kJoystickHelp = 25, kFirstValue = 26, kFirstArrow = 33;
  static constexpr int kOk = 14, kCancel = 15;

  // returnState: where OK and Cancel go; it decides, with the state left, whether difficulty may change.
  explicit COptionsPage(int returnState);
  void OnButton(int index) override;
  void OnOtherControl(UINT message, int index) override;

  static int LeftArrow(int row) { return kFirstArrow + 2 * row; }
  static int RightArrow(int row) { return kFirstArrow + 2 * row + 1; }

 private:
  void StepRow(int row, int direction);  // an arrow: -1 left, +1 right
  void ShowValue(int row);               // the row's value picture anew
};

class CKeyOperationsPage : public CFrontEndPage {
 public:
  static constexpr int kRows = 10;
  static constexpr int kOk = 10, kCancel = 11, kFirstKeyPicture = 12;
  static constexpr int kRejectSound = 331;

  CKeyOperationsPage();
  bool OnKey(WPARAM key, LPARAM lParam) override;
  void OnControl(UINT message, int index) override;

  int GetWaitingRow() const { return nWaiting; }

 private:
  void ShowKey(int row, const char* name);

  int nWaiting = -1;  // the row whose picture waits for a key, -1 none
};

// The key-operations rows' codes, kept between visits; row r edits BoundKeys[KeyRowBinding[r]].
extern std::int32_t KeyEditCodes[CKeyOperationsPage::kRows];
extern const int KeyRowBinding[CKeyOperationsPage::kRows];
// The picture of a key code, or null for a key the page does not offer.
const char* KeyPictureName(int code);
