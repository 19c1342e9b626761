// Version.h: the program's version block: the texts the About box shows.
#pragma once

#include <cstddef>

namespace resources {

struct VersionString {
  const char* key;
  const char* value;
};

// The version block's string table (language 0409, code page 04e4).
const VersionString* VersionStrings(std::size_t* count);

}  // namespace resources
