// EscapePages.h: the small menus Esc opens (escape menu, pause, match escape) and the message page.
#pragma once

#include "ui/Page.h"

// A column of picture buttons over a background; each button's release is the page's to act on.
class CEscapePageBase : public CFrontEndPage {
 protected:
  explicit CEscapePageBase(const char* background);
  // A group button at x 163 sized by its normal picture, with the frames name, name + "r", name + "d".
  void AddMenuButton(const char* name, int y);
};

// State 18: save, options, exit, return and quit.
class CEscapeMenuPage : public CEscapePageBase {
 public:
  CEscapeMenuPage();
  void OnControl(UINT message, int index) override;
};

// State 19: return and quit.
class CPausePage : public CEscapePageBase {
 public:
  CPausePage();
  void OnControl(UINT message, int index) override;
};

// State 20: options, exit, return and quit.
class CMatchEscapePage : public CEscapePageBase {
 public:
  CMatchEscapePage();
  void OnControl(UINT message, int index) override;
};

// State 23: Okay and Cancel, both back to the Lounge.
class CMessagePage : public CFrontEndPage {
 public:
  CMessagePage();
  void OnControl(UINT message, int index) override;
  virtual void OnOkay();
  virtual void OnCancel();
};
