// TeamArt.h: the per-team picture names of the data pages (catalogue indexes 0-13; later indexes have
// none) and the team panel the set-up and viewer pages share: turntable, slate, captain, the two
// captain selectors, text and corner pictures (widgets 23-29).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CFrontEndPage;

struct TeamArt {
  const char* pszCode;       // three letters
  const char* pszTurntable;  // the first of ten: the others end in "02" to "10" in place of "01"
  const char* pszSlate;
  const char* apszCaptains[2];
  const char* pszText;
  const char* pszCorner;
  const char* pszArena;  // the arena picture of the team's home arena
};

constexpr int kTeamArtCount = 14;
constexpr std::uint32_t kNoTeam = 100;  // the loaders' "no team"

inline constexpr TeamArt TeamArtCodes[kTeamArtCount] = {
    {"chi", "Chipl01", "chiplsl", {"chi_cb", "chi_cc"}, "Tstxchi", "chiplay", "Drmpchi"},
    {"hou", "Houpl01", "houplsl", {"hou_ab", "hou_kr"}, "Tstxhou", "houplay", "DrmpHou"},
    {"jam", "Jampl01", "jamplsl", {"jam_es", "jam_nb"}, "Tstxjam", "jamplay", "DrmpJam"},
    {"veg", "Vegpl01", "vegplsl", {"veg_rw", "veg_vo"}, "Tstxveg", "vegplay", "DrmpVeg"},
    {"lnd", "Lndpl01", "lndplsl", {"lnd_ls", "lnd_mp"}, "Tstxlnd", "lndplay", "DrmpLnd"},
    {"los", "Lospl01", "losplsl", {"los_am", "los_cs"}, "Tstxlos", "losplay", "DrmpLos"},
    {"mos", "Mospl01", "mosplsl", {"mos_ab", "mos_as"}, "Tstxmos", "mosplay", "DrmpMos"},
    {"mun", "Munpl01", "munplsl", {"mun_dj", "mun_kw"}, "Tstxmun", "munplay", "DrmpMun"},
    {"nem", "Nempl01", "nemplsl", {"nem_06", "nem_08"}, "Tstxnem", "nemplay", "DrmpNem"},
    {"new", "Newpl01", "newplsl", {"new_jn", "new_jr"}, "Tstxnew", "newplay", "DrmpNew"},
    {"sea", "Seapl01", "seaplsl", {"sea_rk", "sea_tk"}, "Tstxsea", "seaplay", "DrmpSea"},
    {"tok", "Tokpl01", "tokplsl", {"tok_hs", "tok_kn"}, "Tstxtok", "tokplay", "DrmpTok"},
    {"tor", "Torpl01", "torplsl", {"tor_jh", "tor_sl"}, "Tstxtor", "torplay", "DrmpTor"},
    {"war", "Warpl01", "warplsl", {"war_aw", "war_ws"}, "Tstxwar", "warplay", "DrmpWar"},
};

// The two captains of each team, taken from the one table above.
inline constexpr auto CaptainPictures = [] {
  std::array<std::array<const char*, 2>, kTeamArtCount> captains{};
  for (int i = 0; i < kTeamArtCount; ++i) captains[i] = {TeamArtCodes[i].apszCaptains[0], TeamArtCodes[i].apszCaptains[1]};
  return captains;
}();

// The team's row, or null for an index outside 0-13 (kNoTeam among them).
const TeamArt* FindTeamArt(std::uint32_t team);
// The name of turntable picture n (0-9) of the team into out; false (out empty) without one.
bool TurntablePictureName(std::uint32_t team, int n, char* out, std::size_t size);

// The team panel's widget indexes on the set-up and viewer pages.
constexpr int kTurntableWidget = 23;
constexpr int kSlateWidget = 24;
constexpr int kCaptainWidget = 25;
constexpr int kFirstCaptainButton = 26;
constexpr int kSecondCaptainButton = 27;
constexpr int kTextWidget = 28;
constexpr int kCornerWidget = 29;
constexpr int kTurntableFrames = 20;

// Adds widgets 23-29 (they must be the next ones), all disabled; 26 is selected.
void AddTeamPanelWidgets(CFrontEndPage& page);
// Widget 23's frames: the ten turntable pictures, each twice; none for a team outside 0-13.
void LoadPlayerPictures(CFrontEndPage& page, std::uint32_t team);
// Widgets 24-29's frames: slate, first captain, both selectors, text and corner; for a team outside
// 0-13 only the frames are cleared.
void LoadTeamPanels(CFrontEndPage& page, std::uint32_t team);
// Loads the team's pictures and shows the panel: the turntable running from frame 0, the first
// selector chosen.
void ShowTeamPanel(CFrontEndPage& page, std::uint32_t team);
// Hides the panel (widgets 23-29) and empties the turntable.
void HideTeamPanel(CFrontEndPage& page);
// Widgets 23-29's notifications: the turntable's end restarts it at frame 0; the release of a selector
// shows that captain (0 or 1) of the team and invalidates the page. Others are ignored.
void TeamPanelControl(CFrontEndPage& page, std::uint32_t team, unsigned message, int index);
