// Model.cpp: the model base class.
#include "world/Model.h"

#include "core/GameApp.h"
#include "net/Player.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"

void CSurfaceMotion::Update(float frameTime, float prevFrameRate, float frameTimeSq, float prevFrameRateSq) {
  const float speedScale = frameTime * prevFrameRate;
  const float accelScale = frameTimeSq * prevFrameRateSq;
  for (int i = 0; i < 3; ++i) {
    vVelocity[i] *= speedScale;
    vAcceleration[i] *= accelScale;
  }
}

CModel::CModel(int id, const CObjectDef* def) : nObjectId(static_cast<std::int16_t>(id)) {
  if (!def) return;
  nType = static_cast<std::int16_t>(def->nType);
  if (def->pName) Name = def->pName;
}

CModel::~CModel() { delete pRatings; }

bool CModel::PostMessage(int kind, int value, int sender, int flag) {
  if (!AnswersMessage(kind) || !pSceneman) return true;
  if (pSceneman->PostMessage(nObjectId, kind, value, sender, flag)) return true;
  ReportError(&GameApp, "Overflow of Sceneman MessagesToProcess array for model %s", static_cast<const char*>(Name));
  return false;
}

bool CModel::PostMessage2(int kind, int value) { return PostMessage(kind, value, -1, 0); }

bool CModel::PostMessage3(int kind, int value, int sender) { return PostMessage(kind, value, sender, 0); }

void CModel::HandleEvent(int kind, int value, int third, int sender, int flag) {
  if (!AnswersMessage(kind)) return;  // also drops kinds outside 0..141 before they index anything
  OnMessage(kind, value, third, sender, flag);
}

bool CModel::SetPlan(int n) {
  // The number can come from a peer: it must name one of this model's plans.
  if (n < 0 || n >= static_cast<int>(apPlans.size()) || !apPlans[n]) return false;
  pCurrentPlan = apPlans[n];
  return true;
}

bool CModel::PushNetEvent(std::int32_t code, std::int32_t data) {
  if (nNetCount == kNetRing) return false;
  const int at = (nNetHead + nNetCount) % kNetRing;
  anNetCodes[at] = code;
  anNetData[at] = data;
  ++nNetCount;
  return true;
}

bool CModel::PopNetEvent(std::int32_t* code, std::int32_t* data) {
  if (nNetCount == 0) return false;
  if (code) *code = anNetCodes[nNetHead];
  if (data) *data = anNetData[nNetHead];
  nNetHead = (nNetHead + 1) % kNetRing;
  --nNetCount;
  return true;
}

CRITICAL_SECTION* CModel::GetNetInputLock() const {
  return Motion.pNetPlayer ? &Motion.pNetPlayer->InputLock : nullptr;
}

void ReInitModel(CModel* model, int id, const CObjectDef* def) {
  if (!model || !def) return;
  model->nObjectId = static_cast<std::int16_t>(id);
  model->Name = def->pName ? def->pName : "";
}
