// The animation data: the assembly file keeps the rules both of its readers rely on, every animation
// it names is generated and reads back, the plan compiler and the animation library number the
// assemblies alike, the four animation lists name its assemblies, and the generated poses stand on the
// ice, loop and hand over without a jump, and give root motion nothing to move the dromer by; and the
// shipped skaters, loaded as the game loads them, stand in the world as described and keep their
// place and pelvis height through the game's root motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ai/PlanCompiler.h"
#include "animtable.h"
#include "assetlib/AnimWriter.h"
#include "dromerframe.h"
#include "core/DBFile.h"
#include "core/temp_folder.h"
#include "graphics/ModComp.h"
#include "graphics/model_support.h"
#include "support/match_fixture.h"
#include "tools/tool_support.h"
#include "world/AnimLibrary.h"
#include "world/AssemblyFile.h"
#include "world/BoundBubble.h"
#include "world/Collision.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"
#include "world/config_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = ZENTRIK_DATA_DIR;
const fs::path kAnimData = kData / "AnimData";

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, at)) parts.push_back(part);
  if (!text.empty() && text.back() == at) parts.emplace_back();
  return parts;
}

bool IsInteger(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  return *end == '\0' && v >= -32768 && v <= 32767;
}
bool IsReal(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return *end == '\0';
}

// AnimAssm.txt as its reader takes it apart: tab columns, assembly lines (column 1 holding "AA_"),
// segment lines (column 3 filled) and trigger lines (three tabs or more, column 3 empty).
struct Segment {
  std::string file;
  int start = 0, end = 0, loop = 0;
  double slow = 0, standard = 0, blend = 0;
};
struct Trigger {
  int segment = 0, frame = 0;
  std::string keyword, sync;
  int syncSegment = -1, syncFrame = -1;
};
struct Assembly {
  std::string name, description;
  int line = 0;
  std::vector<Segment> segments;
  std::vector<Trigger> triggers;
};
struct AssemblyFile {
  std::vector<std::string> lines;
  std::vector<Assembly> assemblies;
  std::vector<std::string> faults;  // what breaks the file's rules, by line
};

AssemblyFile ReadAssemblyFile() {
  AssemblyFile f;
  f.lines = Split(Slurp(kAnimData / "AnimAssm.txt"), '\n');
  if (!f.lines.empty() && f.lines.back().empty()) f.lines.pop_back();
  for (std::size_t n = 0; n < f.lines.size(); ++n) {
    const std::string& line = f.lines[n];
    const std::string at = "line " + std::to_string(n + 1) + ": ";
    auto fault = [&](const std::string& what) { f.faults.push_back(at + what + " in \"" + line + "\""); };
    if (line.size() > 255) fault("over 255 characters");
    if (!line.empty() && line.back() == '\r') fault("a carriage return");
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> c = Split(line, '\t');
    if (!c[0].empty()) fault("text in column 0");
    auto col = [&c](std::size_t i) { return i < c.size() ? c[i] : std::string(); };
    if (c.size() > 1 && col(1).find("AA_") != std::string::npos) {
      Assembly a;
      a.name = col(1);
      a.description = col(2);
      a.line = static_cast<int>(n + 1);
      if (a.name.rfind("AA_", 0) != 0) fault("an assembly name not beginning with AA_");
      if (a.name.size() > 19) fault("an assembly name over 19 characters");
      if (a.name.find(' ') != std::string::npos) fault("a blank in an assembly name");
      if (a.description.rfind("AA_", 0) == 0) fault("a description beginning with AA_");
      if (a.description.size() > 31) fault("an assembly description over 31 characters");
      if (c.size() > 3) fault("more than two columns on an assembly line");
      f.assemblies.push_back(a);
      continue;
    }
    if (f.assemblies.empty()) {
      fault("a record before the first assembly");
      continue;
    }
    Assembly& a = f.assemblies.back();
    if (c.size() > 3 && !col(3).empty()) {
      Segment s;
      s.file = col(3);
      if (s.file.size() > 19) fault("an animation file name over 19 characters");
      if (s.file.rfind("AA_", 0) == 0) fault("an animation file name beginning with AA_");
      if (c.size() != 11) fault("a segment line without exactly columns 3 to 10");
      for (std::size_t i : {5u, 6u, 10u})
        if (!IsInteger(col(i))) fault("column " + std::to_string(i) + " not a 16-bit number");
      for (std::size_t i : {7u, 8u, 9u})
        if (!IsReal(col(i))) fault("column " + std::to_string(i) + " not a number");
      s.start = std::atoi(col(5).c_str());
      s.end = std::atoi(col(6).c_str());
      s.slow = std::atof(col(7).c_str());
      s.standard = std::atof(col(8).c_str());
      s.blend = std::atof(col(9).c_str());
      s.loop = std::atoi(col(10).c_str());
      if (s.standard <= 0) fault("a standard rate of 0 or below");
      if (s.loop == -2 ? s.slow <= 0 : s.slow > s.standard) fault("a slow rate above the standard one or no duration");
      a.segments.push_back(s);
    } else if (c.size() > 3) {
      Trigger t;
      if (!IsInteger(col(4)) || !IsInteger(col(5))) fault("a trigger segment or frame not a number");
      t.segment = std::atoi(col(4).c_str());
      t.frame = std::atoi(col(5).c_str());
      t.keyword = col(6);
      if (t.keyword.empty() || t.keyword.size() > 23) fault("a trigger keyword empty or over 23 characters");
      if (t.frame == -1) fault("a trigger at frame -1, which its reader drops");
      t.sync = col(7);
      if (!t.sync.empty()) {
        if (c.size() != 10 || !IsInteger(col(8)) || !IsInteger(col(9))) fault("a sync trigger without its segment and frame");
        if (t.sync.size() > 19) fault("a sync assembly name over 19 characters");
        t.syncSegment = std::atoi(col(8).c_str());
        t.syncFrame = std::atoi(col(9).c_str());
      } else if (c.size() > 7) {
        fault("columns after a trigger without a sync assembly");
      }
      a.triggers.push_back(t);
    } else {
      fault("neither assembly, segment nor trigger");
    }
  }
  return f;
}

const Assembly* Find(const AssemblyFile& f, const std::string& name) {
  for (const Assembly& a : f.assemblies)
    if (a.name == name) return &a;
  return nullptr;
}

// An animation file of the data folder, read back.
struct Loaded {
  bool ok = false;
  std::string error;
  assetlib::QmaAnimation animation;
};
Loaded LoadAnimation(const std::string& name) {
  Loaded l;
  const fs::path path = kAnimData / (name + ".qma");
  if (!fs::exists(path)) {
    l.error = path.string() + " is missing";
    return l;
  }
  const std::string bytes = Slurp(path);
  l.ok = assetlib::ReadQma(assetlib::Bytes(bytes.begin(), bytes.end()), &l.animation, &l.error);
  return l;
}

// A key's rotation of a track, as the game's reader builds it from the track's axis letters.
animtable::Mat3 KeyRotation(const assetlib::QmaTrack& t, int key) {
  return animtable::EulerMatrix(t.axes, t.eulers[static_cast<std::size_t>(key)]);
}
// The angle in degrees between two rotations.
float AngleBetween(const animtable::Mat3& ra, const animtable::Mat3& rb) {
  float trace = 0;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) trace += ra.m[k][i] * rb.m[k][i];
  return std::acos(std::clamp((trace - 1.0f) / 2.0f, -1.0f, 1.0f)) * 57.29578f;
}
// The largest turn of any part between key j of one animation and key k of another.
float PoseDistance(const assetlib::QmaAnimation& a, int j, const assetlib::QmaAnimation& b, int k) {
  float most = 0;
  for (std::size_t i = 0; i < a.tracks.size() && i < b.tracks.size(); ++i)
    most = std::max(most, AngleBetween(KeyRotation(a.tracks[i], j), KeyRotation(b.tracks[i], k)));
  return most;
}
// The skeleton of a key as the file alone gives it, in the file's frame: each track's rotation, its
// joint offset (the keyed translation of track 0), its parent from the track's second word.
animtable::Skeleton FileSkeleton(const assetlib::QmaAnimation& a, int key) {
  animtable::Skeleton s{};
  std::vector<bool> done(a.tracks.size(), false);
  for (std::size_t placed = 0, pass = 0; placed < a.tracks.size() && pass <= a.tracks.size(); ++pass)
    for (std::size_t i = 0; i < a.tracks.size() && i < s.rotation.size(); ++i) {
      const assetlib::QmaTrack& t = a.tracks[i];
      const int parent = t.secondWord;
      if (done[i] || (parent >= 0 && !done[static_cast<std::size_t>(parent)])) continue;
      const animtable::Mat3 local = KeyRotation(t, key);
      const assetlib::Vec3 offset = t.translations[t.format == assetlib::kQmaKeyed ? static_cast<std::size_t>(key) : 0];
      if (parent < 0) {
        s.rotation[i] = local;
        s.origin[i] = offset;
      } else {
        const auto up = static_cast<std::size_t>(parent);
        s.rotation[i] = animtable::Mul(s.rotation[up], local);
        const assetlib::Vec3 o = animtable::Apply(s.rotation[up], offset);
        s.origin[i] = {s.origin[up].x + o.x, s.origin[up].y + o.y, s.origin[up].z + o.z};
      }
      done[i] = true;
      ++placed;
    }
  return s;
}
// The height above the ice (the file's y) of the lowest point that can touch it.
float LowestFileHeight(const animtable::Skeleton& s) {
  float lowest = 1e9f;
  for (const animtable::ContactPoint& q : animtable::kContactPoints) {
    const auto i = static_cast<std::size_t>(q.part);
    lowest = std::min(lowest, s.origin[i].y + animtable::Apply(s.rotation[i], dromerframe::ToFile(q.at)).y);
  }
  return lowest;
}

TEST(tools_AnimData, TheAssemblyFileKeepsTheRulesOfBothItsReaders) {
  const AssemblyFile f = ReadAssemblyFile();
  ASSERT_FALSE(f.lines.empty());
  // Both readers pass over the first line without looking at it.
  EXPECT_EQ(f.lines[0][0], '#');
  EXPECT_EQ(f.faults, std::vector<std::string>{});
  ASSERT_LE(f.assemblies.size(), 300u);
  // The names the game's own rules ask for, first and in this order: compiled plans keep their numbers.
  const char* const first[] = {"AA_Skate_Std", "AA_Skate_Fast", "AA_Skatefast", "AA_LimpSkate", "AA_LimpSpeed",
                               "AA_ShlchekL",  "AA_ShlchekR",   "AA_LegtripL",  "AA_LegtripR",  "AA_Hipcheck",
                               "AA_ClthslneL", "AA_ClthslneR",  "AA_QuikDuck"};
  ASSERT_GE(f.assemblies.size(), std::size(first));
  for (std::size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(f.assemblies[i].name, first[i]) << i;
  // The compiler looks names up ignoring case: two names alike but for case would share one number.
  std::map<std::string, std::string> folded;
  std::set<std::string> files;
  for (const Assembly& a : f.assemblies) {
    std::string upper = a.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(folded.emplace(upper, a.name).second) << a.name << " and " << folded[upper];
    EXPECT_GE(a.segments.size(), 1u) << a.name << " plays nothing";
    EXPECT_LE(a.segments.size(), 6u) << a.name;
    EXPECT_LE(a.triggers.size(), 10u) << a.name;
    for (const Segment& s : a.segments) files.insert(s.file);
  }
  EXPECT_LE(files.size(), 250u) << "the library holds 250 animations";
}

TEST(tools_AnimData, EveryAnimationNamedIsThereAndFitsItsSegmentsAndTriggers) {
  const AssemblyFile f = ReadAssemblyFile();
  std::map<std::string, Loaded> loaded;
  for (const Assembly& a : f.assemblies)
    for (const Segment& s : a.segments)
      if (!loaded.count(s.file)) loaded[s.file] = LoadAnimation(s.file);
  for (const auto& [name, l] : loaded) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(l.ok) << l.error;
    const assetlib::QmaAnimation& a = l.animation;
    EXPECT_EQ(a.fileType, kDBAnimationFileType);
    EXPECT_EQ(a.name, name);
    EXPECT_EQ(a.version.major, kAnimationFileVersion.nMajor);
    EXPECT_EQ(a.version.minor, kAnimationFileVersion.nMinor);
    EXPECT_EQ(a.version.release, kAnimationFileVersion.nRelease);
    EXPECT_EQ(a.version.build, kAnimationFileVersion.nBuild);
    EXPECT_GE(a.tracks.size(), 1u);
    EXPECT_LE(a.tracks.size(), static_cast<std::size_t>(animtable::kParts)) << "a track for a part the dromer lacks";
    EXPECT_GE(a.keys, 1);
    EXPECT_GE(a.lastFrame, 0);
    EXPECT_LT(a.lastFrame, a.keys);
    for (const assetlib::QmaTrack& t : a.tracks) {
      EXPECT_TRUE(t.format >= 1 && t.format <= 6) << "format " << t.format;
      EXPECT_GE(t.dataSize, assetlib::QmaNeededDataSize(t.format, a.keys));
    }
  }
  // Frames beyond the animation would be cut by the library; a trigger outside its segment's frames
  // never fires.
  for (const Assembly& a : f.assemblies) {
    SCOPED_TRACE(a.name);
    for (const Segment& s : a.segments) {
      const int last = loaded[s.file].animation.lastFrame;
      EXPECT_TRUE(s.start >= 0 && s.start <= last && s.end >= 0 && s.end <= last)
          << s.file << " " << s.start << ".." << s.end << " of 0.." << last;
    }
    for (const Trigger& t : a.triggers) {
      ASSERT_TRUE(t.segment >= 0 && t.segment < static_cast<int>(a.segments.size())) << "trigger segment " << t.segment;
      const Segment& s = a.segments[static_cast<std::size_t>(t.segment)];
      EXPECT_TRUE(t.frame >= std::min(s.start, s.end) && t.frame <= std::max(s.start, s.end))
          << "trigger frame " << t.frame << " outside " << s.start << ".." << s.end;
    }
  }
}

TEST(tools_AnimData, TriggerKeywordsAreMessagesAndSyncsPointIntoTheirAssembly) {
  const AssemblyFile f = ReadAssemblyFile();
  CPlanCompiler compiler;
  const std::string folder = kData.string() + "/";
  compiler.SetFolders(folder.c_str(), nullptr, nullptr);
  compiler.LoadSymbols();
  int syncs = 0, messages = 0;
  for (const Assembly& a : f.assemblies)
    for (const Trigger& t : a.triggers) {
      SCOPED_TRACE(a.name + " " + t.keyword);
      // Only a keyword with this prefix becomes a message; any other sends nothing.
      EXPECT_EQ(t.keyword.rfind("id_MSG", 0), 0u);
      const int kind = compiler.LookupSymbol(t.keyword).value;
      EXPECT_GE(kind, 0) << "not in enumIDs.h";
      if (t.sync.empty()) {
        EXPECT_NE(kind, 97) << "a sync trigger without its sync columns";
        ++messages;
        continue;
      }
      ++syncs;
      EXPECT_EQ(kind, 97) << "sync columns on a trigger that is no sync trigger";
      const Assembly* b = Find(f, t.sync);
      ASSERT_NE(b, nullptr) << t.sync;
      ASSERT_TRUE(t.syncSegment >= 0 && t.syncSegment < static_cast<int>(b->segments.size()));
      const Segment& s = b->segments[static_cast<std::size_t>(t.syncSegment)];
      EXPECT_TRUE(t.syncFrame >= 0 && t.syncFrame <= s.end) << t.syncFrame << " beyond " << s.end;
    }
  EXPECT_GT(syncs, 0);
  EXPECT_GT(messages, 0);
}

TEST(tools_AnimData, ThePlanCompilerAndTheLibraryNumberTheAssembliesAlike) {
  const AssemblyFile f = ReadAssemblyFile();
  CPlanCompiler compiler;
  const std::string folder = kData.string() + "/";
  compiler.SetFolders(folder.c_str(), nullptr, nullptr);
  compiler.LoadSymbols();
  CAnimLibrary library;
  library.pAssemblyFile->Read((kAnimData / "AnimAssm.txt").string().c_str(), &library, false);
  EXPECT_EQ(library.GetAssemblyCount(), static_cast<int>(f.assemblies.size()));
  for (std::size_t i = 0; i < f.assemblies.size(); ++i) {
    const std::string& name = f.assemblies[i].name;
    EXPECT_EQ(compiler.LookupSymbol(name).value, static_cast<int>(i)) << name;
    EXPECT_EQ(library.FindAssemblyIndex(name.c_str()), static_cast<int>(i)) << name;
  }
}

TEST(tools_AnimData, TheFourAnimationListsHoldFiveRowsOfSevenAssemblies) {
  const AssemblyFile f = ReadAssemblyFile();
  for (const char* list : {"HitAnims.lst", "ChkAnims.lst", "JmpAnims.lst", "ThrAnims.lst"}) {
    SCOPED_TRACE(list);
    ASSERT_TRUE(fs::exists(kData / list));
    std::vector<std::string> rows = Split(Slurp(kData / list), '\n');
    if (!rows.empty() && rows.back().empty()) rows.pop_back();
    ASSERT_EQ(rows.size(), 5u);
    for (const std::string& row : rows) {
      const std::vector<std::string> names = Split(row, '\t');
      EXPECT_EQ(names.size(), 7u) << row;
      // As the game reads them: seven words.
      char w[7][64];
      EXPECT_EQ(std::sscanf(row.c_str(), "%63s\t%63s\t%63s\t%63s\t%63s\t%63s\t%63s", w[0], w[1], w[2], w[3], w[4], w[5], w[6]), 7)
          << row;
      for (const std::string& name : names) {
        EXPECT_LE(name.size(), 31u);
        EXPECT_NE(Find(f, name), nullptr) << name << " is no assembly";
      }
    }
  }
}

TEST(tools_AnimData, TheGeneratorWritesTheSameBytesOnEveryRun) {
  TempFolder out;
  ASSERT_EQ(tooltest::RunTool("animgen", tooltest::Quoted((out.Root() / "a").string())), 0);
  ASSERT_EQ(tooltest::RunTool("animgen", tooltest::Quoted((out.Root() / "b").string())), 0);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(out.Root() / "a")) {
    const std::string name = entry.path().filename().string();
    const std::string bytes = Slurp(entry.path());
    EXPECT_TRUE(bytes == Slurp(out.Root() / "b" / name)) << name << " differs between two runs";
    EXPECT_TRUE(bytes == Slurp(kAnimData / name)) << name << " in the data folder is not what the generator writes";
    ++files;
  }
  EXPECT_EQ(files, animtable::Animations().size());
  EXPECT_EQ(tooltest::RunTool("animgen", ">/dev/null 2>&1"), 2);
}

class tools_AnimSkeleton : public modeltest::ModelFolderTest {};

// The skeleton the animations describe is the generated skater's, through the axis change into the
// files' frame, and the record's rotation turns that frame back: its y up onto z, its -z onto y.
TEST_F(tools_AnimSkeleton, TheAnimatedSkeletonIsTheGeneratedSkatersInTheFilesFrame) {
  GameApp.ModelsFolder = (kData.string() + "/Models\\Mdlshd").c_str();
  for (const char* model : {"dromer", "goalie", "twhead", "vmlegs"}) {
    SCOPED_TRACE(model);
    CModelEntry* entry = db.LoadModel(model);
    ASSERT_NE(entry, nullptr);
    const CModelRecord& record = *entry->pRecord;
    EXPECT_FLOAT_EQ(record.fRotX, 90.0f * 0.017453292f);
    EXPECT_EQ(record.fRotY, 0.0f);
    EXPECT_EQ(record.fRotZ, 0.0f);
    ASSERT_EQ(record.PartCount(), animtable::kParts);
    for (int i = 0; i < animtable::kParts; ++i) {
      const animtable::Joint& j = animtable::kSkeleton[static_cast<std::size_t>(i)];
      const assetlib::Vec3 file = dromerframe::ToFile(j.offset);
      const Vec3& o = record.aParts[static_cast<std::size_t>(i)].vOffset;
      EXPECT_TRUE(o.x == file.x && o.y == file.y && o.z == file.z) << "part " << i;
      // Turned by the record's x rotation, the offset is the described one.
      const float c = std::cos(record.fRotX), sn = std::sin(record.fRotX);
      EXPECT_NEAR(o.x, j.offset.x, 1e-6f) << "part " << i;
      EXPECT_NEAR(c * o.y - sn * o.z, j.offset.y, 1e-6f) << "part " << i;
      EXPECT_NEAR(sn * o.y + c * o.z, j.offset.z, 1e-6f) << "part " << i;
      for (int k = 0; k < animtable::kParts; ++k) {
        const auto& links = record.aParts[static_cast<std::size_t>(i)].aChildLinks;
        const bool linked = std::find(links.begin(), links.end(), k) != links.end();
        EXPECT_EQ(linked, animtable::kSkeleton[static_cast<std::size_t>(k)].parent == i) << "part " << i << " to " << k;
      }
    }
  }
}

// Root motion takes the root's local x and z as motion across the ice and keeps its y: every key has
// x and z at 0 and the pelvis height as y, and the pose the file gives (in its own frame, y up)
// stands on the ice at its first key and reaches under it at none. Every other track holds its
// part's offset, as the generated skater has it.
TEST(tools_AnimData, PosesStandOnTheIceAndRootMotionLeavesTheDromerWhereItIs) {
  for (const animtable::AnimDef& def : animtable::Animations()) {
    SCOPED_TRACE(def.file);
    const Loaded l = LoadAnimation(def.file);
    ASSERT_TRUE(l.ok) << l.error;
    ASSERT_EQ(l.animation.tracks.size(), static_cast<std::size_t>(animtable::kParts));
    const assetlib::QmaTrack& root = l.animation.tracks[animtable::kPelvis];
    ASSERT_EQ(root.format, assetlib::kQmaKeyed);
    for (int i = 1; i < animtable::kParts; ++i) {
      const assetlib::QmaTrack& t = l.animation.tracks[static_cast<std::size_t>(i)];
      ASSERT_EQ(t.format, assetlib::kQmaOneTranslation) << "track " << i;
      const assetlib::Vec3 file = dromerframe::ToFile(animtable::kSkeleton[static_cast<std::size_t>(i)].offset);
      EXPECT_TRUE(t.translations[0].x == file.x && t.translations[0].y == file.y && t.translations[0].z == file.z)
          << "track " << i;
    }
    float lowestFirst = 0;
    for (int k = 0; k < l.animation.keys; ++k) {
      const assetlib::Vec3 t = root.translations[static_cast<std::size_t>(k)];
      EXPECT_EQ(t.x, 0.0f) << "key " << k;
      EXPECT_EQ(t.z, 0.0f) << "key " << k;
      EXPECT_GT(t.y, 0.5f) << "key " << k << ": the pelvis is its height above the ice";
      // The pelvis turns only about the vertical, the file's y.
      const animtable::Mat3 r = KeyRotation(root, k);
      EXPECT_NEAR(r.m[1][1], 1.0f, 1e-5f) << "key " << k;
      const float lowest = LowestFileHeight(FileSkeleton(l.animation, k));
      EXPECT_GT(lowest, -1e-3f) << "key " << k << " reaches under the ice";
      if (k == 0) lowestFirst = lowest;
    }
    EXPECT_NEAR(lowestFirst, 0.0f, 1e-3f) << "the first key floats";
  }
}

TEST(tools_AnimData, LoopsWrapAndSyncTriggersHandOverWithoutAJump) {
  const AssemblyFile f = ReadAssemblyFile();
  std::map<std::string, Loaded> loaded;
  auto get = [&](const std::string& name) -> const assetlib::QmaAnimation& {
    if (!loaded.count(name)) loaded[name] = LoadAnimation(name);
    return loaded[name].animation;
  };
  for (const Assembly& a : f.assemblies) {
    SCOPED_TRACE(a.name);
    for (const Segment& s : a.segments) {
      const assetlib::QmaAnimation& anim = get(s.file);
      if (s.loop != 0 || anim.keys < 2 || s.end <= s.start) continue;
      // The wrap from the end back to the start turns no part much more than one frame's step does.
      float step = 0;
      for (int k = s.start; k < s.end; ++k) step = std::max(step, PoseDistance(anim, k, anim, k + 1));
      EXPECT_LE(PoseDistance(anim, s.end, anim, s.start), 1.5f * step + 0.5f) << s.file;
    }
    for (const Trigger& t : a.triggers) {
      if (t.sync.empty()) continue;
      const Assembly* b = Find(f, t.sync);
      ASSERT_NE(b, nullptr);
      const assetlib::QmaAnimation& from = get(a.segments[static_cast<std::size_t>(t.segment)].file);
      const assetlib::QmaAnimation& to = get(b->segments[static_cast<std::size_t>(t.syncSegment)].file);
      EXPECT_LE(PoseDistance(from, t.frame, to, t.syncFrame), 15.0f) << "to " << t.sync;
    }
  }
}

}  // namespace

namespace {

TEST(tools_AnimPose, DrawsPosesAndRefusesAFrameTheAnimationLacks) {
  TempFolder out;
  const std::string png = (out.Root() / "poses.png").string();
  const std::string data = tooltest::Quoted(kData.string());
  ASSERT_EQ(tooltest::RunTool("animpose", data + " " + tooltest::Quoted(png) + " skate_std:0 throw:14"), 0);
  const std::string bytes = Slurp(png);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  for (const char* bad : {"skate_std:24", "skate_std:-1", "no_such_animation:0"})
    EXPECT_EQ(tooltest::RunTool("animpose", data + " " + tooltest::Quoted(png) + " " + bad + " 2>/dev/null"), 1) << bad;
}

}  // namespace

namespace {

// Key k of an animation into the model's components as the game's reader builds a key: the rotation
// from the track's triple and axis letters, the translation where the track keys one (the others keep
// their part's offset).
void LoadKey(CModel& model, const assetlib::QmaAnimation& a, int key) {
  for (std::size_t i = 0; i < a.tracks.size() && i < static_cast<std::size_t>(model.nComponents); ++i) {
    const assetlib::QmaTrack& t = a.tracks[i];
    CTransform& local = model.pComponents[i].tLocal;
    const animtable::Mat3 r = animtable::EulerMatrix(t.axes, t.eulers[static_cast<std::size_t>(key)]);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) local.At(row, col) = r.m[row][col];
    local.bIdentity = 0;
    if (t.format == assetlib::kQmaKeyed) {
      const assetlib::Vec3 v = t.translations[static_cast<std::size_t>(key)];
      local.SetTranslation(v.x, v.y, v.z);
    }
  }
}

Vec3 Origin(const CTransform& t) { return {t.At(0, 3), t.At(1, 3), t.At(2, 3)}; }

void ExpectNear(const Vec3& a, const Vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// The skaters of a match of the shipped data: the dromer and goalie models and a body part, loaded as
// the game loads them (the record's default orientation in tBase).
class tools_ShippedSkaters : public ConfigTest {
 protected:
  static constexpr int kDromer = 0, kGoalie = 4, kBodyPart = 94;
  static std::string ModelName(const CModel& m) { return m.pModelEntry ? m.pModelEntry->pRecord->szName : ""; }
  // The model unturned (facing +y, up +z) at `at`, its transforms built.
  static void Stand(CModel& model, Vec3 at) {
    model.tOrient.Reset();
    model.GetMotion()->vPosition = at;
    model.UpdateTransforms();
  }
};

// In the world the skaters stand as the generator describes them: each part where the described pose
// puts its joint, turned as the pose turns it, for poses of several animations; and at rest every
// component's vertices, the shadow's points and the team file's bubbles lie where they always have.
TEST_F(tools_ShippedSkaters, StandInTheWorldAsTheirPosesDescribeThem) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  const Vec3 at{3.0f, -20.0f, -104.0f};
  std::map<std::string, const animtable::AnimDef*> defs;
  const std::vector<animtable::AnimDef> all = animtable::Animations();
  for (const animtable::AnimDef& d : all) defs[d.file] = &d;
  const std::pair<const char*, int> poses[] = {{"skate_std", 0}, {"skate_std", 6}, {"throw", 14}, {"fall_back", 20},
                                               {"jump_spin", 15}, {"check_hip", 10}, {"hit_spin", 12}};
  // At rest, unturned at the origin: the boxes of each component's vertices (the finer level) and of
  // the shadow's points by their carrier, as the skater has always filled them.
  struct Box {
    int part;
    Vec3 lo, hi;
  };
  const Box rest[] = {
      {0, {-0.550f, -0.350f, 2.150f}, {0.550f, 0.350f, 2.700f}},   {1, {-0.750f, -0.380f, 2.650f}, {0.750f, 0.380f, 3.950f}},
      {2, {0.677f, -0.200f, 3.000f}, {1.023f, 0.200f, 3.900f}},    {3, {0.690f, -0.050f, 2.911f}, {1.010f, 0.720f, 3.189f}},
      {4, {-0.342f, -0.380f, 4.180f}, {0.342f, 0.430f, 5.020f}},   {5, {-1.023f, -0.200f, 3.000f}, {-0.677f, 0.200f, 3.900f}},
      {6, {-0.989f, -0.160f, 2.330f}, {-0.711f, 0.160f, 3.100f}},  {7, {-0.990f, -0.120f, 2.050f}, {-0.710f, 0.120f, 2.350f}},
      {8, {-0.147f, -0.170f, 3.900f}, {0.147f, 0.170f, 4.250f}},   {9, {0.550f, 0.700f, 2.890f}, {1.150f, 1.320f, 3.230f}},
      {10, {-0.517f, -0.250f, 1.330f}, {-0.083f, 0.250f, 2.400f}}, {11, {-0.465f, -0.190f, 0.500f}, {-0.135f, 0.190f, 1.370f}},
      {12, {-0.470f, -0.320f, 0.000f}, {-0.130f, 0.580f, 0.520f}}, {13, {0.083f, -0.250f, 1.330f}, {0.517f, 0.250f, 2.400f}},
      {14, {0.135f, -0.190f, 0.500f}, {0.465f, 0.190f, 1.370f}},   {15, {0.130f, -0.320f, 0.000f}, {0.470f, 0.580f, 0.520f}},
  };
  const Box shadow[] = {{0, {-0.831f, -0.693f, 2.450f}, {0.831f, 0.693f, 2.450f}},
                        {12, {-0.450f, -0.350f, 0.000f}, {-0.150f, 0.600f, 0.000f}},
                        {15, {0.150f, -0.350f, 0.000f}, {0.450f, 0.600f, 0.000f}}};
  struct Extent {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    void Add(const Vec3& w) {
      lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
      hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    void Expect(const Box& box) const {
      SCOPED_TRACE("part " + std::to_string(box.part));
      ExpectNear(lo, box.lo, 1e-3f);
      ExpectNear(hi, box.hi, 1e-3f);
    }
  };
  for (int id : {kDromer, kGoalie, kBodyPart}) {
    SCOPED_TRACE(id);
    CModel* model = match.Model(id);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->nComponents, animtable::kParts);
    Stand(*model, {0, 0, 0});
    for (const Box& box : rest) {
      const CModComp& c = model->pComponents[box.part];
      ASSERT_NE(c.pComponent, nullptr);
      Extent e;
      for (const Vec3& v : c.pComponent->aVertices) e.Add(TransformPoint(c.tWorld, v));
      e.Expect(box);
    }
  }
  // The team file's bubbles, by radius, and the scoop's attach point ride where they always have:
  // the model's 2 above the ice, the body's 1 above the hips, the scoop's point 1.2 ahead of the
  // forearm's joint and 0.5 above it.
  {
    const struct {
      float radius;
      Vec3 centre;
    } bubbles[] = {{4.0f, {0, 0, 2.0f}}, {2.0f, {0, 0, 3.45f}}, {14.0f, {0, 0, 0}}, {3.0f, {0.85f, 0, 3.05f}}};
    const CModel& dromer = *match.Model(kDromer);
    ASSERT_NE(dromer.pColObj, nullptr);
    std::vector<const CBoundBubble*> all{dromer.pColObj};
    for (std::size_t i = 0; i < all.size(); ++i)
      for (int k = 0; k < all[i]->nSubCount; ++k) all.push_back(&all[i]->pSubBubbles[static_cast<std::size_t>(k)]);
    int checked = 0, attached = 0;
    for (const CBoundBubble* b : all) {
      for (const auto& expected : bubbles) {
        if (b->fRadius != expected.radius) continue;
        SCOPED_TRACE("bubble of radius " + std::to_string(expected.radius));
        Vec3 centre;
        ExpectNear(b->GetWorldCentre(centre), expected.centre, 1e-3f);
        ++checked;
      }
      if (b->pAttach && b->pAttach->pTransform) {
        const float* p = b->pAttach->vPoint;
        ExpectNear(TransformPoint(*b->pAttach->pTransform, Vec3{p[0], p[1], p[2]}), Vec3{0.85f, 1.2f, 3.55f}, 1e-3f);
        ++attached;
      }
    }
    EXPECT_EQ(checked, static_cast<int>(std::size(bubbles)));
    EXPECT_EQ(attached, 1);
  }
  {
    const CModel& dromer = *match.Model(kDromer);
    const CShadow& points = dromer.pModelEntry->pRecord->Shadow;
    for (const Box& box : shadow) {
      Extent e;
      for (std::size_t k = 0; k < points.aVertices.size(); ++k)
        if (points.aLinks[k] == box.part) e.Add(TransformPoint(dromer.pComponents[box.part].tWorld, points.aVertices[k]));
      e.Expect(box);
    }
  }

  for (const auto& [id, name] : {std::pair{kDromer, "dromer"}, std::pair{kGoalie, "goalie"}, std::pair{kBodyPart, "head"}}) {
    CModel* model = match.Model(id);
    ASSERT_NE(model, nullptr) << id;
    ASSERT_TRUE(ModelName(*model).ends_with(name)) << ModelName(*model);
    ASSERT_EQ(model->nComponents, animtable::kParts);
    for (const auto& [file, key] : poses) {
      SCOPED_TRACE(std::string(name) + " " + file + ":" + std::to_string(key));
      const Loaded l = LoadAnimation(file);
      ASSERT_TRUE(l.ok) << l.error;
      LoadKey(*model, l.animation, key);
      Stand(*model, at);
      const animtable::Pose pose = animtable::KeyPose(*defs.at(file), key);
      const animtable::Skeleton s = animtable::Solve(pose, animtable::KeyHeight(pose));
      // A part's world matrix is the described rotation after the record's turn of the files' frame.
      const CTransform& base = model->tBase;
      for (int i = 0; i < animtable::kParts; ++i) {
        const CTransform& w = model->pComponents[i].tWorld;
        const auto at_i = static_cast<std::size_t>(i);
        const Vec3 o = Origin(w);
        EXPECT_NEAR(o.x, at.x + s.origin[at_i].x, 1e-3f) << "part " << i;
        EXPECT_NEAR(o.y, at.y + s.origin[at_i].y, 1e-3f) << "part " << i;
        EXPECT_NEAR(o.z, at.z + s.origin[at_i].z, 1e-3f) << "part " << i;
        for (int row = 0; row < 3; ++row)
          for (int col = 0; col < 3; ++col) {
            float described = 0;
            for (int k = 0; k < 3; ++k) described += s.rotation[at_i].m[row][k] * base.At(k, col);
            EXPECT_NEAR(w.At(row, col), described, 1e-4f) << "part " << i << " (" << row << ", " << col << ")";
          }
      }
    }
  }
}

// Root motion moves a model by its root's local x and z and keeps the root's y. On the shipped dromer
// standing on the bowl, every key of every shipped animation, one after the other as segments hand
// over, leaves it where it stands with its pelvis at the key's height above the ice.
TEST_F(tools_ShippedSkaters, RootMotionKeepsTheDromerInPlaceAtThePelvisHeightOfEveryKey) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  CModel& dromer = *match.Model(kDromer);
  ASSERT_EQ(ModelName(dromer), "dromer");
  // On the bowl's wall, upright to it and facing along it, as its skating behaviour stands it.
  CSurfaceMotion& motion = *dromer.GetMotion();
  motion.pSurface = &ArenaBowl();
  motion.vPosition = {-30.0f, 60.0f, 0.0f};
  motion.InitOnSurfaceB();
  const Vec3 start = motion.vPosition;
  const Vec3 up = motion.vNormal;
  const Vec3 forward = motion.vFacing;
  const Vec3 right = Vec3Cross(forward, up);
  ASSERT_GT(start.z, ArenaBowl().HeightAt(0, 0));
  ASSERT_NEAR(Vec3Dot(forward, up), 0.0f, 1e-5f);
  CTransform& orient = dromer.tOrient;
  for (int row = 0; row < 3; ++row) {
    const float r[3] = {right.x, right.y, right.z}, f[3] = {forward.x, forward.y, forward.z}, u[3] = {up.x, up.y, up.z};
    orient.At(row, 0) = r[row];
    orient.At(row, 1) = f[row];
    orient.At(row, 2) = u[row];
  }
  orient.bIdentity = 0;
  for (const animtable::AnimDef& def : animtable::Animations()) {
    const Loaded l = LoadAnimation(def.file);
    ASSERT_TRUE(l.ok) << l.error;
    for (int k = 0; k < l.animation.keys; ++k) {
      SCOPED_TRACE(def.file + ":" + std::to_string(k));
      LoadKey(dromer, l.animation, k);
      dromer.UpdateTransforms();
      const Vec3 before = motion.vPosition;
      motion.ApplyRootMotion();
      ExpectNear(motion.vPosition, before, 1e-4f);
      const float h = animtable::KeyHeight(animtable::KeyPose(def, k));
      const Vec3 root = dromer.pComponents[0].tLocal.vTranslation;
      EXPECT_EQ(root.x, 0.0f);
      EXPECT_EQ(root.y, h);
      EXPECT_EQ(root.z, 0.0f);
      dromer.UpdateTransforms();
      ExpectNear(Origin(dromer.pComponents[0].tWorld), motion.vPosition + up * h, 1e-3f);
    }
  }
  ExpectNear(motion.vPosition, start, 1e-3f);
}

}  // namespace
