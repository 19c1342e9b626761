// Model.cpp: the model base class.
#include "world/Model.h"

// The scene manager's message queue is not built yet, so nothing can take the message.
bool CModel::PostMessage2(int kind, int value) { return false; }
