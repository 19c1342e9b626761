// SaveLoadPage.cpp: saving and loading a tournament in one of ten slots.
#include "ui/SaveLoadPage.h"

#include <cstdio>
#include <cstring>

#include "core/GameApp.h"
#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "world/Gauntlet.h"
#include "world/SaveGame.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

constexpr int kLoungeState = 4;
constexpr int kPauseState = 19;
constexpr int kRowStep = 23;  // between two slot rows, and the height of a caption strip
constexpr std::size_t kDescriptionText = 256;

// The state the factory hands the page as its return state: the one it was opened from, or after the
// pause page the one it had before.
int OpenedFrom() { return LastFrontEndState == kPauseState ? SaveLoadReturnState : LastFrontEndState; }

int Progress() {
  return pSceneman && pSceneman->pGauntlet ? pSceneman->pGauntlet->GetProgress() : 0;
}

// Appends as much of the piece as fits, keeping room for the terminating zero.
void Append(char* text, std::size_t capacity, std::size_t* length, const char* piece) {
  while (*piece && *length + 1 < capacity) text[(*length)++] = *piece++;
  text[*length] = '\0';
}

const char* SideName(const std::unique_ptr<CTeam>& team) { return team ? team->szName : ""; }

}  // namespace

int CSaveLoadPage::SaveLimit(int difficulty) { return difficulty == 0 ? 10 : difficulty == 1 ? 11 : 12; }

CSaveLoadPage::CSaveLoadPage() {
  for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19, 20, 21, 22})
    if (CWidget* widget = GetWidget(i)) widget->SetDisabled(1);
  SetButtonFrames(14, "Okay");
  SetButtonFrames(15, "Cancl");
  SetButtonFrames(16, "Stleft");
  SetButtonFrames(17, "Strite");

  HBITMAP picture = LoadPageBitmap("savload");
  const FrameSize pictureSize = BitmapSize(picture);
  if (CWidget* widget = AddWidget(new CPictureWidget(0, 0, 0, 0, this, -1))) {
    widget->AddFrame(picture, false);
  } else if (picture) {
    DeleteObject(picture);
    picture = nullptr;
  }

  for (int slot = 0; slot < kSlots; ++slot) {
    char white[16], green[16];
    const int digit = (slot + 1) % 10;
    std::snprintf(white, sizeof white, "savwht%d", digit);
    std::snprintf(green, sizeof green, "savgrn%d", digit);
    HBITMAP normal = LoadPageBitmap(white);
    HBITMAP chosen = LoadPageBitmap(green);
    CWidget* button = AddWidget(
        new CGroupButtonWidget(0, 105, 88 + kRowStep * slot, 427, BitmapSize(normal).cy, 0, 0, 2, 0, 1, 2, this, -1));
    if (!button) {
      if (normal) DeleteObject(normal);
      if (chosen) DeleteObject(chosen);
      continue;
    }
    button->AddFrame(normal, false);
    button->AddFrame(slot == 0 ? normal : nullptr, false);
    button->AddFrame(chosen, false);
  }

  const bool pastLimit = IsGauntletMode() && pSceneman && Progress() > SaveLimit(pSceneman->GetDifficulty());
  CWidget* save = nullptr;
  if (pastLimit) {
    // Never drawn, never hit.
    save = AddWidget(new CButtonWidget(50, 400, 0, 0, 0, 0, 2, 0, 1, 2, this, -1, -1, -1));
    if (save) save->SetDisabled(1);
  } else {
    HBITMAP frames[] = {LoadPageBitmap("save"), LoadPageBitmap("saver"), LoadPageBitmap("saved")};
    const FrameSize size = BitmapSize(frames[0]);
    save = AddWidget(new CButtonWidget(50, 400, size.cx, size.cy, 0, 0, 2, 0, 1, 2, this, -1, -1, -1));
    for (HBITMAP frame : frames)
      if (save) save->AddFrame(frame, false);
      else if (frame) DeleteObject(frame);
  }
  // Opened from the Lounge the page only loads.
  if (save && OpenedFrom() == kLoungeState) {
    save->SetDisabled(1);
    save->SetDirty(0);
  }

  HBITMAP frames[] = {LoadPageBitmap("load"), LoadPageBitmap("loadr"), LoadPageBitmap("loadd")};
  const FrameSize loadSize = BitmapSize(frames[0]);
  CWidget* load = AddWidget(new CButtonWidget(320, 400, loadSize.cx, loadSize.cy, 0, 0, 2, 0, 1, 2, this, -1, -1, -1));
  for (HBITMAP frame : frames)
    if (load) load->AddFrame(frame, false);
    else if (frame) DeleteObject(frame);

  // The strips of the page's picture under the captions; the picture widget owns the bitmap.
  for (int slot = 0; slot < kSlots; ++slot) {
    const int y = 89 + kRowStep * slot;
    CWidget* caption = AddWidget(new CPictureWidget(145, y, 0, 0, this, -1));
    if (!caption) continue;
    caption->AddFrameRegion(picture, true, pictureSize.cx > 145 ? pictureSize.cx - 145 : 0, kRowStep, 0, 0, 145, y);
    caption->SetDirty();
  }
  nLastWidget = kLastWidget;
  ShowCaptions();
}

void CSaveLoadPage::ShowPagePicture() {
  if (CWidget* picture = GetWidget(kMainPicture)) {
    picture->ClearFrames();
    picture->SetDirty();
  }
}

void CSaveLoadPage::OnOtherControl(UINT message, int index) {
  if (message != kNotifyRelease) return;
  if (index >= kFirstSlotButton && index < kFirstSlotButton + kSlots) {
    nSlot = index - kFirstSlotButton;
    nCaptionWidget = index + (kFirstCaption - kFirstSlotButton);
  } else if (index == kSaveButton) {
    Save();
  } else if (index == kLoadButton) {
    Load();
  }
}

void CSaveLoadPage::OnButton(int index) {
  if (index == 14 || index == 15)
    SetFrontEndState(nReturnState);
  else if (index != 16 && index != 17)
    CDataScreenPage::OnButton(index);
}

void CSaveLoadPage::Save() {
  if (TournamentMode != 1 || nSlot < 0 || !pSceneman) return;
  // A page opened from the Lounge loads only, whatever reached its save button.
  if (nReturnState == kLoungeState) return;
  pSceneman->SetTeams(ChosenHomeTeam, ChosenVisitorTeam);
  pSceneman->SetEnvironment(ChosenArena);
  // The save file keeps 80 characters of it: the caption shown is the one stored.
  char text[kDescriptionText];
  BuildCaption(text, kSaveDescriptionChars + 1);
  pSceneman->SaveGame(nSlot, text);
  if (CWidget* caption = GetWidget(nCaptionWidget)) caption->SetDirty();
  ShowCaptions();
  Invalidate();
}

void CSaveLoadPage::BuildCaption(char* text, std::size_t capacity) {
  if (!text || capacity == 0) return;
  std::size_t length = 0;
  text[0] = '\0';
  char step[16];
  std::snprintf(step, sizeof step, "%d", Progress() + 1);
  Append(text, capacity, &length, "Match ");
  Append(text, capacity, &length, step);
  Append(text, capacity, &length, " ");
  Append(text, capacity, &length, pSceneman ? SideName(pSceneman->pHomeTeam) : "");
  Append(text, capacity, &length, " VS. ");
  Append(text, capacity, &length, pSceneman ? SideName(pSceneman->pAwayTeam) : "");
}

void CSaveLoadPage::Load() {
  if (nSlot < 0 || !pSceneman) return;
  // Only a game that came back is a tournament to go on with.
  if (pSceneman->LoadGame(nSlot)) TournamentMode = 1;
}

void CSaveLoadPage::ShowCaptions() {
  for (int slot = 0; slot < kSlots; ++slot) {
    CWidget* caption = GetWidget(kFirstCaption + slot);
    if (!caption) continue;
    char text[kDescriptionText];
    ReadSaveDescription(slot, text, sizeof text);
    caption->SetText(text);
    caption->SetDirty();
  }
}

CFrontEndPage* MakeSaveLoadPage() { return new CSaveLoadPage; }
