// ObjectDef.cpp: the object definition record, its collision entries and the name tables of its grammar.
#include "world/ObjectDef.h"

#include <cstdint>
#include <cstring>

// Builds up an object definition piece by piece and frees it again, beside fixed tables whose
// positions serve as indexes: "id_RAT_Damage" stands at 15, the value of that constant in
// Ratings.h. The text setters replace an owned copy, while the append methods grow a linked chain
// of collision entries and an array of plan names. The chain is owned from its head, so Clear,
// which the destructor also runs, deletes one entry and CCollisionDef::Free takes the rest.
const char* const DromerRatingNames[kDromerRatingCount + 1] = {
    "id_RAT_WeightClass", "id_RAT_Stamina", "id_RAT_Checking", "id_RAT_Balance", "id_RAT_Speed",
    "id_RAT_ShotPower", "id_RAT_ShotAccuracy", "id_RAT_PassAccuracy", "id_RAT_OffensiveAbility",
    "id_RAT_LongShotEnable", "id_RAT_Immunity", "id_RAT_LongPassEnable", "id_RAT_MultiPointSpread",
    "id_RAT_RokHandling", "id_RAT_ArmoryRange", "id_RAT_Damage", "id_RAT_Gender",
    "id_RAT_Speedburst0a", "id_RAT_Speedburst0b", "id_RAT_Speedburst1a", "id_RAT_Speedburst1b",
    "id_RAT_Speedburst2a", "id_RAT_Speedburst2b", "id_RAT_Speedburst3a", "id_RAT_Speedburst3b",
    "id_RAT_Speedburst4a", "id_RAT_Speedburst4b", "id_RAT_Bungee0", "id_RAT_Bungee1", "id_RAT_Bungee2",
    "id_RAT_Pass0", "id_RAT_Pass1", "id_RAT_Pass2", "id_RAT_WinCloseFreeRok", "id_RAT_LoseCloseFreeRok",
    "id_RAT_WinFarFreeRok", "id_RAT_LoseFarFreeRok", "id_RAT_WinOffWingJob", "id_RAT_LoseOffWingJob",
    "id_RAT_Multiplier0", "id_RAT_Multiplier1", "id_RAT_Turnstile0", "id_RAT_Turnstile1",
    "id_RAT_Killball0", "id_RAT_Killball1", "id_RAT_Randomize0", "id_RAT_Randomize1",
    "id_RAT_Fighting0", "id_RAT_Fighting1", "id_RAT_Fighting2", "id_RAT_Fighting3", "id_RAT_Fighting4",
    "id_RAT_FlyingRepetoire", "id_RAT_HalfpipeRepetoire", "id_RAT_CarryRokThrowDist",
    "id_RAT_WinCarryRokRegroupDist", "id_RAT_LoseCarryRokRegroupDist", "id_RAT_WinAggressionOnOthers",
    "id_RAT_LoseAggressionOnOthers", "id_RAT_SubOutDamage", "id_RAT_SubInDamage", "id_RAT_MultiRange",
    "id_RAT_MinSubIn", "EndRatings"};

// These positions are separate from the dromer ones: index 5 is PassAccuracy here but ShotPower
// there, so a rating index means nothing without the kind of set.
const char* const GoalieRatingNames[kGoalieRatingCount + 1] = {
    "id_GRT_WeightClass", "id_GRT_Strength", "id_GRT_ReactionTime", "id_GRT_Balance", "id_GRT_Speed",
    "id_GRT_PassAccuracy", "id_GRT_Intelligence", "id_GRT_UnderPressure", "id_GRT_SaveRight",
    "id_GRT_SaveLeft", "id_GRT_SaveHigh", "id_GRT_SaveLow", "id_GRT_ShieldBlocking",
    "id_GRT_CatchingAbility", "id_GRT_Aggression", "id_GRT_Overall", "EndRatings"};

// Kind 22 holds blanks, so no token can name it: only the red-randomizer rule reaches it.
const char* const BubbleKindNames[kBubbleKindCount] = {
    "DromerAwarenessBubble", "DromerModelBubble", "DromerBodyBubble", "DromerScoopBubble", "RampBubble",
    "RokBubble", "GoalSideBubble", "GoalZoneBubble", "GoalCaseBubble", "GoalPortBubble", "CameraBubble",
    "HeadCamBubble", "MultiplierBubble", "TurnstileBubble", "StartgunBubble", "LaserHurdleBubble",
    "ArmoryBubble", "LimboPoleBubble", "FastLaneBubble", "ExplosionBubble", "HurdleBubble",
    "RandomizerBubble", "MAJOR KLUDGE HERE", "SlowLaneBubble", "MineBubble", "SwarfBubble",
    "BodyPartBubble"};

// The entry itself survives, with its pointers nulled, so the destructor can run this again
// without a double delete.
void CCollisionDef::Free() {
  delete pDesc;
  pDesc = nullptr;
  delete pAttach;
  pAttach = nullptr;
  bWantsFaces = false;
  // Unlink the chain first, so that a long one is freed without deep recursion.
  CCollisionDef* next = pNext;
  pNext = nullptr;
  while (next) {
    CCollisionDef* after = next->pNext;
    // Deleting the entry runs Free on it again; with its link already null, that inner call ends
    // after the entry's own description and attach record.
    next->pNext = nullptr;
    delete next;
    next = after;
  }
}

CObjectDef::CObjectDef(const char* modelFile) { pModelFile = CopyText(modelFile); }

// Pointers and counts are reset together, so a cleared definition can be filled again or cleared
// twice. Position, motion values, keyword index and ratings kind keep their values.
void CObjectDef::Clear() {
  delete[] pName;
  pName = nullptr;
  delete[] pModelFile;
  pModelFile = nullptr;
  delete[] pMaterialList;
  pMaterialList = nullptr;
  delete pCollision;
  pCollision = pCollisionTail = nullptr;
  for (int i = 0; i < nPlanCount; ++i) delete[] apPlanNames[i];
  delete[] apPlanNames;
  apPlanNames = nullptr;
  nPlanCount = 0;
  for (int i = 0; i < kRatingsSets; ++i) {
    delete[] apRatings[i];
    apRatings[i] = nullptr;
    anRatingsCount[i] = 0;
  }
  nType = 0;
}

void CObjectDef::SetName(const char* name) {
  delete[] pName;
  pName = CopyText(name);
  // The blanks go into the copy, leaving the caller's text alone: "Red_Rok" is stored as "Red
  // Rok".
  if (pName)
    for (char* p = pName; *p; ++p)
      if (*p == '_') *p = ' ';
}

void CObjectDef::SetModelFile(const char* file) {
  delete[] pModelFile;
  pModelFile = CopyText(file);
}

void CObjectDef::SetMaterialList(const char* list) {
  delete[] pMaterialList;
  pMaterialList = CopyText(list);
}

void CObjectDef::AppendCollision(CCollisionDef* entry) {
  if (!entry) return;
  if (!pCollision) {
    pCollision = pCollisionTail = entry;
    return;
  }
  // The walk starts at the last entry appended, so that a definition of many lines is read in
  // linear time.
  CCollisionDef* last = pCollisionTail ? pCollisionTail : pCollision;
  while (last->pNext) last = last->pNext;
  last->pNext = entry;
  // A flag rather than a count: a chain of three entries reads 1, 1, 0.
  last->nFollowers = 1;
  pCollisionTail = entry;
}

void CObjectDef::AppendPlan(const char* name) {
  if (nPlanCount == INT16_MAX) return;  // the count is 16 bits wide
  char* copy = CopyText(name);
  char** names = new char*[nPlanCount + 1];
  // Only the pointers move to the larger array; the strings stay where they are, so the old array
  // is deleted without deleting its names.
  for (int i = 0; i < nPlanCount; ++i) names[i] = apPlanNames[i];
  names[nPlanCount] = copy;
  delete[] apPlanNames;
  apPlanNames = names;
  ++nPlanCount;
}

// CRatings::CopyFrom takes the 0 as "no such set" and leaves its ratings untouched.
int CObjectDef::GetRatingsCount(int set) const {
  if (set < 0 || set >= kRatingsSets || !apRatings[set]) return 0;
  return anRatingsCount[set];
}
