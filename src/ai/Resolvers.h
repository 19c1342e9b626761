// Resolvers.h: the owners of collision objects, for the plans that name a collision object and want
// the model behind it. The resolver tables themselves are in PlanTables.h.
#pragma once

#include <cstdint>

class CPlanInstance;

// The object id of the model that owns collision object id: dromer n owns 3n..3n + 2 and 41 + n, the
// goals 18-21 and 22-25, and every other slot the object assignment hands out belongs to the object
// it is handed to. Any other id gives 102 (no object), shown once for the plan and the id.
std::int16_t ColObjToModel(int id, const CPlanInstance* plan = nullptr);
