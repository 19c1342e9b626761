// Agenda rules: attach by type, replacement, avoidance merging, detach, release, behaviour merges and
// the chained passes, with a randomised run over the agenda and pool invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "process_fakes.h"

namespace {

std::string Describe(const CModel& model, const std::map<std::string, CProcess*>& names) {
  std::string out;
  for (const CProcess* p = model.GetAgenda(); p; p = p->pNext) {
    std::string name = "?";
    for (const auto& [n, q] : names)
      if (q == p) name = n;
    out += (out.empty() ? "" : " ") + name;
  }
  return out;
}

std::vector<std::string> Words(const char* text) {
  std::vector<std::string> out;
  std::istringstream in(text ? text : "");
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// One Attach: a new process under `name` (or the same one again when the name is taken).
struct AttachStep {
  const char* name;
  int type;
  bool owned;
  const char* avoid;     // "M1 M2": avoided models for type 8, "-" for none
  bool result;
  const char* agenda;    // the chain afterwards, by name
  const char* freed;     // names back in their pools
  const char* out;       // names out of the agenda but still initialised (a behaviour holds them)
  const char* avoidAfter;  // the new process's avoided models afterwards; null: not checked
};

struct AttachScenario {
  const char* title;
  std::vector<AttachStep> steps;
};

class AgendaTest : public FakePoolsTest {
 protected:
  CModel* Target(const std::string& word) {
    if (word == "M1") return &m1;
    if (word == "M2") return &m2;
    if (word == "M3") return &m3;
    return nullptr;
  }
  std::string TargetName(const CModel* m) {
    return m == &m1 ? "M1" : m == &m2 ? "M2" : m == &m3 ? "M3" : m ? "?" : "-";
  }

  CModel m1{11, nullptr}, m2{12, nullptr}, m3{13, nullptr};
};

TEST_F(AgendaTest, AttachScenarios) {
  const std::vector<AttachScenario> scenarios = {
      {"empty agenda", {{"g", 11, false, nullptr, true, "g", "", "", nullptr}}},
      {"a new lowest type goes first",
       {{"p", 4, false, nullptr, true, "p", "", "", nullptr},
        {"g", 11, false, nullptr, true, "p g", "", "", nullptr},
        {"s", 1, false, nullptr, true, "s p g", "", "", nullptr}}},
      {"same non-stackable type, free-standing: the old one goes back to its pool",
       {{"p", 4, false, nullptr, true, "p", "", "", nullptr},
        {"g", 11, false, nullptr, true, "p g", "", "", nullptr},
        {"q", 4, false, nullptr, true, "q g", "p", "", nullptr}}},
      {"same non-stackable type, owned: the old one is only unlinked",
       {{"s", 1, false, nullptr, true, "s", "", "", nullptr},
        {"p", 4, true, nullptr, true, "s p", "", "", nullptr},
        {"g", 11, false, nullptr, true, "s p g", "", "", nullptr},
        {"q", 4, false, nullptr, true, "s q g", "", "p", nullptr}}},
      {"same type at the head and at the end",
       {{"g", 11, false, nullptr, true, "g", "", "", nullptr},
        {"h", 11, false, nullptr, true, "h", "g", "", nullptr},
        {"s", 1, false, nullptr, true, "s h", "", "", nullptr},
        {"i", 11, true, nullptr, true, "s i", "h", "", nullptr},
        {"j", 11, false, nullptr, true, "s j", "", "i", nullptr}}},
      {"stackable types 8, 18 and 27 keep every process, the newest first",
       {{"s", 1, false, nullptr, true, "s", "", "", nullptr},
        {"a", 8, false, "M1 -", true, "s a", "", "", "M1 -"},
        {"t", 18, false, nullptr, true, "s a t", "", "", nullptr},
        {"x", 27, false, nullptr, true, "s a t x", "", "", nullptr},
        {"b", 8, false, "M2 -", true, "s b a t x", "", "", "M2 -"},
        {"u", 18, false, nullptr, true, "s b a u t x", "", "", nullptr},
        {"g", 11, false, nullptr, true, "s b a g u t x", "", "", nullptr},
        {"y", 27, false, nullptr, true, "s b a g u t y x", "", "", nullptr}}},
      {"a redundant avoidance behind a lower type is left out",
       {{"s", 1, false, nullptr, true, "s", "", "", nullptr},
        {"a", 8, false, "M1 M2", true, "s a", "", "", "M1 M2"},
        {"b", 8, false, "M2 M1", false, "s a", "b", "", nullptr},
        {"c", 8, false, "M2 M3", true, "s c a", "", "", "- M3"},
        {"d", 8, false, "M3 M1", false, "s c a", "d", "", nullptr}}},
      {"a redundant owned avoidance stays with its behaviour",
       {{"s", 1, false, nullptr, true, "s", "", "", nullptr},
        {"a", 8, false, "M1 M2", true, "s a", "", "", "M1 M2"},
        {"b", 8, true, "M1 M2", false, "s a", "", "b", nullptr}}},
      {"at the head no avoid test is made",
       {{"a", 8, false, "M1 M2", true, "a", "", "", "M1 M2"},
        {"b", 8, false, "M1 M2", true, "b a", "", "", "M1 M2"}}},
      {"a type-0 head ends the avoid test at once",
       {{"f", 0, false, nullptr, true, "f", "", "", nullptr},
        {"a", 8, false, "M1 M2", true, "f a", "", "", "M1 M2"},
        {"b", 8, false, "M1 M2", true, "f b a", "", "", "M1 M2"}}},
      {"attaching a process again moves it, never doubles it",
       {{"p", 4, false, nullptr, true, "p", "", "", nullptr},
        {"g", 11, false, nullptr, true, "p g", "", "", nullptr},
        {"p", 4, false, nullptr, true, "p g", "", "", nullptr},
        {"g", 11, false, nullptr, true, "p g", "", "", nullptr}}},
  };

  for (const AttachScenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.title);
    CModel owner(3, nullptr);
    std::map<std::string, CProcess*> names;
    for (const AttachStep& step : scenario.steps) {
      SCOPED_TRACE(std::string("attach ") + step.name);
      FakeProcess* p;
      if (names.count(step.name)) {
        p = static_cast<FakeProcess*>(names[step.name]);
      } else {
        p = TakeFake(step.type, &owner);
        p->bOwned = step.owned;
        if (step.avoid) {
          auto w = Words(step.avoid);
          p->apAvoid[0] = Target(w[0]);
          p->apAvoid[1] = Target(w[1]);
        }
        names[step.name] = p;
      }
      EXPECT_EQ(p->Attach(), step.result);
      EXPECT_EQ(Describe(owner, names), step.agenda);
      EXPECT_TRUE(AgendaHolds(owner));
      for (const std::string& n : Words(step.freed)) {
        const CProcess* q = names[n];
        EXPECT_TRUE(q->bFree && !q->pOwner && OnFreeList(q)) << n << " should be back in its pool";
      }
      for (const std::string& n : Words(step.out)) {
        const CProcess* q = names[n];
        EXPECT_TRUE(!q->bFree && q->pOwner == &owner && !q->pNext && !q->IsInAgenda() && !OnFreeList(q))
            << n << " should be out of the agenda and still initialised";
      }
      if (step.avoidAfter) {
        EXPECT_EQ(TargetName(p->apAvoid[0]) + " " + TargetName(p->apAvoid[1]), step.avoidAfter);
      }
    }
    ReleaseAgenda(&owner);
    for (auto& [n, q] : names) q->Release();  // the owned ones left out
  }
}

TEST_F(AgendaTest, AttachWithoutOwnerReleasesTheProcess) {
  FakeProcess* p = TakeFake(4, nullptr);
  EXPECT_TRUE(p->Attach());
  EXPECT_TRUE(p->bFree);
  EXPECT_TRUE(OnFreeList(p));
}

TEST_F(AgendaTest, DetachAndReleaseEndInThePool) {
  FakeProcess* s = TakeFake(1, &modelA);
  FakeProcess* p = TakeFake(4, &modelA);
  FakeProcess* g = TakeFake(11, &modelA);
  for (CProcess* q : {s, p, g}) q->Attach();

  // Detach of a process that is not in its owner's chain still releases it.
  FakeProcess* loose = TakeFake(14, &modelA);
  loose->Detach();
  EXPECT_TRUE(loose->bFree && OnFreeList(loose));
  EXPECT_EQ(ProcessPoolTable[14]->GetFreeCount(), ProcessTypeTable[14].nPreset + 1);

  // Detach of a process without owner does nothing.
  CProcess* fresh = ProcessPoolTable[16]->Acquire();
  fresh->Detach();
  EXPECT_FALSE(OnFreeList(fresh));
  ProcessPoolTable[16]->Release(fresh);

  // Releasing a process that still stands in the agenda takes it out of the chain.
  p->Release();
  EXPECT_EQ(modelA.GetAgenda(), s);
  EXPECT_EQ(s->pNext, g);
  EXPECT_TRUE(AgendaHolds(modelA));
  // Taken again by another model, it is in that model's chain only.
  FakeProcess* again = TakeFake(4, &modelB);
  EXPECT_EQ(again, p);
  again->Attach();
  EXPECT_EQ(s->pNext, g);
  EXPECT_EQ(modelB.GetAgenda(), p);

  // The head detaches, then a double release leaves the process on the free list once.
  s->Detach();
  EXPECT_EQ(modelA.GetAgenda(), g);
  const int free = ProcessPoolTable[1]->GetFreeCount();
  s->Release();
  s->Release();
  EXPECT_EQ(ProcessPoolTable[1]->GetFreeCount(), free);
  int seen = 0;
  for (CProcess* q = ProcessPoolTable[1]->pFreeList; q; q = q->pNext) seen += q == s;
  EXPECT_EQ(seen, 1);
}

TEST_F(AgendaTest, AttachCutsAStaleLinkAndGivesBackWhatStoodBehindIt) {
  // modelA: s(1) p(4) q(11, a behaviour's child) r(16); modelB: b1(2) b2(11) x(20), x being modelA's.
  FakeProcess* s = TakeFake(1, &modelA);
  FakeProcess* p = TakeFake(4, &modelA);
  FakeProcess* q = TakeFake(11, &modelA);
  FakeProcess* r = TakeFake(16, &modelA);
  q->bOwned = 1;
  for (FakeProcess* a : {s, p, q, r}) a->Attach();
  FakeProcess* b1 = TakeFake(2, &modelB);
  FakeProcess* b2 = TakeFake(11, &modelB);
  b1->Attach();
  b2->Attach();
  FakeProcess* x = TakeFake(20, &modelA);
  b2->pNext = x;
  // A stale link, as an unguarded release would leave it: modelA's chain runs into modelB's, and p,
  // q and r can no longer be reached.
  s->pNext = b1;
  FakeProcess* g = TakeFake(14, &modelA);
  EXPECT_TRUE(g->Attach());
  EXPECT_EQ(modelA.GetAgenda(), s);
  EXPECT_EQ(s->pNext, g);
  EXPECT_EQ(g->pNext, nullptr);
  EXPECT_TRUE(AgendaHolds(modelA));
  // The stranded processes go back to their pools; the behaviour's child only leaves the chain.
  for (FakeProcess* gone : {p, r}) {
    EXPECT_TRUE(gone->bFree);
    EXPECT_TRUE(OnFreeList(gone));
  }
  EXPECT_FALSE(q->bFree);
  EXPECT_EQ(q->pOwner, &modelA);
  EXPECT_EQ(q->pNext, nullptr);
  EXPECT_FALSE(OnFreeList(q));
  // Nothing the stale link reaches is touched, modelA's x included.
  EXPECT_EQ(modelB.GetAgenda(), b1);
  EXPECT_EQ(b1->pNext, b2);
  EXPECT_EQ(b2->pNext, x);
  EXPECT_FALSE(x->bFree);
  EXPECT_EQ(x->pOwner, &modelA);

  // An unguarded release of the head: back on its free list while modelA's agenda still starts with
  // it. The next attach cuts the whole chain and the newcomer is the head; what stood behind goes back,
  // and x, which an agenda still reaches, stays.
  s->pOwner = nullptr;
  s->bFree = 1;
  ProcessPoolTable[1]->Release(s);
  FakeProcess* h = TakeFake(3, &modelA);
  EXPECT_TRUE(h->Attach());
  EXPECT_EQ(modelA.GetAgenda(), h);
  EXPECT_EQ(h->pNext, nullptr);
  EXPECT_TRUE(AgendaHolds(modelA));
  EXPECT_TRUE(g->bFree);
  EXPECT_TRUE(OnFreeList(g));
  EXPECT_TRUE(OnFreeList(s));
  EXPECT_FALSE(x->bFree);
  b2->pNext = nullptr;
  EXPECT_TRUE(AgendaHolds(modelB));
  x->Release();
}

TEST_F(AgendaTest, PassesRunInTypeOrderAndStopAtASelfDetach) {
  FakeProcess* procs[] = {TakeFake(16, &modelA), TakeFake(1, &modelA), TakeFake(11, &modelA), TakeFake(4, &modelA)};
  for (CProcess* q : procs) q->Attach();
  modelA.GetAgenda()->Process(7);
  std::vector<int> types;
  for (const auto& pass : FakeProcess::Log()) {
    types.push_back(pass.process->nType);
    EXPECT_EQ(pass.pass, 7);
    EXPECT_FALSE(pass.remote);
  }
  EXPECT_EQ(types, (std::vector<int>{1, 4, 11, 16}));

  FakeProcess::Log().clear();
  modelA.GetAgenda()->ProcessRemote(0);
  EXPECT_EQ(FakeProcess::Log().size(), 4u);
  EXPECT_TRUE(FakeProcess::Log().back().remote);

  // A process that detaches itself in its step ends this frame's pass; the next frame skips it.
  procs[3]->bDetachInStep = true;  // type 4
  FakeProcess::Log().clear();
  modelA.GetAgenda()->Process(0);
  EXPECT_EQ(FakeProcess::Log().size(), 2u);
  EXPECT_TRUE(procs[3]->bFree);
  FakeProcess::Log().clear();
  modelA.GetAgenda()->Process(0);
  types.clear();
  for (const auto& pass : FakeProcess::Log()) types.push_back(pass.process->nType);
  EXPECT_EQ(types, (std::vector<int>{1, 11, 16}));
}

TEST_F(AgendaTest, BehaviourMergeTakesEachChildsPlace) {
  std::map<std::string, CProcess*> names = {
      {"s", TakeFake(1, &modelA)},   {"p", TakeFake(4, &modelA)}, {"g", TakeFake(11, &modelA)},
      {"t", TakeFake(18, &modelA)},  {"u", TakeFake(18, &modelA)}};
  names["g"]->bOwned = 1;  // another behaviour's child
  for (const char* n : {"s", "p", "g", "t", "u"}) names[n]->Attach();
  ASSERT_EQ(Describe(modelA, names), "s p g u t");

  // The children, out of type order; the stackable timer takes the place of the first one of its type.
  CProcess* children[] = {TakeFake(14, &modelA), TakeFake(11, &modelA), TakeFake(4, &modelA), TakeFake(18, &modelA)};
  const char* childNames[] = {"A", "G", "P", "T"};
  for (int i = 0; i < 4; ++i) {
    children[i]->bOwned = 1;
    names[childNames[i]] = children[i];
  }
  MergeIntoAgenda(&modelA, children, 4);
  EXPECT_EQ(Describe(modelA, names), "s P G A T t");
  EXPECT_TRUE(AgendaHolds(modelA));
  // The free-standing processes it replaced go back to their pools; the other behaviour's child stays
  // initialised for its behaviour.
  EXPECT_TRUE(names["p"]->bFree && OnFreeList(names["p"]));
  EXPECT_TRUE(names["u"]->bFree && OnFreeList(names["u"]));
  EXPECT_TRUE(!names["g"]->bFree && !names["g"]->IsInAgenda());

  // Merging the same children again (the behaviour current once more) changes nothing.
  MergeIntoAgenda(&modelA, children, 4);
  EXPECT_EQ(Describe(modelA, names), "s P G A T t");
  EXPECT_TRUE(AgendaHolds(modelA));

  // Removal by type: a child is only unlinked, a free-standing process detached.
  for (CProcess* q : {names["T"], names["t"]}) q->Leave();
  EXPECT_EQ(Describe(modelA, names), "s P G A");
  EXPECT_TRUE(!names["T"]->bFree && names["t"]->bFree);

  // The plan's reset empties the agenda into the pools; the children's later release does nothing.
  ReleaseAgenda(&modelA);
  EXPECT_EQ(modelA.GetAgenda(), nullptr);
  for (const char* n : {"s", "P", "G", "A"}) EXPECT_TRUE(names[n]->bFree && !names[n]->bOwned) << n;
  for (CProcess* q : children) q->Release();
  names["g"]->Release();
  for (auto& [n, q] : names) EXPECT_TRUE(OnFreeList(q)) << n;
}

// A behaviour as the agenda sees it: an owner and up to four children, each taken and marked owned.
struct FakeBehaviour {
  CModel* owner = nullptr;
  std::vector<CProcess*> children;
};

TEST_F(AgendaTest, RandomOperationsKeepTheInvariants) {
  CModel models[3] = {CModel(21, nullptr), CModel(22, nullptr), CModel(23, nullptr)};
  FakeBehaviour behaviours[6];
  for (int i = 0; i < 6; ++i) behaviours[i].owner = &models[i % 3];
  std::mt19937 rng(0x5eed7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto randomTarget = [&]() -> CModel* { int i = pick(4); return i < 3 ? &models[i] : nullptr; };
  auto agendaOf = [](CModel& m) {
    std::vector<CProcess*> out;
    for (CProcess* p = m.GetAgenda(); p; p = p->pNext) out.push_back(p);
    return out;
  };
  auto freeStanding = [&](CModel& m) {
    std::vector<CProcess*> out;
    for (CProcess* p : agendaOf(m))
      if (!p->bOwned) out.push_back(p);
    return out;
  };
  auto resetBehaviour = [](FakeBehaviour& b) {
    for (CProcess* c : b.children) c->Release();
    b.children.clear();
  };

  // Everything the pools made is either free on its own list, in exactly one agenda, or held by a
  // behaviour: no process lost, none in two places.
  auto check = [&]() -> ::testing::AssertionResult {
    std::set<const CProcess*> inAgenda, held;
    for (CModel& m : models) {
      if (auto r = AgendaHolds(m); !r) return r;
      for (CProcess* p : agendaOf(m))
        if (!inAgenda.insert(p).second) return ::testing::AssertionFailure() << "in two agendas";
    }
    for (FakeBehaviour& b : behaviours)
      for (CProcess* c : b.children) {
        if (c->bFree || !c->bOwned || c->pOwner != b.owner)
          return ::testing::AssertionFailure() << "a behaviour's child of type " << c->nType << " was released or reset";
        held.insert(c);
      }
    for (int t = 0; t < kProcessTypes; ++t) {
      std::set<const CProcess*> onList;
      for (const CProcess* p = ProcessPoolTable[t]->pFreeList; p; p = p->pNext) {
        if (!onList.insert(p).second) return ::testing::AssertionFailure() << "duplicate on free list " << t;
        if (!p->bFree || p->pOwner || inAgenda.count(p))
          return ::testing::AssertionFailure() << "in use on free list " << t;
      }
      for (int i = 0; i < ProcessPoolTable[t]->GetMadeCount(); ++i) {
        const CProcess* p = ProcessPoolTable[t]->GetMade(i);
        if ((p->bFree != 0) != (onList.count(p) != 0)) return ::testing::AssertionFailure() << "free flag and list disagree, type " << t;
        if (!p->bFree && !inAgenda.count(p) && !held.count(p))
          return ::testing::AssertionFailure() << "process of type " << t << " lost (owned " << int(p->bOwned) << ")";
        if (!p->bFree && (p->bOwned != 0) != (held.count(p) != 0))
          return ::testing::AssertionFailure() << "owned flag of type " << t << " disagrees with the behaviours";
      }
    }
    return ::testing::AssertionSuccess();
  };

  int done[11] = {};
  for (int step = 0; step < 20000; ++step) {
    const int op = pick(11);
    CModel& m = models[pick(3)];
    FakeBehaviour& b = behaviours[pick(6)];
    switch (op) {
      case 0:
      case 1: {  // a plan instruction adds a free-standing process
        const int type = pick(kProcessTypes);
        FakeProcess* p = TakeFake(type, &m);
        if (type == kAvoidProcessType) p->apAvoid[0] = randomTarget(), p->apAvoid[1] = randomTarget();
        p->Attach();
        break;
      }
      case 2: {  // a process detaches itself
        auto list = freeStanding(m);
        if (list.empty()) continue;
        list[pick(static_cast<int>(list.size()))]->Detach();
        break;
      }
      case 3: {  // released while it still stands in the agenda
        auto list = freeStanding(m);
        if (list.empty()) continue;
        list[pick(static_cast<int>(list.size()))]->Release();
        break;
      }
      case 4: {  // a release of a process already free
        CProcessPool* pool = ProcessPoolTable[pick(kProcessTypes)];
        CProcess* p = pool->GetMade(pick(pool->GetMadeCount()));
        if (!p->bFree) continue;
        p->Release();
        break;
      }
      case 5: {  // a behaviour's set-up takes its children
        if (!b.children.empty()) continue;
        for (int n = 1 + pick(4); n > 0; --n) {
          FakeProcess* c = TakeFake(pick(kProcessTypes), b.owner);
          if (c->nType == kAvoidProcessType) c->apAvoid[0] = randomTarget();
          c->bOwned = 1;
          b.children.push_back(c);
        }
        break;
      }
      case 6: {  // the behaviour becomes current: conflicts leave, then its children merge in
        if (b.children.empty()) continue;
        std::vector<bool> mask(kProcessTypes);
        for (int t = 0; t < kProcessTypes; ++t) mask[t] = pick(4) == 0;
        const bool keep = pick(2);
        for (CProcess* p : agendaOf(*b.owner)) {
          if (mask[p->nType])
            p->Leave();
          else if (!p->bOwned && (p->IsTransient() || !keep))
            p->Detach();
        }
        MergeIntoAgenda(b.owner, b.children.data(), static_cast<int>(b.children.size()));
        break;
      }
      case 7:  // the behaviour's reset releases its children, wherever they stand
        if (b.children.empty()) continue;
        resetBehaviour(b);
        break;
      case 8: {  // removal by type
        const int type = pick(kProcessTypes);
        for (CProcess* p : agendaOf(m))
          if (p->nType == type) p->Leave();
        break;
      }
      case 9: {  // a frame's pass, a process detaching itself in its step; or the plan's reset
        if (pick(8) == 0) {
          ReleaseAgenda(&m);
          for (FakeBehaviour& other : behaviours)
            if (other.owner == &m) resetBehaviour(other);
          break;
        }
        auto list = freeStanding(m);
        if (list.empty()) continue;
        static_cast<FakeProcess*>(list[pick(static_cast<int>(list.size()))])->bDetachInStep = true;
        FakeProcess::Log().clear();
        m.GetAgenda()->Process(0);
        break;
      }
      case 10: {  // a release that forgot to leave the agenda; the next attach repairs the chain
        auto list = freeStanding(m);
        if (list.empty()) continue;
        CProcess* stale = list[pick(static_cast<int>(list.size()))];
        stale->pOwner = nullptr;
        stale->bFree = 1;
        ProcessPoolTable[stale->nType]->Release(stale);
        // Another type, so that the stale process is not the one taken back for the attach.
        const int type = (stale->nType + 1 + pick(kProcessTypes - 1)) % kProcessTypes;
        FakeProcess* p = TakeFake(type, &m);
        if (type == kAvoidProcessType) p->apAvoid[0] = randomTarget(), p->apAvoid[1] = randomTarget();
        p->Attach();
        break;
      }
    }
    ++done[op];
    ASSERT_TRUE(check()) << "after step " << step << ", operation " << op;
  }
  for (int op = 0; op < 11; ++op) EXPECT_GT(done[op], 200) << "operation " << op << " hardly ran";
  FakeProcess::Log().clear();
  for (FakeBehaviour& b : behaviours) resetBehaviour(b);
  for (CModel& m : models) ReleaseAgenda(&m);
  ASSERT_TRUE(check());
}

}  // namespace
