// PageStandIns.cpp: the pages not written yet make none.
#include "ui/Pages.h"

CFrontEndPage* MakeTeamViewerPage() { return nullptr; }
CFrontEndPage* MakeMatchSetupPage() { return nullptr; }

CFrontEndPage* MakeSaveLoadPage() { return nullptr; }
