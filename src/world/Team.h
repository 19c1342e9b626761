// Team.h: a team record: its file's team line and object definitions and the stored state of its four
// roster players; the team catalogue that lists every team file of teams.cat.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/RefString.h"
#include "world/ObjectDef.h"
#include "world/PlayerStats.h"
#include "world/Ratings.h"

class CBufFile;
class CModel;

class CTeam {
 public:
  static constexpr int kDefinitions = 10;  // five dromers, four body parts, the Rok
  static constexpr int kRoster = 4;        // striker, defender and the two substitutes
  static constexpr int kOffIce = -1;
  static constexpr int kTextChars = 32;    // each text field: at most 31 characters and the zero

  // The definition of roster player r (team definitions 0, 1, 3 and 4; 2 is the goalie), or null.
  CObjectDef* RosterDef(int r) const;
  // Roster player r's position on the ice: 0 striker, 1 defender, kOffIce.
  int OnIcePosition(int r) const {
    if (r == anOnIce[0]) return 0;
    return r == anOnIce[1] ? 1 : kOffIce;
  }
  float StoredDamage(int r) const { return r >= 0 && r < kRoster ? aRoster[r].Get(id_RAT_Damage) : 0.0f; }
  // Clears and frees the ten definitions.
  void Release();

  CRefString FileName;
  // The team line's texts.
  char szName[kTextChars] = {};  // underscores read as blanks
  char szEnvironment[kTextChars] = {};  // the home arena file
  char szDromeExterior[kTextChars] = {};
  char szLogo[kTextChars] = {};
  char szSelectLogo[kTextChars] = {};
  char szSelectText[kTextChars] = {};
  char szSelectTitle[kTextChars] = {};
  char szSelectAnim[kTextChars] = {};
  std::unique_ptr<CObjectDef> apDefs[kDefinitions];
  // The models built from the definitions: 0 striker, 1 defender, 2 goalie, 5-8 body parts.
  CModel* apLive[kDefinitions] = {};
  CRatings aRoster[kRoster];     // the team record's copies of the players' ratings
  CPlayerStats aStats[kRoster];  // and of their statistics
  std::int32_t anOnIce[2] = {0, 1};  // roster index of the striker and of the defender on the ice
  std::uint32_t auBenchLeave[kRoster] = {};  // clock time the player left the ice; 0 when not counting
};

// The team line (DefineTeam key = value ...) of an open team file, read from the file's current
// position; null (after a message for a key without its value or with one longer than its field, or a
// line without a name) when there is none. The file stays just after the team line.
std::unique_ptr<CTeam> ParseTeamDef(CBufFile& file);

class CTeamCatalog {
 public:
  static constexpr int kMaxTeams = 30;
  static constexpr int kMaxFileName = 31;

  // Reads teams.cat from the data root. Every failure but a 31st team is fatal.
  CTeamCatalog();
  // Reads a catalogue file of that name in the data root; false after a fatal report (the system's
  // text when the file cannot be opened).
  bool Read(const char* name);
  int GetCount() const { return static_cast<int>(apTeams.size()); }
  const CTeam* GetTeam(int index) const;  // none outside the catalogue
  std::uint8_t FindTeam(const char* name) const;  // by name, ignoring case; 255 when none

  std::vector<std::unique_ptr<CTeam>> apTeams;  // in file order, only their text fields filled
};

// The objects of the loaded arena file: their ids in file order and the arena Rok's definition, kept
// for the Rok's appearance.
struct ArenaList {
  static constexpr int kMaxObjects = 100;
  std::int16_t nCount = 0;
  std::int32_t anIds[kMaxObjects] = {};
  std::unique_ptr<CObjectDef> pRokDef;
};
