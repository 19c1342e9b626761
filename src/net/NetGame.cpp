// NetGame.cpp: the network game's checks at start-up and its end.
#include "net/NetGame.h"

#include "net/DirectPlay.h"
#include "net/NetGlobals.h"

// The static-object table comes with the network sessions; with no table there is nothing to
// disagree with the object ids.
void CheckGodsInventory() {}

void EndNetworkGame() {
  NetworkGameOn = 0;
  NetRole = -1;
  delete pDirectPlay;
  pDirectPlay = nullptr;
}

// There are no network sessions to set up yet: the player always comes back without a game.
int RunNetworkSetup() { return 0; }
// The wait dialog comes with the network sessions; until then no game has players to wait for.
int RunPeriodWait() { return 1; }
