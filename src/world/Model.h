// Model.h: the model base class: what the scene manager needs of every object in the arena.
#pragma once

#include <cstdint>
#include <vector>

#include "core/RefString.h"
#include "core/Transform.h"

class CModComp;
class CModelEntry;
class CObjectDef;
class CPlanInstance;
struct CMaterialList;
class CPlayer;
class CProcess;
class CRatings;
struct CRITICAL_SECTION;

// The per-frame motion values of a model, rescaled each frame to the frame time.
class CSurfaceMotion {
 public:
  // Turns last frame's per-frame velocity and acceleration into this frame's.
  void Update(float frameTime, float prevFrameRate, float frameTimeSq, float prevFrameRateSq);

  float vVelocity[3] = {0.0f, 0.0f, 0.0f};      // distance per frame
  float vAcceleration[3] = {0.0f, 0.0f, 0.0f};  // distance per frame squared
  float fGravityStep = 0.0f;
  float vPosition[3] = {0.0f, 0.0f, 0.0f};  // where the model stands in the world
  CPlayer* pNetPlayer = nullptr;  // the network position that feeds the model; null outside network play
  CProcess* pAgenda = nullptr;    // first motion process of the model's agenda; null when empty
};

class CModel {
 public:
  static constexpr int kMessageKinds = 142;   // 0..141; 142 means no message
  static constexpr std::uint32_t kTransformsBuilt = 0x20;

  CModel(int id, const CObjectDef* def);
  virtual ~CModel();
  CModel(const CModel&) = delete;
  CModel& operator=(const CModel&) = delete;

  // Messages to this model, queued for the scene manager's delivery; only kinds that the model answers
  // are queued. False only when the queue is full (after the fatal report).
  bool PostMessage(int kind, int value, int sender, int flag);
  virtual bool PostMessage2(int kind, int value);      // no sender
  bool PostMessage3(int kind, int value, int sender);  // a broadcast's
  // Delivery of one message; kinds outside 0..141 (from a plan or a peer) are dropped here.
  void HandleEvent(int kind, int value, int third, int sender, int flag);
  bool AnswersMessage(int kind) const { return kind >= 0 && kind < kMessageKinds && abAnswers[kind]; }
  void SetAnswersMessage(int kind, bool on) {
    if (kind >= 0 && kind < kMessageKinds) abAnswers[kind] = on ? 1 : 0;
  }

  virtual int GetComponentCount() const { return nComponents; }
  // Rebuilds the world matrices of the component tree (the model's loading brings the tree).
  virtual int UpdateTransforms() { return 0; }
  CSurfaceMotion* GetMotion() { return &Motion; }
  CProcess* GetAgenda() const { return Motion.pAgenda; }
  void SetAgenda(CProcess* head) { Motion.pAgenda = head; }
  int GetControlMode() const { return nControlMode; }
  CRatings* GetRatings() const { return pRatings; }

  // Plans: the instances the model runs, by plan number (not owned here), and the current one.
  CPlanInstance* GetCurrentPlan() const { return pCurrentPlan; }
  // Makes plan n current; false (nothing changes) for a number the model does not have.
  bool SetPlan(int n);

  // Network play: the ring of (code, data) events the network code fills for this model.
  static constexpr int kNetRing = 64;
  bool PushNetEvent(std::int32_t code, std::int32_t data);  // false when the ring is full
  bool PopNetEvent(std::int32_t* code, std::int32_t* data);  // the oldest; false when empty
  CRITICAL_SECTION* GetNetInputLock() const;  // the feeding position's input lock, or null
  virtual void NetSync() {}  // brings the model in line with its position's last record

  std::int16_t nObjectId = 0;
  std::int16_t nType = 0;
  std::uint32_t nStateFlags = 0;
  std::int32_t nControlMode = 1;  // 1 local
  CRefString Name;
  CSurfaceMotion Motion;
  CRatings* pRatings = nullptr;  // dromers only; owned
  std::vector<CPlanInstance*> apPlans;
  CPlanInstance* pCurrentPlan = nullptr;
  std::int16_t nNetPlan = 255, nNetBehavior = 255;  // sent by the network step; 255 none
  // The model's geometry: its database entry and material list (the database's), its component
  // instances (set up by the model's loading, which will own them) and its current level of detail.
  CModelEntry* pModelEntry = nullptr;
  CMaterialList* pMaterials = nullptr;
  CModComp* pComponents = nullptr;
  std::int16_t nComponents = 0;
  std::int16_t nLod = 0;
  // Model space to world: the collision bubbles and faces on the model itself ride on it.
  CTransform tWorld;

 protected:
  // The reaction to a delivered message; the plans' message interactors take it over.
  virtual void OnMessage(int kind, int value, int third, int sender, int flag) {}

 private:
  std::uint8_t abAnswers[kMessageKinds] = {};
  std::int32_t anNetCodes[kNetRing] = {};
  std::int32_t anNetData[kNetRing] = {};
  int nNetHead = 0, nNetCount = 0;
};

// Rebuilds a model object in place from another definition.
void ReInitModel(CModel* model, int id, const CObjectDef* def);
