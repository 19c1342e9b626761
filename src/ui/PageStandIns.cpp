// PageStandIns.cpp: the pages not written yet make none.
#include "ui/Pages.h"
