// AssemblyFile.cpp: the assemblies' operations and the reader of AnimAssm.txt.
#include "world/AssemblyFile.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ai/PlanCompiler.h"
#include "core/BufFile.h"
#include "core/GameApp.h"
#include "platform/win32.h"
#include "world/AnimLibrary.h"
#include "world/Animation.h"

namespace {

// Holds any column of a line that the line reader gives (256 characters at most).
constexpr int kColumnChars = CBufFile::kLineChars + 1;

// Copies at most size - 1 characters and always ends the copy.
void CopyBounded(char* out, int size, const char* text) {
  if (!text) text = "";
  int n = 0;
  while (n < size - 1 && text[n]) {
    out[n] = text[n];
    ++n;
  }
  out[n] = '\0';
}

// "%hd": blanks skipped, the number's text, anything after it ignored.
bool ReadShort(const char* text, std::int16_t* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // No digits at all, as in a column of blanks, leaves end at text and is refused; "12abc" gives
  // 12.
  if (end == text) return false;
  *out = static_cast<std::int16_t>(value);
  return true;
}

// "%f", likewise.
bool ReadFloat(const char* text, float* out) {
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  if (end == text) return false;
  *out = value;
  return true;
}

// The line's third tab, or null when it has fewer.
const char* ThirdTab(const char* line) {
  int tabs = 0;
  // A null line or one with two tabs falls through to null. The caller gets the tab itself, which
  // is where GetTabField expects to start for column 3.
  for (const char* p = line; p && *p; p = CharNextA(p))
    if (*p == '\t' && ++tabs == 3) return p;
  return nullptr;
}

// A segment's file name becomes a path below the animation folder: it may not lead out of it.
bool IsPlainFileName(const char* name) {
  // Two dots in a row are refused wherever they stand, so "a..b" fails as well as "..".
  return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

}  // namespace

// ---- CAnimAssembly ----

CAnimAssembly::CAnimAssembly(const char* name, const char* /*description: not kept*/) { SetName(name); }

// The assembly owns its segments, triggers and sync parts, but not the animations the segments
// point to. Both arrays are filled without gaps, so the counts alone bound the loops. A linked
// sync has a null name, which delete[] accepts.
CAnimAssembly::~CAnimAssembly() {
  for (int i = 0; i < nTriggers; ++i) {
    if (CAnimSync* sync = apTriggers[i]->pSync) {
      delete[] sync->pName;
      delete sync;
    }
    delete apTriggers[i];
    apTriggers[i] = nullptr;
  }
  for (int i = 0; i < nSegments; ++i) {
    delete apSegments[i];
    apSegments[i] = nullptr;
  }
}

void CAnimAssembly::SetName(const char* name) { CopyBounded(szName, sizeof szName, name); }

bool CAnimAssembly::AddSegment(CAnimSegment* segment) {
  // On false the caller still owns the segment and must free it, as ParseLine does.
  if (!segment || nSegments >= kMaxSegments) return false;
  apSegments[nSegments++] = segment;
  return true;
}

// The segment is given back to the caller, not freed.
bool CAnimAssembly::RemoveSegment(CAnimSegment* segment) {
  for (int i = 0; i < nSegments; ++i) {
    if (apSegments[i] != segment) continue;
    // Closes the gap and keeps the order, because Segment looks only below nSegments: removing the
    // first of three leaves the others as 0 and 1.
    for (int j = i; j + 1 < nSegments; ++j) apSegments[j] = apSegments[j + 1];
    apSegments[--nSegments] = nullptr;
    return true;
  }
  return false;
}

bool CAnimAssembly::AddTrigger(std::int16_t segment, std::int16_t frame, const char* keyword, std::int32_t action,
                               const char* syncName, std::int16_t syncSegment, std::int16_t syncFrame) {
  // Tested before anything is allocated, so a refused trigger leaves nothing to free.
  if (nTriggers >= kMaxTriggers) return false;
  auto* trigger = new CAnimTrigger;
  trigger->nSegment = segment;
  trigger->nFrame = frame;
  CopyBounded(trigger->szKeyword, sizeof trigger->szKeyword, keyword);
  trigger->nAction = action;
  // The sync arguments count for this action only. The name is copied because ParseLine passes a
  // local buffer.
  if (action == CAnimTrigger::kSync) {
    auto* sync = new CAnimSync;
    if (!syncName) syncName = "";
    const std::size_t length = std::strlen(syncName);
    sync->pName = new char[length + 1];
    std::memcpy(sync->pName, syncName, length + 1);
    // Marked until resolved; the 16-bit sum turns back exactly.
    sync->nSegment = static_cast<std::int16_t>(syncSegment + CAnimSync::kUnresolved);
    sync->nFrame = syncFrame;
    trigger->pSync = sync;
  }
  apTriggers[nTriggers++] = trigger;
  return true;
}

bool CAnimAssembly::ValidateSync(CAnimTrigger& trigger, CAnimAssembly* target) {
  CAnimSync* sync = trigger.pSync;
  if (!sync) return false;
  // A null pAssembly means the number still carries the mark: 10001 turns back into 2. A linked
  // sync is not turned back a second time.
  if (!sync->pAssembly) sync->nSegment = static_cast<std::int16_t>(sync->nSegment - CAnimSync::kUnresolved);
  const CAnimSegment* segment = target ? target->Segment(sync->nSegment) : nullptr;
  // The end frame itself is allowed: with an end of 20, frame 20 passes and 21 is dropped.
  if (segment && sync->nFrame >= 0 && sync->nFrame <= segment->nEndFrame) {
    sync->pAssembly = target;
    delete[] sync->pName;
    sync->pName = nullptr;
    return true;
  }
  // Reported before the name is freed, since the message prints it.
  PrintMessage(&GameApp, "Sync Data< %s seg: %d frm: %d > is bad for assem: %s and will be left out\n",
               sync->pName ? sync->pName : "", sync->nSegment, sync->nFrame, szName);
  delete[] sync->pName;
  delete sync;
  trigger.pSync = nullptr;
  // Left out entirely: without its sync part the trigger sends no message at all.
  trigger.nAction = CAnimTrigger::kNoAction;
  return false;
}

// ---- the file ----

int GetTabField(const char* position, char* field, int size, const char** next) {
  if (field && size > 0) field[0] = '\0';
  // Callers pass the same variable as position and as next. The position was taken by value, so
  // clearing *next first does not disturb the search.
  if (next) *next = nullptr;
  if (!position) return -1;
  const char* tab = position;
  while (*tab && *tab != '\t') tab = CharNextA(tab);
  if (*tab != '\t') return -1;
  const char* start = tab + 1;
  const char* end = start;
  while (*end && *end != '\t') end = CharNextA(end);
  // Handing back the ending tab lets the next call start right on it. For "a\tbc\td" the first
  // call gives "bc", 2 and the second tab; the next gives "d", 1 and null, and one more returns
  // -1.
  if (next) *next = *end == '\t' ? end : nullptr;
  const int length = static_cast<int>(end - start);
  if (field && size > 0) {
    // The copy is cut but the returned length is not, so a caller can tell that a column was too
    // long: 25 characters into a field of 20 keep 19 and return 25.
    const int kept = length < size - 1 ? length : size - 1;
    std::memcpy(field, start, static_cast<std::size_t>(kept));
    field[kept] = '\0';
  }
  return length;
}

bool IsCommentLine(const char* line) { return line && line[0] == '#'; }

CAssemblyFile::~CAssemblyFile() { Clear(); }

void CAssemblyFile::Clear() {
  while (nAssemblies > 0) {
    --nAssemblies;
    delete apAssemblies[nAssemblies];
    apAssemblies[nAssemblies] = nullptr;
  }
}

void CAssemblyFile::Read(const char* path, CAnimLibrary* library, bool resolve) {
  // The message names of the triggers come from the plan compiler's symbols, needed only here.
  std::unique_ptr<CPlanCompiler> compiler(new CPlanCompiler);
  // Must come before the lines are read, as ParseLine looks up each message keyword while it goes.
  compiler->LoadSymbols();
  pCompiler = compiler.get();
  pPath = path;
  // Runs on every way out, including the early return below. It is declared after compiler and so
  // is destroyed first, while the object pCompiler points to still exists.
  struct Done {
    CAssemblyFile* file;
    ~Done() {
      if (file->pCompiler) file->pCompiler->FreeBuffers();
      file->pCompiler = nullptr;
      file->pPath = nullptr;
    }
  } done{this};

  CBufFile file;
  if (!path || !file.Open(path, 1)) {
    ReportError(&GameApp, "Assembly file %s could not be opened!", path ? path : "");
    return;
  }
  // Only once the file is open: a failed open keeps the old assemblies, while a second successful
  // Read replaces them instead of adding to them.
  Clear();
  CAssemblyParseState state;
  state.AssemblyMark.LoadFromTable(32);
  state.MessagePrefix.LoadFromTable(66);
  // Our line reader passes line ends at the start of the file, so a leading empty line loses nothing.
  CRefString line;
  while (file.ReadLine(line) > 0) ParseLine(line, state);
  file.Close();
  // Resolving waits until all lines are in, so that a sync trigger can name an assembly that
  // stands further down the file.
  if (resolve && library)
    for (int i = 0; i < nAssemblies; ++i) library->ResolveAssembly(apAssemblies[i]);
}

bool CAssemblyFile::ParseLine(const char* line, CAssemblyParseState& state) {
  if (!line || !*line || IsCommentLine(line)) return true;
  const char* next = nullptr;
  // No return after a match: the name and description fill columns 1 and 2, so the same line may
  // also carry a segment or trigger from column 3 on.
  if (ParseAssemblyLine(&state.pAssembly, line, &next, state.AssemblyMark)) {
    state.bAssemblySeen = 1;
    state.pSegment = nullptr;
  }
  // An assembly that could not be made takes its lines with it.
  if (!state.bAssemblySeen || !state.pAssembly) return true;

  CAnimSegment* segment = nullptr;
  if (ParseSegmentLine(&segment, line, &next)) {
    // A refused column gives a null segment with a true result. That lands in the else branch too,
    // where deleting null does nothing.
    if (segment && state.pAssembly->AddSegment(segment)) {
      state.pSegment = segment;
    } else {
      delete segment;  // a seventh segment is not added
      state.pSegment = nullptr;
    }
    return true;
  }

  // Frame -1 stands for "no trigger". ParseTriggerLine leaves or puts it back whenever it refuses
  // a line, which is why its result is not looked at.
  std::int16_t segmentIndex = 0, frame = -1, syncSegment = -1, syncFrame = -1;
  char keyword[kKeywordChars + 1];
  char syncName[kNameChars + 1];
  ParseTriggerLine(line, &segmentIndex, &frame, keyword, syncName, &syncSegment, &syncFrame);
  if (frame == -1) return true;

  std::int32_t action = CAnimTrigger::kNoAction;
  const char* prefix = state.MessagePrefix;
  const std::size_t prefixLength = std::strlen(prefix);
  // An empty prefix would match every keyword, hence the length test. A keyword without the
  // prefix, or any keyword when no symbols are loaded, still makes a trigger, with kNoAction.
  if (prefixLength > 0 && std::strncmp(keyword, prefix, prefixLength) == 0 && pCompiler &&
      pCompiler->GetSymbols().LoadedCount() > 0) {
    const PlanSymbol symbol = pCompiler->LookupSymbol(keyword);
    // A message the plans do not know would be sent as kind -1.
    if (symbol.value == -1) {
      ReportError(&GameApp, "ERROR: unknown message in Trigger Keyword field -- %s.", line);
      return true;
    }
    action = symbol.value;
  }
  // An eleventh trigger is dropped without a report, as AddTrigger's false is ignored.
  state.pAssembly->AddTrigger(segmentIndex, frame, keyword, action, syncName, syncSegment, syncFrame);
  return true;
}

bool CAssemblyFile::ParseAssemblyLine(CAnimAssembly** current, const char* line, const char** next,
                                      const char* mark) {
  char name[kColumnChars];
  const char* after = nullptr;
  const int length = GetTabField(line, name, sizeof name, &after);
  // The mark may stand anywhere in column 1. Without it the line is no assembly line and *current
  // keeps the assembly being filled.
  if (length <= 0 || !mark || !std::strstr(name, mark)) return false;
  // Still true with a null assembly, so that the lines below are dropped and do not join the
  // previous assembly.
  if (length > kNameChars) {
    ReportError(&GameApp, "ERROR: in Assembly Name field -- %s.", line);
    *current = nullptr;
    return true;
  }
  char description[kAssemblyDescriptionChars + 1];
  // A long description is cut and a missing one comes out empty; neither refuses the line.
  GetTabField(after, description, sizeof description, &after);
  if (next) *next = after;
  NewAssembly(current, name, description);
  return true;
}

bool CAssemblyFile::NewAssembly(CAnimAssembly** current, const char* name, const char* description) {
  if (nAssemblies >= kMaxAssemblies) {
    ReportError(&GameApp, "Assembly file %s holds more than %d assemblies!", pPath ? pPath : "", kMaxAssemblies);
    *current = nullptr;
    return false;
  }
  auto* assembly = new CAnimAssembly(name, description);
  // The list owns the assembly from here until Clear; *current only borrows it.
  apAssemblies[nAssemblies++] = assembly;
  *current = assembly;
  return true;
}

bool CAssemblyFile::ParseSegmentLine(CAnimSegment** current, const char* line, const char** next) {
  const char* at = ThirdTab(line);
  if (!at) return false;
  char text[kColumnChars];
  const int fileLength = GetTabField(at, text, sizeof text, &at);
  // An empty column 3 is what sets a trigger line apart. From here on the result is true even when
  // a column is refused, so ParseLine does not try the line as a trigger.
  if (fileLength <= 0) return false;

  *current = nullptr;
  if (fileLength > kNameChars || !IsPlainFileName(text)) {
    ReportError(&GameApp, "ERROR: in Animation File field -- %s.", line);
    return true;
  }
  // Held here so that each refusal below frees the half-filled segment; only the release at the
  // end hands it to the caller.
  std::unique_ptr<CAnimSegment> segment(new CAnimSegment);
  CopyBounded(segment->szFile, sizeof segment->szFile, text);

  // An empty description passes with length 0; only a line that ends before this column is
  // refused.
  if (GetTabField(at, segment->szDescription, kSegmentDescriptionChars + 1, &at) < 0) {
    ReportError(&GameApp, "ERROR in Segment Description field -- %s.", line);
    return true;
  }
  // One row for each of columns 5 to 10, in file order, with either whole or real set. Changing
  // the order of the rows changes which column fills which field.
  struct Column {
    std::int16_t* whole;
    float* real;
    const char* message;
  } const columns[] = {
      {&segment->nStartFrame, nullptr, "ERROR: in Start Frame field -- %s."},
      {&segment->nEndFrame, nullptr, "ERROR: in End Frame field -- %s."},
      {nullptr, &segment->fSlowFps, "ERROR: in Slow FPS field -- %s."},
      {nullptr, &segment->fStandardFps, "ERROR: in Standard FPS field -- %s."},
      {nullptr, &segment->fFastFps, "ERROR: in Fast FPS field -- %s."},
      {&segment->nLoopCount, nullptr, "ERROR: in Loop Count field -- %s."},
  };
  for (const Column& c : columns) {
    // Once the line runs out, at is null and GetTabField returns -1, so a missing column is
    // refused just like an empty or unreadable one.
    const bool ok = GetTabField(at, text, sizeof text, &at) > 0 &&
                    (c.whole ? ReadShort(text, c.whole) : ReadFloat(text, c.real));
    if (!ok) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      ReportError(&GameApp, c.message, line);
#pragma GCC diagnostic pop
      return true;
    }
  }
  // The slow value never exceeds the standard one: 30 against 24 becomes 24.
  if (segment->fSlowFps > segment->fStandardFps) segment->fSlowFps = segment->fStandardFps;
  std::memset(segment->szDescription, 0, sizeof segment->szDescription);  // held only for the parse
  if (next) *next = at;
  *current = segment.release();
  return true;
}

bool CAssemblyFile::ParseTriggerLine(const char* line, std::int16_t* segment, std::int16_t* frame, char* keyword,
                                     char* syncName, std::int16_t* syncSegment, std::int16_t* syncFrame) {
  *segment = 0;
  *frame = -1;
  keyword[0] = '\0';
  syncName[0] = '\0';
  const char* at = ThirdTab(line);
  if (!at) return false;
  // With no field to fill, this call only moves at on to the tab before column 4.
  GetTabField(at, nullptr, 0, &at);  // column 3, empty on a trigger line
  // A refused column makes no trigger, also when the report returns.
  auto refuse = [frame](const char* message, const char* shown) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    if (shown)
      ReportError(&GameApp, message, shown);
    else
      ReportError(&GameApp, message);
#pragma GCC diagnostic pop
    *frame = -1;
    return false;
  };
  char text[kColumnChars];
  // Columns 4 to 9 follow in order: segment, frame, keyword, sync name, sync segment, sync frame.
  // The first three are required.
  if (GetTabField(at, text, sizeof text, &at) <= 0 || !ReadShort(text, segment))
    return refuse("ERROR: in Trigger Segment field.", nullptr);
  if (GetTabField(at, text, sizeof text, &at) <= 0 || !ReadShort(text, frame))
    return refuse("ERROR: in Trigger Frame field.", nullptr);
  const int keywordLength = GetTabField(at, text, sizeof text, &at);
  if (keywordLength <= 0) return refuse("ERROR: in Trigger Keyword field.", nullptr);
  // Refused and not cut, since a shortened keyword could no longer be matched to its message
  // symbol.
  if (keywordLength > kKeywordChars) return refuse("ERROR: in Trigger Keyword field -- %s.", line);
  CopyBounded(keyword, kKeywordChars + 1, text);

  const int syncLength = GetTabField(at, text, sizeof text, &at);
  // The trigger stands without a sync; syncName stays empty and the sync numbers keep the caller's
  // -1.
  if (syncLength <= 0) return true;  // no sync part
  if (syncLength > kNameChars) return refuse("ERROR: in Sync Name field -- %s.", line);
  CopyBounded(syncName, kNameChars + 1, text);
  // Once a sync name is given, both numbers must follow, or the whole trigger is refused although
  // its own columns were good.
  if (GetTabField(at, text, sizeof text, &at) <= 0 || !ReadShort(text, syncSegment))
    return refuse("ERROR: in Sync Seg field.", nullptr);
  if (GetTabField(at, text, sizeof text, &at) <= 0 || !ReadShort(text, syncFrame))
    return refuse("ERROR: in Sync frame field.", nullptr);
  return true;
}
