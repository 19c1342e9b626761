// DataScreen.cpp: the information pages' shared layout and the data hub.
#include "ui/DataScreen.h"

#include <string>

#include "core/GameApp.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "world/Sceneman.h"

// Builds the numbered widgets 0-22 that the information pages share, and turns their messages into
// OnButton and OnOtherControl calls that derived pages override. A constructor preloads its art
// when the pending flag is set and then clears the flag; the release function sets it again, so
// pages built in between do not preload twice. The hub disables most of the layout, gives buttons
// 4-7 their pictures and changes the front-end state from them, passing other indices down to the
// base class.
bool LayoutPreloadPending = true;
bool HubPreloadPending = true;

namespace {

// "4gamcl3" and "2gray6" stand in two entries each: the release undoes each load.
const char* const kLayoutArt[] = {
    "1data3",  "1data4",  "1data5",  "1gray6",  "1data1",  "1data2",  "2five3",  "2five4",
    "2five5",  "2gray6",  "2five1",  "2five2",  "3gray3",  "3gray4",  "3gray5",  "3gray6",
    "3game1",  "3game2",  "4gray3",  "4gray4",  "4gray5",  "4gray6",  "4stat1",  "4stat2",
    "4stat3",  "4gamgr3", "4gamgr4", "4gamgr5", "4gamcl1", "4gamcl2", "4gamcl3", "4gamcl3",
    "2three3", "2three4", "2three5", "2gray6",  "2three1", "2three2"};

const char* const kHubArt[] = {"info",    "infor",  "infod",   "award",   "awardr",  "awardd",  "done",
                               "doner",   "doned",  "roster",  "rosterr", "rosterd", "gamob1",  "gamob1r",
                               "gamob1d", "Arena",  "Arenar",  "Arenad",  "Strite",  "Striter", "Strited",
                               "Stleft",  "Stleftr", "Stleftd", "gamob2", "gamob2r", "gamob2d"};

void PlayPageSound(int sound) {
  if (pSoundSystem) pSoundSystem->PlaySound(sound);
}

// A group animation: seven frames from 0 to 6, selected from the start so that it runs once. With
// a background region first, the first name stands for frame 1.
struct GroupAnimation {
  int x, y;
  bool bBackgroundFirst;
  // Null ends a shorter list: the third group has six names because the background region is its
  // first frame, 1 + 6 = 7.
  const char* apszFrames[7];
};

// Row i becomes widget i, and kGroups in OnButton uses the same row order, so the two tables must
// change together.
const GroupAnimation kGroupAnimations[4] = {
    {0, 362, false, {"1data3", "1data4", "1data5", "1gray6", "1data1", "1data2", "1data3"}},
    {104, 428, false, {"2five3", "2five4", "2five5", "2gray6", "2five1", "2five2", "2five3"}},
    {540, 390, true, {"3gray3", "3gray4", "3gray5", "3gray6", "3game1", "3game2", nullptr}},
    {106, 389, false, {"4gray3", "4gray4", "4gray5", "4gray6", "4stat1", "4stat2", "4stat3"}},
};

// Places for the plain, "r" and "d" pictures, frames 0 to 2, until SetButtonFrames replaces them.
void AddEmptyFrames(CWidget* widget) {
  for (int i = 0; i < 3; ++i) widget->AddFrame(nullptr, false);
}

}  // namespace

void PreloadLayoutArt() {
  for (const char* name : kLayoutArt) PreloadImage(name);
}

void ReleaseLayoutArt() {
  for (const char* name : kLayoutArt) ReleaseImage(name);
  LayoutPreloadPending = true;
  FreeImageCache();
}

void PreloadHubArt() {
  for (const char* name : kHubArt) PreloadImage(name);
}

void ReleaseHubArt() {
  for (const char* name : kHubArt) ReleaseImage(name);
  HubPreloadPending = true;
}

CDataScreenPage::CDataScreenPage() {
  PlayPageSound(256);
  nLastWidget = kMainPicture;
  // Must come before BuildLayout, which takes its pictures from the cache.
  if (LayoutPreloadPending) {
    PreloadLayoutArt();
    LayoutPreloadPending = false;
  }
  BuildLayout();
}

// Widget numbers follow the order of adding, and OnControl, OnButton and the derived pages rely on
// them; a widget inserted here would shift the later ones.
void CDataScreenPage::BuildLayout() {
  hBackground = LoadPageBitmapWithPalette("Hviewl", &hPalette);

  for (const GroupAnimation& group : kGroupAnimations) {
    // The widget takes the size of the group's first picture, wherever that stands in the list.
    bool shared = false;
    HBITMAP first = GetCachedImage(group.apszFrames[0], &shared);
    FrameSize size = BitmapSize(first);
    auto* widget = new CAnimWidget(group.x, group.y, size.cx, size.cy, 0, 1, 6, 0, 6, 6, this, -1, 0);
    if (group.bBackgroundFirst) widget->AddFrameRegion(hBackground, false, size.cx, size.cy, 0, 0, group.x, group.y);
    widget->AddFrame(first, shared);
    for (int i = 1; i < 7 && group.apszFrames[i]; ++i) AddCachedPicture(widget, group.apszFrames[i]);
    AddWidget(widget);
  }

  for (int i = 0; i < 4; ++i) {  // 4-7
    CWidget* widget = AddWidget(new CGroupButtonWidget(0, 2, 362 + 29 * i, 100, 29, 0, 0, 2, 0, 1, 2, this, -1));
    if (widget) AddEmptyFrames(widget);
  }
  for (int i = 0; i < 6; ++i) {  // 8-13
    CWidget* widget = AddWidget(new CGroupButtonWidget(1, 114 + 83 * i, 428, 80, 49, 0, 0, 2, 0, 1, 2, this, -1));
    if (widget) AddEmptyFrames(widget);
  }
  if (CWidget* widget = GetWidget(13)) widget->SetDisabled(1);
  // 16 and 17 lie in the strip of 18-21: 16 starts with widget 19 at x 218, and 17 ends with
  // widget 20, at 395 + 27 = 321 + 101 = 422.
  const int kButtons[4][4] = {{540, 390, 100, 29}, {540, 419, 100, 29}, {218, 391, 27, 31}, {395, 391, 27, 31}};
  for (const auto& b : kButtons) {  // 14-17
    CWidget* widget = AddWidget(new CButtonWidget(b[0], b[1], b[2], b[3], 0, 0, 2, 0, 1, 2, this, -1, -1, -1));
    if (widget) AddEmptyFrames(widget);
  }
  for (int i = 0; i < 4; ++i) {  // 18-21
    CWidget* widget = AddWidget(new CGroupButtonWidget(2, 115 + 103 * i, 391, 101, 32, 0, 0, 2, 0, 1, 2, this, -1));
    if (widget) AddEmptyFrames(widget);
  }
  if (CWidget* picture = AddWidget(new CAnimWidget(0, 0, 640, 353, 0, 0, 0, 0, 0, 0, this, -1, 0)))
    picture->AddFrame(nullptr, false);
}

// Frames are appended, so the old ones go first and the three names land in frames 0, 1 and 2:
// "info", "infor", "infod".
void CDataScreenPage::SetButtonFrames(int index, const char* name) {
  CWidget* widget = GetWidget(index);
  if (!widget) return;
  widget->ClearFrames();
  const std::string base = name;
  AddCachedPicture(widget, base.c_str());
  AddCachedPicture(widget, (base + "r").c_str());
  AddCachedPicture(widget, (base + "d").c_str());
}

void CDataScreenPage::OnControl(UINT message, int index) {
  if (index >= 0 && index <= 3) {
    if (message == kNotifyAnimEnd) OnButton(index);
    return;
  }
  if (index >= 4 && index <= 21) {
    if (message != kNotifyRelease) return;
    // Buttons 18-21 match no case and go to OnButton without a sound.
    if ((index >= 4 && index <= 7) || index == 14 || index == 15)
      PlayPageSound(289);
    else if (index >= 8 && index <= 13)
      PlayPageSound(290);
    else if (index == 16 || index == 17)
      PlayPageSound(291);
    OnButton(index);
    return;
  }
  // With these gone, OnOtherControl receives the widgets that a derived page adds from 23 upwards.
  if (index == kMainPicture || index == kIndexNone || index == kIndexEnter) return;
  OnOtherControl(message, index);
}

void CDataScreenPage::OnButton(int index) {
  // The end of a group's animation: its buttons are drawn over it anew.
  static const int kGroups[4][2] = {{4, 7}, {8, 13}, {14, 15}, {16, 21}};
  // Derived pages pass unhandled buttons down to here, and kGroups has rows for 0-3 only.
  if (index < 0 || index > 3) return;
  for (int i = kGroups[index][0]; i <= kGroups[index][1]; ++i)
    if (CWidget* widget = GetWidget(i)) widget->SetDirty();
  if (index == 0)
    if (CWidget* picture = GetWidget(kMainPicture)) picture->SetDirty();
}

CDataHubPage::CDataHubPage() {
  nLastWidget = kMainPicture;
  if (HubPreloadPending) {
    PreloadHubArt();
    HubPreloadPending = false;
  }
  // Leaves animation 0 and buttons 4-7 active; 13 is not listed because BuildLayout has disabled
  // it already.
  for (int i : {1, 2, 3, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22})
    if (CWidget* widget = GetWidget(i)) widget->SetDisabled(1);
  SetButtonFrames(4, "info");
  SetButtonFrames(5, "award");
  // Button 6 is save/load or done depending on this test, and OnButton repeats the test to tell
  // which, so both must use the same condition.
  if (OffersSaveLoad()) {
    SetButtonFrames(6, "savlod");
    SetButtonFrames(7, "done");
  } else {
    if (CWidget* widget = GetWidget(7)) widget->SetDisabled(1);
    SetButtonFrames(6, "done");
  }
}

// Without a scene manager, the first condition is simply false, and only coming from state 16 can
// still offer the button.
bool CDataHubPage::OffersSaveLoad() {
  if (TournamentMode != 1) return false;
  const bool beforeFirstMatch = pSceneman && pSceneman->Timing.nPeriod == 1;
  return beforeFirstMatch || LastFrontEndState == 16;
}

void CDataHubPage::OnButton(int index) {
  switch (index) {
    case 4:
      // Written as 7 even when a derived page such as the armory passes the button on to here.
      CallerPageState = 7;
      SetFrontEndState(TournamentMode == 1 ? 9 : 8);
      break;
    case 5:
      CallerPageState = 7;
      SetFrontEndState(11);
      break;
    case 6:
      // The art goes when the hub's pages are left; cases 4 and 5 keep it because the pages they
      // open inherit the same buttons.
      ReleaseHubArt();
      SetFrontEndState(OffersSaveLoad() ? 13 : nReturnState);
      break;
    case 7:
      ReleaseHubArt();
      SetFrontEndState(nReturnState);
      break;
    default:
      CDataScreenPage::OnButton(index);
      break;
  }
}

CFrontEndPage* MakeDataHubPage() { return new CDataHubPage; }
