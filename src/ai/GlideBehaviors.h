// GlideBehaviors.h: the fields of the gliding behaviour kinds that their steering children read.
#pragma once

#include "ai/Behavior.h"

class CModel;

// Kind 19: glides toward the point at fRate of the way from the second target to the first, turning
// toward the facing model. Its set-up parameters fill the fields; its CSeekBetween child reads them
// every frame.
class CGlideBetweenFacing : public Behavior {
 public:
  static constexpr std::int16_t kKind = 19;

  CModel* pFirstTarget = nullptr;
  CModel* pSecondTarget = nullptr;
  CModel* pFacingModel = nullptr;
  float fRate = 0.0f;
};
