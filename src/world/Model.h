// Model.h: the model base class (so far the one operation others call on a model).
#pragma once

#include <cstdint>

class CModel {
 public:
  virtual ~CModel() = default;

  // Queues a message to this model, with no sender; false when it could not be queued.
  virtual bool PostMessage2(int kind, int value);

  std::int16_t nObjectId = 0;
};
