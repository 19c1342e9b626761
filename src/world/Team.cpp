// Team.cpp: the team record, its team line and the team catalogue.
#include "world/Team.h"


#include <cstring>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "world/Config.h"

namespace {

// Builds team records from text files: the catalogue reads a list of file names, opens each file
// and hands it to the team line parser, which fills the record's texts through a table of keys. A
// team joins the list only after its line has parsed, so a failure partway leaves the teams read
// before it. Lookups go by position in that list.
constexpr int kTokenChars = 120;

struct TeamKey {
  const char* key;
  char (CTeam::*field)[CTeam::kTextChars];
  const char* error;  // shown when the key has no value
};

// The member pointer selects the destination, so a new text key needs only a row here; one length
// check serves all rows because the fields share one array size.
constexpr TeamKey kTeamKeys[] = {
    {"name", &CTeam::szName, "Team asgn error: Team name: %s!"},
    {"idlogo", &CTeam::szLogo, "Team asgn error: Team LogoBMPname: %s!"},
    {"tslogo", &CTeam::szSelectLogo, "Team asgn error: Team select logo: %s!"},
    {"tstext", &CTeam::szSelectText, "Team asgn error: Team select text: %s!"},
    {"tstitle", &CTeam::szSelectTitle, "Team asgn error: Team select title: %s!"},
    {"tsanim", &CTeam::szSelectAnim, "Team asgn error: Team select animation name: %s!"},
    {"environment", &CTeam::szEnvironment, "Team asgn error: Team environment name: %s!"},
    {"dromext", &CTeam::szDromeExterior, "Team asgn error: Team select Drome exterior name: %s!"},
};

}  // namespace

// The pointer is borrowed: the team keeps ownership, and Release destroys the definition behind
// it.
CObjectDef* CTeam::RosterDef(int r) const {
  static constexpr int kRosterDefs[kRoster] = {0, 1, 3, 4};
  return r >= 0 && r < kRoster ? apDefs[kRosterDefs[r]].get() : nullptr;
}

void CTeam::Release() {
  for (std::unique_ptr<CObjectDef>& def : apDefs) def.reset();  // each clears itself as it goes
}

std::unique_ptr<CTeam> ParseTeamDef(CBufFile& file) {
  CRefString line;
  char token[kTokenChars];
  const char* rest = nullptr;
  // Lines whose first token is not DefineTeam are skipped; running out of lines returns null
  // without a message here.
  for (;;) {
    if (file.ReadLine(line) <= 0) return nullptr;
    if (GetNextToken(line, token, nullptr, " \t", kTokenChars, &rest) && std::strcmp(token, "DefineTeam") == 0) break;
  }
  auto team = std::make_unique<CTeam>();
  // With name=Ice_Kings the key token stops at the equals sign, the value is read from just after
  // it, and the stored name is "Ice Kings". A repeated key overwrites the earlier value.
  while (rest && GetNextToken(rest, token, nullptr, " =\t", kTokenChars, &rest)) {
    const TeamKey* key = nullptr;
    for (const TeamKey& k : kTeamKeys)
      if (std::strcmp(token, k.key) == 0) key = &k;
    // An unknown key, DefineTeam again, or a key without "=" ends the line.
    const char* equals = key && rest ? FindCharAfterBlanks(rest, '=') : nullptr;
    if (!equals) break;
    // Larger than the field, so an overlong text is detected instead of cut: 31 characters pass,
    // 32 are refused.
    char value[kTokenChars];
    // A text that does not fit its field is refused like a missing one: a cut name could match
    // another team's, a cut file name another file.
    if (!GetNextToken(equals + 1, value, nullptr, " \t\r\n", kTokenChars, &rest) ||
        std::strlen(value) >= static_cast<std::size_t>(CTeam::kTextChars)) {
      PrintMessage(&GameApp, key->error, static_cast<const char*>(line));
      return nullptr;
    }
    // Blanks end a value, so only underscores can put them in a name; the other texts keep theirs.
    if (key->field == &CTeam::szName)
      for (char* c = value; *c; ++c)
        if (*c == '_') *c = ' ';
    std::strcpy(team.get()->*key->field, value);
  }
  if (!team->szName[0]) {
    PrintMessage(&GameApp, "Incomplete Team def:\n%s!", static_cast<const char*>(line));
    return nullptr;
  }
  return team;
}

CTeamCatalog::CTeamCatalog() { Read("teams.cat"); }

bool CTeamCatalog::Read(const char* name) {
  // Frees the earlier teams, so pointers from GetTeam do not outlive another Read.
  apTeams.clear();
  CBufFile list;
  if (!name || !list.Open(GameApp.DataRoot + name, 1)) {
    GameApp.ReportSystemError();
    GameApp.Quit();
    return false;
  }
  CRefString line;
  char fileName[CBufFile::kLineChars + 2];  // a whole line fits, so a long name is seen as one
  while (list.ReadLine(line) > 0) {
    if (!GetNextToken(line, fileName, nullptr, " \t\r\n", sizeof fileName, nullptr)) continue;  // blanks only
    if (fileName[0] == '#') continue;
    // The 31st entry ends the reading before its file is opened; the 30 teams already held still
    // count as success.
    if (GetCount() == kMaxTeams) {
      PrintMessage(&GameApp, "More than max allowed teams ( %d ) in catalog!", kMaxTeams);
      break;
    }
    if (std::strlen(fileName) > kMaxFileName) {
      ReportError(&GameApp, "Team filename to long %s!", fileName);
      return false;
    }
    CBufFile file;
    if (!file.Open(GameApp.DataRoot + fileName, 1)) {
      ReportError(&GameApp, "team definition file could not be opened while building catalog %s!", fileName);
      return false;
    }
    std::unique_ptr<CTeam> team = ParseTeamDef(file);
    if (!team) {
      ReportError(&GameApp, "Team definition error in file %s!", fileName);
      return false;
    }
    team->FileName = fileName;
    apTeams.push_back(std::move(team));
  }
  if (apTeams.empty()) {
    ReportError(&GameApp, "Error: empty team catalog!");
    return false;
  }
  return true;
}

const CTeam* CTeamCatalog::GetTeam(int index) const {
  return index >= 0 && index < GetCount() ? apTeams[static_cast<std::size_t>(index)].get() : nullptr;
}

// Read keeps at most 30 teams, so an index fits the byte and cannot equal 255. The first of
// several equal names wins, and a null name gives 255.
std::uint8_t CTeamCatalog::FindTeam(const char* name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (name && SameTextIgnoringCase(apTeams[static_cast<std::size_t>(i)]->szName, name)) return static_cast<std::uint8_t>(i);
  return 255;
}
