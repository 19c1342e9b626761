// ProcessPools.cpp: the process pools.
#include "processes/ProcessPools.h"

// One pool per process type; they start empty and fill as the process types are added.
void CreateProcessPools() {}
// Nothing to prefill while the pools are empty.
void PrefillProcessPools() {}
void DestroyProcessPools() {}
