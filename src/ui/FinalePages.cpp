// FinalePages.cpp: the gauntlet intro, the finale and the end page.
#include "ui/FinalePages.h"

#include <cstdio>

#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

// Builds three front-end pages and turns a key press on them into a change of state. The
// constructors load the pictures, and the Make functions at the end are the entry points the page
// factory calls. The intro only sets the next state, while the finale and the end page leave
// through RunGameEndSteps, which also resets the game mode. A handler only stores the new state,
// so its page is not deleted while the handler still runs.
enum State { kLobby = 3, kDromeExterior = 16, kEndPage = 28 };

void AddPicture(CWidget* widget, const char* name) {
  bool shared = false;
  HBITMAP bitmap = GetCachedImage(name, &shared);
  widget->AddFrame(bitmap, shared);
}

// The result points into the team's own data; on null the finale keeps its logo widget without a
// picture.
const char* HomeTeamLogo() {
  if (!pSceneman || !pSceneman->pTeamCatalog) return nullptr;
  const CTeam* team = pSceneman->pTeamCatalog->GetTeam(pSceneman->nHomeIndex);
  return team && team->szLogo[0] ? team->szLogo : nullptr;
}

}  // namespace

CGauntletIntroPage::CGauntletIntroPage() { SetBackground("gintro"); }

void CGauntletIntroPage::OnControl(UINT message, int index) {
  if (IsAnyKey(message, index)) SetFrontEndState(kDromeExterior);
}

CFinalePage::CFinalePage() {
  SetBackground("finext");
  if (CWidget* logo = AddWidget(new CPictureWidget(45, 79, 0, 0, this, -1))) {
    if (const char* name = HomeTeamLogo()) AddPicture(logo, name);
  }
  // The first frame is loaded ahead of the others because the widget needs its size; a failed load
  // leaves info zeroed and the widget 0 by 0.
  HBITMAP first = LoadPageBitmap("finan01");
  BITMAP info{};
  if (first) GetObjectA(first, sizeof info, &info);
  CWidget* animation = AddWidget(new CAnimWidget(300, 0, info.bmWidth, info.bmHeight, 1, 1, kAnimationFrames - 1, 0,
                                                 kAnimationFrames - 1, kAnimationFrames - 1, this, -1, 1));
  // No widget took the bitmap over, so it must be freed here.
  if (!animation) {
    if (first) DeleteObject(first);
    return;
  }
  animation->AddFrame(first, false);
  for (int n = 2; n <= kAnimationFrames; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", "finan", n);
    AddPicture(animation, name);
  }
}

void CFinalePage::OnControl(UINT message, int index) {
  if (IsAnyKey(message, index)) RunGameEndSteps(kEndPage);
}

CEndPage::CEndPage() {
  static const char* const kResults[] = {"endtrain", "endpro", "endstar"};
  // Without a scene manager, or with a difficulty outside 0 to 2, the first result picture is
  // shown.
  int difficulty = pSceneman ? pSceneman->GetDifficulty() : 0;
  if (difficulty < 0 || difficulty > 2) difficulty = 0;
  SetBackground(kResults[difficulty]);
}

void CEndPage::OnControl(UINT message, int index) {
  if (!IsAnyKey(message, index)) return;
  // The first key shows credit1 and the fifth credit5; nPicture is then 5, so the sixth key leaves
  // for the lobby.
  if (nPicture >= kCredits) {
    RunGameEndSteps(kLobby);
    return;
  }
  FrontEndSteps.BlackenWindow(GameApp.hMainWnd);
  char name[32];
  std::snprintf(name, sizeof name, "credit%d", nPicture + 1);
  SetBackground(name);
  SetFullRepaint(1);
  Invalidate();
  ++nPicture;
}

CFrontEndPage* MakeGauntletIntroPage() { return new CGauntletIntroPage; }
CFrontEndPage* MakeFinalePage() { return new CFinalePage; }
CFrontEndPage* MakeEndPage() { return new CEndPage; }
