// ArmoryPage.cpp: the armory.
#include "ui/ArmoryPage.h"

#include <cstdio>
#include <string>

#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "world/Sceneman.h"

// Adds icons, buttons, a title and an animation to the hub's widgets and switches between two
// views of them. The icons and buttons of won awards form the overview; a button's release picks
// its award and ShowAward loads that award's frames and title, while the title's release returns
// to the overview. nViewMode and nChosenAward decide what ShowAward enables, and it disables the
// other view's widgets. Row order matters, since row i is read together with end flag i.
const ArmoryAward ArmoryAwards[kArmoryAwardCount] = {
    {"icortw", 285, 64, "rtw", 284, 129, "awtrtw", "rtw", -1, -1},
    {"icoanvl", 208, 152, "anvil", 207, 217, "awtanvl", "anvil", 14, 24},
    {"icocrus", 360, 152, "crush", 360, 217, "awtcrus", "crush", 8, 0},
    {"icoarch", 133, 242, "arch", 138, 308, "awtarch", "archr", -1, -1},
    {"icosupr", 284, 242, "super", 283, 308, "awtsupr", "super", -1, -1},
    {"icorazr", 434, 242, "razor", 434, 308, "awtrazr", "razor", -1, -1},
};

namespace {

bool AwardWon(int award) { return pSceneman && pSceneman->GetEndFlag(award) != 0; }

}  // namespace

// Widgets are addressed by number, and the hub's constructor has already made 0-22, so the order
// of adding gives icons 23-28, buttons 29-34, title 35 and animation 36.
CArmoryPage::CArmoryPage() {
  nLastWidget = kAnimation;
  SetBackground("awbkgd");
  if (CWidget* award = GetWidget(5)) award->SetSelected(1);

  for (int i = 0; i < kArmoryAwardCount; ++i) {
    const ArmoryAward& a = ArmoryAwards[i];
    CWidget* icon = AddWidget(new CPictureWidget(a.nIconX, a.nIconY, 0, 0, this, -1));
    if (!icon) continue;
    icon->AddFrame(LoadPageBitmap(a.pszIcon), false);
    icon->SetDisabled(!AwardWon(i));
  }
  for (int i = 0; i < kArmoryAwardCount; ++i) {
    const ArmoryAward& a = ArmoryAwards[i];
    HBITMAP normal = LoadPageBitmap(a.pszButton);
    const FrameSize size = BitmapSize(normal);
    CWidget* button =
        AddWidget(new CButtonWidget(a.nButtonX, a.nButtonY, size.cx, size.cy, 0, 0, 2, 0, 1, 2, this, -1, -1, -1));
    if (!button) {
      // No widget took the bitmap, so it is still this function's to delete.
      if (normal) DeleteObject(normal);
      continue;
    }
    button->AddFrame(normal, false);
    button->AddFrame(LoadPageBitmap((std::string(a.pszButton) + "r").c_str()), false);
    button->AddFrame(LoadPageBitmap((std::string(a.pszButton) + "d").c_str()), false);
    button->SetDisabled(!AwardWon(i));
  }

  const FrameSize titleSize = MeasurePicture("awtrtw");
  if (CWidget* title = AddWidget(new CButtonWidget(0, 0, titleSize.cx, titleSize.cy, 0, 0, 0, 0, 0, 0, this, -1, -1, -1)))
    title->SetDisabled(1);
  const FrameSize animationSize = MeasurePicture("rtw");
  pAnimation = new CAnimWidget(246, 41, animationSize.cx, animationSize.cy, 0, 0, kAnimationFrames - 1, 0,
                               kAnimationFrames - 1, kAnimationFrames - 1, this, -1, 1);
  if (AddWidget(pAnimation)) {
    // Empty frames keep the count at 31 until ShowAward loads an award's pictures.
    for (int i = 0; i < kAnimationFrames; ++i) pAnimation->AddFrame(nullptr, false);
    pAnimation->SetDisabled(1);
  } else {
    // ShowAward tests this pointer and skips the animation when the widget could not be added.
    pAnimation = nullptr;
  }
}

void CArmoryPage::OnOtherControl(UINT message, int index) {
  if (message != kNotifyRelease) return;
  // Release of widget 31 gives award 31 - 29 = 2. Widgets other than the buttons and the title,
  // such as an icon, leave the mode alone, and the current view is set up again.
  if (index >= kFirstButton && index < kFirstButton + kArmoryAwardCount) {
    nChosenAward = index - kFirstButton;
    nViewMode = 0;
  } else if (index == kTitle) {
    nViewMode = 1;
  }
  ShowAward();
}

// The picture area shows the page's own background, over whatever was drawn there before.
void CArmoryPage::ShowMainPicture() {
  CWidget* picture = GetWidget(kMainPicture);
  if (!picture) return;
  picture->ClearFrames();
  picture->AddFrameRegion(LoadPageBitmap("awbkgd"), false, picture->nWidth, picture->nHeight, 0, 0, 0, 0);
  picture->SetDirty();
  picture->SetDisabled(0);
}

void CArmoryPage::ShowAward() {
  if (nViewMode == 1) {
    for (int i : {kTitle, kAnimation})
      if (CWidget* widget = GetWidget(i)) {
        widget->SetDisabled(1);
        widget->SetDirty(0);
      }
    for (int i = 0; i < kArmoryAwardCount; ++i) {
      const bool won = AwardWon(i);
      for (int index : {kFirstIcon + i, kFirstButton + i})
        if (CWidget* widget = GetWidget(index)) {
          widget->SetDisabled(!won);
          if (won) widget->SetDirty();
        }
    }
    ShowMainPicture();
  } else if (nChosenAward >= 0 && nChosenAward < kArmoryAwardCount) {
    const ArmoryAward& a = ArmoryAwards[nChosenAward];
    // Icons and buttons are numbered without a gap, so one loop from 23 to 34 hides them all.
    for (int i = kFirstIcon; i < kFirstButton + kArmoryAwardCount; ++i)
      if (CWidget* widget = GetWidget(i)) widget->SetDisabled(1);
    if (CAnimWidget* animation = pAnimation) {
      animation->ClearFrames();
      for (int frame = 0; frame < kAnimationFrames; ++frame) {
        char name[32];
        // Frame 7 of award 1 is "anvil07".
        std::snprintf(name, sizeof name, "%s%02d", a.pszAnimation, frame);
        animation->AddFrame(LoadPageBitmap(name), false);
      }
      // Set for silent awards too: -1 replaces the sound of the award shown before.
      animation->SetFrameSound(a.nSoundFrame, a.nSound);
      animation->SetDirty();
      animation->SetDisabled(0);
      animation->SetSelected(1);
    }
    if (CWidget* title = GetWidget(kTitle)) {
      title->SetDisabled(0);
      title->ClearFrames();
      title->AddFrame(LoadPageBitmap(a.pszTitle), false);
      title->SetDirty();
    }
    // The hub leaves the picture area off: it must paint over the icons just hidden.
    CWidget* picture = GetWidget(kMainPicture);
    if (picture && picture->IsDisabled()) ShowMainPicture();
    // Coming from the overview, the picture is already enabled and filled, and only needs
    // redrawing.
    if (picture) picture->SetDirty();
  }
  Invalidate();
}

// Takes button 7 away from the hub, whose own handling does not look at ReturnToExterior.
void CArmoryPage::OnButton(int index) {
  if (index == 7)
    OnDone();
  else
    CDataHubPage::OnButton(index);
}

void CArmoryPage::OnDone() {
  if (ReturnToExterior) {
    // Good for one exit: cleared here so that the next one follows nReturnState.
    ReturnToExterior = 0;
    SetFrontEndState(16);
    return;
  }
  ReleaseHubArt();
  SetFrontEndState(nReturnState);
}

CFrontEndPage* MakeArmoryPage() { return new CArmoryPage; }
