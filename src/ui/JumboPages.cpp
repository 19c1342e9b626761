// JumboPages.cpp: the drome exterior and the jumbotron pages, and the advertisements list.
#include "ui/JumboPages.h"

#include <cstring>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "net/NetGame.h"
#include "net/NetGlobals.h"
#include "platform/crt.h"
#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

const char* const kVersusPictures[] = {"vschi", "vshou", "vsjam", "vsveg", "vslnd", "vslos", "vsmos",
                                       "vsmun", "vsnem", "vsnew", "vssea", "vstok", "vstor", "vswar"};
constexpr int kVersusCount = static_cast<int>(sizeof kVersusPictures / sizeof kVersusPictures[0]);

const char* const kMatchPictures[] = {"match01", "match02", "match03", "match04", "match05", "match06", "match07",
                                      "match08", "match09", "match10", "match11", "matchFN", "matchSP"};
constexpr int kMatchCount = static_cast<int>(sizeof kMatchPictures / sizeof kMatchPictures[0]);

const CTeam* CatalogTeam(int index) {
  return pSceneman && pSceneman->pTeamCatalog ? pSceneman->pTeamCatalog->GetTeam(index) : nullptr;
}

// The scene manager's side as loaded, or its catalogue entry while no team is loaded.
const CTeam* SceneTeam(bool home) {
  if (!pSceneman) return nullptr;
  const CTeam* loaded = home ? pSceneman->pHomeTeam.get() : pSceneman->pAwayTeam.get();
  return loaded ? loaded : CatalogTeam(home ? pSceneman->nHomeIndex : pSceneman->nAwayIndex);
}

const char* LogoOf(const CTeam* team) { return team ? team->szSelectLogo : nullptr; }

CWidget* AddPictureWidget(CFrontEndPage* page, int x, int y, const char* name) {
  CWidget* widget = page->AddWidget(new CPictureWidget(x, y, 0, 0, page, -1));
  if (widget && name) AddCachedPicture(widget, name);
  return widget;
}

// A push button of three frames (normal, highlighted, selected), as large as the first, without sounds.
CWidget* AddButton(CFrontEndPage* page, int x, int y, const char* normal, const char* highlighted,
                   const char* selected) {
  CWidget* button = page->AddWidget(new CButtonWidget(x, y, 0, 0, 0, 0, 2, 0, 1, 2, page, -1, -1, -1));
  if (!button) return nullptr;
  FrameSize size = AddCachedPicture(button, normal);
  AddCachedPicture(button, highlighted);
  AddCachedPicture(button, selected);
  button->nWidth = size.cx;
  button->nHeight = size.cy;
  return button;
}

// Enter counts as the page's any key only when it acted on no widget; a release counts when it hit none.
// The data button (kiosk) opens the hub. Otherwise true for the page's any key: Enter counts only when
// it acted on no widget, so a highlighted button reached by the keys can be pressed with it.
bool DataButtonOrAnyKey(CFrontEndPage& page, UINT message, int index, int dataButton, bool& actedOnWidget) {
  if (message == kNotifyRelease && index == dataButton) {
    actedOnWidget = true;
    SetFrontEndState(7);
    return false;
  }
  if (index != kIndexNone && index != kIndexEnter) {
    if (message == kNotifyRelease) actedOnWidget = true;
    return false;
  }
  const bool acted = actedOnWidget;
  actedOnWidget = false;
  return page.IsAnyKey(message, index) && !(message == kNotifyKeyDown && acted);
}

}  // namespace

const char* VersusPictureName(int team) { return team >= 0 && team < kVersusCount ? kVersusPictures[team] : nullptr; }

const char* MatchNumberPictureName(int progress) {
  return progress >= 0 && progress < kMatchCount ? kMatchPictures[progress] : kMatchPictures[0];
}

// Advertisements list.

void CJumboAdsList::Load(const char* path) {
  aLines.clear();
  nCount = 0;
  CBufFile file;
  if (!path || !file.Open(path, 1)) {
    ReportError(&GameApp, "ERROR OPENING JUMBOTRON ADDS LIST FILE ");
    return;
  }
  CRefString line;
  int length;
  while ((length = file.ReadLine(line)) > 0) {
    if (length >= kMaxLine) {
      // The reader cut the line: what follows up to its end is the same line, not a name of its own.
      char c = 0;
      bool cut = false;
      while (file.Read(&c, 1) == 1 && c != '\r' && c != '\n') cut = true;
      if (cut) continue;
    }
    if (static_cast<const char*>(line)[0] == '#') continue;
    if (nCount == INT16_MAX) break;
    aLines.emplace_back(static_cast<const char*>(line), static_cast<std::size_t>(length));
    ++nCount;
  }
}

bool CJumboAdsList::PickRandom(char* buffer, int size) {
  if (!buffer || size <= 0 || nCount <= 0) return false;
  crt::srand(static_cast<unsigned>(crt::time(nullptr)));
  const std::string& entry = aLines[static_cast<std::size_t>(crt::rand() % nCount)];
  if (static_cast<int>(entry.size()) >= size) return false;
  std::memcpy(buffer, entry.c_str(), entry.size() + 1);
  return true;
}

// Drome exterior.

CDromeExteriorPage::CDromeExteriorPage() {
  const CTeam* arena = CatalogTeam(ChosenArena);
  SetBackground(arena && arena->szDromeExterior[0] ? arena->szDromeExterior : "Dromext");

  // The side at home hosts; the picture of the other side says who it plays against.
  const bool visitorHosts = ChosenVisitorTeam == ChosenArena;
  const int host = visitorHosts ? ChosenVisitorTeam : ChosenHomeTeam;
  const int guest = visitorHosts ? ChosenHomeTeam : ChosenVisitorTeam;
  AddPictureWidget(this, 45, 79, LogoOf(CatalogTeam(host)));
  AddPictureWidget(this, 47, 284, VersusPictureName(guest));
  AddButton(this, 0, 353, "kioswht", "kiosblu", "kiosgrn");
  if (TournamentMode == 1) {
    int progress = pSceneman && pSceneman->pGauntlet ? pSceneman->pGauntlet->GetProgress() : 0;
    AddPictureWidget(this, 44, 13, MatchNumberPictureName(progress));
  }
  nLastWidget = nWidgets - 1;
}

void CDromeExteriorPage::OnControl(UINT message, int index) {
  if (!DataButtonOrAnyKey(*this, message, index, kKiosk, bActedOnWidget)) return;
  SetFrontEndState(14);
  Invalidate();
}

CFrontEndPage* MakeDromeExteriorPage() { return new CDromeExteriorPage; }

// Jumbotron.

CJumbotronPage::CJumbotronPage() {
  SetBackground("Jumbo");
  const int period = pSceneman ? pSceneman->Timing.nPeriod : 1;

  // A light fades from the background under it to the lamp when its period has been played.
  const int lightY[3] = {160, 225, 290};
  const bool lit[3] = {true, period == 3 || period == 4, period == 4};
  for (int i = 0; i < 3; ++i) {
    HBITMAP lamp = LoadPageBitmap("Perlite");
    BITMAP info{};
    if (lamp) GetObjectA(lamp, sizeof info, &info);
    CWidget* light = AddWidget(new CAnimWidget(330, lightY[i], info.bmWidth, info.bmHeight, 0, 1, 1, 0, 1, 1,
                                               this, -1, 0));
    if (!light) {
      if (lamp) DeleteObject(lamp);
      continue;
    }
    light->AddFrameRegion(hBackground, false, info.bmWidth, info.bmHeight, 0, 0, 330, lightY[i]);
    if (!lit[i] && lamp) {
      DeleteObject(lamp);
      lamp = nullptr;
    }
    light->AddFrame(lamp, false);
  }

  AddPictureWidget(this, 130, 20, LogoOf(SceneTeam(true)));
  AddPictureWidget(this, 129, 244, LogoOf(SceneTeam(false)));
  AddPictureWidget(this, 130, 125, nullptr);
  AddPictureWidget(this, 129, 352, nullptr);
  CRefString score;
  if (CWidget* home = AddPictureWidget(this, 225, 155, nullptr)) {
    score.Format("%d", pSceneman ? pSceneman->GetBlueScore() : 0);
    home->SetText(score);
  }
  if (CWidget* away = AddPictureWidget(this, 225, 385, nullptr)) {
    score.Format("%d", pSceneman ? pSceneman->GetRedScore() : 0);
    away->SetText(score);
  }
  AddButton(this, 375, 366, "jumdata", "jumdatar", "jumdatad");

  char ad[kAdChars] = {};
  {
    CJumboAdsList ads;
    ads.Load(GameApp.DataRoot + "jumbo.txt");
    if (!ads.PickRandom(ad, kAdChars)) ad[0] = '\0';
  }
  AddPictureWidget(this, 377, 66, ad[0] ? ad : nullptr);
  nLastWidget = nWidgets - 1;
}

void CJumbotronPage::OnControl(UINT message, int index) {
  if (!DataButtonOrAnyKey(*this, message, index, kData, bActedOnWidget)) return;

  if (pSceneman && pSceneman->Timing.nPeriod == 4) {
    // The match is over: back to the Lobby, or on along the tournament's information book.
    if (NetworkGameOn) EndNetworkGame();
    SetFrontEndState(TournamentMode == 1 ? 9 : 3);
    pSceneman->ResetPeriodNumber();
  } else {
    SetFrontEndState(14);
  }
  BlackenWindow(GameApp.hMainWnd);
  Invalidate();
  if (NetworkGameOn && !RunPeriodWait()) GameApp.Quit();
}

CFrontEndPage* MakeJumbotronPage() { return new CJumbotronPage; }
