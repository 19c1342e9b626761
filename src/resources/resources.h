// resources.h: the program's resources: string table (and later menu, dialogs, version block).
#pragma once

namespace resources {

// The string-table text of id, or null when the table has none.
const char* FindString(unsigned id);

// Resource names match without regard to the case of ASCII letters.
inline bool SameResourceName(const char* a, const char* b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *a == *b;
}

}  // namespace resources
