// AssemblyFile.h: AnimAssm.txt, the file of every animation assembly: its lines of tab-separated
// columns (assembly, segment and trigger lines) read into the assemblies the library looks up.
#pragma once

#include <cstdint>

#include "core/RefString.h"

class CAnimAssembly;
class CAnimLibrary;
class CPlanCompiler;
struct CAnimSegment;

// What one Read carries from line to line.
struct CAssemblyParseState {
  std::int32_t bAssemblySeen = 0;  // segment and trigger lines before the first assembly are dropped
  CAnimAssembly* pAssembly = nullptr;
  CAnimSegment* pSegment = nullptr;  // the last segment line's, while its assembly holds it
  CRefString AssemblyMark;           // "AA_"
  CRefString MessagePrefix;          // "id_MSG"
};

class CAssemblyFile {
 public:
  static constexpr int kMaxAssemblies = 300;
  static constexpr int kNameChars = 19;         // assembly, animation file and sync names
  static constexpr int kKeywordChars = 23;
  static constexpr int kAssemblyDescriptionChars = 31;
  static constexpr int kSegmentDescriptionChars = 30;

  CAssemblyFile() = default;
  virtual ~CAssemblyFile();
  CAssemblyFile(const CAssemblyFile&) = delete;
  CAssemblyFile& operator=(const CAssemblyFile&) = delete;

  // The whole file into the list (a missing file is fatal); with resolve, each assembly then goes to
  // the library's ResolveAssembly, which loads its animations.
  void Read(const char* path, CAnimLibrary* library, bool resolve);
  bool ParseLine(const char* line, CAssemblyParseState& state);  // always true
  bool ParseAssemblyLine(CAnimAssembly** current, const char* line, const char** next, const char* mark);
  // Appends a new assembly and makes it current; false (fatal, naming the file) beyond 300.
  bool NewAssembly(CAnimAssembly** current, const char* name, const char* description);
  // True for a line with a file name in column 3; *current is then the new segment (null when a
  // column was refused and the report returned).
  bool ParseSegmentLine(CAnimSegment** current, const char* line, const char** next);
  // keyword holds 24 characters, syncName 20. Segment 0 and frame -1 until read.
  bool ParseTriggerLine(const char* line, std::int16_t* segment, std::int16_t* frame, char* keyword, char* syncName,
                        std::int16_t* syncSegment, std::int16_t* syncFrame);

  CAnimAssembly* Assembly(int n) const { return n >= 0 && n < nAssemblies ? apAssemblies[n] : nullptr; }

  CAnimAssembly* apAssemblies[kMaxAssemblies] = {};
  std::int16_t nAssemblies = 0;
  CPlanCompiler* pCompiler = nullptr;  // only while Read runs, for the message symbols

 private:
  void Clear();
  const char* pPath = nullptr;  // while Read runs, for the reports that name the file
};

// The column after the next tab at or after position, copied into field (at most size - 1 characters
// of it); *next is the tab that ends it, null at the end of the line. The column's whole length, 0 for
// an empty one, or -1 (field emptied) when position is null or no tab follows.
int GetTabField(const char* position, char* field, int size, const char** next);
bool IsCommentLine(const char* line);  // '#' as the very first character
