// Config.cpp: the match configuration and the object-definition files: the tokenizer, the block grammar,
// the hand-out of object ids from the keyword ranges and the collision slots.
#include "world/Config.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "graphics/ModelFile.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Sceneman.h"

namespace {

// Reads text files line by line and turns their blocks into models, with GetNextToken cutting up
// each line. ReadConfigFile sends game.cfg to ReadGameCfg, which passes names on to the
// environment and team loaders, and other files to ReadObjectFile, which repeats ParseObjectBlock
// and CreateModel. Within a block the DefineObject line makes the definition and settles its
// object id; the lines after it fill the definition in, and collision lines turn kind and id into
// a table slot. ResetNextFreeIds has to run before ids are drawn, since AssignObjectId counts on
// from aNextFreeId.
constexpr const char* kBlanks = " \t";
constexpr const char* kKeyDelimiters = " =\t";
// Values end at a line break but may contain an equals sign; keys end at one, so pos=1 splits into
// pos and the rest.
constexpr const char* kValueDelimiters = " \t\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
const char* OrEmpty(const char* text) { return text ? text : ""; }

const char* SkipBlanks(const char* text) {
  if (!text) return "";
  while (IsBlank(*text)) ++text;
  return text;
}

// What stood where a value was wanted, for the message that refuses it (cut to a token's size).
void ShowText(const char* text, char* shown) {
  const char* start = SkipBlanks(text);
  std::size_t length = std::strlen(start);
  if (length > kTokenSize - 1) length = kTokenSize - 1;
  std::memcpy(shown, start, length);
  shown[length] = '\0';
}

// The value token of text into value; on failure value holds what stood there instead.
bool ReadValue(const char* text, char* value, const char** rest) {
  // A failed GetNextToken leaves value empty, whether the text was missing or the token too long,
  // so the refused text is copied in for the caller's message.
  if (GetNextToken(text, value, nullptr, kValueDelimiters, kTokenSize, rest)) return true;
  ShowText(text, value);
  return false;
}

// The value after "=" that follows a key (rest points just past the key).
bool ReadAssigned(const char* rest, char* value, const char** after) {
  const char* start = rest ? SkipPastChar(rest, '=') : nullptr;
  if (!start) {
    ShowText(rest, value);
    if (after) *after = nullptr;
    return false;
  }
  return ReadValue(start, value, after);
}

// A whole token as a finite float.
bool ReadFloat(const char* text, float* out, char* value, const char** rest) {
  if (!ReadValue(text, value, rest)) return false;
  char* end = nullptr;
  // strtof sets errno on overflow but does not clear it, so an older error would otherwise refuse
  // a good number.
  errno = 0;
  float number = std::strtof(value, &end);
  // The token must be a number to its last character: 12x leaves x behind and is refused. The
  // finite test catches inf and nan, which strtof accepts.
  if (end == value || *end || errno == ERANGE || !std::isfinite(number)) return false;
  *out = number;
  return true;
}

bool ReadFloats(const char* text, float* out, int count, char* value, const char** rest) {
  for (int i = 0; i < count; ++i) {
    if (!ReadFloat(text, &out[i], value, rest)) return false;
    // When the line ends early the rest is null and the next ReadFloat fails, so 1 2 is refused
    // where three are wanted. The numbers already read stay in out.
    text = *rest;
  }
  return true;
}

// A whole token as a decimal integer within [low, high].
bool ReadInteger(const char* text, long low, long high, long* out, char* value, const char** rest) {
  if (!ReadValue(text, value, rest)) return false;
  char* end = nullptr;
  errno = 0;
  long number = std::strtol(value, &end, 10);
  // Base 10 reads 010 as ten, and 1.5 is refused for the .5 left over. The limits are tested here,
  // before a caller narrows the number.
  if (end == value || *end || errno == ERANGE || number < low || number > high) return false;
  *out = number;
  return true;
}

// Hands out the definition's object id for its keyword; false after a fatal report.
bool AssignObjectId(Sceneman& scene, int keyword, std::int16_t* id) {
  switch (keyword) {
    case kwDromer:
      if (!id) {
        ReportError(&GameApp, "ERROR: ParseModelObjDef: dromer model ID is NULL!");
        return false;
      }
      return true;
    case kwBodyPart:
      if (!id || *id < FirstObjectID[kwBodyPart] || *id > LastObjectID[kwBodyPart]) {
        ReportError(&GameApp, "Invalid model ID for bodypart\n");
        return false;
      }
      return true;
    case kwRok:
      if (scene.bRokSwitch) return true;  // the team's Rok only lends its looks: no id
      break;
    default:
      break;
  }
  if (scene.aNextFreeId[keyword] > LastObjectID[keyword]) {
    ReportError(&GameApp, "Error: Too many %s objects!", ObjectKeywords[keyword]);
    return false;
  }
  if (id) *id = scene.aNextFreeId[keyword];
  // The counter moves even when no id was asked for, so GetTypeCount still counts the object.
  ++scene.aNextFreeId[keyword];
  return true;
}

// The name of the file being parsed, for the time of one read; nested reads put the outer one back.
class ParseFileScope {
 public:
  // The outer name is copied before the body replaces it, and the destructor restores it on every
  // way out of a reader, early returns included.
  ParseFileScope(Sceneman& scene, const char* name) : scene_(scene), previous_(scene.ParseFileName) {
    scene_.ParseFileName = name;
  }
  ~ParseFileScope() { scene_.ParseFileName = previous_; }
  ParseFileScope(const ParseFileScope&) = delete;
  ParseFileScope& operator=(const ParseFileScope&) = delete;

 private:
  Sceneman& scene_;
  CRefString previous_;
};

}  // namespace

// Tokenizer.

bool GetNextToken(const char* text, char* dest, const char* skipTo, const char* delimiters, int maxLength,
                  const char** rest) {
  // Cleared before the tests, so after a failure no caller can go on from an old position.
  if (rest) *rest = nullptr;
  if (!dest || maxLength < 1) return false;
  dest[0] = '\0';
  if (!text) return false;
  const char* start = text;
  while (IsBlank(*start)) ++start;
  if (!*start) return false;
  if (skipTo) {
    start = std::strpbrk(start, skipTo);
    if (!start) return false;
  }
  std::size_t length = delimiters ? std::strcspn(start, delimiters) : std::strlen(start);
  // A token too long for dest is refused, not cut, and so is an empty one, as when the text starts
  // with a delimiter: =5 gives no key.
  if (length == 0 || length > static_cast<std::size_t>(maxLength - 1)) return false;
  std::memcpy(dest, start, length);
  dest[length] = '\0';
  // The rest starts at the delimiter, not after it, so ReadAssigned can still find the equals
  // sign: pos=1 gives pos, with =1 still to read. Null means the text is used up.
  if (rest) *rest = start[length] ? start + length : nullptr;
  return true;
}

const char* FindCharAfterBlanks(const char* text, char c) {
  if (!text || !*text) return nullptr;
  while (IsBlank(*text)) ++text;
  // Asking for the terminator finds nothing, or SkipPastChar would step beyond the end of the
  // text.
  return (*text == c && c != '\0') ? text : nullptr;
}

const char* SkipPastChar(const char* text, char c) {
  const char* found = FindCharAfterBlanks(text, c);
  return found ? found + 1 : nullptr;
}

// Files.

bool Sceneman::ReadConfigFile(const char* name) {
  static const char* const kGameCfg[] = {"game.cfg"};
  // The reader's own result: a game.cfg that stopped early is not reported as read.
  if (FindNameIndex(name, kGameCfg, 1) == 0) return ReadGameCfg(name);
  return ReadObjectFile(name);
}

bool Sceneman::ReadGameCfg(const char* name) {
  static const char* const kKeys[] = {"Environment", "HomeTeam", "AwayTeam"};
  CBufFile file;
  if (!file.Open(GameApp.DataRoot + OrEmpty(name), 1)) {
    GameApp.ReportSystemError();
    GameApp.Quit();
    return false;
  }
  ParseFileScope scope(*this, name);
  CRefString line;
  char token[kTokenSize];
  char value[kTokenSize];
  // Each line takes effect as it is read, so the order in the file is the loading order. Blank
  // lines and unknown keys are skipped.
  while (file.ReadLine(line) > 0) {
    const char* rest = nullptr;
    if (!GetNextToken(line, token, nullptr, kBlanks, kTokenSize, &rest)) continue;
    int key = FindNameIndex(token, kKeys, 3);
    if (key < 0) continue;
    if (!ReadAssigned(rest, value, nullptr)) {
      const char* shown = SkipBlanks(rest);
      switch (key) {
        case 0: PrintMessage(&GameApp, "Badly formed Game Config file Environment declaration %s!", shown); break;
        case 1: PrintMessage(&GameApp, "Badly formed Game Config file HomeTeam declaration %s!", shown); break;
        default: PrintMessage(&GameApp, "Badly formed Game Config file AwayTeam declaration %s!", shown); break;
      }
      return false;
    }
    switch (key) {
      case 0:
        if (!LoadEnvFile(value)) return false;
        break;
      case 1: LoadHomeTeam(value); break;
      default: LoadAwayTeam(value); break;
    }
  }
  return true;
}

bool Sceneman::ReadObjectFile(const char* name) {
  CBufFile file;
  if (!file.Open(GameApp.DataRoot + OrEmpty(name), 1)) {
    GameApp.ReportSystemError();
    GameApp.Quit();
    return false;
  }
  ParseFileScope scope(*this, name);
  for (;;) {
    // Every block starts from "no object": a Dromer here takes no id left over from the block before.
    std::int16_t id = kNoObjectId;
    std::unique_ptr<CObjectDef> def(ParseObjectBlock(file, &id));
    // Null means the end of the file or an error already reported; both end the loop, and models
    // created earlier stay.
    if (!def) break;
    CreateModel(def.get(), id);
  }
  return true;
}

// The block grammar.

CObjectDef* Sceneman::ParseObjectBlock(CBufFile& file, std::int16_t* id) {
  // The position of a word is its case number in the switch below, so a new one has to be added to
  // both, and the count passed to FindNameIndex changed with it.
  static const char* const kLineKeywords[] = {
      "DefineObject",      "EndObjectDefinition", "SetMotionParams",   "SetRatings",
      "SetRatings1",       "SetRatings2",         "SetRatings3",       "SetGoalieRatings",
      "SetGoalieRatings1", "SetGoalieRatings2",   "SetGoalieRatings3", "SetSpecialGoalieRatings",
      "SetCollisionObject", "SetPlans"};
  // Holds the unfinished definition, so each error return frees it; only EndObjectDefinition
  // releases it to the caller.
  std::unique_ptr<CObjectDef> def;
  CRefString line;
  char token[kTokenSize];
  while (file.ReadLine(line) > 0) {
    const char* rest = nullptr;
    if (!GetNextToken(line, token, nullptr, kBlanks, kTokenSize, &rest)) continue;
    int keyword = FindNameIndex(token, kLineKeywords, 14);
    if (keyword < 0) continue;  // comments and anything else
    const char* args = SkipBlanks(rest);
    if (keyword == 0) {
      if (def) {
        // A new block inside an open one: the open one never ended.
        ReportError(&GameApp, "Game Config file error: missing of EndOfDefinition for %s!", OrEmpty(def->pName));
        return nullptr;
      }
      def.reset(ParseModelObjDef(*this, args, id));
      if (!def) return nullptr;
      continue;
    }
    if (!def) {
      ReportError(&GameApp, "Game Config file error: missing DefineObject before other parameters %s!", args);
      return nullptr;
    }
    bool ok = true;
    switch (keyword) {
      case 1: return def.release();
      case 2: ok = ParseMotionParams(args, def.get()); break;
      case 3:
      case 4: ok = ParseRatings(args, def.get(), 1, 0); break;
      case 5: ok = ParseRatings(args, def.get(), 1, 1); break;
      case 6: ok = ParseRatings(args, def.get(), 1, 2); break;
      case 7:
      case 8: ok = ParseRatings(args, def.get(), 2, 0); break;
      case 9: ok = ParseRatings(args, def.get(), 2, 1); break;
      case 10: ok = ParseRatings(args, def.get(), 2, 2); break;
      case 11: ok = ParseRatings(args, def.get(), 2, 3); break;
      case 12: ok = ParseCollisionObject(args, def.get(), id ? *id : kNoObjectId); break;
      default: ok = ParsePlans(args, def.get()); break;
    }
    if (!ok) return nullptr;
  }
  if (def) ReportError(&GameApp, "Game Config file error: missing of EndOfDefinition for %s!", OrEmpty(def->pName));
  return nullptr;
}

CObjectDef* ParseModelObjDef(const char* text, std::int16_t* id) {
  if (!pSceneman) return nullptr;
  return ParseModelObjDef(*pSceneman, text, id);
}

CObjectDef* ParseModelObjDef(Sceneman& scene, const char* text, std::int16_t* id) {
  static const char* const kKeys[] = {"None", "type", "modfile", "name", "mat", "UseMyPallette"};
  auto def = std::make_unique<CObjectDef>();
  bool haveType = false, haveModel = false, haveName = false;
  char key[kTokenSize];
  char value[kTokenSize];
  const char* next = text;
  // Each turn reads one key and moves next past its value. For name=one mat=two the first turn
  // leaves the text from the blank before mat, the second leaves null and the loop ends.
  while (next) {
    const char* rest = nullptr;
    if (!GetNextToken(next, key, nullptr, kKeyDelimiters, kTokenSize, &rest)) break;
    int k = FindNameIndex(key, kKeys, 6);
    if (k <= 0) break;  // None or an unknown key ends the line
    if (k == 5) {
      def->bOwnPalette = 1;
      next = rest;
      continue;
    }
    bool ok = ReadAssigned(rest, value, &next);
    switch (k) {
      case 1: {
        int keyword = ok ? FindNameIndex(value, ObjectKeywords, kParsedKeywordCount) : -1;
        if (keyword < 0) {
          ReportError(&GameApp, "Game Config file error: bad type keyword %s!", value);
          return nullptr;
        }
        def->nKeywordIndex = keyword;
        def->nType = ObjectTypes[keyword];
        if (!AssignObjectId(scene, keyword, id)) return nullptr;
        haveType = true;
        break;
      }
      case 2:
        if (!ok) {
          ReportError(&GameApp, "Game Config file error: Bad model name: %s!", value);
          return nullptr;
        }
        def->SetModelFile(value);
        haveModel = true;
        break;
      case 3:
        if (!ok) {
          ReportError(&GameApp, "Game Config file error: Bad object name: %s!", value);
          return nullptr;
        }
        def->SetName(value);
        haveName = true;
        break;
      default:
        if (!ok) {
          ReportError(&GameApp, "Game Config file error: Bad matXref name: %s!", value);
          return nullptr;
        }
        def->SetMaterialList(value);
        break;
    }
  }
  if (!haveType || !haveModel || !haveName) {
    ReportError(&GameApp, "Incomplete Game Object def: %s!", OrEmpty(text));
    return nullptr;
  }
  def->nRatingsKind = 0;
  return def.release();
}

bool Sceneman::ParseMotionParams(const char* text, CObjectDef* def) {
  static const char* const kKeys[] = {"None", "name", "pos", "accel", "speed", "azim", "elev", "fric", "elas"};
  if (!def) return true;
  char key[kTokenSize];
  char value[kTokenSize];
  const char* next = text;
  while (next) {
    const char* rest = nullptr;
    if (!GetNextToken(next, key, nullptr, kKeyDelimiters, kTokenSize, &rest)) break;
    int k = FindNameIndex(key, kKeys, 9);
    if (k <= 1) break;  // None, unknown, or name: its value and everything after it stay unread
    const char* start = rest ? SkipPastChar(rest, '=') : nullptr;
    if (!start) break;  // a key without "=" ends the line
    if (k == 2) {
      // Three numbers belong to this key: pos = 1 2 3 speed = 5 leaves next just before speed.
      if (!ReadFloats(start, def->vPos, 3, value, &next)) {
        ReportError(&GameApp, "Game Config file error: bad type keyword %s!", value);  // the designed text
        return false;
      }
      continue;
    }
    float number = 0.0f;
    if (!ReadFloat(start, &number, value, &next)) {
      ReportError(&GameApp, "Game Config file error: accel param %s!", value);  // whatever the key
      return false;
    }
    // The fields follow the order of kKeys from accel on: speed has index 4, so 4 - 3 picks the
    // second one, fSpeed. A change to one list needs the same change to the other.
    float* fields[] = {&def->fAccel, &def->fSpeed, &def->fAzim, &def->fElev, &def->fFric, &def->fElas};
    *fields[k - 3] = number;
  }
  return true;
}

bool Sceneman::ParseRatings(const char* text, CObjectDef* def, int kind, int set) {
  if (!def || (kind != 1 && kind != 2) || set < 0 || set >= kRatingsSets) return true;
  const int count = kind == 1 ? kDromerRatingCount : kGoalieRatingCount;
  // The first line for a set allocates it and fills in the defaults, 0 for a dromer and 5 for a
  // goalie; later lines for the same set change only the ratings they name.
  if (!def->apRatings[set]) {
    def->nRatingsKind = kind;
    def->apRatings[set] = new float[count];
    def->anRatingsCount[set] = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) def->apRatings[set][i] = kind == 1 ? 0.0f : 5.0f;
  } else if (def->anRatingsCount[set] != count) {
    // A dromer line into a goalie set (or the reverse) would index past it.
    ReportError(&GameApp, "Game Config file error: ratings of the wrong kind for object %s in %s: %s!",
                OrEmpty(def->pName), static_cast<const char*>(ParseFileName), SkipBlanks(text));
    return false;
  }
  const char* const* names = kind == 1 ? DromerRatingNames : GoalieRatingNames;
  float* ratings = def->apRatings[set];
  char key[kTokenSize];
  char value[kTokenSize];
  const char* next = text;
  while (next) {
    const char* rest = nullptr;
    if (!GetNextToken(next, key, nullptr, kKeyDelimiters, kTokenSize, &rest)) break;
    // The names table has one entry beyond the ratings, hence count + 1. If that last name is
    // followed by an equals sign, its index equals count and would write past the array, so it is
    // refused below.
    int index = FindNameIndex(key, names, count + 1);
    if (index < 0) break;
    const char* start = rest ? SkipPastChar(rest, '=') : nullptr;
    if (!start) break;  // a name without "=" (EndRatings as it is meant) ends the line
    long number = 0;
    if (index == count || !ReadInteger(start, -2147483647L - 1, 2147483647L, &number, value, &next)) {
      ReportError(&GameApp, "Game Config file error: ratings for object %s!", OrEmpty(def->pName));
      return false;
    }
    // A float holds whole numbers exactly up to 16777216; larger ratings may be rounded.
    ratings[index] = static_cast<float>(number);
  }
  return true;
}

bool Sceneman::ParseCollisionObject(const char* text, CObjectDef* def, std::int16_t id) {
  static const char* const kKeys[] = {"type", "component", "radius", "centroid", "attachPoint", "useDetail"};
  if (!def) return true;
  int kind = -1;
  long component = -1;
  float radius = -1.0f;
  float centroid[3] = {0.0f, 0.0f, 0.0f};
  float attach[3] = {0.0f, 0.0f, 0.0f};
  bool haveCentroid = false, haveAttach = false, detail = false;
  char key[kTokenSize];
  char value[kTokenSize];
  const char* whole = OrEmpty(text);
  const char* next = text;
  while (next) {
    const char* rest = nullptr;
    if (!GetNextToken(next, key, nullptr, kKeyDelimiters, kTokenSize, &rest)) break;
    int k = FindNameIndex(key, kKeys, 6);
    if (k < 0) break;
    if (k == 5) {
      detail = true;
      next = rest;
      continue;
    }
    const char* start = rest ? SkipPastChar(rest, '=') : nullptr;
    switch (k) {
      case 0:
        kind = -1;
        if (start && ReadValue(start, value, &next)) kind = FindNameIndex(value, BubbleKindNames, kBubbleKindCount);
        else ShowText(start ? start : rest, value);
        if (kind < 0) {
          ReportError(&GameApp, "Game Config file error: bad collision object type keyword %s!", value);
          return false;
        }
        // The owner's keyword, set by the DefineObject line, decides between the two randomizer
        // kinds: 21 gives slots from 95, 22 gives slots from 103.
        if (kind == 21 && def->nKeywordIndex == kwRedRandomizer) kind = 22;
        break;
      case 1:
      case 2: {
        bool ok = start != nullptr;
        // The 16-bit limits match nComponent, so the cast further down cannot change the number.
        if (ok && k == 1) ok = ReadInteger(start, INT16_MIN, INT16_MAX, &component, value, &next);
        if (ok && k == 2) ok = ReadFloat(start, &radius, value, &next);
        if (!ok) {
          ReportError(&GameApp, "Game Config file error: collision radius %s!", whole);
          return false;
        }
        break;
      }
      case 3:
        if (!start || !ReadFloats(start, centroid, 3, value, &next)) {
          ReportError(&GameApp, "Game Config file error: collision centroid %s!", whole);
          return false;
        }
        haveCentroid = true;
        break;
      default:
        if (!start || !ReadFloats(start, attach, 3, value, &next)) {
          ReportError(&GameApp, "Game Config file error: collision attachPoint %s!", whole);
          return false;
        }
        haveAttach = true;
        break;
    }
  }
  // Type and centroid are required; a missing radius or component keeps its -1.
  if (kind < 0) {
    ReportError(&GameApp, "Game Config error: collision object type missing: %s!", whole);
    return false;
  }
  if (!haveCentroid) {
    ReportError(&GameApp, "Game Config error: collision centroid missing: %s!", whole);
    return false;
  }

  auto entry = std::make_unique<CCollisionDef>();
  // For now nSlot holds the kind; SetUpGameObjectAssignment replaces it with the table slot.
  entry->nSlot = static_cast<std::int16_t>(kind);
  // Kind 3 becomes the type with an attach point and kind 4 the one with a faces record; all
  // others are plain.
  entry->nBubbleType = kind == 3 ? 4 : kind == 4 ? 5 : 1;
  // A scoop bubble always gets its attach record, which carries the owner's id.
  if (haveAttach || kind == 3) {
    // The attach record wins: with both attachPoint and useDetail on the line, no faces are asked
    // for. A kind 3 without attachPoint keeps the point (0, 0, 0).
    entry->pAttach = new CAttachRecord;
    entry->pAttach->nComponent = static_cast<std::int16_t>(component);
    for (int i = 0; i < 3; ++i) entry->pAttach->vPoint[i] = attach[i];
  } else if (detail) {
    entry->bWantsFaces = true;
  }
  entry->pDesc = new CBubbleDesc;
  entry->pDesc->nComponent = static_cast<std::int16_t>(component);
  entry->pDesc->fRadius = radius;
  for (int i = 0; i < 3; ++i) entry->pDesc->vCentroid[i] = centroid[i];
  // The pointer is kept because ownership passes to the definition on the next line, while the
  // slot still has to be worked out. If that fails, the entry stays with the definition, which
  // ParseObjectBlock frees.
  CCollisionDef* added = entry.get();
  def->AppendCollision(entry.release());
  return SetUpGameObjectAssignment(id, added);
}

bool Sceneman::ParsePlans(const char* text, CObjectDef* def) {
  if (!def) return true;
  char name[kPlanNameSize];
  int count = 0;
  const char* next = text;
  while (next) {
    const char* rest = nullptr;
    if (!GetNextToken(next, name, nullptr, kValueDelimiters, kPlanNameSize, &rest)) break;
    if (count == kPlanNamesPerLine) {
      ReportError(&GameApp, "Game Config file error: more than %d plans on one line for object %s!",
                  kPlanNamesPerLine, OrEmpty(def->pName));
      return false;
    }
    def->AppendPlan(name);
    ++count;
    next = rest;
  }
  // The tokenizer stops on a name too long to keep: refuse it rather than drop it and what follows.
  if (next && *SkipBlanks(next)) {
    ReportError(&GameApp, "Game Config file error: plan name too long for object %s: %s!", OrEmpty(def->pName),
                SkipBlanks(next));
    return false;
  }
  return true;
}

// Turns the kind stored in nSlot and the owner's id into a slot of the collision table. Grouped
// kinds start at a fixed slot and add the object's offset within its keyword range, so the first
// ramp gets 29 and the second 30. It must run once per entry, since the slot overwrites the kind.
bool SetUpGameObjectAssignment(std::int16_t id, CCollisionDef* entry) {
  if (!entry) return true;
  constexpr int kNone = -1000;  // a goal kind on anything but a goal
  const int north = id == FirstObjectID[kwNGoal], south = id == FirstObjectID[kwSGoal];
  auto goal = [&](int northSlot, int southSlot) { return north ? northSlot : south ? southSlot : kNone; };
  // Noted now, because nSlot no longer holds the kind when the owner id is set at the end.
  const bool scoop = entry->nSlot == 3;
  int slot;
  switch (entry->nSlot) {
    case 0: slot = 41 + id; break;
    // Kinds 1 to 3 share a block of three slots per object: id 2 takes 6, 8 and 7. Ids 0 to 5 fill
    // slots 0 to 17, just below the goals.
    case 1: slot = 3 * id; break;
    case 2: slot = 3 * id + 2; break;
    case 3: slot = 3 * id + 1; break;
    case 4: slot = 29 + (id - FirstObjectID[kwRamp]); break;
    case 5: slot = 27; break;
    // The south goal uses the north goal's slots plus 4: 18 to 21 and 22 to 25.
    case 6: slot = goal(21, 25); break;
    case 7: slot = goal(18, 22); break;
    case 8: slot = goal(19, 23); break;
    case 9: slot = goal(20, 24); break;
    case 10: slot = 28; break;
    case 11: slot = 48; break;
    case 12: slot = 49 + (id - FirstObjectID[kwMultiplier]); break;
    case 13: slot = 55 + (id - FirstObjectID[kwTurnstile]); break;
    case 14: slot = 47; break;
    case 15: slot = 68 + (id - FirstObjectID[kwLaserHurdle]); break;
    case 16: slot = 74 + (id - FirstObjectID[kwArmory]); break;
    case 17: slot = 62 + (id - FirstObjectID[kwLimboPole]); break;
    case 18: slot = 78 + (id - FirstObjectID[kwFastLane]); break;
    case 19: slot = 82 + (id - FirstObjectID[kwExplosion]); break;
    case 20: slot = 88 + (id - FirstObjectID[kwHurdle]); break;
    case 21: slot = 95 + (id - FirstObjectID[kwGreenRandomizer]); break;
    case 22: slot = 103 + (id - FirstObjectID[kwRedRandomizer]); break;
    case 23: slot = 80 + (id - FirstObjectID[kwSlowLane]); break;
    case 24: slot = 76 + (id - FirstObjectID[kwMine]); break;
    case 25: slot = 77 + (id - FirstObjectID[kwSwarf]); break;
    // The last group: a table of 117 slots leaves room for 8 body parts here, at 109 to 116.
    case 26: slot = 109 + (id - FirstObjectID[kwBodyPart]); break;
    default:
      ReportError(&GameApp, "Game Config Error: unused mod ID %hd: in SetUpGameObjectAssignment!", id);
      return false;
  }
  if (slot < 0 || slot >= Sceneman::kCollisionSlots) {
    // A definition whose id names no object (a substitute, the team's Rok, Null) is never built into
    // the table: it keeps no slot. Any other owner would index past the table.
    if (id < 0 || id >= Sceneman::kObjectSlots) {
      entry->nSlot = CCollisionDef::kNoSlot;
      return true;
    }
    ReportError(&GameApp, "Game Config Error: unused mod ID %hd: in SetUpGameObjectAssignment!", id);
    return false;
  }
  entry->nSlot = static_cast<std::int16_t>(slot);
  if (scoop && entry->pAttach) entry->pAttach->nOwnerId = id;
  return true;
}

// Id hand-out.

void Sceneman::ResetNextFreeIds() {
  // Counters start at the first id of their range, so this must run before a scene's definitions
  // are read; running it between them would hand out the same ids again.
  for (int i = 0; i < kKeywordIds; ++i) aNextFreeId[i] = FirstObjectID[i];
}

int Sceneman::GetTypeCount(int keyword) const {
  if (keyword < 0 || keyword >= kKeywordIds) return 0;
  // Ids handed out since the last reset: a range starting at 30 with its counter at 32 gives 2.
  // Dromers and body parts do not move their counters in AssignObjectId, so they add nothing here.
  return aNextFreeId[keyword] - FirstObjectID[keyword];
}
