// FrontEnd.h: the front-end state machine (its pages come later) and its remembered state.
#pragma once

#include <cstdint>

// The state the front end last acted on; the state word itself is GameApp.FrontEndState.
extern std::int32_t LastFrontEndState;

int FrontEndFrame();
