// resources.h: the program's resources: string table (and later menu, dialogs, version block).
#pragma once

namespace resources {

// The string-table text of id, or null when the table has none.
const char* FindString(unsigned id);

}  // namespace resources
