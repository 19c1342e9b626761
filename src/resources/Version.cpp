// Version.cpp: the program's version block.
#include "resources/Version.h"

namespace resources {

namespace {

// Keeps the version texts as pairs of key and value and hands out the table with its length.
constexpr VersionString kVersionStrings[] = {
    {"CompanyName", "The Zentrik developers"},
    {"FileDescription", "Zentrik"},
    {"FileVersion", "0.1.0"},
    {"InternalName", "zentrik"},
    {"LegalCopyright", "Copyright (C) 2026 The Zentrik developers"},
    {"OriginalFilename", "zentrik"},
    {"ProductName", "Zentrik"},
    {"ProductVersion", "0.1.0"},
};

}  // namespace

// The table has no end marker, so a caller walking it needs the count; null skips it.
const VersionString* VersionStrings(std::size_t* count) {
  if (count) *count = sizeof kVersionStrings / sizeof kVersionStrings[0];
  return kVersionStrings;
}

}  // namespace resources
