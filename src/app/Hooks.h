// Hooks.h: the shell's wiring of the lower layers to the higher ones: the application object's
// display and music switches, the display's menu, HUD and scene calls, and the match's info bar,
// score texts, pause and match frame.
#pragma once

// Installs every hook; set-up does it first. Tests that need the wiring call it themselves.
void InstallHooks();
