// NetGame.h: the network game's checks at start-up and its end.
#pragma once

// Checks the network table of static objects against the object ids 0 to 102; a mismatch is fatal.
void CheckGodsInventory();
// Clears the network-game flags and destroys the network object.
void EndNetworkGame();
// The network set-up's dialogs: 1 when a game was begun, 0 when the player gave up.
int RunNetworkSetup();
// The wait for the other players between two periods: 1 when the game goes on, 0 when it cannot.
int RunPeriodWait();
