// EscapePages.cpp: the escape menu, the pause page, the match escape page and the message page.
#include "ui/EscapePages.h"

#include <string>

#include "ui/FrontEnd.h"
#include "ui/Pages.h"

namespace {

// Builds three menus of picture buttons and a message page, and turns the release of a button into
// a new front-end state or the game-end steps. Buttons are numbered in the order a constructor
// adds them, and that page's OnControl tests the same numbers, so the two must be changed
// together. Messages other than kNotifyRelease are ignored.
constexpr int kMenuX = 163;

// Front-end states as SetFrontEndState takes them, not widget numbers.
enum State { kLounge = 4, kOptions = 12, kSaveLoad = 13, kEscapeMenu = 18, kQuitBox = 22 };

}  // namespace

CEscapePageBase::CEscapePageBase(const char* background) { SetBackground(background); }

// The widget starts with size 0 because its size is known only once the plain picture is loaded.
// The "r" and "d" pictures do not affect it.
void CEscapePageBase::AddMenuButton(const char* name, int y) {
  CWidget* button = AddWidget(new CGroupButtonWidget(0, kMenuX, y, 0, 0, 0, 0, 2, 0, 1, 2, this, -1));
  if (!button) return;
  const std::string base(name);
  FrameSize size = AddCachedPicture(button, name);
  AddCachedPicture(button, (base + "r").c_str());
  AddCachedPicture(button, (base + "d").c_str());
  button->nWidth = size.cx;
  button->nHeight = size.cy;
}

CEscapeMenuPage::CEscapeMenuPage() : CEscapePageBase("escape1") {
  AddMenuButton("Essave", 35);
  AddMenuButton("Esops", 94);
  AddMenuButton("Esexit", 151);
  AddMenuButton("Esretur", 210);
  AddMenuButton("Esquit", 267);
}

// "Esretur" stands at y 210 on all three menus but is widget 3 here, 0 on the pause page and 2 on
// the match escape page.
void CEscapeMenuPage::OnControl(UINT message, int index) {
  if (message != kNotifyRelease) return;
  switch (index) {
    case 0:
      CallerPageState = kEscapeMenu;
      SetFrontEndState(kSaveLoad);
      break;
    case 1: SetFrontEndState(kOptions); break;
    case 2: RunGameEndSteps(kLounge); break;
    case 3: SetFrontEndState(EscMenuReturnState); break;
    case 4: SetFrontEndState(kQuitBox); break;
    default: break;
  }
}

CPausePage::CPausePage() : CEscapePageBase("escape2") {
  AddMenuButton("Esretur", 210);
  AddMenuButton("Esquit", 267);
}

void CPausePage::OnControl(UINT message, int index) {
  if (message != kNotifyRelease) return;
  if (index == 0) SetFrontEndState(PauseReturnState);
  else if (index == 1) SetFrontEndState(kQuitBox);
}

CMatchEscapePage::CMatchEscapePage() : CEscapePageBase("escape3") {
  AddMenuButton("Esops", 94);
  AddMenuButton("Esexit", 151);
  AddMenuButton("Esretur", 210);
  AddMenuButton("Esquit", 267);
}

// There is no save button here, so each case is one lower than in the escape menu: options are 0
// here and 1 there.
void CMatchEscapePage::OnControl(UINT message, int index) {
  if (message != kNotifyRelease) return;
  switch (index) {
    case 0: SetFrontEndState(kOptions); break;
    case 1: RunGameEndSteps(kLounge); break;
    case 2: SetFrontEndState(MatchEscapeReturnState); break;
    case 3: SetFrontEndState(kQuitBox); break;
    default: break;
  }
}

CMessagePage::CMessagePage() {
  SetBackground("msbkgd");
  // The data screens' group-3 reveal: the background under it first, then its pictures.
  bool shared = false;
  HBITMAP first = GetCachedImage("3gray3", &shared);
  // Stays zero when the picture is missing, which gives a 0 x 0 widget instead of a random size.
  BITMAP info{};
  if (first) GetObjectA(first, sizeof info, &info);
  CWidget* reveal = AddWidget(new CAnimWidget(540, 390, info.bmWidth, info.bmHeight, 0, 1, 6, 0, 6, 6, this, -1, 0));
  if (reveal) {
    reveal->AddFrameRegion(hBackground, true, info.bmWidth, info.bmHeight, 0, 0, 540, 390);
    reveal->AddFrame(first, shared);
    // The region, the first picture and these five make frames 0 to 6.
    for (const char* name : {"3gray4", "3gray5", "3gray6", "3game1", "3game2"}) AddCachedPicture(reveal, name);
  } else if (first && !shared) {
    // An unshared bitmap that no widget took is deleted here; a shared one is left to the cache.
    DeleteObject(first);
  }
  // The reveal is widget 0, so these become 1 and 2. The second starts where the first ends, 390 +
  // 29 = 419.
  for (const auto& [y, name] : {std::pair{390, "Okay"}, std::pair{419, "Cancl"}}) {
    CWidget* button = AddWidget(new CButtonWidget(540, y, 100, 29, 0, 0, 2, 0, 1, 2, this, -1, -1, -1));
    if (!button) continue;
    const std::string base(name);
    AddCachedPicture(button, name);
    AddCachedPicture(button, (base + "r").c_str());
    AddCachedPicture(button, (base + "d").c_str());
  }
  HBITMAP bar = LoadPageBitmap("opbar0");
  BITMAP barInfo{};
  if (bar) GetObjectA(bar, sizeof barInfo, &barInfo);
  CWidget* entry = AddWidget(new CTextEntryWidget(0, 0, barInfo.bmWidth, barInfo.bmHeight, 0, 0, 0, 0, 0, 0, this, -1, 80));
  if (entry) entry->AddFrame(bar, false);
  else if (bar) DeleteObject(bar);
}

// Releases of the reveal, widget 0, and of the text entry, widget 3, have no effect here.
void CMessagePage::OnControl(UINT message, int index) {
  if (message != kNotifyRelease) return;
  if (index == 1) OnOkay();
  else if (index == 2) OnCancel();
}

void CMessagePage::OnOkay() { SetFrontEndState(kLounge); }

void CMessagePage::OnCancel() { SetFrontEndState(kLounge); }

CFrontEndPage* MakeEscapeMenuPage() { return new CEscapeMenuPage; }
CFrontEndPage* MakePausePage() { return new CPausePage; }
CFrontEndPage* MakeMatchEscapePage() { return new CMatchEscapePage; }
CFrontEndPage* MakeMessagePage() { return new CMessagePage; }
