// DataScreen.h: the layout the information pages share (the "Hviewl" picture area, four button groups
// revealed by their animations) and the data hub, the navigation between those pages.
#pragma once

#include "ui/Page.h"

class CDataScreenPage : public CFrontEndPage {
 public:
  static constexpr int kMainPicture = 22;

  CDataScreenPage();  // plays sound 256, preloads the layout art once, builds the layout
  // Widgets 0-3: 102 goes to OnButton; 4-21: 514 plays the click sound and goes to OnButton; 22, 100
  // and 101 are ignored; any other index goes to OnOtherControl.
  void OnControl(UINT message, int index) override;
  virtual void Refresh() {}
  virtual void ShowPagePicture() {}  // fills widget 22 with the page's main picture
  virtual void OnOtherControl(UINT message, int index) {}
  // Widgets 0-3: the end of a group's animation (by default: its buttons are drawn anew); 4-21: the
  // release of that button (by default nothing).
  virtual void OnButton(int index);

 protected:
  void BuildLayout();  // background "Hviewl" with its palette, widgets 0-22
  // Clears the widget's frames and gives it "<name>", "<name>r" and "<name>d" from the image cache.
  void SetButtonFrames(int index, const char* name);
};

// The layout art's 38 preloads, and the hub art's 27.
void PreloadLayoutArt();
void ReleaseLayoutArt();
void PreloadHubArt();
void ReleaseHubArt();  // and sets the hub-preload flag again
extern bool LayoutPreloadPending;
extern bool HubPreloadPending;

// State 7; team info (8), the information book (9) and the armory (11) inherit its buttons 4-7.
class CDataHubPage : public CDataScreenPage {
 public:
  CDataHubPage();
  void OnButton(int index) override;

 protected:
  // The save/load button shows: in a tournament, before the first match or coming from the drome exterior.
  static bool OffersSaveLoad();
};
