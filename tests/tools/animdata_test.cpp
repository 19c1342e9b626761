// The animation data: the assembly file keeps the rules both of its readers rely on, every animation
// it names is generated and reads back, the plan compiler and the animation library number the
// assemblies alike, the four animation lists name its assemblies, and the generated poses stand on the
// ice, loop and hand over without a jump, and give root motion nothing to move the dromer by.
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
#include "core/DBFile.h"
#include "core/temp_folder.h"
#include "graphics/model_support.h"
#include "tools/tool_support.h"
#include "world/AnimLibrary.h"
#include "world/AssemblyFile.h"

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

// The angle in degrees between the rotations of two Euler triples.
float AngleBetween(assetlib::Vec3 a, assetlib::Vec3 b) {
  const animtable::Mat3 ra = animtable::EulerMatrix(a), rb = animtable::EulerMatrix(b);
  float trace = 0;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) trace += ra.m[k][i] * rb.m[k][i];
  return std::acos(std::clamp((trace - 1.0f) / 2.0f, -1.0f, 1.0f)) * 57.29578f;
}
// The largest turn of any part between key j of one animation and key k of another.
float PoseDistance(const assetlib::QmaAnimation& a, int j, const assetlib::QmaAnimation& b, int k) {
  float most = 0;
  for (std::size_t i = 0; i < a.tracks.size() && i < b.tracks.size(); ++i)
    most = std::max(most, AngleBetween(a.tracks[i].eulers[static_cast<std::size_t>(j)], b.tracks[i].eulers[static_cast<std::size_t>(k)]));
  return most;
}
animtable::Pose PoseOf(const assetlib::QmaAnimation& a, int key) {
  animtable::Pose p;
  for (std::size_t i = 0; i < a.tracks.size() && i < p.angle.size(); ++i) p.angle[i] = a.tracks[i].eulers[static_cast<std::size_t>(key)];
  return p;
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

TEST_F(tools_AnimSkeleton, TheAnimatedSkeletonIsTheGeneratedDromers) {
  GameApp.ModelsFolder = (kData.string() + "/Models\\Mdlshd").c_str();
  for (const char* model : {"dromer", "goalie"}) {
    SCOPED_TRACE(model);
    CModelEntry* entry = db.LoadModel(model);
    ASSERT_NE(entry, nullptr);
    const CModelRecord& record = *entry->pRecord;
    ASSERT_EQ(record.PartCount(), animtable::kParts);
    for (int i = 0; i < animtable::kParts; ++i) {
      const animtable::Joint& j = animtable::kSkeleton[static_cast<std::size_t>(i)];
      const Vec3& o = record.aParts[static_cast<std::size_t>(i)].vOffset;
      EXPECT_TRUE(o.x == j.offset.x && o.y == j.offset.y && o.z == j.offset.z) << "part " << i;
      for (int k = 0; k < animtable::kParts; ++k) {
        const auto& links = record.aParts[static_cast<std::size_t>(i)].aChildLinks;
        const bool linked = std::find(links.begin(), links.end(), k) != links.end();
        EXPECT_EQ(linked, animtable::kSkeleton[static_cast<std::size_t>(k)].parent == i) << "part " << i << " to " << k;
      }
    }
  }
}

TEST(tools_AnimData, PosesStandOnTheIceAndRootMotionLeavesTheDromerWhereItIs) {
  for (const animtable::AnimDef& def : animtable::Animations()) {
    SCOPED_TRACE(def.file);
    const Loaded l = LoadAnimation(def.file);
    ASSERT_TRUE(l.ok) << l.error;
    const assetlib::QmaTrack& root = l.animation.tracks[animtable::kPelvis];
    ASSERT_EQ(root.format, assetlib::kQmaKeyed);
    float lowestFirst = 0;
    for (int k = 0; k < l.animation.keys; ++k) {
      const assetlib::Vec3 t = root.translations[static_cast<std::size_t>(k)];
      const animtable::Mat3 r = animtable::EulerMatrix(root.eulers[static_cast<std::size_t>(k)]);
      // Root motion moves the model by the root's x column times x and its z column times z,
      // then back onto the surface along its normal: only a part across the ice moves it.
      const float across[2] = {r.m[0][0] * t.x + r.m[0][2] * t.z, r.m[1][0] * t.x + r.m[1][2] * t.z};
      EXPECT_NEAR(across[0], 0.0f, 1e-4f) << "key " << k;
      EXPECT_NEAR(across[1], 0.0f, 1e-4f) << "key " << k;
      EXPECT_EQ(t.y, 0.0f) << "key " << k;
      const float lowest = animtable::LowestPoint(animtable::Solve(PoseOf(l.animation, k), t.z));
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
