// DIBitmap.h: pictures of the pictures folder shown through GDI, and the blackened window.
#pragma once

#include "platform/win32.h"

// The picture name + ".bmp" of the pictures folder as a device-dependent bitmap, with a palette built
// from its colour table and realised on the main window. The palette goes to *palette when asked
// (the caller deletes it), else it is deleted. None, after a message, when it cannot be made.
HBITMAP LoadDIBitmap(const char* name, HPALETTE* palette);
// Fills 640 x 480 pixels of the main window with black; the argument is not used.
void BlackenWindow(HWND hwnd);
