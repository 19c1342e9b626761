// NetGlobals.cpp: the network switches; off until the scene manager reads the options file.
#include "net/NetGlobals.h"

std::int32_t NetNoVerify = 0;
std::int32_t ModemPlay = 0;
std::int32_t NetworkGameOn = 0;
std::int32_t NetRole = -1;
std::int32_t PeersPresent = 0;
