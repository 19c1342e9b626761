// ModelFile.cpp: the model database's file readers.
#include "graphics/ModelFile.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  return *a == *b;
}

}  // namespace

std::int16_t FindNameIndex(const char* name, const char* const* names, int count) {
  if (!name || !names) return -1;
  if (count > INT16_MAX) count = INT16_MAX;
  for (int i = 0; i < count; ++i)
    if (names[i] && SameIgnoringCase(name, names[i])) return static_cast<std::int16_t>(i);
  return -1;
}
