// Tests of the behaviour kinds and their pools: prefill and growth, each kind's name, mask, children
// and set-up order, switching through the pools, and the behaviour parameter functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ai/ArenaRefPoints.h"
#include "ai/BehaviorKinds.h"
#include "ai/Plan.h"
#include "ai/PlanTables.h"
#include "ai/PlanWords.h"
#include "ai/instance_support.h"
#include "input/KeyboardController.h"
#include "processes/Avoid.h"
#include "processes/Flight.h"
#include "processes/OrientToMotion.h"
#include "processes/SurfaceGlide.h"
#include "world/ObjectDef.h"
#include "processes/Steering.h"
#include "world/AnimLibrary.h"
#include "world/AssemblyFile.h"
#include "world/Dromer.h"
#include "world/Ratings.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

using namespace insttest;

namespace {

// A child that keeps what the parameter functions hand it. Types with a target point say so.
class RecordingProcess : public CProcess {
 public:
  // The type handed on is nRecType, fixed by the RecordingOf constructor, so one recording class
  // can stand in for several process types. The behaviour argument is not used.
  void Init(CModel* owner, Behavior*) override { InitCommon(owner, nRecType); }
  // A null point returns before the count, so nSetTargets counts only points that really arrived.
  // The point is copied, which lets a test compare its coordinates later.
  void SetTarget(const ArenaPoint* point) override {
    if (!point) return;
    target = *point;
    ++nSetTargets;
  }
  // Returning null is how a child says it has no point of its own. The coordinate form of
  // parameter 4 reaches just the child that answers with a point, while a reference point is
  // handed to both kinds of child.
  ArenaPoint* GetTarget() override { return bHasPoint ? &target : nullptr; }
  void SetTargetModel(std::int16_t objectId) override { nTargetModel = objectId; }

  std::int16_t nRecType = -1;
  bool bHasPoint = false;
  ArenaPoint target = {0.0f, 0.0f, 0.0f};
  int nSetTargets = 0;
  std::int16_t nTargetModel = kUntouched;
  // The value must differ from each id the tests send, including -1, so that "was not called"
  // cannot be confused with "was given a bad id".
  static constexpr std::int16_t kUntouched = -77;

 protected:
  // Clears what was recorded and leaves nRecType and bHasPoint alone: the constructor sets those
  // once per object, and a pooled child must keep them through its reuse.
  void ClearFields() override {
    target = {0.0f, 0.0f, 0.0f};
    nSetTargets = 0;
    nTargetModel = kUntouched;
  }
};
// A pool is created from a class alone, with no place to pass a type number, so the number is a
// template argument and each type gets its own default-constructible class.
template <int N>
class RecordingOf : public RecordingProcess {
 public:
  RecordingOf() {
    nRecType = N;
    bHasPoint = N == CSeekPoint::kType;
  }
};

// Builds an instruction whose arguments are all plain words, and keeps nArgCount equal to the
// number of arguments, because the parameter functions tell their forms apart by that count.
std::unique_ptr<Instruction> Node(std::uint32_t opcode, std::initializer_list<std::uint32_t> words) {
  auto in = std::make_unique<Instruction>();
  in->nOpcode = opcode;
  for (std::uint32_t w : words) {
    PlanArg a;
    a.nWord = w;
    in->aArgs.push_back(std::move(a));
  }
  in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
  return in;
}
// The first word is the number of the parameter function and the rest are its arguments. For
// example {2, 150} calls function 2 with 150 and has a count of 2, not 1.
std::unique_ptr<Instruction> Param(std::initializer_list<std::uint32_t> words) {
  return Node(kOpSetBehaviorParam, words);
}
// A declaration of the kind whose set-up block holds the instructions.
std::unique_ptr<Instruction> Declaration(int kind, std::vector<std::unique_ptr<Instruction>> block) {
  // The two leading words are the kind and a 0. The instructions of the block follow them as node
  // arguments, and ownership of each moves into the declaration.
  auto in = Node(kOpDeclareBehavior, {static_cast<std::uint32_t>(kind), 0});
  for (auto& node : block) {
    PlanArg a;
    a.kind = PlanArg::Kind::Node;
    a.pNode = std::move(node);
    in->aArgs.push_back(std::move(a));
  }
  // Node counted only the two leading words, so the count is taken again: a block of one
  // instruction makes it 3.
  in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
  return in;
}

// A kind that counts its deletions.
int& Deleted() {
  static int deleted = 0;
  return deleted;
}
// Derives from the class of kind 17, so a pool can make and prefill it like a real kind. The
// destructor is all it adds.
class CountedKind : public CBehaviorKind<17> {
 public:
  ~CountedKind() override { ++Deleted(); }
};

// Carries a negative number in an unsigned argument word with its bits unchanged: W(-20) is
// 0xFFFFFFEC, which reads as -20 again when converted back to a signed int.
constexpr std::uint32_t W(int v) { return static_cast<std::uint32_t>(v); }

class ai_BehaviorKinds : public PlanRig {
 protected:
  // The order matters. The base set-up comes first because its fake pools are then replaced, and
  // the pools must exist before they are prefilled. The reference points are needed by parameters
  // 4 and 5, whose tests read ArenaRefPoints directly.
  void SetUp() override {
    PlanRig::SetUp();
    CreateBehaviorPools();  // the real kinds in place of the fakes
    PrefillBehaviorPools();
    InitArenaRefPoints();
  }
  // Children that record, or the real relative-position and avoidance processes, for the parameter
  // tests; fakes stay in the other pools.
  void UseParamChildren() {
    // Call this before making a behaviour: one that already has its children keeps the old ones,
    // and Rec would then cast them to the wrong class.
    Replace<RecordingOf<1>>(1);
    Replace<RecordingOf<4>>(4);
    Replace<RecordingOf<5>>(5);
    Replace<RecordingOf<11>>(11);
    Replace<RecordingOf<14>>(14);
    Replace<RecordingOf<16>>(16);
    Replace<CRelativePos>(2);
    Replace<CAvoid>(8);
  }
  // Swaps the process pool of one type for a pool of T. The result of Destroy is stored first, so
  // the table does not keep a pointer to the old pool, and the new pool gets the same preset from
  // ProcessTypeTable. The caller must pair T with the right type number, as nothing here checks
  // it.
  template <class T>
  void Replace(int type) {
    ProcessPoolTable[type] = ProcessPoolTable[type]->Destroy();
    ProcessPoolTable[type] = CreatePoolOf<T>(ProcessTypeTable[type].nPreset);
    ProcessPoolTable[type]->Prefill();
  }
  // Takes a behaviour from its kind's pool and sets it up. The caller gives it back with Reset,
  // which returns it to the same pool. Without a declaration there is no set-up block to run.
  Behavior* Make(int kind, CModel* owner, const Instruction* declaration = nullptr) {
    Behavior* b = BehaviorPoolTable[kind]->Acquire();
    b->Setup(owner, declaration);
    return b;
  }
  // The first word both selects the function in BehaviorParamTable and stays in the instruction as
  // argument 0, as it would in a plan. Counts seen by the functions therefore include it.
  static void Apply(Behavior* b, CModel* owner, std::initializer_list<std::uint32_t> words) {
    auto in = Param(words);
    BehaviorParamTable[*words.begin()](owner, in.get(), b);
  }
  // The cast is unchecked. It holds only after UseParamChildren and for children of types 1, 4, 5,
  // 11, 14 and 16; types 2 and 8 are real processes there.
  static RecordingProcess* Rec(Behavior* b, int i) { return static_cast<RecordingProcess*>(b->apChildren[i]); }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
};

constexpr int kAll = -1;  // the whole mask
struct KindCase {
  int kind;
  const char* name;
  int preset;
  std::vector<int> mask;  // {kAll}: every type
  // When the children are taken relative to running the declaration's block. A kNone kind has no
  // children, so the block sees 0 of them, just as with kDeclarationFirst.
  enum Order { kChildrenFirst, kDeclarationFirst, kNone } order;
  // Child types in slot order. They are compared as a sequence, so {25, 23} and {23, 25} are
  // different; parameters aimed at "the first" or "the second" child depend on this.
  std::vector<int> children;
};
const std::vector<KindCase>& Kinds() {
  using K = KindCase;
  // Rows are in kind order, and one row is needed per kind. Names do not identify a kind: 8 and 20
  // are both "Tracking" but differ in their first child, 19 against 25. The kinds whose second
  // child is 23 have one of 19, 20, 21, 22, 25 or 34 first, and their masks list the other five of
  // that group.
  static const std::vector<KindCase> kinds = {
      {0, "GlideToObject", 10, {3, 5, 6, 12, 13}, K::kChildrenFirst, {1, 4, 11, 14, 16}},
      {1, "Glide", 10, {0, 1, 3, 4, 5, 6, 12, 13}, K::kDeclarationFirst, {11, 14, 16}},
      {2, "RailSlide", 4, {0, 1, 4, 6, 11, 13}, K::kDeclarationFirst, {12, 14, 16}},
      {3, "Fly", 5, {0, 1, 4, 6, 10, 11, 12, 16}, K::kDeclarationFirst, {13, 14}},
      {4, "MonitorKeyboard", 2, {kAll}, K::kChildrenFirst, {9}},
      {5, "UpdateAttached", 2, {1, 3, 4, 6, 11, 13, 14, 16}, K::kDeclarationFirst, {0}},
      {6, "SetInPlace", 10, {kAll}, K::kNone, {}},
      {7, "OpenAndClose", 2, {kAll}, K::kNone, {}},
      {8, "Tracking", 2, {20, 21, 22, 25, 34}, K::kDeclarationFirst, {19, 23}},
      {9, "Watch", 2, {19, 20, 22, 25, 34}, K::kDeclarationFirst, {21, 23}},
      {10, "TrackTrajectory", 5, {19, 21, 22, 25, 34}, K::kChildrenFirst, {20, 23}},
      {11, "GlideToPosition", 10, {1, 3, 6, 12, 13}, K::kChildrenFirst, {4, 5, 11, 14, 16}},
      {12, "FlyToward", 2, {0, 1, 4, 6, 10, 11, 12, 16}, K::kDeclarationFirst, {3, 14}},
      {13, "TrackPassPrep", 5, {5, 19, 20, 21, 25, 34}, K::kDeclarationFirst, {22, 23}},
      {14, "Avoidance", 5, {kAll}, K::kChildrenFirst, {8}},
      {15, "UpdateRelativePos", 7, {kAll}, K::kChildrenFirst, {2}},
      {16, "SetFlatInPlace", 2, {kAll}, K::kNone, {}},
      {17, "DoNothing", 5, {kAll}, K::kNone, {}},
      {18, "SetMovingInPlace", 4, {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13}, K::kChildrenFirst, {14, 16}},
      {19, "GlideBetweenFacing", 5, {1, 3, 12, 13}, K::kChildrenFirst, {4, 6, 11, 14, 16}},
      {20, "Tracking", 2, {19, 20, 21, 22, 34}, K::kDeclarationFirst, {25, 23}},
      {21, "CoachTheTeam", 10, {kAll}, K::kNone, {}},
      {22, "CandyTracking", 2, {19, 20, 21, 22, 25}, K::kDeclarationFirst, {34, 23}},
      {23, "GlideLCL", 10, {0, 1, 3, 4, 5, 6, 12, 13}, K::kDeclarationFirst, {11, 14, 16}},
      {24, "FlyLCL", 5, {0, 1, 4, 6, 10, 11, 12, 16}, K::kDeclarationFirst, {13, 14}},
  };
  return kinds;
}

// What a parameter function in the set-up block saw: the children the behaviour held then.
int& ChildrenSeen() {
  // Starts at -1 so that a block that did not run is told apart from one that ran while the
  // behaviour had 0 children.
  static int seen = -1;
  return seen;
}
void SeeChildren(CModel*, const Instruction*, Behavior* b) { ChildrenSeen() = b->GetChildCount(); }

}  // namespace

TEST_F(ai_BehaviorKinds, EveryPoolPrefillsToItsPresetPlusOne) {
  // An assertion, because the loops over Kinds() would silently skip a kind that has no row.
  ASSERT_EQ(Kinds().size(), static_cast<std::size_t>(kBehaviorKinds));
  for (const KindCase& c : Kinds()) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(BehaviorPoolTable[c.kind], nullptr);
    // One more than the preset, so kind 0 with preset 10 starts with 11 made and 11 free.
    EXPECT_EQ(BehaviorPoolTable[c.kind]->GetFreeCount(), c.preset + 1);
    EXPECT_EQ(BehaviorPoolTable[c.kind]->GetMadeCount(), c.preset + 1);
  }
  // The table has one entry more than there are kinds, and that last entry stays null.
  EXPECT_EQ(BehaviorPoolTable[kBehaviorKinds], nullptr);
}

TEST_F(ai_BehaviorKinds, TheLastAcquireGrowsThePoolByOneAndAReleaseIsTakenFirst) {
  CBehaviorPool* pool = BehaviorPoolTable[CGlideToObject::kKind];
  std::vector<Behavior*> taken;
  // Ten taken out of 11 leave one free, so no growth has happened yet.
  for (int i = 0; i < 10; ++i) taken.push_back(pool->Acquire());
  EXPECT_EQ(pool->GetMadeCount(), 11);
  EXPECT_EQ(pool->GetFreeCount(), 1);
  // Taking the last free behaviour makes its replacement at once. The free count is therefore 1
  // again, not 0, and the pool is not left empty.
  taken.push_back(pool->Acquire());  // the 11th: one more is made
  EXPECT_EQ(pool->GetMadeCount(), 12);
  EXPECT_EQ(pool->GetFreeCount(), 1);
  for (Behavior* b : taken) {
    EXPECT_NE(dynamic_cast<CGlideToObject*>(b), nullptr);
    EXPECT_EQ(b->pNext, nullptr);
  }
  // A set drops duplicates, so equal sizes prove that no behaviour was handed out twice.
  EXPECT_EQ(std::set<Behavior*>(taken.begin(), taken.end()).size(), taken.size());

  AnimModel* model = NewModel(30);
  // With 11 already out this is the 12th taken. It was the last free one, so the pool grows to 13
  // made with 1 free.
  Behavior* b = Make(CGlideToObject::kKind, model);  // the last again: 13
  b->Reset();
  // The Reset brought the free count to 2, so this Acquire leaves one and does not grow the pool.
  // The made count stays at 13.
  EXPECT_EQ(pool->Acquire(), b);  // last released, first taken
  EXPECT_EQ(pool->GetMadeCount(), 13);
  taken.push_back(b);
  // These go back by a plain Release. Their present use began with Acquire and had no Setup, so
  // they hold no children or owner to let go.
  for (Behavior* t : taken) pool->Release(t);
  EXPECT_EQ(pool->GetFreeCount(), 13);
}

TEST_F(ai_BehaviorKinds, DestroyingAPoolDeletesOnlyWhatItHolds) {
  // A preset of 2 makes 3 objects. Two are taken and one comes back, which leaves two in the pool
  // and one outside it when Destroy runs.
  CBehaviorPool* pool = CreateBehaviorPoolOf<CountedKind>(2);
  pool->Prefill();
  Behavior* held = pool->Acquire();
  Behavior* given = pool->Acquire();
  pool->Release(given);
  // Zeroed right before Destroy, so that only deletions made from here on are counted.
  Deleted() = 0;
  EXPECT_EQ(pool->Destroy(), nullptr);
  EXPECT_EQ(Deleted(), 2);  // the held one is its plan's until it is given back
  // The pool no longer exists, so the behaviour still held has to be deleted by hand. The count
  // then reaches 3, one for each object made.
  delete held;
  EXPECT_EQ(Deleted(), 3);
}

TEST_F(ai_BehaviorKinds, EveryKindSetsUpItsNameMaskChildrenInItsOrder) {
  // Puts a probe in slot 1. A block holding {1} then reports how many children existed at the
  // moment the block ran.
  BehaviorParamTable[1] = SeeChildren;
  AnimModel* model = NewModel(30);
  for (const KindCase& c : Kinds()) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<Instruction>> block;
    block.push_back(Param({1}));
    auto declaration = Declaration(c.kind, std::move(block));
    // Set back for each kind; otherwise the number seen by the previous kind could pass for this
    // one's.
    ChildrenSeen() = -1;
    Behavior* b = Make(c.kind, model, declaration.get());
    EXPECT_EQ(b->nKind, c.kind);
    EXPECT_STREQ(b->pName, c.name);

    std::set<int> mask;
    // Walks the whole range of types rather than just the expected ones, so an extra type in the
    // mask fails as well as a lacking one.
    for (int t = 0; t < kProcessTypes; ++t)
      if (b->abConflictMask[t]) mask.insert(t);
    std::set<int> expected(c.mask.begin(), c.mask.end());
    // The expected set was filled with the marker -1 itself, so it is emptied before the full
    // range of types goes in.
    if (c.mask == std::vector<int>{kAll}) {
      expected.clear();
      for (int t = 0; t < kProcessTypes; ++t) expected.insert(t);
    }
    EXPECT_EQ(mask, expected);

    std::vector<int> children;
    for (int i = 0; i < b->GetChildCount(); ++i) {
      // Each child must belong to the model and be marked as owned by a behaviour, not merely have
      // the right type.
      EXPECT_EQ(b->apChildren[i]->pOwner, model);
      EXPECT_TRUE(b->apChildren[i]->bOwned);
      children.push_back(b->apChildren[i]->nType);
    }
    EXPECT_EQ(children, c.children);
    // Children first lets the block reach them; declaration first runs the block before they come.
    EXPECT_EQ(ChildrenSeen(), c.order == KindCase::kChildrenFirst ? static_cast<int>(c.children.size()) : 0);
    EXPECT_EQ(b->pOwner, model);
    b->Reset();
  }
}

TEST_F(ai_BehaviorKinds, EveryKindResetsItsOwnersMotionItsOwnWay) {
  enum Way { kOnSurface, kFlight, kHalt, kFlat };
  // Kind by kind: 0-24.
  const Way ways[kBehaviorKinds] = {kOnSurface, kOnSurface, kOnSurface, kFlight, kOnSurface, kFlight, kHalt,
                                    kHalt,      kFlight,    kFlight,    kFlight, kOnSurface, kFlight, kFlight,
                                    kOnSurface, kOnSurface, kFlat,      kHalt,   kFlat,      kOnSurface, kFlight,
                                    kHalt,      kFlight,    kOnSurface, kFlight};
  AnimModel* model = NewModel(30);
  CSurfaceMotion* m = model->GetMotion();
  const float h = ArenaBowl().HeightAt(10.0f, 20.0f);
  for (int kind = 0; kind < kBehaviorKinds; ++kind) {
    SCOPED_TRACE(kind);
    // All of this is restored for each kind because ResetMotion overwrites it. The start values
    // match none of the four outcomes: 500 is not the surface height, and the facing is neither of
    // the two that are looked for.
    m->vPosition = {10.0f, 20.0f, 500.0f};
    m->vFacing = {0.3f, 0.3f, 0.9f};
    m->fSpeed = 5.0f;  // every operation but the flat placement stops the owner
    Behavior* b = Make(kind, model);
    b->ResetMotion();
    // Facing is tested before height, so a halt or a flight is recognised wherever it leaves the
    // owner. On-surface and flat placement both give height h and differ only in speed, 0 against
    // the untouched 5. The comparisons are exact. If nothing matches, -1 results, which equals no
    // expected way.
    const Way way = m->vFacing.y == 1.0f                                     ? kHalt
                    : m->vFacing.x == 0.707f                                 ? kFlight
                    : m->vPosition.z == h && m->fSpeed == 0.0f               ? kOnSurface
                    : m->vPosition.z == h && m->fSpeed == 5.0f               ? kFlat
                                                                              : static_cast<Way>(-1);
    EXPECT_EQ(way, ways[kind]);
    b->Reset();
  }
}

TEST_F(ai_BehaviorKinds, OpenAndCloseRearmsAfterOneFrameAndKeepsItThroughAReset) {
  AnimModel* model = NewModel(30);
  Behavior* b = Make(7, model);
  EXPECT_EQ(b->nRearmReload, 1);
  // The changed value goes back to the pool with this object. As the last released is the first
  // taken, the next Make(7) gets the same object and must find 1 again, not 40.
  b->nRearmReload = 40;
  b->Reset();
  for (int kind : {7, 6}) {
    Behavior* again = Make(kind, model);
    // Kind 6 shows the ordinary value, 10, that the other kind replaces with 1.
    EXPECT_EQ(again->nRearmReload, kind == 7 ? 1 : 10);
    again->Reset();
  }
}

TEST_F(ai_BehaviorKinds, ThousandsOfRandomSwitchesKeepEveryPoolWhole) {
  std::vector<AnimModel*> models = {NewModel(30), NewModel(31), NewModel(32)};
  std::vector<std::vector<Behavior*>> held(models.size());
  // The fixed seed gives the same sequence on each run, so a step number in a failure message can
  // be reached again.
  std::mt19937 rng(1234);
  // Gives 0 to n - 1. n must not be 0, since the remainder would then be undefined.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 5000; ++step) {
    const int m = pick(static_cast<int>(models.size()));
    auto& mine = held[static_cast<std::size_t>(m)];
    const int action = pick(3);
    // An empty list forces a new behaviour whatever the action was, which also keeps pick from
    // being called with 0 in the branches below.
    if (action == 0 || mine.empty()) {
      mine.push_back(Make(pick(kBehaviorKinds), models[static_cast<std::size_t>(m)]));
    } else if (action == 1) {
      // The same behaviour can be picked more than once, so activating one that is already active
      // is covered too.
      mine[static_cast<std::size_t>(pick(static_cast<int>(mine.size())))]->Activate();
    } else {
      const auto i = static_cast<std::size_t>(pick(static_cast<int>(mine.size())));
      mine[i]->Reset();
      mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The agenda walk runs on one step in a hundred, while the pool counts below are checked on
    // each step.
    if (step % 100 == 0) {
      for (AnimModel* model : models) ASSERT_TRUE(AgendaHolds(*model)) << step;
    }
    // Counted afresh from the lists, not tracked along the way. For each kind, free plus held must
    // equal made: after the first take of kind 0 that is 10 + 1 = 11. A lost or doubly released
    // behaviour breaks the sum.
    std::vector<int> holding(kBehaviorKinds, 0);
    for (auto& list : held)
      for (Behavior* b : list) ++holding[static_cast<std::size_t>(b->nKind)];
    for (int k = 0; k < kBehaviorKinds; ++k)
      ASSERT_EQ(BehaviorPoolTable[k]->GetFreeCount() + holding[static_cast<std::size_t>(k)],
                BehaviorPoolTable[k]->GetMadeCount())
          << "kind " << k << " at step " << step;
  }
  for (auto& list : held)
    for (Behavior* b : list) b->Reset();
  for (AnimModel* model : models) {
    // What no behaviour holds any longer goes back too.
    for (CProcess* p = model->GetAgenda(); p;) {
      // The link is read before Release, because afterwards the process belongs to its pool again
      // and its pNext cannot be relied on.
      CProcess* next = p->pNext;
      p->Release();
      p = next;
    }
    // The list now consists of released processes, so the head is cleared to keep the model from
    // reaching them.
    model->SetAgenda(nullptr);
  }
  for (int t = 0; t < kProcessTypes; ++t)
    EXPECT_EQ(ProcessPoolTable[t]->GetFreeCount(), ProcessPoolTable[t]->GetMadeCount()) << "type " << t;
  for (int k = 0; k < kBehaviorKinds; ++k)
    EXPECT_EQ(BehaviorPoolTable[k]->GetFreeCount(), BehaviorPoolTable[k]->GetMadeCount()) << "kind " << k;
}

TEST_F(ai_BehaviorKinds, ATrackingSwitchTakesTheOtherTrackersMoverOffTheAgenda) {
  AnimModel* camera = NewModel(9);
  struct Case {
    // Each mover listed is in the mask of the kind switched to. For 20 to 8 it is type 25, and the
    // mask of kind 8 holds 20, 21, 22, 25 and 34.
    int from, to;
    int mover;  // the first child of the kind switched from
    bool stays;
  } cases[] = {
      {20, 8, 25, false}, {8, 20, 19, false}, {20, 22, 25, false}, {22, 8, 34, false}, {8, 9, 19, false}, {20, 9, 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    Behavior* before = Make(c.from, camera);
    before->Activate();
    // The first behaviour is not reset before this one starts, so only the activation itself can
    // take its mover off the agenda.
    Behavior* after = Make(c.to, camera);
    after->Activate();
    bool found = false;
    // Compares pointers, not types, so that a process of the same type from another behaviour
    // would not count as found.
    for (CProcess* p = camera->GetAgenda(); p; p = p->pNext) found |= p == before->apChildren[0];
    EXPECT_EQ(found, c.stays);
    EXPECT_EQ(before->apChildren[0]->nType, c.mover);
    after->Reset();
    before->Reset();
    camera->SetAgenda(nullptr);
  }
}

// The parameter functions.

TEST_F(ai_BehaviorKinds, RearmTimeIsHundredthsOfASecondInFrames) {
  AnimModel* model = NewModel(30);
  // Frames are hundredths x rate / 100, with the fraction dropped: 150 at 18 gives 27, 10 gives
  // 1.8 and so 1, and 5 gives 0.9 and so 0.
  struct Case {
    std::uint32_t hundredths;
    float fps;
    int frames;
  } cases[] = {{150, 18.0f, 27}, {0, 18.0f, 0}, {100, 30.0f, 30}, {10, 18.0f, 1}, {5, 18.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hundredths) + " at " + std::to_string(c.fps));
    scene.Timing.fFrameRate = c.fps;
    Behavior* b = Make(17, model);
    Apply(b, model, {2, c.hundredths});
    EXPECT_EQ(b->nRearmReload, c.frames);
    b->Reset();
  }
}

TEST_F(ai_BehaviorKinds, GlideBetweenFacingTakesThreeModelsAndARate) {
  AnimModel* model = NewModel(30);
  AnimModel* a = NewModel(31);
  AnimModel* bModel = NewModel(32);
  AnimModel* facing = NewModel(33);
  // Resolver 5 answers 32, so the word kResolver + 5 must end up as the same model as a plain 32.
  // Slot 6 gets no resolver, and a word that refers to it must be refused.
  ValueResolverTable[5] = [](CModel*, const Instruction*) -> std::int16_t { return 32; };
  const std::uint32_t lateBound = planword::kResolver + 5, unbound = planword::kResolver + 6;
  // The rate is 1 / n, with n = 0 giving 0 instead of a division. The values of n used, 4 and 2,
  // give exact binary fractions, which allows the exact comparison of 0.25 and 0.5.
  struct Case {
    const char* what;
    std::vector<std::uint32_t> ids;
    std::uint32_t n;
    bool stored;
    CModel* second;
    float rate;
  } cases[] = {
      {"a rate of one in four", {31, 32, 33}, 4, true, bModel, 0.25f},
      {"a rate 0", {31, 32, 33}, 0, true, bModel, 0.0f},
      {"a late-bound id", {31, lateBound, 33}, 2, true, bModel, 0.5f},
      {"a negative id", {31, W(-1), 33}, 4, false, nullptr, 0.0f},
      {"an id without a model", {31, 77, 33}, 4, false, nullptr, 0.0f},
      {"a late-bound word without a resolver", {31, unbound, 33}, 4, false, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* b = static_cast<CGlideBetweenFacing*>(Make(CGlideBetweenFacing::kKind, model));
    // A value no case produces, so an untouched rate is told apart from a stored rate of 0.
    b->fRate = 9.0f;
    Apply(b, model, {0, c.ids[0], c.ids[1], c.ids[2], c.n});
    if (c.stored) {
      EXPECT_EQ(b->pFirstTarget, a);
      EXPECT_EQ(b->pSecondTarget, c.second);
      EXPECT_EQ(b->pFacingModel, facing);
      EXPECT_EQ(b->fRate, c.rate);
    } else {
      // The first id, 31, is valid in each refused case, yet it is not stored. The three models
      // are taken together or not at all.
      EXPECT_EQ(b->pFirstTarget, nullptr);
      EXPECT_EQ(b->fRate, 9.0f);
    }
    b->Reset();
  }
  // The lambda is taken out of the shared table again, so later calls do not resolve through it.
  ValueResolverTable[5] = nullptr;

  // Nor does a pooled one keep the models of its last plan, which may be gone by the next.
  auto* used = static_cast<CGlideBetweenFacing*>(Make(CGlideBetweenFacing::kKind, model));
  Apply(used, model, {0, 31, 32, 33, 4});
  used->Reset();
  auto* again = static_cast<CGlideBetweenFacing*>(Make(CGlideBetweenFacing::kKind, model));
  // Without this the checks below could pass on a fresh object that held no models in the first
  // place.
  ASSERT_EQ(again, used);
  EXPECT_EQ(again->pFirstTarget, nullptr);
  EXPECT_EQ(again->pFacingModel, nullptr);
  EXPECT_EQ(again->fRate, 0.0f);
  again->Reset();

  // Another kind has no such fields: refused, and reported once.
  platform::ClearMessageBoxes();
  Behavior* glide = Make(1, model);
  Apply(glide, model, {0, 31, 32, 33, 4});
  // The second refusal must add no box of its own, so the count stays at 1 after two calls.
  Apply(glide, model, {0, 31, 32, 33, 4});
  EXPECT_EQ(Boxes().size(), 1u);
  glide->Reset();

  // A wrong count is the plan's fault and fatal.
  Behavior* b = Make(CGlideBetweenFacing::kKind, model);
  // Four words where five are needed: the function number, three ids and the divisor. Unlike a bad
  // id, this throws.
  EXPECT_THROW(Apply(b, model, {0, 31, 32, 33}), FatalReport);
  EXPECT_EQ(Boxes().back(), "Unexpected number of args in Behavior parameterization functions.");
  b->Reset();
}

TEST_F(ai_BehaviorKinds, AChildParameterReachesTheChildrenOnlyOfAChildrenFirstKind) {
  UseParamChildren();
  AnimModel* model = NewModel(30);
  NewModel(31);
  // One kind of each order: kind 0 has its children when the block runs, and kind 1 gets them only
  // afterwards.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    std::vector<std::unique_ptr<Instruction>> block;
    block.push_back(Param({3, 31}));
    auto declaration = Declaration(kind, std::move(block));
    Behavior* b = Make(kind, model, declaration.get());
    // Function 3 addresses the first child. For kind 1 there was none yet when the block ran, so
    // the id went nowhere and the child added later still has the untouched value.
    EXPECT_EQ(Rec(b, 0)->nTargetModel, kind == 0 ? 31 : RecordingProcess::kUntouched);
    EXPECT_EQ(Rec(b, 1)->nTargetModel, RecordingProcess::kUntouched);
    b->Reset();
  }
}

TEST_F(ai_BehaviorKinds, TargetModelOfSeveralChildren) {
  UseParamChildren();
  AnimModel* model = NewModel(30);
  NewModel(31);
  constexpr std::int16_t U = RecordingProcess::kUntouched;
  // Function 8 writes to slots 0, 1 and 4 of kind 0, which are types 1, 4 and 16. Slots 2 and 3
  // stay untouched in each case. Id 102 is accepted although this test makes no such model, but it
  // reaches only the first two.
  struct Case {
    std::uint32_t id;
    std::vector<std::int16_t> targets;  // of the five children
  } cases[] = {
      {31, {31, 31, U, U, 31}},
      {102, {102, 102, U, U, 40}},  // the fifth keeps what it had
      {77, {40, 40, U, U, 40}},     // no model of that id: nothing changes
      {W(-1), {40, 40, U, U, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Behavior* b = Make(CGlideToObject::kKind, model);
    // A start value of 40 shows whether a slot was left alone: after a refused id it is still 40,
    // while an accepted id replaces it.
    for (int i : {0, 1, 4}) Rec(b, i)->nTargetModel = 40;
    Apply(b, model, {8, c.id});
    std::vector<std::int16_t> targets;
    for (int i = 0; i < 5; ++i) targets.push_back(Rec(b, i)->nTargetModel);
    EXPECT_EQ(targets, c.targets);
    b->Reset();
  }
}

TEST_F(ai_BehaviorKinds, TargetPointsOfAGlideToPosition) {
  UseParamChildren();
  AnimModel* model = NewModel(30);
  const ArenaPoint ref = *ArenaRefPoints[3];
  const float h = ArenaBowl().HeightAt(10.0f, -20.0f);
  // The count selects the form, function number included: two words are an index of a reference
  // point, three are x and y, and four do nothing. So 10 is refused as an index in {4, 10} but is
  // the x in {4, 10, -20}, where z comes from the surface. Only the coordinate form fills the
  // behaviour's own point.
  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
    int firstSets, secondSets;
    ArenaPoint second, own;
  } cases[] = {
      {"a reference point", {4, 3}, 1, 1, ref, {0, 0, 0}},
      {"a point on the bowl", {4, 10, W(-20)}, 0, 1, {10.0f, -20.0f, h}, {10.0f, -20.0f, h}},
      {"a reference point past the table", {4, 10}, 0, 0, {0, 0, 0}, {0, 0, 0}},
      {"another count", {4, 1, 2, 3}, 0, 0, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* b = static_cast<CGlideToPosition*>(Make(CGlideToPosition::kKind, model));
    // Param takes an initializer list, which cannot be built from a vector at run time, so the
    // words are added by hand and the count is set afterwards.
    auto in = Param({});
    for (std::uint32_t w : c.words) {
      PlanArg a;
      a.nWord = w;
      in->aArgs.push_back(std::move(a));
    }
    in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
    BehaviorParamTable[4](model, in.get(), b);
    EXPECT_EQ(Rec(b, 0)->nSetTargets, c.firstSets);  // a child without a target point
    EXPECT_EQ(Rec(b, 1)->nSetTargets, c.secondSets);
    EXPECT_EQ(Rec(b, 1)->target.x, c.second.x);
    EXPECT_EQ(Rec(b, 1)->target.y, c.second.y);
    EXPECT_EQ(Rec(b, 1)->target.z, c.second.z);
    EXPECT_EQ(b->GetTargetPoint()->x, c.own.x);
    EXPECT_EQ(b->GetTargetPoint()->z, c.own.z);
    b->Reset();
  }
  // Refused on another kind.
  Behavior* other = Make(CGlideToObject::kKind, model);
  // Kind 0 has a child of type 4 in its second slot that could take a point, but the function goes
  // by the behaviour's kind and leaves it alone.
  Apply(other, model, {4, 3});
  EXPECT_EQ(Rec(other, 1)->nSetTargets, 0);
  other->Reset();
  // A pooled behaviour starts again without the last plan's point.
  Behavior* used = Make(CGlideToPosition::kKind, model);
  Apply(used, model, {4, 10, 20});
  used->Reset();
  Behavior* again = Make(CGlideToPosition::kKind, model);
  ASSERT_EQ(again, used);
  EXPECT_EQ(again->GetTargetPoint()->x, 0.0f);
  again->Reset();
}

TEST_F(ai_BehaviorKinds, RelativePositionAvoidanceAndSecondChildParameters) {
  UseParamChildren();
  AnimModel* model = NewModel(30);
  AnimModel* other = NewModel(31);
  Behavior* rel = Make(15, model);
  // Safe to cast only because UseParamChildren put real CRelativePos objects in the pool of type
  // 2, which is the sole child type of kind 15.
  auto* relative = static_cast<CRelativePos*>(rel->apChildren[0]);
  Apply(rel, model, {5, 2});
  // The pointer itself is compared: the child refers to the table's point and holds no copy of its
  // own.
  EXPECT_EQ(relative->pTargetPoint, ArenaRefPoints[2]);
  Apply(rel, model, {5, 10});  // no such point
  EXPECT_EQ(relative->pTargetPoint, ArenaRefPoints[2]);
  Apply(rel, model, {6, 31});
  EXPECT_EQ(relative->pReference, other);
  // A failed lookup keeps the earlier reference instead of clearing it, as the refused point index
  // above keeps the earlier point.
  Apply(rel, model, {6, 200});
  EXPECT_EQ(relative->pReference, other);
  rel->Reset();

  Behavior* avoidance = Make(14, model);
  auto* avoid = static_cast<CAvoid*>(avoidance->apChildren[0]);
  Apply(avoidance, model, {7, 31});
  EXPECT_EQ(avoid->pAvoid[0], other);
  // The first valid id took slot 0. Id 150 has no model, so nothing is appended and slot 1 stays
  // null.
  Apply(avoidance, model, {7, 150});
  EXPECT_EQ(avoid->pAvoid[1], nullptr);
  avoidance->Reset();

  // Parameters for another kind's first child find none of its type and do nothing.
  Behavior* glide = Make(CGlideToObject::kKind, model);
  // The first child of kind 0 is of type 1, neither 2 nor 8. There is no value to compare; these
  // two calls must simply return without casting the child to the wrong class.
  Apply(glide, model, {5, 2});
  Apply(glide, model, {7, 31});
  glide->Reset();

  Behavior* toPosition = Make(CGlideToPosition::kKind, model);
  // Points into the model's motion, so writing through it moves the model that function 13 reads
  // next.
  Vec3* at = other->GetMotionPosition();
  ASSERT_NE(at, nullptr);
  at->x = 12.0f;
  at->y = -4.0f;
  Apply(toPosition, model, {13, 31});
  EXPECT_EQ(Rec(toPosition, 1)->nSetTargets, 1);
  EXPECT_EQ(Rec(toPosition, 1)->target.x, 12.0f);
  EXPECT_EQ(Rec(toPosition, 1)->target.y, -4.0f);
  EXPECT_EQ(Rec(toPosition, 0)->nSetTargets, 0);  // the second child only
  // The count is still 1 from the call before, so an unknown id does not send even a zero point.
  Apply(toPosition, model, {13, 99});  // no model
  EXPECT_EQ(Rec(toPosition, 1)->nSetTargets, 1);
  toPosition->Reset();
}

TEST_F(ai_BehaviorKinds, AnimationParametersLimpAHurtFieldDromer) {
  CAnimLibrary library;
  for (const char* name : {"AA_Skate_Std", "AA_Skate_Fast", "AA_LimpSkate", "AA_LimpSpeed", "AA_Jump"}) {
    CAnimAssembly* current = nullptr;
    library.pAssemblyFile->NewAssembly(&current, name, "x");
  }
  // pAnimLibrary is global and is made to point at a local object, so the old pointer has to be
  // put back before the function ends.
  CAnimLibrary* saved = pAnimLibrary;
  pAnimLibrary = &library;
  auto index = [&](const char* name) { return library.FindAssemblyIndex(name); };
  // The limit for limping is three times a value that depends on difficulty: 9 at difficulty 0 and
  // 27 at 2. Only damage strictly below it counts, so 8 limps and 9 does not. AA_Jump is played as
  // asked even when hurt, because it has no limping counterpart.
  struct Case {
    int id;
    int difficulty;
    float damage;
    const char* asked;
    const char* played;
  } cases[] = {
      {0, 0, 8.0f, "AA_Skate_Std", "AA_LimpSkate"},   // below 3 x 3
      {0, 0, 9.0f, "AA_Skate_Std", "AA_Skate_Std"},   // at it
      {1, 2, 26.0f, "AA_Skate_Fast", "AA_LimpSpeed"},  // below 3 x 9
      {3, 1, 17.0f, "AA_Skate_Std", "AA_LimpSkate"},
      {3, 1, 17.0f, "AA_Jump", "AA_Jump"},
      {4, 0, 0.0f, "AA_Skate_Std", "AA_Skate_Std"},  // a goalie never limps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.asked + " " + std::to_string(c.damage));
    scene.nDifficulty = c.difficulty;
    AnimModel* model = NewModel(c.id);
    model->pRatings = new CRatings;
    model->pRatings->Set(id_RAT_Damage, c.damage);
    Behavior* b = Make(17, model);
    Apply(b, model, {9, W(index(c.asked))});
    // The replacement goes into both the current and the base animation, so going back to the base
    // does not bring the unhurt one back.
    EXPECT_EQ(b->nAnimation, index(c.played));
    EXPECT_EQ(b->nBaseAnimation, index(c.played));
    // With no values in the instruction, function 9 sets a play value of -1 and a play mode of 1.
    EXPECT_EQ(b->fPlayValue, -1.0f);
    EXPECT_EQ(b->nPlayMode, 1);
    b->Reset();
    // Ids 0 and 3 come up more than once in the table, so each model is removed before the next
    // one is made under the same id.
    Drop(model);
  }
  scene.nDifficulty = 0;
  AnimModel* model = NewModel(30);
  Behavior* b = Make(17, model);
  // The optional value and mode, 5 and 2, are also kept as the values for a restart.
  Apply(b, model, {9, W(index("AA_Jump")), 5, 2});
  EXPECT_EQ(b->fPlayValue, 5.0f);
  EXPECT_EQ(b->fRestartPlayValue, 5.0f);
  EXPECT_EQ(b->nRestartPlayMode, 2);
  Apply(b, model, {9, 5});  // past the library
  EXPECT_EQ(b->nBaseAnimation, -1);

  // The base stays at the -1 left by the refused index above, which shows that function 11 sets
  // only the current animation.
  Apply(b, model, {11, W(index("AA_LimpSkate")), 7, 3});
  EXPECT_EQ(b->nAnimation, index("AA_LimpSkate"));
  EXPECT_EQ(b->nBaseAnimation, -1);  // only the animation
  EXPECT_EQ(b->fPlayValue, 7.0f);
  EXPECT_EQ(b->nPlayMode, 3);
  // The defaults of function 11 differ from those of function 9: without values the mode becomes
  // -1 here, not 1.
  Apply(b, model, {11, W(index("AA_Jump"))});
  EXPECT_EQ(b->fPlayValue, -1.0f);
  EXPECT_EQ(b->nPlayMode, -1);
  Apply(b, model, {11, 99});
  EXPECT_EQ(b->nAnimation, -1);
  b->Reset();
  pAnimLibrary = saved;
}

TEST_F(ai_BehaviorKinds, SingleFieldParameters) {
  AnimModel* model = NewModel(30);
  Behavior* b = Make(17, model);
  // All rows act on one behaviour, so each states the full set of fields after the rows before it,
  // and their order cannot be changed. Only the low byte counts for function 15: 0x101 gives 1 and
  // 0x100 gives 0. The mask byte starts at 1 because kind 17 conflicts with each type.
  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
    int part, a, bValue, c;
    int keep;
    int mask14;
  } cases[] = {
      {"part with three values", {12, 2, 5, 6}, 2, 5, 6, 0, 0, 1},
      {"part with four", {12, 9, 5, 6, 8}, 9, 5, 6, 8, 0, 1},
      {"a trigger past the last", {12, 10, 1, 1, 1}, 9, 5, 6, 8, 0, 1},
      {"keep-agenda low byte", {15, 0x101}, 9, 5, 6, 8, 1, 1},
      {"keep-agenda off", {15, 0x100}, 9, 5, 6, 8, 0, 1},
      {"conflict byte cleared", {16, 14, 0}, 9, 5, 6, 8, 0, 0},
      {"conflict byte set", {16, 14, 1}, 9, 5, 6, 8, 0, 1},
      {"a process type past the last", {16, 35, 0}, 9, 5, 6, 8, 0, 1},
      {"nothing", {1, 14}, 9, 5, 6, 8, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto in = Param({});
    for (std::uint32_t w : c.words) {
      PlanArg a;
      a.nWord = w;
      in->aArgs.push_back(std::move(a));
    }
    in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
    BehaviorParamTable[c.words[0]](model, in.get(), b);
    EXPECT_EQ(b->nPart, c.part);
    EXPECT_EQ(b->nPartA, c.a);
    EXPECT_EQ(b->nPartB, c.bValue);
    EXPECT_EQ(b->nPartC, c.c);
    EXPECT_EQ(b->bKeepAgenda, c.keep);
    EXPECT_EQ(b->abConflictMask[14], c.mask14);
  }
  b->Reset();

  auto* dromer = new CDromer(2, nullptr);
  scene.RegisterModel(2, dromer);
  Behavior* d = Make(17, dromer);
  // Functions 10 and 14 both write nFirstWord, so the second call has to replace the 3 with 1.
  Apply(d, dromer, {10, 3});
  EXPECT_EQ(dromer->nFirstWord, 3);
  Apply(d, dromer, {14, 1});
  EXPECT_EQ(dromer->nFirstWord, 1);
  Apply(d, model, {10, 3});  // a model without the field: nothing
  d->Reset();
}

// The kinds' own operations.

TEST_F(ai_BehaviorKinds, EveryCameraSwitchLeavesOneMoverAndTheNewView) {
  const int cameraKinds[] = {8, 20, 9, 10, 13, 22};
  const int moverTypes[] = {19, 20, 21, 22, 25, 34};
  AnimModel* camera = NewModel(9);
  // All 36 ordered pairs are run, including a kind to itself. Those matter because a mask does not
  // list the kind's own mover: kind 8 lacks 19, yet 8 to 8 must still replace the old 19 with the
  // new one.
  for (int from : cameraKinds)
    for (int to : cameraKinds) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      Behavior* before = Make(from, camera);
      before->Activate();
      Behavior* after = Make(to, camera);
      after->Activate();
      std::vector<const CProcess*> movers, views;
      for (const CProcess* p = camera->GetAgenda(); p; p = p->pNext) {
        if (p->nType == 23) views.push_back(p);
        if (std::find(std::begin(moverTypes), std::end(moverTypes), p->nType) != std::end(moverTypes))
          movers.push_back(p);
      }
      // Exactly one mover may remain, and it must be the new behaviour's own object. The view,
      // type 23, is in none of these kinds' masks and still must be replaced in the same way.
      EXPECT_EQ(movers, (std::vector<const CProcess*>{after->apChildren[0]}));
      EXPECT_EQ(views, (std::vector<const CProcess*>{after->apChildren[1]}));
      after->Reset();
      before->Reset();
      camera->SetAgenda(nullptr);
    }
}

TEST_F(ai_BehaviorKinds, StartsGateThePartAnimationAndClearTheSteeringAngle) {
  AnimModel* model = NewModel(30);
  // With a = 102, kinds 3, 24 and 7 start no part animation, while kinds 0, 1 and 17 do. With a =
  // 7 each kind listed starts it. Of the kinds here only kind 0 clears the steering angle.
  struct Case {
    int kind;
    std::int32_t a;
    bool part;      // the part animation starts
    bool aimClear;  // the steering angle is cleared
  } cases[] = {
      {1, 102, true, false},  {1, 7, true, false},   {3, 102, false, false}, {3, 7, true, false},
      {24, 102, false, false}, {24, 7, true, false}, {7, 102, false, false}, {7, 7, true, false},
      {0, 102, true, true},   {11, 7, true, false},  {17, 102, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " a " + std::to_string(c.a));
    Behavior* b = Make(c.kind, model);
    b->nPart = 2, b->nPartA = c.a, b->nPartB = 40, b->nPartC = 1;
    // Emptied after the set-up, so that only what Start triggers is compared.
    model->triggers.clear();
    // A nonzero start value, since clearing an angle that was already 0 would not show.
    model->GetMotion()->fAzimuth = 0.5f;
    b->Start();
    const std::vector<TriggerCall> started = {{2, c.a, 40, 1}};
    EXPECT_EQ(model->triggers, c.part ? started : std::vector<TriggerCall>{});
    EXPECT_EQ(model->GetMotion()->fAzimuth, c.aimClear ? 0.0f : 0.5f);
    b->nPartB = kNoPartMessage;  // no part animation set: none starts, whatever a says
    model->triggers.clear();
    b->Start();
    EXPECT_TRUE(model->triggers.empty());
    b->Reset();
  }
}

TEST_F(ai_BehaviorKinds, KindsFlagTheirChildrenAfterInitAndTheFlagsLeaveWithTheChild) {
  // The flags are fields of the real classes, so the three real processes replace the fakes before
  // a behaviour takes its children.
  Replace<CSurfaceGlide>(CSurfaceGlide::kType);
  Replace<CProjectAndBounce>(CProjectAndBounce::kType);
  Replace<COrientToMotion>(COrientToMotion::kType);
  // Kinds 1 and 23 have the same mask and children and are told apart by the glide's flag, as
  // kinds 3 and 24 are by the flight's. For kind 18 the in-place flag depends on the owner: set
  // for 4 and 5, clear for 0 and 30. Kind 0 owned by 4 does not set it.
  struct Case {
    int kind, owner;
    int local11, local13, inPlace16;  // -1: no such child
  } cases[] = {
      {23, 30, 1, -1, 0}, {1, 30, 0, -1, 0},   {24, 30, -1, 1, -1}, {3, 30, -1, 0, -1},
      {18, 4, -1, -1, 1}, {18, 5, -1, -1, 1},  {18, 0, -1, -1, 0},  {18, 30, -1, -1, 0},
      {0, 4, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " owned by " + std::to_string(c.owner));
    AnimModel* model = NewModel(c.owner);
    Behavior* b = Make(c.kind, model);
    // FindChild can come back empty for a type the kind does not have. The cast then gives null
    // too, and the checks below read that as -1.
    auto* glide = dynamic_cast<CSurfaceGlide*>(b->FindChild(CSurfaceGlide::kType));
    auto* flight = dynamic_cast<CProjectAndBounce*>(b->FindChild(CProjectAndBounce::kType));
    auto* orient = dynamic_cast<COrientToMotion*>(b->FindChild(COrientToMotion::kType));
    EXPECT_EQ(glide ? glide->nLocal : -1, c.local11);
    EXPECT_EQ(flight ? flight->nLocal : -1, c.local13);
    EXPECT_EQ(orient ? orient->bInPlace : -1, c.inPlace16);
    b->Reset();  // the children go back to their pools without the flags
    // The child can still be read after the Reset because its pool keeps it instead of deleting
    // it. The flag must be gone by then, or the next behaviour to take this child would inherit
    // it.
    if (glide) {
      EXPECT_EQ(glide->nLocal, 0);
    }
    if (flight) {
      EXPECT_EQ(flight->nLocal, 0);
    }
    if (orient) {
      EXPECT_EQ(orient->bInPlace, 0);
    }
    Drop(model);
  }
}

TEST_F(ai_BehaviorKinds, MonitorKeyboardHandsOnlyALocalOwnerTheLocalPlayersControl) {
  for (int mode : {CModel::kLocal, CModel::kInitial, CModel::kRemote}) {
    SCOPED_TRACE(mode);
    AnimModel* other = NewModel(1);
    AnimModel* owner = NewModel(2, mode);
    // Control starts with the other model in each field, so that a non-local owner shows by
    // leaving all of them as they were.
    scene.nControlledId = 1;
    scene.apHumanDromers[0] = scene.apHumanDromers[1] = other;
    scene.bSteeringAnother = 1;
    Behavior* b = Make(4, owner);
    b->Start();  // no keyboard object in this scene: nothing to replay, nothing breaks
    const bool local = mode == CModel::kLocal;
    EXPECT_EQ(scene.nControlledId, local ? 2 : 1);
    EXPECT_EQ(scene.apHumanDromers[0], local ? owner : other);
    EXPECT_EQ(scene.apHumanDromers[1], local ? owner : other);
    EXPECT_EQ(scene.bSteeringAnother, local ? 0 : 1);
    b->Reset();
    // The scene still points at the models, so these pointers are cleared before the models are
    // dropped.
    scene.apHumanDromers[0] = scene.apHumanDromers[1] = nullptr;
    Drop(owner);
    Drop(other);
  }
}

TEST_F(ai_BehaviorKinds, MonitorKeyboardReplaysAHeldSpeedBurstOnly) {
  auto* keyboard = new CKeyboardController();
  scene.RegisterModel(CKeyboardController::kObjectId, keyboard);
  // Binds six slots to the codes 'A' to 'F'. Slot 6 is then the first one past the bound keys,
  // which RepeatKey refuses with -1.
  keyboard->pCurrentSet->nKeyCount = 6;
  for (int slot = 0; slot < 6; ++slot) keyboard->pCurrentSet->anKeyCodes[slot] = static_cast<std::uint16_t>('A' + slot);
  EXPECT_EQ(keyboard->RepeatKey(CKeyboardController::kSpeedBurstSlot), -1) << "a key that is up";
  EXPECT_EQ(keyboard->RepeatKey(6), -1) << "a slot past the bound ones";
  keyboard->OnKeyDown('A' + CKeyboardController::kSpeedBurstSlot);
  EXPECT_EQ(keyboard->RepeatKey(CKeyboardController::kSpeedBurstSlot), 1) << "held: pressed anew";

  AnimModel* owner = NewModel(2);
  Behavior* b = Make(4, owner);
  b->Start();
  EXPECT_EQ(scene.nControlledId, 2);
  // Compares the whole bit mask, so replaying the key may neither release it nor leave another key
  // down.
  EXPECT_EQ(keyboard->HeldKeys, 1u << CKeyboardController::kSpeedBurstSlot) << "the held key stays down";
  b->Reset();
  scene.apHumanDromers[0] = scene.apHumanDromers[1] = nullptr;
}

TEST_F(ai_BehaviorKinds, UpdateAttachedNeverArmsTheInteractorOnTheBubbleItHangsOn) {
  AnimModel* model = NewModel(6);
  Behavior* b = Make(5, model);
  // Three collision interactors watching bubbles 12, 40 and 12 (the last disabled), one message one;
  // the test's own, taken off the behaviour before it goes back to its pool.
  std::vector<std::unique_ptr<CollInteractor>> watching;
  // Adds at the head of the chain, so the walk meets the interactors in the reverse of the order
  // made: own, other, disabled. The vector may move its pointers as it grows, but the interactors
  // themselves stay where they are.
  auto watch = [&](std::int16_t bubble, std::int32_t armed) {
    watching.push_back(std::make_unique<CollInteractor>());
    CollInteractor* it = watching.back().get();
    it->pOwner = model;
    it->nOwnSlot = bubble;
    it->nArmed = armed;
    it->pNext = b->pCollChain;
    b->pCollChain = it;
    return it;
  };
  CollInteractor* disabled = watch(12, Interactor::kDisabled);
  CollInteractor* other = watch(40, Interactor::kWaiting);
  CollInteractor* own = watch(12, Interactor::kWaiting);
  MsgInteractor message;
  message.nArmed = Interactor::kWaiting;
  b->pMsgChain = &message;
  // Confirms that nOwnSlot is what GetColObjA reports; otherwise the attachment below could not
  // match this interactor.
  ASSERT_EQ(own->GetColObjA(), 12);

  CAttachRecord hold;
  hold.nColObjIndex = 12;
  model->GetMotion()->pAttach = &hold;
  // While the owner hangs on bubble 12, the interactor watching 12 is passed over and the one
  // watching 40 is armed. The message interactor has no bubble and is armed as usual, and a
  // disabled one stays disabled in each of the three calls.
  b->ArmInteractors(Interactor::kArmed);
  EXPECT_EQ(own->nArmed, Interactor::kWaiting);
  EXPECT_EQ(other->nArmed, Interactor::kArmed);
  EXPECT_EQ(message.nArmed, Interactor::kArmed);
  EXPECT_EQ(disabled->nArmed, Interactor::kDisabled);

  model->GetMotion()->pAttach = nullptr;  // let go: the next arming arms both
  b->ArmInteractors(Interactor::kArmed);
  EXPECT_EQ(own->nArmed, Interactor::kArmed);
  EXPECT_EQ(other->nArmed, Interactor::kArmed);
  EXPECT_EQ(disabled->nArmed, Interactor::kDisabled);
  b->ArmInteractors(Interactor::kWaiting);
  EXPECT_EQ(own->nArmed, Interactor::kWaiting);
  EXPECT_EQ(disabled->nArmed, Interactor::kDisabled);
  // Both chains are unhooked before the Reset, since their members belong to this function: one is
  // a local variable and the others are owned by the vector.
  b->pCollChain = nullptr;
  b->pMsgChain = nullptr;
  b->Reset();
}
