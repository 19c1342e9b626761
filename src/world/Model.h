// Model.h: the model base class: every object of a match, with its geometry, transforms, display flags,
// messages and interactors, the two network event rings, and the choice of level of detail.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Transform.h"
#include "core/Vector.h"
#include "world/SurfaceMotion.h"

class Camera;
class CAnimController;
class CBoundBubble;
class CCollisionDef;
class CModComp;
class CModelDatabase;
class CModelEntry;
class CObjectDef;
class CPlanInstance;
class CPlayerStats;
struct CMaterialList;
class CPlayer;
class CProcess;
class CRatings;
class CSurface;
struct NetInputRecord;
class Interactor;
struct CModelRecord;
struct CPolygon;
struct CRITICAL_SECTION;

// What every model answers to. The order of these operations is the order of every kind's table of
// virtual operations.
class CModelInterface {
 public:
  virtual ~CModelInterface() = default;
  virtual std::int16_t GetID() const = 0;
  virtual CSurfaceMotion* GetMotion() = 0;
  virtual CTransform* GetTransform() = 0;
  virtual CProcess* GetAgenda() const = 0;
  virtual CProcess* SetAgenda(CProcess* head) = 0;
  virtual void PostMessage(int kind, int value, int sender, int replay) = 0;
  virtual void PostMessage3(int kind, int value, int sender) = 0;
  virtual void PostMessage2(int kind, int value) = 0;
  virtual void HandleEvent(int kind, int value, int choice, int sender, int replay) = 0;
  virtual int AnimSet(int assembly, float blend, int mode) = 0;
  virtual int AnimSetTrigger(int trigger, int target, int kind, int value) = 0;
  virtual void ClearInteractors() = 0;
  virtual CPlanInstance* GetCurrentPlan() const = 0;
  virtual int AddInteractor(Interactor* interactor) = 0;
  virtual CPlayer* GetNetPlayer() const = 0;
  virtual CRITICAL_SECTION* GetNetInputLock() const = 0;
  virtual bool SetPlan(std::int16_t n) = 0;
  virtual std::int32_t GetControlMode() const = 0;
  virtual bool PushEvent(std::int32_t code, std::int32_t value) = 0;
  virtual std::int16_t FindPlan(const char* name) const = 0;
  virtual Vec3& GetPosition(Vec3& out) const = 0;
  virtual Vec3* GetMotionPosition() = 0;
  virtual std::uint8_t IsVisible() const = 0;
  virtual void SetVisible(std::uint8_t visible) = 0;
  virtual int UpdateTransforms() = 0;
};

class CModel : public CModelInterface {
 public:
  static constexpr int kMessageKinds = 142;  // 0..141; 142 means no message
  static constexpr int kInteractorSlots = 50;  // slot 0 is never used
  static constexpr int kRing = 150;
  static constexpr int kNoObject = 102;
  // Display flags.
  static constexpr std::uint32_t kAlwaysDrawn = 0x01;
  static constexpr std::uint32_t kNoGeometry = 0x04;
  static constexpr std::uint32_t kHidden = 0x10;
  static constexpr std::uint32_t kTransformsBuilt = 0x20;
  // Control modes.
  static constexpr std::int32_t kLocal = 1;
  static constexpr std::int32_t kInitial = 2;
  static constexpr std::int32_t kRemote = 3;

  // A null definition builds an empty model without geometry (tests and tools fill it themselves).
  CModel(int id, CObjectDef* def);
  ~CModel() override;
  CModel(const CModel&) = delete;
  CModel& operator=(const CModel&) = delete;

  std::int16_t GetID() const override { return static_cast<std::int16_t>(nObjectId); }
  CSurfaceMotion* GetMotion() override { return pMotion; }
  CTransform* GetTransform() override { return &tOrient; }
  CProcess* GetAgenda() const override;
  CProcess* SetAgenda(CProcess* head) override;
  // Queues a message for the scene manager's delivery, only when an interactor answers the kind.
  void PostMessage(int kind, int value, int sender, int replay) override;
  void PostMessage3(int kind, int value, int sender) override { PostMessage(kind, value, sender, 0); }
  void PostMessage2(int kind, int value) override { PostMessage(kind, value, kNoObject, 0); }
  // Fires the kind's interactor (a remote model only for a replay) and queues a local networked
  // model's event for the peers.
  void HandleEvent(int kind, int value, int choice, int sender, int replay) override;
  int AnimSet(int assembly, float blend, int mode) override;
  int AnimSetTrigger(int trigger, int target, int kind, int value) override;
  void ClearInteractors() override;
  CPlanInstance* GetCurrentPlan() const override { return pCurrentPlan; }
  // The slot given (the old nNextInteractor); 0, and nothing changed, for an interactor refused: none,
  // a message id outside 0..141, or a full table.
  int AddInteractor(Interactor* interactor) override;
  CPlayer* GetNetPlayer() const override;
  CRITICAL_SECTION* GetNetInputLock() const override;
  // Makes plan n the running plan: the old one reset, the new one instantiated, or on failure the
  // built-in minimal plan; a thrown text is shown. False (nothing changes) for a number the model does
  // not have.
  bool SetPlan(std::int16_t n) override;
  std::int32_t GetControlMode() const override { return nControlMode; }
  // Appends to the outgoing ring; false, and the ring unchanged, when it is full.
  bool PushEvent(std::int32_t code, std::int32_t value) override;
  // The number of the plan of that name, compared with regard to case; -1, with a message, when none.
  std::int16_t FindPlan(const char* name) const override;
  Vec3& GetPosition(Vec3& out) const override;  // component 0's world translation
  Vec3* GetMotionPosition() override;
  std::uint8_t IsVisible() const override { return bVisible; }
  void SetVisible(std::uint8_t visible) override { bVisible = visible; }
  int UpdateTransforms() override {
    UpdateComponentTree(0);
    return 0;
  }
  virtual void NetSync() {}
  virtual std::int32_t SetHolderID(std::int32_t id) { return nHolderId = id; }
  virtual void DrawShadow(CSurface* surface);
  virtual std::int16_t GetShadowVertexCount() const { return nShadowVerts; }
  virtual std::int16_t GetComponentCount() const { return nComponents; }
  // tWorld = tOrient x tBase moved by the motion position, then the component tree from component n.
  virtual void UpdateComponentTree(std::int16_t n);
  // The word a plan action sets on a dromer (its plan-set marker); 0 for a model that keeps none.
  virtual std::int32_t GetPlanSetMarker() const { return 0; }
  // The object id of the team-mate a plan paired this model with (a dromer's first word); none else.
  virtual std::int32_t GetPartnerId() const { return kNoObject; }

  // Plans and network input (ModelPlans.cpp).
  // One instance per plan name, each decoded and bound; the first plan that does not decode is reported
  // and leaves it and the rest without instructions. Nothing for a model without plan words.
  void CompilePlans();
  // The start plan ("Human" for object 0 and "Defense" for object 1 outside network play, by the
  // network position's flags for 0-3 in it, plan 0 otherwise), behaviour 0 current, the motion reset.
  void ChooseStartPlan();
  // The ordinal of the plan's behaviour of that name (without regard to case); fatal when none.
  std::int16_t FindBehavior(const CPlanInstance* plan, const char* name) const;
  // Applies every waiting input record of the network position; true when one was applied. Each
  // field a peer sent is checked before it is used; a bad one is ignored.
  bool DrainNetInput();
  // The plan and behaviour changes a record asks of a remote model (for the referee's position: of
  // the static objects), queued on the incoming ring; last plan and behaviour are what was queued last.
  void ApplyRemoteInput(const CPlayer* position, const NetInputRecord& record, std::int32_t* lastPlan,
                        std::int32_t* lastBehavior);

  void ClearFields();
  // Loading (ModelLoad.cpp). False after a reported error.
  bool InitModel(int id, CObjectDef* def);
  bool ReInitModel(int id, const CObjectDef* def);
  void InitCollision(CCollisionDef* entry);
  bool InitComponents(CModelEntry* entry, CModComp* components, CModelDatabase* database, int reload);
  bool InitParts(CModelEntry* entry, CModComp* components, CModelDatabase* database, int reload);
  bool LinkComponents(CModComp* component);
  bool RelinkComponents(CModComp* component);
  bool LinkComponentTo(CModComp* component, const char* text);
  bool InitShadow(CModelEntry* entry, CModelRecord* record);
  CModComp* FindComponentByLink(int link) const;  // the instance with that link id; null for none
  void CountPolygons();
  void ComputeBoundingSphere();
  void ApplyDefaultOrientation(const CModelRecord* record);
  // Prepares a material list on its first use: the away team's colours and the Direct3D colour words.
  static void PrepareMaterials(CMaterialList* list, bool away, const char* modelFile, const char* listName);

  void DrawLOD(Camera* camera);
  Vec3& GetWorldCentre(Vec3& out) const;  // one bounding radius above the position, along the model's up
  void SetVelocity(const Vec3& v);
  bool PopEvent(std::int32_t* code, std::int32_t* value);
  bool PushNetEvent(std::int32_t code, std::int32_t value);  // drops the oldest entry when full
  bool PopNetEvent(std::int32_t* code, std::int32_t* value);
  // The distance to the other model when it lies within the threshold of the facing, else 0.
  float IsInFront(const CModel* other, float threshold) const;
  float IsInFrontHalf(const CModel* other) const { return IsInFront(other, 0.5f); }
  float IsInFrontOf(std::int16_t id) const;  // 0 when the object table has no model there
  virtual CRatings* GetRatings() const { return pRatings; }
  virtual CPlayerStats* GetStats() const { return nullptr; }  // dromers only

  std::int32_t nObjectId = 0;
  char* pName = nullptr;
  std::int32_t nObjType = 0;
  CModelRecord* pModelRecord = nullptr;
  CModelEntry* pModelEntry = nullptr;
  std::int16_t nComponents = 0;
  std::int16_t nLod = 0;
  float fLodDistance2 = 0.0f;
  CAnimController* pAnimController = nullptr;
  CMaterialList* pMaterials = nullptr;
  const void* pShadowBlock = nullptr;  // the record's shadow; null when the model has none
  const Vec3* pShadowVerts = nullptr;
  const CTransform** ppShadowMatrices = nullptr;
  std::int16_t nShadowVerts = 0;
  const CPolygon* pShadowPolys = nullptr;
  std::int16_t nShadowPolys = 0;
  float fBoundRadius = 0.0f;
  Vec3 vBoundCentre = {0.0f, 0.0f, 0.0f};
  CModComp* pComponents = nullptr;
  CTransform tBase;
  CTransform tOrient;
  CTransform tWorld;
  std::uint8_t bScaled = 0;
  CBoundBubble* pColObj = nullptr;
  std::int32_t nControlMode = kInitial;
  std::uint8_t bVisible = 0;
  std::uint32_t nFlags = 0;
  CSurfaceMotion* pMotion = nullptr;
  CPlanInstance* pCurrentPlan = nullptr;
  CPlanInstance* pPlans = nullptr;  // new[] of nPlans
  // One word list per plan, then a null entry. A plan whose file could not be read has an empty list,
  // never a null one, so the list ends only at its end.
  std::vector<std::uint32_t>** ppPlanWords = nullptr;
  char** ppPlanNames = nullptr;
  std::int16_t nPlans = 0;
  std::uint8_t abKindSlot[kMessageKinds] = {};
  Interactor* apInteractors[kInteractorSlots] = {};
  std::int16_t nNextInteractor = 1;
  std::int32_t nInputDevice = kNoObject;
  std::int32_t nHolderId = 0;
  std::int16_t nNetPlan = 255, nNetBehavior = 255;  // 255 none
  std::int16_t nEventCount = 0;
  std::int16_t nEventHead = 0;
  std::int32_t anEventCode[kRing] = {};
  std::int32_t anEventValue[kRing] = {};
  std::int16_t nNetCount = 0;
  std::int16_t nNetHead = 0;
  std::int32_t anNetCode[kRing] = {};
  std::int32_t anNetValue[kRing] = {};
  std::int16_t nPolygons = 0;
  std::uint32_t nLastNetSend = 0;
  std::int32_t nNetSyncState = 0;
  std::uint32_t uHitTime = 0;  // world clock ms of the last limbo-pole hit; 0 never
  CRatings* pRatings = nullptr;  // owned; a dromer keeps its own (GetRatings), tests give plain models one

 private:
  void FreeGeometry();     // the database reference, component instances and shadow matrices
  void FreeComponents();
  void ReportFullRing();
  // Holds the definition's database entry and material list, readies the materials on their first use
  // and applies the record's orientation; false after a reported error, nothing held.
  bool HoldModel(int id, const CObjectDef* def);

  // What this model holds of the database and allocated itself; fields set from outside are not freed.
  CModelEntry* pHeldEntry = nullptr;
  CMaterialList* pHeldMaterials = nullptr;
  CModComp* pOwnComponents = nullptr;
  bool bRingFullReported = false;
};

// Pops one entry of the outgoing ring of the first of the network's static objects (in the list's
// order) whose ring holds one; that object's 1-based place in the list, 0 when every ring is empty.
int PopNetModelEvent(CModel* const* statics, int count, std::int32_t* code, std::int32_t* value);
