// ObjectDef.h: the object definition record that the configuration reader fills and every model takes,
// with its collision entries, attach records and bubble descriptions.
#pragma once

#include <cstdint>

#include "core/RefString.h"  // CopyText

inline constexpr int kDromerRatingCount = 63;
inline constexpr int kGoalieRatingCount = 16;
inline constexpr int kRatingsSets = 4;  // one per difficulty, and the special goalie set
inline constexpr int kBubbleKindCount = 27;

// Rating names by index, each table followed by "EndRatings"; the bubble kind names by kind.
extern const char* const DromerRatingNames[kDromerRatingCount + 1];
extern const char* const GoalieRatingNames[kGoalieRatingCount + 1];
extern const char* const BubbleKindNames[kBubbleKindCount];

class CTransform;

// Where a bubble rides on its model.
struct CAttachRecord {
  std::int16_t nOwnerId = 0;    // filled for a scoop bubble: the carrier's object id
  std::int16_t nComponent = 0;  // the part id
  float vPoint[3] = {0.0f, 0.0f, 0.0f};
  const CTransform* pTransform = nullptr;  // the carrying component's world transform, once the bubble is built
  // The collision-object index of the bubble this record belongs to, set when a model attaches to it;
  // -1 before. The behaviour that rides on it keeps its own interactors on that bubble quiet.
  std::int16_t nColObjIndex = -1;
};

// A bubble's sphere (20 bytes).
struct CBubbleDesc {
  std::int16_t nComponent = -1;
  float fRadius = -1.0f;
  float vCentroid[3] = {0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(CBubbleDesc) == 20);

// One SetCollisionObject line. Owns its description, its attach record and the entries behind it.
class CCollisionDef {
 public:
  // The value the attach record field held for "faces record wanted"; kept as a flag here, never as a
  // pointer, so nothing can follow or free it.
  static constexpr std::uint32_t kFacesMarker = 0xABCD0000u;
  static constexpr std::int16_t kNoSlot = -1;  // the owner's id names no object, so no slot

  CCollisionDef() = default;
  ~CCollisionDef() { Free(); }
  CCollisionDef(const CCollisionDef&) = delete;
  CCollisionDef& operator=(const CCollisionDef&) = delete;

  void Free();  // the description, the attach record and every entry behind this one

  std::int16_t nSlot = 117;  // the bubble kind while parsing, then the collision-object slot
  std::int16_t nBubbleType = 0;  // 4 scoop, 5 ramp, 1 any other
  std::int16_t nFollowers = 0;   // 1 when another entry follows
  CCollisionDef* pNext = nullptr;
  CAttachRecord* pAttach = nullptr;
  bool bWantsFaces = false;  // useDetail without attachPoint: the marker case
  CBubbleDesc* pDesc = nullptr;
};

class CObjectDef {
 public:
  explicit CObjectDef(const char* modelFile = nullptr);
  ~CObjectDef() { Clear(); }
  CObjectDef(const CObjectDef&) = delete;
  CObjectDef& operator=(const CObjectDef&) = delete;

  void Clear();  // frees everything owned; the type becomes 0

  void SetName(const char* name);  // a copy with underscores turned into blanks
  void SetModelFile(const char* file);
  void SetMaterialList(const char* list);
  void AppendCollision(CCollisionDef* entry);  // takes ownership
  void AppendPlan(const char* name);
  // The entries of a ratings set (63 or 16), 0 when the set is absent or the index is bad.
  int GetRatingsCount(int set) const;

  char* pName = nullptr;
  std::int32_t nKeywordIndex = 0;
  std::int32_t nType = 0;
  char* pModelFile = nullptr;
  char* pMaterialList = nullptr;
  std::int32_t nRatingsKind = 0;  // 0 none, 1 dromer, 2 goalie
  std::uint8_t bOwnPalette = 0;
  CCollisionDef* pCollision = nullptr;
  char** apPlanNames = nullptr;
  std::int16_t nPlanCount = 0;
  float vPos[3] = {0.0f, 0.0f, 0.0f};
  float fAccel = 0.0f, fSpeed = 0.0f, fAzim = 0.0f, fElev = 0.0f, fFric = 0.0f, fElas = 0.0f;
  std::int32_t nAway = 0;
  float* apRatings[kRatingsSets] = {};
  // Each set's own size, so that no reader takes 63 values out of a goalie set.
  std::int16_t anRatingsCount[kRatingsSets] = {};

 private:
  CCollisionDef* pCollisionTail = nullptr;  // the entry appended last, while pCollision heads its chain
};

