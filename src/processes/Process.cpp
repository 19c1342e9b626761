// Process.cpp: the process base class, the agenda rules and the chained passes.
#include "processes/Process.h"

#include <unordered_set>

#include "processes/ProcessPools.h"
#include "world/Model.h"

namespace {

// Cuts the owner's chain in front of the first process that does not belong to it (released, or
// since taken by another model). Such a process's own links belong to its new chain or to a free
// list, so it is left alone; what stood behind it can no longer be reached from here. Gives the
// process cut off, null when the chain was sound.
CProcess* TrimForeignLinks(CModel* owner) {
  CProcess* prev = nullptr;
  for (CProcess* p = owner->GetAgenda(); p; prev = p, p = p->pNext) {
    if (p->pOwner == owner && !p->bFree) continue;
    if (prev)
      prev->pNext = nullptr;
    else
      owner->SetAgenda(nullptr);
    return p;
  }
  return nullptr;
}

// After a stale link was cut off the owner's chain: the owner's processes that stood behind it are in
// use but no agenda reaches them, so no pass runs them and no pool gets them back. The pools' records
// of what they made find them: each goes back to its pool, except a behaviour's child, which is only
// unlinked (its behaviour still holds it). Whatever the owner's agenda, the cut-off process's own link
// or another model's processes still reach is left as it is, and so is the process being attached.
// Other models are reached through their processes' links only, never through the processes' owners,
// which may be gone.
void RecoverStranded(CModel* owner, const CProcess* attaching, const CProcess* cutOff) {
  std::unordered_set<const CProcess*> reachable;
  auto walk = [&](const CProcess* p) {
    // A chain that joins one walked before is walked already from there on; this also ends a cycle.
    for (; p && reachable.insert(p).second; p = p->pNext) {
    }
  };
  walk(owner->GetAgenda());
  walk(cutOff);
  for (const CProcessPool* pool : ProcessPoolTable) {
    for (int i = 0; pool && i < pool->GetMadeCount(); ++i) {
      const CProcess* p = pool->GetMade(i);
      if (!p->bFree && p->pOwner != owner) walk(p);
    }
  }
  for (CProcessPool* pool : ProcessPoolTable) {
    for (int i = 0; pool && i < pool->GetMadeCount(); ++i) {
      CProcess* p = pool->GetMade(i);
      if (p->bFree || p->pOwner != owner || p == attaching || reachable.count(p)) continue;
      if (p->IsHeldByBehavior())
        p->pNext = nullptr;
      else
        p->Release();
    }
  }
}

}  // namespace

void CProcess::Process(int pass) { RunNext(pass); }

void CProcess::ProcessRemote(int pass) { RunNextRemote(pass); }

void CProcess::InitCommon(CModel* owner, std::int16_t type) {
  nType = type;
  pOwner = owner;
  pNext = nullptr;
  bFree = 0;
}

bool CProcess::IsTransient() const { return nType >= 0 && nType < kProcessTypes && ProcessTypeTable[nType].bTransient; }

bool CProcess::IsStackable() const { return nType >= 0 && nType < kProcessTypes && ProcessTypeTable[nType].bStackable; }

bool CProcess::IsInAgenda() const {
  if (!pOwner) return false;
  for (const CProcess* p = pOwner->GetAgenda(); p; p = p->pNext)
    if (p == this) return true;
  return false;
}

bool CProcess::Unlink() {
  if (!pOwner) return false;
  CProcess* prev = nullptr;
  for (CProcess* p = pOwner->GetAgenda(); p; prev = p, p = p->pNext) {
    if (p != this) continue;
    if (prev)
      prev->pNext = pNext;
    else
      pOwner->SetAgenda(pNext);
    pNext = nullptr;
    return true;
  }
  pNext = nullptr;  // out of the agenda, so no agenda link either
  return false;
}

void CProcess::Leave() {
  if (IsHeldByBehavior())
    Unlink();
  else
    Detach();
}

bool CProcess::IsNewAvoidTarget(const CModel* model) const {
  if (!pOwner) return true;
  for (CProcess* p = pOwner->GetAgenda(); p; p = p->pNext) {
    // The walk gives up at the first type-0 process (only ever the head); kept as designed.
    if (p->nType == 0) return true;
    if (p->nType != kAvoidProcessType) continue;
    CModel** avoided = p->AvoidTargets();
    if (avoided && (avoided[0] == model || avoided[1] == model)) return false;
  }
  return true;
}

bool InsertIntoAgenda(CProcess* process, bool dropKnownAvoidTargets, bool replaceStackable) {
  CModel* owner = process ? process->pOwner : nullptr;
  if (!owner || process->bFree) return false;
  process->Unlink();  // attaching again moves it; it never stands twice in a chain
  if (const CProcess* cutOff = TrimForeignLinks(owner)) RecoverStranded(owner, process, cutOff);
  CProcess* prev = nullptr;
  CProcess* at = owner->GetAgenda();
  while (at && at->nType < process->nType) {
    prev = at;
    at = at->pNext;
  }
  if (!at) {
    if (prev)
      prev->pNext = process;
    else
      owner->SetAgenda(process);
    process->pNext = nullptr;
    return true;
  }
  if (at->nType == process->nType && (replaceStackable || !process->IsStackable())) {
    CProcess* after = at->pNext;
    if (prev)
      prev->pNext = after;
    else
      owner->SetAgenda(after);
    at->pNext = nullptr;
    if (!at->IsHeldByBehavior()) at->Release();  // a behaviour's child stays initialised: its behaviour holds it
  }
  if (!prev) {
    process->pNext = owner->GetAgenda();
    owner->SetAgenda(process);
    return true;
  }
  // Behind a lower type only: at the head (above) and at the end no avoid test is made, as designed.
  if (dropKnownAvoidTargets && process->nType == kAvoidProcessType) {
    if (CModel** avoided = process->AvoidTargets()) {
      for (int i = 0; i < 2; ++i)
        if (!process->IsNewAvoidTarget(avoided[i])) avoided[i] = nullptr;
      if (!avoided[0] && !avoided[1]) {
        // Redundant: back to its pool rather than deleted, so the pool keeps every process it
        // made; a behaviour's child stays with its behaviour.
        if (!process->bOwned) process->Release();
        return false;
      }
    }
  }
  process->pNext = prev->pNext;
  prev->pNext = process;
  return true;
}

bool CProcess::Attach() {
  if (!pOwner) {
    Release();
    return true;
  }
  return InsertIntoAgenda(this, true);
}

void CProcess::Detach() {
  if (!pOwner) return;
  Unlink();
  Release();
}

void CProcess::Release() {
  if (bFree) return;
  // A process released while it still stands in an agenda leaves it here, so it can never be in
  // an agenda and on a free list at once.
  Unlink();
  ClearFields();
  pOwner = nullptr;
  pNext = nullptr;
  bOwned = 0;  // a former behaviour's child is free-standing when it is taken again
  bFree = 1;
  if (nType >= 0 && nType < kProcessTypes && ProcessPoolTable[nType]) ProcessPoolTable[nType]->Release(this);
}

void MergeIntoAgenda(CModel* owner, CProcess* const* children, int count) {
  if (!owner || !children) return;
  // Lowest type first; among equals the later child ends up in front, as attaching it would.
  constexpr int kMaxChildren = 16;  // a behaviour holds at most 10
  CProcess* sorted[kMaxChildren];
  int n = 0;
  for (int i = 0; i < count && n < kMaxChildren; ++i) {
    CProcess* child = children[i];
    if (!child || child->pOwner != owner || child->bFree) continue;
    int at = n++;
    while (at > 0 && sorted[at - 1]->nType > child->nType) {
      sorted[at] = sorted[at - 1];
      --at;
    }
    sorted[at] = child;
  }
  for (int i = 0; i < n; ++i) {
    if (sorted[i]->IsInAgenda()) continue;
    const bool firstOfType = i == 0 || sorted[i - 1]->nType != sorted[i]->nType;
    InsertIntoAgenda(sorted[i], false, firstOfType);
  }
}

void ReleaseAgenda(CModel* owner) {
  if (!owner) return;
  TrimForeignLinks(owner);
  CProcess* p = owner->GetAgenda();
  owner->SetAgenda(nullptr);
  while (p) {
    CProcess* next = p->pNext;
    p->pNext = nullptr;
    p->Release();
    p = next;
  }
}
