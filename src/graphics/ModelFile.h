// ModelFile.h: the model database's file readers (the name lookup the configuration readers share so far).
#pragma once

#include <cstdint>

// Index of the first of count names equal to name, ignoring case; -1 when none (or name is null).
std::int16_t FindNameIndex(const char* name, const char* const* names, int count);
