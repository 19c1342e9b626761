// winver.h: reading the program's version block.
#pragma once

#include "platform/wintypes.h"

// Only the program's own file has a version block; any other path gives 0 / FALSE.
DWORD GetFileVersionInfoSizeA(const char* path, DWORD* handle);
BOOL GetFileVersionInfoA(const char* path, DWORD handle, DWORD size, void* data);
// Query "\StringFileInfo\040904e4\Key": *value points into data at the NUL-ended text, *length counts its
// characters and the NUL.
BOOL VerQueryValueA(const void* data, const char* query, void** value, UINT* length);
