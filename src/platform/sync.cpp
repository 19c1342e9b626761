// sync.cpp: critical sections over a recursive mutex.
#include <mutex>

#include "platform/winbase.h"

namespace {
// Null for a null section or a deleted one, which turns entering and leaving into no-ops.
std::recursive_mutex* Lock(CRITICAL_SECTION* section) {
  return section ? static_cast<std::recursive_mutex*>(section->LockImpl) : nullptr;
}
}  // namespace

// Must run before the section is entered; the mutex then belongs to it until
// DeleteCriticalSection.
void InitializeCriticalSection(CRITICAL_SECTION* section) {
  if (section) section->LockImpl = new std::recursive_mutex;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
  if (std::recursive_mutex* m = Lock(section)) m->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  if (std::recursive_mutex* m = Lock(section)) m->unlock();
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  if (!section) return;
  delete Lock(section);
  // Lets a second delete do nothing.
  section->LockImpl = nullptr;
}
