// LobbyPages.cpp: the Lobby and the Lounge.
#include "ui/LobbyPages.h"

#include <cstdio>
#include <string>

#include "net/NetGame.h"
#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"

namespace {

// The page background under the widget, shifted by (dx, dy) inside it.
void AddBackgroundFrame(CFrontEndPage* page, CWidget* widget, int width, int height, int dx = 0, int dy = 0) {
  // The source corner is the widget's page position plus the same shift, so the frame matches the
  // page around it. The player door at (290, 255) with a shift of 20 takes its background from
  // (310, 275).
  widget->AddFrameRegion(page->hBackground, false, width, height, dx, dy, widget->nX + dx, widget->nY + dy);
}

// The pictures "<stem>1" to "<stem><last>" as whole-picture frames.
void AddNumberedFrames(CWidget* widget, const char* stem, int first, int last, int dx = 0, int dy = 0) {
  for (int i = first; i <= last; ++i) {
    // Each picture is measured on its own, so the pictures of one stem may differ in size.
    HBITMAP bitmap = LoadPageBitmap((std::string(stem) + std::to_string(i)).c_str());
    FrameSize size = BitmapSize(bitmap);
    widget->AddFrameRegion(bitmap, false, size.cx, size.cy, dx, dy, 0, 0);
  }
}

// A door: the background, then five (or four) pictures opening it.
CWidget* MakeDoor(CFrontEndPage* page, int x, int y, const char* stem, int pictures, int openSound, int closeSound) {
  // Picture 1 is loaded ahead of the others because it gives the door its size; the numbered
  // frames below therefore start at 2.
  HBITMAP first = LoadPageBitmap((std::string(stem) + "1").c_str());
  FrameSize size = BitmapSize(first);
  // Frame 0 is the background, so the highest frame index equals the number of pictures: five
  // pictures make frames 0 to 5.
  auto* door = new CButtonWidget(x, y, size.cx, size.cy, 0, 0, pictures, 0, pictures, pictures, page, openSound,
                                 closeSound, -1);
  AddBackgroundFrame(page, door, size.cx, size.cy);
  door->AddFrame(first, false);
  AddNumberedFrames(door, stem, 2, pictures);
  return page->AddWidget(door);
}

// A blinking light: the background, five pictures, then the background five times more.
CWidget* MakeLight(CFrontEndPage* page, int x, int y, const char* stem) {
  const FrameSize size = MeasurePicture((std::string(stem) + "1").c_str());
  // One background, five pictures and five more backgrounds make eleven frames, indexes 0 to 10;
  // the 10s here must follow if that number changes.
  auto* light = new CAnimWidget(x, y, size.cx, size.cy, 1, 1, 10, 0, 10, 10, page, -1, 1);
  AddBackgroundFrame(page, light, size.cx, size.cy);
  AddNumberedFrames(light, stem, 1, 5);
  for (int i = 0; i < 5; ++i) AddBackgroundFrame(page, light, size.cx, size.cy);
  return page->AddWidget(light);
}

// One row of the Lounge menu. The names are stems: BuildMenuArt adds "", "r" and "d" to them.
struct MenuEntry {
  int y;
  const char* apszArt[2];  // level 0, level 1; null for an empty entry
};

// Row i belongs to widget kFirstEntry + i, so the order must agree with the cases in
// CLoungePage::OnControl. The fourth row is empty at both levels.
const MenuEntry kMenu[5] = {
    {208, {"Singl", "Exhib"}}, {235, {"Multi", "Tourn"}}, {262, {"Loadgm", nullptr}},
    {289, {nullptr, nullptr}}, {315, {"tolobb", "Prvius"}},
};

}  // namespace

// The order of adding gives the widgets the indexes that OnControl switches on: doors 0 to 2,
// lights 3 and 4, sign 5.
CLobbyPage::CLobbyPage() {
  hBackground = LoadPageBitmapWithPalette("Lobby", &hPalette);
  MakeDoor(this, 483, 209, "Dadoor", 5, 294, 295);

  // The player door is drawn 20 pixels inside a widget 40 pixels larger, so that it is hit around it.
  HBITMAP first = LoadPageBitmap("Pldoor1");
  const FrameSize size = BitmapSize(first);
  auto* door = new CButtonWidget(290, 255, size.cx + 40, size.cy + 40, 1, 0, 5, 0, 5, 5, this, 296, 297, -1);
  AddBackgroundFrame(this, door, size.cx, size.cy, 20, 20);
  door->AddFrameRegion(first, false, size.cx, size.cy, 20, 20, 0, 0);
  AddNumberedFrames(door, "Pldoor", 2, 5, 20, 20);
  AddWidget(door);

  MakeDoor(this, 0, 209, "Opdoor", 5, 294, 295);
  MakeLight(this, 254, 302, "ltlite");
  MakeLight(this, 358, 302, "rtlite");

  HBITMAP signArt = LoadPageBitmap("Plsign");
  const FrameSize signSize = BitmapSize(signArt);
  // The sign's widget is 80 pixels taller than its picture, so the background frame takes the
  // widget's size and not the picture's.
  auto* sign = new CMouseButtonWidget(251, 170, signSize.cx, signSize.cy + 80, 1, 0, 1, 0, 1, 1, this, -1);
  AddBackgroundFrame(this, sign, sign->nWidth, sign->nHeight);
  sign->AddFrame(signArt, false);
  AddWidget(sign);
  nLastWidget = nWidgets - 1;
}

// The state changes only on a release, but the data and options doors note the Lobby as the
// calling page on any message.
void CLobbyPage::OnControl(UINT message, int index) {
  switch (index) {
    case 0:
      CallerPageState = 3;
      if (message == kNotifyRelease) SetFrontEndState(7);
      break;
    case 1:
    case 5:
      // The door and its sign light together.
      if (message == kNotifyMove) {
        // Index 1 highlights 5 and index 5 highlights 1, so pointing at either lights both.
        if (CWidget* other = GetWidget(index == 1 ? 5 : 1)) other->SetHighlighted(1);
      } else if (message == kNotifyRelease) {
        SetFrontEndState(4);
      }
      break;
    case 2:
      CallerPageState = 3;
      if (message == kNotifyRelease) SetFrontEndState(12);
      break;
    default:
      break;
  }
}

// The arena door must be added first, then the sign, then the five entries: kSign, kFirstEntry and
// kLastEntry are fixed indexes.
CLoungePage::CLoungePage() {
  hBackground = LoadPageBitmapWithPalette("Lounge", &hPalette);
  MakeDoor(this, 370, 214, "Ardoor", 4, 296, 297);

  HBITMAP first = LoadPageBitmap("gs01");
  const FrameSize size = BitmapSize(first);
  // Frame 0 is bare background, frames 1 to 10 are the pictures and frame 11 is background again,
  // so the animation can run either way between two empty ends.
  auto* sign = new CAnimWidget(45, 177, size.cx, size.cy, 0, 1, 11, 0, 11, 11, this, -1, 0);
  AddBackgroundFrame(this, sign, size.cx, size.cy);
  sign->AddFrame(first, false);
  for (int i = 2; i <= 10; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "gs%02d", i);
    sign->AddFrame(LoadPageBitmap(name), false);
  }
  AddBackgroundFrame(this, sign, size.cx, size.cy);
  AddWidget(sign);

  // The entries keep the sizes of the main level's art at both levels.
  for (int i = 0; i < 5; ++i) {
    const MenuEntry& entry = kMenu[i];
    // An entry without main-level art gets a zero size.
    const FrameSize art = entry.apszArt[0] ? MeasurePicture(entry.apszArt[0]) : FrameSize{};
    CWidget* widget;
    if (i < 3)
      widget = new CGroupButtonWidget(0, 96, entry.y, art.cx, art.cy, 0, 0, 2, 0, 1, 2, this, 293);
    else
      widget = new CButtonWidget(96, entry.y, art.cx, art.cy, 0, 0, 2, 0, 1, 2, this, -1, -1, i == 4 ? 293 : -1);
    AddWidget(widget);
  }
  nLastWidget = nWidgets - 1;
  // The art is filled in last because BuildMenuArt finds the entries by index and skips those not
  // yet added.
  BuildMenuArt();
  // The sign's kNotifyAnimEnd unlocks the menu again in OnControl.
  LockMenu(1);
}

void CLoungePage::BuildMenuArt() {
  // Any level other than 1 counts as the main one, as in OnControl.
  const int level = LoungeMenuLevel == 1 ? 1 : 0;
  for (int i = kFirstEntry; i <= kLastEntry; ++i) {
    CWidget* widget = GetWidget(i);
    if (!widget) continue;
    // Old frames go first, since AddFrame would otherwise add the new level's art behind them. An
    // entry without art still gets three null frames, so the frame numbers stay the same for each
    // entry.
    widget->ClearFrames();
    const char* art = kMenu[i - kFirstEntry].apszArt[level];
    for (const char* suffix : {"", "r", "d"})
      widget->AddFrame(art ? LoadPageBitmap((std::string(art) + suffix).c_str()) : nullptr, false);
  }
}

void CLoungePage::LockMenu(int locked) {
  for (int i = kFirstEntry; i <= kLastEntry; ++i)
    if (CWidget* widget = GetWidget(i)) {
      widget->SetDisabled(locked);
      widget->SetDirty();
    }
}

void CLoungePage::ChangeLevel(int level) {
  // The level is stored before BuildMenuArt runs, which reads it from there.
  LoungeMenuLevel = level;
  // Forward to the single-player level, backward to the main one; the menu opens when the sign is there.
  if (CWidget* sign = GetWidget(kSign)) {
    // Level 1 starts at frame 0 with 11 as its selected frame, the main level the other way round.
    // Both ends are set before the sign is selected.
    sign->SetFrame(level == 1 ? 0 : 11);
    sign->SetSelectedFrame(level == 1 ? 11 : 0);
    sign->SetSelected(1);
  }
  BuildMenuArt();
  LockMenu(1);
  // An entry without art draws nothing: the whole page is drawn again so that no old entry stays.
  SetFullRepaint(1);
}

void CLoungePage::OnControl(UINT message, int index) {
  // The sign comes before the release test because its end of animation is a different message,
  // which that test would drop.
  if (index == kSign) {
    if (message == kNotifyAnimEnd) LockMenu(0);
    return;
  }
  if (message != kNotifyRelease) return;
  const bool main = LoungeMenuLevel != 1;
  switch (index) {
    case 0: {
      // Game types other than 4 and 5 leave TournamentMode as it was.
      if (ChosenGameType == 4) TournamentMode = 0;
      if (ChosenGameType == 5) TournamentMode = 1;
      const CGauntlet* ladder = pSceneman ? pSceneman->pGauntlet.get() : nullptr;
      // A missing ladder counts as no progress. Only a tournament that has not begun goes to state
      // 27; a running one and an exhibition go to 16.
      const bool noProgress = !ladder || ladder->GetProgress() == 0;
      SetFrontEndState(TournamentMode == 1 && noProgress ? 27 : 16);
      FreeImageCache();
      break;
    }
    case 2:
      if (main) {
        ChangeLevel(1);
      } else {
        ChosenGameType = 4;
        // The match set-up page leaves through CallerPageState, so 4 brings the player back here.
        CallerPageState = 4;
        TournamentMode = 0;
        SetFrontEndState(6);
      }
      break;
    case 3:
      if (main) {
        CallerPageState = 4;
        // Only a successful set-up leaves the page, but the repaint below is asked for either way.
        if (RunNetworkSetup()) SetFrontEndState(14);
        // The set-up's dialogs covered the page.
        SetFullRepaint(1);
        Invalidate();
      } else {
        ChosenGameType = 5;
        TournamentMode = 1;
        CallerPageState = 4;
        SetFrontEndState(5);
      }
      break;
    case 4:
      // This entry has no art at the single-player level, where a release does nothing.
      if (main) SetFrontEndState(13);
      break;
    case 6:
      if (main)
        SetFrontEndState(3);
      else
        ChangeLevel(0);
      break;
    default:
      break;
  }
}

CFrontEndPage* MakeLobbyPage() { return new CLobbyPage; }
CFrontEndPage* MakeLoungePage() { return new CLoungePage; }
