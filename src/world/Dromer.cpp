// Dromer.cpp: building a skater from its definition.
#include "world/Dromer.h"

#include "world/Sceneman.h"

CDromer::CDromer(int id, CObjectDef* def) : CModel(id, def) {
  rRatings.CopyFrom(def, pSceneman ? pSceneman->GetDifficulty() : 0, false);
}

CDromer::~CDromer() = default;
