// profile.h: private profile (INI) files: read a number or a text, write or delete a key or a section.
#pragma once

#include "platform/wintypes.h"

// Every call reads the whole file (nothing is cached, so a change made by hand between calls is seen).
// Section and key names compare without case, blanks around names and values are dropped, and the
// first matching section and the first matching key in it win. The file name is a game path
// (mapped like every other path of the game).

// The number at the start of the value (an optional sign and decimal digits, saturated to the int
// range); the default when the file, the section or the key is missing or the value has no digits.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* file);

// The value (or the default, null meaning "") into out, cut to size - 1 characters; returns the number
// of characters copied. A null key lists the section's key names, a null section the section names,
// each ended by a NUL and the whole by a second one (cut short: size - 2 is returned).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* out,
                               DWORD size, const char* file);

// Sets key to text in section, creating the file and the section as needed; a null text deletes the key,
// a null key deletes the section. The file is written again whole, lines ending CR LF. Returns FALSE,
// and leaves the file as it was, when it cannot be written or a name or the text holds a line break.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* text, const char* file);
