// SaveLoadPage.h: ten slots of saved tournament games (state 13), each a digit button with the
// description stored in its file, and the save and load buttons.
#pragma once

#include <cstddef>

#include "ui/DataScreen.h"

class CSaveLoadPage : public CDataScreenPage {
 public:
  static constexpr int kSlots = 10;
  static constexpr int kFirstSlotButton = 24;
  static constexpr int kSaveButton = 34;
  static constexpr int kLoadButton = 35;
  static constexpr int kFirstCaption = 36;
  static constexpr int kLastWidget = 45;

  CSaveLoadPage();
  void ShowPagePicture() override;
  void OnOtherControl(UINT message, int index) override;
  void OnButton(int index) override;

  void Save();
  void Load();
  // "Match <ladder step + 1> <home> VS. <away>", cut to the capacity (with its terminating zero).
  static void BuildCaption(char* text, std::size_t capacity);
  void ShowCaptions();
  // The highest ladder step that may still be saved, by difficulty.
  static int SaveLimit(int difficulty);
  int GetSlot() const { return nSlot; }

 protected:
  int nSlot = -1;
  int nCaptionWidget = -1;
};
