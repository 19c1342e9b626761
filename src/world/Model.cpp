// Model.cpp: the model base class.
#include "world/Model.h"

#include "core/GameApp.h"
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
