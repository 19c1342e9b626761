// gdi_text.h: where text fonts come from, for tests and diagnostics.
#pragma once

namespace platform {

// Font files to use from now on (fonts already opened close). Null for both: look on the system again;
// empty strings: no font at all, so text draws nothing.
void UseFontFiles(const char* regular, const char* bold);
// Whether a font file was found (looks for one when nothing was asked yet).
bool TextFontAvailable();

}  // namespace platform
