// PageStandIns.cpp: the pages not written yet make none.
#include "ui/Pages.h"

CFrontEndPage* MakeLobbyPage() { return nullptr; }
CFrontEndPage* MakeLoungePage() { return nullptr; }

CFrontEndPage* MakeTeamViewerPage() { return nullptr; }
CFrontEndPage* MakeMatchSetupPage() { return nullptr; }

CFrontEndPage* MakeDataHubPage() { return nullptr; }

CFrontEndPage* MakeTeamInfoPage() { return nullptr; }
CFrontEndPage* MakeInfoBookPage() { return nullptr; }

CFrontEndPage* MakeArmoryPage() { return nullptr; }
CFrontEndPage* MakeSaveLoadPage() { return nullptr; }

CFrontEndPage* MakeOptionsPage() { return nullptr; }
CFrontEndPage* MakeKeyOperationsPage() { return nullptr; }

CFrontEndPage* MakeDromeExteriorPage() { return nullptr; }
CFrontEndPage* MakeJumbotronPage() { return nullptr; }
