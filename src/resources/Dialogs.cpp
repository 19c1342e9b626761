// Dialogs.cpp: the program's dialog templates and their lookup by id or name.
#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "resources/dialogs.h"
#include "resources/resources.h"

namespace resources {
namespace {

// The game's dialogs join this table as their procedures are written.
constexpr std::array<const DialogTemplate*, 0> kProgramDialogs{};

std::mutex addedMutex;
std::vector<const DialogTemplate*>& Added() {
  static std::vector<const DialogTemplate*> added;
  return added;
}

bool Matches(const DialogTemplate* d, const char* idOrName) {
  auto value = reinterpret_cast<std::uintptr_t>(idOrName);
  if (value < 0x10000) return d->id == value;
  return d->name && SameResourceName(d->name, idOrName);
}

}  // namespace

const DialogTemplate* FindDialog(const char* idOrName) {
  if (!idOrName) return nullptr;
  for (const DialogTemplate* d : kProgramDialogs)
    if (Matches(d, idOrName)) return d;
  std::lock_guard<std::mutex> lock(addedMutex);
  for (const DialogTemplate* d : Added())
    if (Matches(d, idOrName)) return d;
  return nullptr;
}

void AddDialogTemplate(const DialogTemplate* dialog) {
  if (!dialog) return;
  std::lock_guard<std::mutex> lock(addedMutex);
  // The newest first: of two with one id, the later added is found.
  Added().insert(Added().begin(), dialog);
}

void RemoveDialogTemplate(const DialogTemplate* dialog) {
  std::lock_guard<std::mutex> lock(addedMutex);
  auto& added = Added();
  added.erase(std::remove(added.begin(), added.end(), dialog), added.end());
}

}  // namespace resources
