// LobbyPages.h: the Lobby, the front end's home with its three doors, and the Lounge, the game-type
// menu beside its sign and the arena door into the match.
#pragma once

#include "ui/Page.h"

// State 3: the data door (7), the player door and its sign (4), the options door (12).
class CLobbyPage : public CFrontEndPage {
 public:
  CLobbyPage();
  void OnControl(UINT message, int index) override;
};

// State 4. The menu (widgets 2-6) stays locked while the sign animates; a level change locks it again.
class CLoungePage : public CFrontEndPage {
 public:
  static constexpr int kSign = 1;
  static constexpr int kFirstEntry = 2, kLastEntry = 6;

  CLoungePage();
  void OnControl(UINT message, int index) override;

 private:
  void BuildMenuArt();  // the entries of LoungeMenuLevel
  void ChangeLevel(int level);
  void LockMenu(int locked);
};
