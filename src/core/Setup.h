// Setup.h: application set-up and shutdown: the single-instance guard, the main window, the data folders,
// the command line and the exit paths.
#pragma once

#include "core/WndProc.h"
#include "platform/win32.h"

// Command-line option flags (the display switches live with the display layer).
extern int bShadedDrome;
extern int bNoSoundFx;

int RegisterAtomClass(HINSTANCE instance);
int RegisterMainClass(HINSTANCE instance, const char* className);
HWND CreateMainWindow(HINSTANCE instance, const char* className, void* param);
HWND InitApplication(HINSTANCE instance, HINSTANCE previous, int showCommand, const char* commandLine);
void SetUpDataFolders(HINSTANCE instance);
void SetModelFolder(int textureMapping);
void ParseCommandLine(const char* commandLine);
int InitApp();
void AppShutdown(HWND hwnd);
void OnFatalExit();
