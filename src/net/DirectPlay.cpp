// DirectPlay.cpp: the network session object.
#include "net/DirectPlay.h"

CDirectPlay* pDirectPlay = nullptr;
