// TeamArt.cpp: the per-team pictures and the team panel of the set-up and viewer pages.
#include "ui/TeamArt.h"

#include <cstdio>

#include "ui/Page.h"

namespace {

// Fills a page's team panel with one team's bitmaps and answers its two captain buttons.
// AddTeamPanelWidgets must run first: it creates the widgets empty and disabled, and the other
// functions find them by fixed index. ShowTeamPanel then loads and enables them, HideTeamPanel
// disables them again, and TeamPanelControl swaps the captain's picture when a button is released.
// A team number outside the art table leaves the pictures empty.
static_assert(CaptainPictures.size() == kTeamArtCount);

void AddPicture(CWidget* widget, const char* name) {
  if (widget) widget->AddFrame(LoadPageBitmap(name), false);
}

void Clear(CWidget* widget) {
  if (widget) widget->ClearFrames();
}

// Marked for redraw and enabled.
void Show(CWidget* widget) {
  if (!widget) return;
  widget->SetDirty();
  widget->SetDisabled(0);
}

}  // namespace

const TeamArt* FindTeamArt(std::uint32_t team) { return team < kTeamArtCount ? &TeamArtCodes[team] : nullptr; }

bool TurntablePictureName(std::uint32_t team, int n, char* out, std::size_t size) {
  if (!out || size == 0) return false;
  // From here on a failure leaves an empty string, never a partial name.
  out[0] = '\0';
  const TeamArt* art = FindTeamArt(team);
  if (!art || n < 0 || n > 9) return false;
  // "Chipl01" names the first: the others differ in the last two digits.
  const int written = std::snprintf(out, size, "%.5s%02d", art->pszTurntable, n + 1);
  // snprintf returns the length it wanted, so a result equal to size already means a cut name;
  // seven characters need a buffer of eight.
  if (written < 0 || static_cast<std::size_t>(written) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

void AddTeamPanelWidgets(CFrontEndPage& page) {
  // The first team's picture sets the turntable's size for all teams.
  const FrameSize turntable = MeasurePicture(TeamArtCodes[0].pszTurntable);
  const FrameSize selector = MeasurePicture("startr1");
  CWidget* widget = page.AddWidget(new CAnimWidget(206, 63, turntable.cx, turntable.cy, 0, 0, kTurntableFrames - 1, 0,
                                                   kTurntableFrames - 1, kTurntableFrames - 1, &page, -1, 1));
  // Null frames hold the places until LoadPlayerPictures clears them and adds the real ones.
  for (int i = 0; widget && i < kTurntableFrames; ++i) widget->AddFrame(nullptr, false);
  // A braced list is evaluated from left to right, so this is the order in which the page gets the
  // widgets. It must agree with the index constants used by the functions below.
  CWidget* panel[] = {
      widget,
      page.AddWidget(new CPictureWidget(0, 0, 0, 0, &page, -1)),    // slate
      page.AddWidget(new CPictureWidget(9, 101, 0, 0, &page, -1)),  // captain
      page.AddWidget(new CGroupButtonWidget(0, 7, 67, selector.cx, selector.cy, 0, 1, 2, 0, 1, 2, &page, -1)),
      page.AddWidget(new CGroupButtonWidget(0, 107, 67, selector.cx, selector.cy, 0, 0, 2, 0, 1, 2, &page, -1)),
      page.AddWidget(new CPictureWidget(430, 67, 0, 0, &page, -1)),  // text
      page.AddWidget(new CPictureWidget(580, 9, 0, 0, &page, -1)),   // corner
  };
  for (CWidget* w : panel) {
    if (!w) continue;
    // Only the two buttons get null frames here, three each, matching the three pictures
    // LoadTeamPanels gives them.
    if (w->GetKind() != CWidget::kAnimation && w->GetKind() != CWidget::kPicture)
      for (int i = 0; i < 3; ++i) w->AddFrame(nullptr, false);
    w->SetDisabled(1);
  }
}

void LoadPlayerPictures(CFrontEndPage& page, std::uint32_t team) {
  CWidget* turntable = page.GetWidget(kTurntableWidget);
  if (!turntable) return;
  // Cleared before the team is checked, so an unknown team leaves the turntable empty.
  turntable->ClearFrames();
  char name[16];
  for (int n = 0; n < 10; ++n) {
    if (!TurntablePictureName(team, n, name, sizeof name)) return;
    // One bitmap stands in two frames; the widget deletes it once.
    HBITMAP bitmap = LoadPageBitmap(name);
    // Ten pictures, each added twice, make 20 frames.
    turntable->AddFrame(bitmap, false);
    turntable->AddFrame(bitmap, false);
  }
}

void LoadTeamPanels(CFrontEndPage& page, std::uint32_t team) {
  // The slate to corner indexes must be consecutive for this loop and the one in ShowTeamPanel.
  for (int i = kSlateWidget; i <= kCornerWidget; ++i) Clear(page.GetWidget(i));
  const TeamArt* art = FindTeamArt(team);
  if (!art) return;
  AddPicture(page.GetWidget(kSlateWidget), art->pszSlate);
  AddPicture(page.GetWidget(kCaptainWidget), art->apszCaptains[0]);
  for (const char* name : {"startr1", "startr2", "startr3"}) AddPicture(page.GetWidget(kFirstCaptainButton), name);
  for (const char* name : {"starts1", "starts2", "starts3"}) AddPicture(page.GetWidget(kSecondCaptainButton), name);
  AddPicture(page.GetWidget(kTextWidget), art->pszText);
  AddPicture(page.GetWidget(kCornerWidget), art->pszCorner);
}

void ShowTeamPanel(CFrontEndPage& page, std::uint32_t team) {
  LoadPlayerPictures(page, team);
  if (CWidget* turntable = page.GetWidget(kTurntableWidget)) {
    turntable->SetDirty();
    // The frames were loaded just above, so the animation starts at the new team's first picture.
    turntable->SetFrame(0);
    turntable->SetHighlighted(1);
    turntable->SetSelected(1);
    turntable->SetDisabled(0);
  }
  LoadTeamPanels(page, team);
  for (int i = kSlateWidget; i <= kCornerWidget; ++i) Show(page.GetWidget(i));
  // The first button is selected because LoadTeamPanels has put captain 0 on show; the two must
  // agree.
  if (CWidget* first = page.GetWidget(kFirstCaptainButton)) first->SetSelected(1);
  if (CWidget* second = page.GetWidget(kSecondCaptainButton)) second->SetSelected(0);
}

void HideTeamPanel(CFrontEndPage& page) {
  // The turntable's old frames are dropped here, while the other widgets keep theirs until the
  // next LoadTeamPanels.
  LoadPlayerPictures(page, kNoTeam);
  for (int i = kTurntableWidget; i <= kCornerWidget; ++i)
    if (CWidget* widget = page.GetWidget(i)) widget->SetDisabled(1);
}

void TeamPanelControl(CFrontEndPage& page, std::uint32_t team, unsigned message, int index) {
  if (index == kTurntableWidget && message == kNotifyAnimEnd) {
    // The end of the animation puts the turntable back to its first picture.
    if (CWidget* turntable = page.GetWidget(kTurntableWidget)) turntable->SetFrame(0);
    return;
  }
  if (message != kNotifyRelease || (index != kFirstCaptainButton && index != kSecondCaptainButton)) return;
  CWidget* captain = page.GetWidget(kCaptainWidget);
  if (!captain) return;
  captain->ClearFrames();
  // The first button takes entry 0 and the second entry 1. With an unknown team the captain stays
  // blank but is still redrawn.
  if (team < kTeamArtCount) AddPicture(captain, CaptainPictures[team][index == kFirstCaptainButton ? 0 : 1]);
  Show(captain);
  page.Invalidate();
}
