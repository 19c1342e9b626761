// NetGlobals.h: the network switches that the scene manager reads from the options file.
#pragma once

#include <cstdint>

// Non-zero: host and client skip the comparison of their data files. "Options" "NetNoVerify", default 0.
extern std::int32_t NetNoVerify;
// Non-zero: modem connections are offered and movement packets are spaced for a modem.
// "Options" "ModemPlay", default 0.
extern std::int32_t ModemPlay;
// Non-zero while a network game is on.
extern std::int32_t NetworkGameOn;
// The network role: -1 none, 1 host, 0 client.
extern std::int32_t NetRole;
// Non-zero while the session lists at least one other machine.
extern std::int32_t PeersPresent;
