// ProcessPools.h: the pools of motion processes that plans put on a model's agenda.
#pragma once

void CreateProcessPools();
void PrefillProcessPools();
void DestroyProcessPools();
