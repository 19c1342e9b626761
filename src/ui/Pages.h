// Pages.h: the page of each front-end state, made by the factory.
#pragma once

// Declares one maker for each front-end page, with the number of its state beside it; all return
// the base class, which is only forward-declared here, so code that calls a page's methods or
// deletes it must include ui/Page.h as well.
class CFrontEndPage;

CFrontEndPage* MakeLobbyPage();          // 3
CFrontEndPage* MakeLoungePage();         // 4
CFrontEndPage* MakeTeamViewerPage();     // 5
CFrontEndPage* MakeMatchSetupPage();     // 6
CFrontEndPage* MakeDataHubPage();        // 7
CFrontEndPage* MakeTeamInfoPage();       // 8
CFrontEndPage* MakeInfoBookPage();       // 9
CFrontEndPage* MakeArmoryPage();         // 11
CFrontEndPage* MakeOptionsPage();        // 12
CFrontEndPage* MakeSaveLoadPage();       // 13
CFrontEndPage* MakeDromeExteriorPage();  // 16
CFrontEndPage* MakeJumbotronPage();      // 17
CFrontEndPage* MakeEscapeMenuPage();     // 18
CFrontEndPage* MakePausePage();          // 19
CFrontEndPage* MakeMatchEscapePage();    // 20
CFrontEndPage* MakeMessagePage();        // 23
CFrontEndPage* MakeKeyOperationsPage();  // 25
CFrontEndPage* MakeFinalePage();         // 26
CFrontEndPage* MakeGauntletIntroPage();  // 27
CFrontEndPage* MakeEndPage();            // 28
