// FrontEnd.cpp: the front end's idle step.
#include "ui/FrontEnd.h"

#include "core/GameApp.h"

std::int32_t LastFrontEndState = 0;

int FrontEndFrame() {
  // No pages exist yet: a changed state has nothing to build, so it is only taken as acted on.
  LastFrontEndState = GameApp.FrontEndState;
  return 1;
}
