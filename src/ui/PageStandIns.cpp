// PageStandIns.cpp: the pages not written yet make none.
#include "ui/Pages.h"

CFrontEndPage* MakeOptionsPage() { return nullptr; }
CFrontEndPage* MakeKeyOperationsPage() { return nullptr; }

CFrontEndPage* MakeDromeExteriorPage() { return nullptr; }
CFrontEndPage* MakeJumbotronPage() { return nullptr; }

CFrontEndPage* MakeEscapeMenuPage() { return nullptr; }
CFrontEndPage* MakePausePage() { return nullptr; }
CFrontEndPage* MakeMatchEscapePage() { return nullptr; }
CFrontEndPage* MakeMessagePage() { return nullptr; }

CFrontEndPage* MakeFinalePage() { return nullptr; }
CFrontEndPage* MakeGauntletIntroPage() { return nullptr; }
CFrontEndPage* MakeEndPage() { return nullptr; }
