// pagearttable.h: every picture the front-end pages load, with its size and what it shows. pageart
// draws them into the pictures folder from this table, and the art check reads the same table to make
// sure each one is there at its size. Sizes follow the places the pages give them on a 640 x 480
// screen: backgrounds fill it, a data page's main picture is the 640 x 353 area above its buttons.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "teamtable.h"

namespace pageart {

enum class Role {
  Background,   // a page's whole screen: its title and the frames where its widgets sit
  MainPicture,  // a data page's 640 x 353 picture area, or a full-width panel
  Panel,        // a plate with its label
  Button,       // one state of a button (Art::state)
  Frame,        // one frame of an animation (Art::frame of Art::frames)
  Reveal,       // a frame of a data page's button-group animation; Art::state 1: its grey shutter
  Door,         // a frame of a door opening: Art::frame of Art::frames open
  Lamp,         // a frame of a lamp lighting up
  Sign,         // a frame of a sign lighting letter by letter
  Figure,       // a player: turntable frame, captain, portrait, substitute
  Key,          // a key cap of the key-operations page
  Logo,         // a team's select logo
  Bar,          // a volume bar: Art::frame segments lit of Art::frames
  Arena,        // an arena seen from above: the rink in the home team's colours
};

struct Box {
  int x, y, w, h;
};

// A line of text drawn on a picture at x, y (its top left).
struct Caption {
  int x, y;
  std::string text;
};

struct Art {
  std::string name;
  int width, height;
  Role role;
  std::string label;
  int state = 0;               // buttons: 0 normal, 1 highlighted, 2 selected (pressed)
  int frame = 0, frames = 1;   // animation frames; bars: lit segments and their number
  int team = -1;               // catalogue index whose colours it wears, -1 none
  std::vector<Box> areas = {};  // backgrounds: where the widgets sit
  std::vector<Caption> captions = {};
};

// The data pages' per-team codes by catalogue index; indexes 14 and up have no pictures.
inline constexpr const char* kCodes[14] = {"chi", "hou", "jam", "veg", "lnd", "los", "mos",
                                           "mun", "nem", "new", "sea", "tok", "tor", "war"};

// The per-team names whose spelling does not follow the code alone.
struct TeamNames {
  const char* turntable;  // first of ten; the others end in 02..10
  const char* captains[2];
  const char* arenaPicture;  // the set-up page's arena picture
  const char* rosterHeader;
  const char* portraits[3];
  const char* arenaLarge;  // the info pages' arena picture
  const char* versus;
};

inline constexpr std::array<TeamNames, 14> kTeamNames = {{
    {"Chipl01", {"chi_cb", "chi_cc"}, "Drmpchi", "Chiplcd", {"pcchipe", "pcchicb", "pcchihv"}, "Drmlchi", "vschi"},
    {"Houpl01", {"hou_ab", "hou_kr"}, "DrmpHou", "Houplcd", {"pchoujw", "pchoukr", "pchoumg"}, "DrmlHou", "vshou"},
    {"Jampl01", {"jam_es", "jam_nb"}, "DrmpJam", "Jamplcd", {"pcjamjx", "pcjamnb", "pcjamhs"}, "DrmlJam", "vsjam"},
    {"Vegpl01", {"veg_rw", "veg_vo"}, "DrmpVeg", "Vegplcd", {"pcvegjf", "pcvegvo", "pcvegbr"}, "DrmlVeg", "vsveg"},
    {"Lndpl01", {"lnd_ls", "lnd_mp"}, "DrmpLnd", "Lndplcd", {"pclndnm", "pclndmp", "pclnddm"}, "DrmlLnd", "vslnd"},
    {"Lospl01", {"los_am", "los_cs"}, "DrmpLos", "Losplcd", {"pclosjv", "pclosam", "pclosde"}, "DrmlLos", "vslos"},
    {"Mospl01", {"mos_ab", "mos_as"}, "DrmpMos", "Mosplcd", {"pcmosik", "pcmosas", "pcmosfm"}, "DrmlMos", "vsmos"},
    {"Munpl01", {"mun_dj", "mun_kw"}, "DrmpMun", "Munplcd", {"pcmunzm", "pcmunkw", "pcmunhb"}, "DrmlMun", "vsmun"},
    {"Nempl01", {"nem_06", "nem_08"}, "DrmpNem", "Nemplcd", {"pcnems", "pcnemd", "pcnemg"}, "DrmlNem", "vsnem"},
    {"Newpl01", {"new_jn", "new_jr"}, "DrmpNew", "Newplcd", {"pcnewbj", "pcnewjr", "pcnewtg"}, "DrmlNew", "vsnew"},
    {"Seapl01", {"sea_rk", "sea_tk"}, "DrmpSea", "Seaplcd", {"pcseasv", "pcseatk", "pcseatm"}, "DrmlSea", "vssea"},
    {"Tokpl01", {"tok_hs", "tok_kn"}, "DrmpTok", "Tokplcd", {"pctokht", "pctokhs", "pctokor"}, "DrmlTok", "vstok"},
    {"Torpl01", {"tor_jh", "tor_sl"}, "DrmpTor", "Torplcd", {"pctorsk", "pctorjh", "pctorrz"}, "DrmlTor", "vstor"},
    {"Warpl01", {"war_aw", "war_ws"}, "DrmpWar", "Warplcd", {"pcwarvw", "pcwarws", "pcwarjm"}, "DrmlWar", "vswar"},
}};

// The key pictures by name and the label on their caps: A-Z and 23 more keys.
struct KeyCap {
  const char* name;
  const char* label;
};
inline constexpr KeyCap kNamedKeys[] = {
    {"keyarlt", "LEFT"},  {"keyarrt", "RIGHT"}, {"keyarup", "UP"},    {"keyardn", "DOWN"},  {"keypgup", "PGUP"},
    {"keypgdn", "PGDN"},  {"keyspac", "SPACE"}, {"keyshif", "SHIFT"}, {"keytab", "TAB"},    {"keyentr", "ENTER"},
    {"keyhome", "HOME"},  {"keyend", "END"},    {"keyback", "BKSP"},  {"keyctrl", "CTRL"},  {"keyins", "INS"},
    {"keydel", "DEL"},    {"keyastr", "*"},     {"keyfrsl", "/"},     {"keybasl", "\\"},    {"keysemi", ";"},
    {"keyperi", "."},     {"keylbrk", "["},     {"keyrbrk", "]"},
};

namespace detail {

// The title of a side's home arena, as the arena pictures show it.
inline std::string ArenaTitle(std::size_t team) {
  std::string title = teamtable::kArenas[static_cast<std::size_t>(teamtable::kTeams[team].arena)].title;
  for (char& c : title)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return title + " DROME";
}

inline std::string Numbered(const std::string& stem, int n, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, n);
  return stem + text;
}

inline std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

class Builder {
 public:
  void Add(Art art) { list.push_back(std::move(art)); }
  // Lines of text on the picture added last.
  void Captions(std::vector<Caption> captions) { list.back().captions = std::move(captions); }
  void Picture(const std::string& name, int w, int h, Role role, const std::string& label, int team = -1) {
    Add({name, w, h, role, label, 0, 0, 1, team});
  }
  void Background(const std::string& name, const std::string& label, std::vector<Box> areas, int team = -1) {
    Add({name, 640, 480, Role::Background, label, 0, 0, 1, team, std::move(areas)});
  }
  // A button's three pictures: normal, highlighted and selected, named by the three suffixes.
  void Triplet(const std::string& name, int w, int h, const std::string& label,
               const std::array<const char*, 3>& suffixes = {"", "r", "d"}) {
    for (int state = 0; state < 3; ++state)
      Add({name + suffixes[static_cast<std::size_t>(state)], w, h, Role::Button, label, state});
  }
  // Animation frames stem + first..last, numbered with the given digits.
  void Frames(const std::string& stem, int first, int last, int digits, int w, int h, const std::string& label,
              int team = -1, Role role = Role::Frame) {
    for (int n = first; n <= last; ++n)
      Add({Numbered(stem, n, digits), w, h, role, label, 0, n - first, last - first + 1, team});
  }
  std::vector<Art> list;
};

// The data-screen layout's widget areas (the background of every data page shows them).
inline std::vector<Box> DataScreenAreas() {
  std::vector<Box> areas = {{0, 0, 640, 353}};
  for (int i = 0; i < 4; ++i) areas.push_back({2, 362 + 29 * i, 100, 29});
  for (int i = 0; i < 6; ++i) areas.push_back({114 + 83 * i, 428, 80, 49});
  areas.push_back({540, 390, 100, 29});
  areas.push_back({540, 419, 100, 29});
  areas.push_back({218, 391, 27, 31});
  areas.push_back({395, 391, 27, 31});
  return areas;
}

}  // namespace detail

inline std::vector<Art> AllPageArt() {
  detail::Builder b;
  const std::vector<Box> noAreas;

  // ---- The data-screen layout ----
  b.Background("Hviewl", "DATA SCREEN", detail::DataScreenAreas());
  b.Background("Hviewp", "TEAM SELECT", detail::DataScreenAreas());
  // The four groups' reveal animations, numbered as the pages name their frames: the panels under the
  // buttons, with a recess where each button sits; the grey frames (state 1) are a closing shutter.
  {
    std::vector<Box> column, row, pair, browse;
    for (int i = 0; i < 4; ++i) column.push_back({2, 29 * i, 100, 29});
    for (int i = 0; i < 6; ++i) row.push_back({10 + 83 * i, 0, 80, 49});
    pair = {{0, 0, 100, 29}, {0, 29, 100, 29}};
    browse = {{112, 2, 27, 31}, {289, 2, 27, 31}};
    struct Group {
      const char* family;
      int first, last, width, height;
      const char* label;
      int shutter;
      const std::vector<Box>* cells;
      int step;  // added to the number for the lights lit
    } const groups[] = {
        {"1data", 1, 5, 104, 118, "", 0, &column, -1},   {"1gray", 6, 6, 104, 118, "", 1, &column, -1},
        {"2five", 1, 5, 536, 52, "", 0, &row, -1},       {"2three", 1, 5, 536, 52, "", 0, &row, -1},
        {"2four", 1, 5, 536, 52, "", 0, &row, -1},       {"2gray", 6, 6, 536, 52, "", 1, &row, -1},
        {"3gray", 3, 6, 100, 58, "", 1, &pair, -1},      {"3game", 1, 2, 100, 58, "GAME", 0, &pair, 3},
        {"4gray", 3, 6, 424, 36, "", 1, &browse, -1},    {"4stat", 1, 3, 424, 36, "BROWSE", 0, &browse, 3},
        {"4gamgr", 3, 5, 424, 36, "", 1, &browse, -1},   {"4gamcl", 1, 3, 424, 36, "GAME", 0, &browse, 3},
    };
    for (const Group& g : groups)
      for (int n = g.first; n <= g.last; ++n)
        b.Add({detail::Numbered(g.family, n, 1), g.width, g.height, Role::Reveal, g.label, g.shutter, n + g.step, 7, -1,
               *g.cells});
  }
  // Buttons: the left column, the tab row, the arrows, OK and Cancel.
  b.Triplet("info", 100, 29, "INFO");
  b.Triplet("award", 100, 29, "AWARDS");
  b.Triplet("savlod", 100, 29, "SAVE/LOAD");
  b.Triplet("done", 100, 29, "DONE");
  b.Triplet("Okay", 100, 29, "OK");
  b.Triplet("Cancl", 100, 29, "CANCEL");
  b.Triplet("roster", 80, 49, "ROSTER");
  b.Triplet("stats", 80, 49, "STATS");
  b.Triplet("Arena", 80, 49, "ARENA");
  b.Triplet("gamob1", 80, 49, "ITEMS");
  b.Triplet("gamob2", 80, 49, "ITEMS");
  b.Triplet("tree", 80, 49, "LADDER");
  b.Triplet("Homtem", 80, 49, "HOME");
  b.Triplet("Vistem", 80, 49, "AWAY");
  b.Triplet("Stleft", 27, 31, "<");
  b.Triplet("Strite", 27, 31, ">");

  // ---- Lobby and Lounge ----
  b.Background("Lobby", "LOBBY",
               {{483, 209, 157, 200}, {310, 275, 48, 160}, {0, 209, 157, 200}, {254, 302, 24, 24}, {358, 302, 24, 24},
                {251, 170, 138, 44}});
  b.Frames("Dadoor", 1, 5, 1, 157, 200, "DATA", -1, Role::Door);
  b.Frames("Pldoor", 1, 5, 1, 48, 160, "PLAY", -1, Role::Door);
  b.Frames("Opdoor", 1, 5, 1, 157, 200, "OPTIONS", -1, Role::Door);
  b.Frames("ltlite", 1, 5, 1, 24, 24, "", -1, Role::Lamp);
  b.Frames("rtlite", 1, 5, 1, 24, 24, "", -1, Role::Lamp);
  b.Picture("Plsign", 138, 44, Role::Panel, "PLAY");
  {
    std::vector<Box> areas = {{370, 214, 180, 220}, {45, 177, 48, 170}};
    for (int y : {208, 235, 262, 315}) areas.push_back({96, y, 200, 25});
    b.Background("Lounge", "LOUNGE", areas);
  }
  b.Frames("Ardoor", 1, 4, 1, 180, 220, "ARENA", -1, Role::Door);
  b.Frames("gs", 1, 10, 2, 48, 170, "LOUNGE", -1, Role::Sign);
  b.Triplet("Singl", 200, 25, "SINGLE PLAYER");
  b.Triplet("Multi", 200, 25, "MULTIPLAYER");
  b.Triplet("Loadgm", 200, 25, "LOAD GAME");
  b.Triplet("tolobb", 200, 25, "TO LOBBY");
  b.Triplet("Exhib", 200, 25, "EXHIBITION");
  b.Triplet("Tourn", 200, 25, "TOURNAMENT");
  b.Triplet("Prvius", 200, 25, "PREVIOUS");

  // ---- Drome exterior and jumbotron ----
  const std::vector<Box> exterior = {{45, 79, 96, 96}, {47, 284, 200, 64}, {0, 353, 160, 127}, {44, 13, 160, 50}};
  b.Background("Dromext", "DROME", exterior);
  for (std::size_t t = 0; t < teamtable::kTeams.size(); ++t) {
    const teamtable::Team& team = teamtable::kTeams[t];
    const int index = static_cast<int>(t);
    const std::string title = teamtable::kArenas[static_cast<std::size_t>(team.arena)].title;
    b.Background(std::string(team.prefix) + "ext", detail::Upper(title) + " DROME", exterior, index);
    b.Picture(std::string(team.prefix) + "sel", 96, 96, Role::Logo, detail::Upper(kCodes[t]), index);
  }
  b.Add({"kioswht", 160, 127, Role::Button, "DATA", 0});
  b.Add({"kiosblu", 160, 127, Role::Button, "DATA", 1});
  b.Add({"kiosgrn", 160, 127, Role::Button, "DATA", 2});
  for (std::size_t t = 0; t < kTeamNames.size(); ++t)
    b.Picture(kTeamNames[t].versus, 200, 64, Role::Panel, "VS " + detail::Upper(kCodes[t]), static_cast<int>(t));
  for (int n = 1; n <= 11; ++n) b.Picture(detail::Numbered("match", n, 2), 160, 50, Role::Panel, "MATCH " + std::to_string(n));
  b.Picture("matchFN", 160, 50, Role::Panel, "FINAL");
  b.Picture("matchSP", 160, 50, Role::Panel, "SPECIAL");
  b.Background("Jumbo", "JUMBOTRON",
               {{330, 160, 40, 40}, {330, 225, 40, 40}, {330, 290, 40, 40}, {130, 20, 96, 96}, {129, 244, 96, 96},
                {225, 155, 60, 20}, {225, 385, 60, 20}, {375, 366, 120, 40}, {377, 66, 230, 150}});
  b.Captions({{30, 60, "HOME"}, {30, 284, "AWAY"}, {316, 140, "PERIODS"}});
  b.Add({"Perlite", 40, 40, Role::Lamp, "", 0, 4, 5});
  b.Triplet("jumdata", 120, 40, "DATA");
  {
    const char* slogans[] = {"GLACIER FIZZ", "ROK SOLID SKATES", "EMBER GRILL", "VERDANT BANK", "DUSK AIRWAYS",
                             "BASALT STEEL"};
    for (int n = 1; n <= 6; ++n) b.Picture(detail::Numbered("jumbad", n, 2), 230, 150, Role::Logo, slogans[n - 1], n - 1);
  }

  // ---- Options and key operations ----
  b.Picture("Optbkgd", 640, 353, Role::MainPicture, "OPTIONS");
  {
    std::vector<Caption> rows;
    const char* names[] = {"ATTACK MODE", "TEAMMATE MODE", "PERIOD LENGTH", "MUSIC", "EFFECTS", "BRUTALITY", "DIFFICULTY"};
    for (int r = 0; r < 7; ++r) rows.push_back({120, 124 + 32 * r + 6, names[r]});
    b.Captions(rows);
  }
  b.Triplet("cuskey", 200, 28, "CUSTOM KEYS");
  b.Triplet("opjoy", 200, 28, "JOYSTICK");
  // The arrows number their states 1 normal, 3 highlighted, 2 selected.
  b.Triplet("oparlt", 20, 26, "<", {"1", "3", "2"});
  b.Triplet("oparrt", 20, 26, ">", {"1", "3", "2"});
  b.Picture("attack1", 188, 26, Role::Panel, "OFF");
  b.Picture("attack2", 188, 26, Role::Panel, "ON");
  b.Picture("teamb1", 188, 26, Role::Panel, "OFF");
  b.Picture("teamb2", 188, 26, Role::Panel, "ON");
  for (int m : {3, 5, 7}) b.Picture("perleng" + std::to_string(m), 188, 26, Role::Panel, std::to_string(m) + " MINUTES");
  for (int n = 0; n <= 8; ++n) b.Add({"opbar" + std::to_string(n), 188, 26, Role::Bar, "", 0, n == 0 ? 0 : n - 1, 7});
  b.Picture("brutal1", 188, 26, Role::Panel, "OFF");
  b.Picture("brutal2", 188, 26, Role::Panel, "ON");
  b.Picture("diffic1", 188, 26, Role::Panel, "TRAINEE");
  b.Picture("diffic2", 188, 26, Role::Panel, "PRO");
  b.Picture("diffic3", 188, 26, Role::Panel, "STAR");
  {
    const struct {
      const char* name;
      const char* label;
      int x, y;
    } ops[] = {{"OPFRWD", "FORWARD", 122, 113}, {"OPSTOP", "STOP", 173, 152},      {"ROTALT", "TURN LEFT", 75, 190},
               {"ROTART", "TURN RIGHT", 56, 228}, {"OPJUMP", "JUMP", 52, 264},    {"ATTACK", "ATTACK", 389, 114},
               {"BURST", "SPEED BURST", 388, 152}, {"OPPASS", "PASS", 386, 188},  {"OPPSHOT", "SHOOT", 386, 226},
               {"OPQSHOT", "QUICK SHOT", 386, 264}};
    std::vector<Box> areas;
    // The left column reaches up to its key pictures at x 261, the right one starts after them.
    for (const auto& op : ops) {
      const int width = op.x < 261 ? 255 - op.x : 130;
      b.Triplet(op.name, width, 30, op.label, {"", "R", "D"});
      areas.push_back({op.x, op.y, width, 30});
    }
    for (int r = 0; r < 10; ++r) areas.push_back({r < 5 ? 261 : 330, 112 + 38 * (r % 5), 54, 30});
    areas.push_back({170, 305, 120, 34});
    areas.push_back({344, 305, 120, 34});
    b.Background("KEYOPS", "KEYS", areas);
  }
  b.Triplet("OPOKAY", 120, 34, "OK", {"", "R", "D"});
  b.Triplet("OPCANC", 120, 34, "CANCEL", {"", "R", "D"});
  for (char c = 'a'; c <= 'z'; ++c) b.Picture(std::string("key") + c, 54, 30, Role::Key, std::string(1, c));
  for (const KeyCap& key : kNamedKeys) b.Picture(key.name, 54, 30, Role::Key, key.label);
  b.Picture("key-", 54, 30, Role::Key, "?");

  // ---- Escape, pause, match escape and message pages ----
  {
    const struct {
      const char* name;
      const char* label;
      int y;
    } buttons[] = {{"Essave", "SAVE GAME", 35},
                   {"Esops", "OPTIONS", 94},
                   {"Esexit", "EXIT MATCH", 151},
                   {"Esretur", "RETURN", 210},
                   {"Esquit", "QUIT", 267}};
    for (const auto& button : buttons) b.Triplet(button.name, 314, 50, button.label);
    auto column = [&](std::initializer_list<int> ys) {
      std::vector<Box> areas;
      for (int y : ys) areas.push_back({163, y, 314, 50});
      return areas;
    };
    b.Background("escape1", "MENU", column({35, 94, 151, 210, 267}));
    b.Background("escape2", "PAUSED", column({210, 267}));
    b.Background("escape3", "MATCH MENU", column({94, 151, 210, 267}));
    b.Background("msbkgd", "MESSAGE", {{0, 0, 188, 26}, {540, 390, 100, 29}, {540, 419, 100, 29}});
  }

  // ---- Finale, end and gauntlet intro ----
  b.Background("gintro", "THE GAUNTLET", noAreas);
  b.Background("finext", "CHAMPIONS", {{45, 79, 96, 96}, {300, 0, 320, 320}});
  b.Frames("finan", 1, 60, 2, 320, 320, "CHAMPIONS");
  b.Background("endtrain", "TRAINEE LADDER WON", noAreas);
  b.Background("endpro", "PRO LADDER WON", noAreas);
  b.Background("endstar", "STAR LADDER WON", noAreas);
  for (int n = 1; n <= 5; ++n) b.Background("credit" + std::to_string(n), "CREDITS " + std::to_string(n), noAreas);

  // ---- Match set-up and team viewer: the team panel ----
  b.Picture("playbkg", 640, 353, Role::MainPicture, "PLAYERS");
  b.Triplet("startr", 96, 30, "CAPT 1", {"1", "2", "3"});
  b.Triplet("starts", 96, 30, "CAPT 2", {"1", "2", "3"});
  for (std::size_t t = 0; t < kTeamNames.size(); ++t) {
    const TeamNames& names = kTeamNames[t];
    const int team = static_cast<int>(t);
    const std::string code = kCodes[t], upper = detail::Upper(code);
    const std::string turntable = std::string(names.turntable).substr(0, 5);
    b.Frames(turntable, 1, 10, 2, 220, 280, upper, team);
    b.Picture(code + "plsl", 576, 60, Role::Panel, teamtable::kTeams[t].name, team);
    for (const char* captain : names.captains) b.Picture(captain, 190, 240, Role::Figure, detail::Upper(captain), team);
    b.Picture("Tstx" + code, 200, 270, Role::Panel, upper + " FACTS", team);
    b.Picture(code + "play", 52, 52, Role::Logo, upper, team);
    b.Picture(names.arenaPicture, 640, 353, Role::Arena, detail::ArenaTitle(t), team);
  }

  // ---- Team info and information book ----
  b.Picture("Pcrost", 640, 353, Role::MainPicture, "ROSTER");
  b.Picture("curgame", 640, 353, Role::MainPicture, "CURRENT GAME");
  b.Picture("objdes", 640, 353, Role::MainPicture, "ARENA OBJECTS");
  b.Picture("tournbk", 640, 353, Role::MainPicture, "LADDER");
  for (std::size_t t = 0; t < kTeamNames.size(); ++t) {
    const TeamNames& names = kTeamNames[t];
    const int team = static_cast<int>(t);
    const std::string code = kCodes[t], upper = detail::Upper(code);
    b.Picture(names.rosterHeader, 556, 50, Role::Panel, std::string(teamtable::kTeams[t].name) + " ROSTER", team);
    b.Picture(code + "sub1", 180, 240, Role::Figure, upper + " SUB 1", team);
    b.Picture(code + "sub2", 180, 240, Role::Figure, upper + " SUB 2", team);
    for (const char* portrait : names.portraits)
      b.Picture(portrait, 640, 353, Role::Figure, detail::Upper(portrait), team);
    b.Picture(names.arenaLarge, 640, 353, Role::Arena, detail::ArenaTitle(t), team);
    b.Picture("crgb" + code, 330, 30, Role::Panel, upper + " STATISTICS", team);
    b.Picture("crga" + code, 300, 36, Role::Logo, upper, team);
    // The ladder: the side's header and its two looks as an opponent. The third team's middle
    // picture has its own name.
    b.Picture("tor" + code + "1", 316, 60, Role::Panel, upper + " LADDER", team);
    b.Picture(t == 2 ? std::string("torsta2") : "tor" + code + "2", 132, 40, Role::Panel, upper, team);
    b.Picture("tor" + code + "3", 132, 40, Role::Panel, upper + " BEATEN", team);
  }
  {
    const struct {
      const char* description;
      const char* title;
      const char* stem;
      const char* label;
    } objects[] = {{"objdsta", "Objstar", "strgn", "STAR"},   {"objdrok", "Objrok", "rok", "ROK"},
                   {"objdhur", "Objhurd", "hurdl", "HURDLE"}, {"objdram", "Objramp", "ramp", "RAMP"},
                   {"objdtur", "Objturn", "turns", "TURNSTILE"}, {"objdarm", "Objarm", "armor", "ARMOR"},
                   {"objdmin", "Objmine", "mine", "MINE"},    {"objdswr", "Objswar", "swarf", "SWARF"},
                   {"objdgre", "Objgrnd", "grnrd", "GREEN ROD"}, {"objdred", "Objrrnd", "redrd", "RED ROD"},
                   {"objdkbr", "Objkbr", "kilrk", "KILLER ROK"}, {"objdkil", "Objkbc", "kilba", "KILLER BALL"},
                   {"objdmul", "Objmult", "multi", "MULTIBALL"}, {"objdlas", "Objlas", "lzhur", "LASER HURDLE"}};
    for (const auto& object : objects) {
      b.Picture(object.description, 270, 353, Role::Panel, object.label);
      b.Picture(object.title, 230, 28, Role::Panel, object.label);
      b.Frames(object.stem, 1, 15, 2, 180, 180, object.label);
    }
  }

  // ---- Armory ----
  {
    const struct {
      const char* icon;
      const char* button;
      const char* title;
      const char* animation;
      const char* label;
      int ix, iy, bx, by;
    } awards[] = {{"icortw", "rtw", "awtrtw", "rtw", "RTW", 285, 64, 284, 129},
                  {"icoanvl", "anvil", "awtanvl", "anvil", "ANVIL", 208, 152, 207, 217},
                  {"icocrus", "crush", "awtcrus", "crush", "CRUSHER", 360, 152, 360, 217},
                  {"icoarch", "arch", "awtarch", "archr", "ARCH", 133, 242, 138, 308},
                  {"icosupr", "super", "awtsupr", "super", "SUPER", 284, 242, 283, 308},
                  {"icorazr", "razor", "awtrazr", "razor", "RAZOR", 434, 242, 434, 308}};
    std::vector<Box> areas;
    for (const auto& award : awards) {
      b.Picture(award.icon, 70, 60, Role::Logo, award.label);
      b.Triplet(award.button, 72, 20, award.label);
      b.Picture(award.title, 640, 36, Role::Panel, award.label);
      b.Frames(award.animation, 0, 30, 2, 148, 148, award.label);
      areas.push_back({award.ix, award.iy, 70, 60});
      areas.push_back({award.bx, award.by, 72, 20});
    }
    for (const Box& box : detail::DataScreenAreas())
      if (box.y >= 353) areas.push_back(box);
    b.Background("awbkgd", "ARMORY", areas);
  }

  // ---- Save/load ----
  {
    std::vector<Box> rows;
    for (int slot = 0; slot < 10; ++slot) rows.push_back({105, 88 + 23 * slot, 427, 23});
    b.Add({"savload", 640, 353, Role::MainPicture, "SAVE AND LOAD", 0, 0, 1, -1, rows});
  }
  for (int slot = 0; slot < 10; ++slot) {
    const std::string digit = std::to_string((slot + 1) % 10);
    b.Add({"savwht" + digit, 427, 22, Role::Button, digit, 0});
    b.Add({"savgrn" + digit, 427, 22, Role::Button, digit, 2});
  }
  b.Triplet("save", 150, 30, "SAVE");
  b.Triplet("load", 150, 30, "LOAD");
  return b.list;
}

}  // namespace pageart
