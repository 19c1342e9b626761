// win32.h: everything the game calls in place of the Windows services, in one include.
#pragma once

#include "platform/crt.h"
#include "platform/ddraw.h"
#include "platform/dsound.h"
#include "platform/mci.h"
#include "platform/mmio.h"
#include "platform/mmsystem.h"
#include "platform/profile.h"
#include "platform/winbase.h"
#include "platform/wingdi.h"
#include "platform/windlg.h"
#include "platform/wintypes.h"
#include "platform/winuser.h"
#include "platform/winver.h"
