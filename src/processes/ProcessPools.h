// ProcessPools.h: the pools of motion processes that plans put on a model's agenda, and the table of
// the process types.
#pragma once

#include <cstdint>
#include <vector>

#include "processes/Process.h"

// A free list of processes of one type. The list is never empty once filled: taking the last free
// process builds one more. The pool frees every process it made when it goes.
class CProcessPool {
 public:
  explicit CProcessPool(std::int16_t preset) : nPreset(preset) {}
  CProcessPool(const CProcessPool&) = delete;
  CProcessPool& operator=(const CProcessPool&) = delete;

  virtual ~CProcessPool();
  // Deletes the pool and gives null, for the caller to store in the pool's place.
  virtual CProcessPool* Destroy();
  virtual void Prefill() = 0;                   // preset + 1 processes onto the free list
  virtual bool Release(CProcess* process) = 0;  // onto the free list
  virtual CProcess* Acquire() = 0;              // off the free list; bFree stays 1 until Init

  std::int16_t GetPreset() const { return nPreset; }
  int GetFreeCount() const;
  int GetMadeCount() const { return static_cast<int>(apMade.size()); }
  CProcess* GetMade(int i) const { return i >= 0 && i < GetMadeCount() ? apMade[i] : nullptr; }

  CProcess* pFreeList = nullptr;

 protected:
  // Records a newly built process so that the destructor frees it wherever it is by then.
  CProcess* Keep(CProcess* fresh);

 private:
  std::int16_t nPreset;
  std::vector<CProcess*> apMade;
};

// The pool of one process class; the process types differ only in their class and preset.
template <class T>
class CProcessPoolOf final : public CProcessPool {
 public:
  using CProcessPool::CProcessPool;

  void Prefill() override {
    CProcess* first = Keep(new T());
    CProcess* last = first;
    for (int left = GetPreset(); left > 0; --left) {
      last->pNext = Keep(new T());
      last = last->pNext;
    }
    last->pNext = pFreeList;  // a second fill adds to what is there
    pFreeList = first;
  }

  bool Release(CProcess* process) override {
    if (!process) return false;
    process->pNext = pFreeList;
    pFreeList = process;
    return true;
  }

  CProcess* Acquire() override {
    if (!pFreeList) pFreeList = Keep(new T());  // never filled: still never empty-handed
    CProcess* taken = pFreeList;
    pFreeList = taken->pNext;
    taken->pNext = nullptr;
    if (!pFreeList) pFreeList = Keep(new T());
    return taken;
  }
};

template <class T>
CProcessPool* CreatePoolOf(std::int16_t preset) {
  return new CProcessPoolOf<T>(preset);
}

// One row per process type. A type's pool is made only once its class exists: its row names the
// pool maker then, and until that row stays null.
struct ProcessTypeRow {
  std::int16_t nType;
  const char* pszClass;
  std::int16_t nPreset;
  const char* pszTakers;
  bool bTransient;
  bool bStackable;
  CProcessPool* (*pfnCreatePool)(std::int16_t preset);
};

extern const ProcessTypeRow ProcessTypeTable[kProcessTypes];

// Indexed by process type; entry 35 is always null. An entry is null for a type without a class.
extern CProcessPool* ProcessPoolTable[kProcessTypes + 1];

void CreateProcessPools();
void PrefillProcessPools();
void DestroyProcessPools();
