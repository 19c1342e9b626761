// teamtable.h: the one table of the shipped teams and arenas, shared by modelgen (their models and
// material lists) and teamgen (team and arena files, palette fragments, logos, announcer waves).
// A team's catalogue index is its place in kTeams and fixes its announcer code.
#pragma once

#include <array>
#include <string>

#include "assetlib/assetlib.h"

namespace teamtable {

using assetlib::Rgb;

struct Arena {
  const char* file;   // the arena file, e.g. "Basalt.ENV"
  const char* drome;  // its drome model, material list and palette fragment
  const char* title;  // in comments and the drome's name
  // The arena ranges the palette fragment sets: ice, boards, stands (the tops of 16-step ramps). The
  // neon ramp stays as the base palette has it, since the head-up display draws with it.
  Rgb ice, boards, stands;
  int accent;  // the ramp base of the drome's lights and markings
  int layout;  // which set of gadget positions (teamgen) and which bowl markings (modelgen)
};

inline constexpr std::array<Arena, 5> kArenas = {{
    {"Basalt.ENV", "basdro", "Basalt", {226, 238, 250}, {172, 182, 198}, {204, 182, 150}, 80, 0},
    {"Glacier.ENV", "gladro", "Glacier", {200, 236, 255}, {120, 150, 200}, {150, 170, 210}, 200, 1},
    {"Ember.ENV", "embdro", "Ember", {250, 226, 206}, {150, 96, 80}, {120, 70, 60}, 112, 2},
    {"Verdant.ENV", "verdro", "Verdant", {222, 246, 222}, {96, 150, 100}, {170, 190, 120}, 224, 3},
    {"Dusk.ENV", "dskdro", "Dusk", {214, 206, 236}, {90, 80, 120}, {110, 90, 140}, 232, 4},
}};

// How a team plays: added to its strength for these ratings (index into the 63 dromer ratings).
struct Character {
  int speed, power, checking, passing, handling, stamina;
};

struct Team {
  const char* file;     // team file base name: "<file>.HTM", its material list and fragment in lower case
  const char* name;     // as the team line writes it (underscores for blanks)
  const char* prefix;   // two letters: body-part and Rok models, logo and select pictures
  int arena;            // index into kArenas: the home arena
  int strength;         // 1 (weak) .. 8 (strong): the base of every rating
  Character character;
  Rgb main, light, trim, stripe;  // the tops of the team's four 8-step colour ramps
  int emblem;           // the logo's figure: 0 ring, 1 chevron, 2 diamond, 3 bars, 4 star, 5 wave
  std::array<const char*, 5> players;  // striker, defender, goalie, two substitutes
};

inline constexpr const char* kCodes[14] = {"CH", "HT", "JA", "VG", "LD", "LA", "MC",
                                           "MN", "NM", "NY", "SE", "TO", "TR", "WS"};

inline constexpr std::array<Team, 14> kTeams = {{
    {"Corvane", "Corvane_Harriers", "ch", 2, 5, {2, 0, 0, 1, 0, 1},
     {214, 60, 40}, {255, 160, 110}, {90, 30, 30}, {250, 220, 150}, 1,
     {"Dace_Morrow", "Halla_Strend", "Ivo_Kellan", "Pim_Aster", "Runa_Vell"}},
    {"Halvik", "Halvik_Tempest", "ht", 1, 4, {0, 1, 1, 0, 0, 0},
     {40, 160, 200}, {150, 230, 250}, {20, 60, 90}, {240, 250, 255}, 5,
     {"Sorel_Dunn", "Maren_Holt", "Gus_Tarrow", "Elin_Brack", "Fenn_Ostry"}},
    // Hidden in the gauntlet until revealed: one of the two strongest sides.
    {"Jarrow", "Jarrow_Anvils", "ja", 2, 8, {0, 2, 2, 0, 1, 1},
     {60, 60, 70}, {150, 150, 160}, {30, 30, 34}, {255, 120, 0}, 3,
     {"Brond_Kael", "Orsa_Thane", "Mott_Graver", "Kiel_Rasp", "Anvar_Lode"}},
    {"Velmora", "Velmora_Tides", "vm", 0, 5, {1, 0, 0, 2, 1, 0},
     {230, 42, 42}, {255, 142, 120}, {172, 52, 74}, {255, 214, 90}, 5,
     {"Cass_Hollin", "Juno_Raike", "Tobin_Ashe", "Rhea_Vantor", "Emil_Kestrel"}},
    {"Lorrin", "Lorrin_Drakes", "ld", 2, 6, {0, 2, 1, 0, 0, 0},
     {120, 30, 160}, {200, 130, 240}, {50, 10, 70}, {250, 200, 60}, 4,
     {"Vesta_Crane", "Hob_Marrick", "Ulla_Fenn", "Dorin_Sable", "Kit_Varro"}},
    {"Larkmoor", "Larkmoor_Arrows", "la", 3, 3, {2, -1, -1, 1, 1, 0},
     {80, 190, 60}, {180, 250, 140}, {30, 80, 30}, {250, 250, 210}, 1,
     {"Tamsin_Reed", "Oren_Pike", "Bea_Lowry", "Cal_Wren", "Nell_Hazard"}},
    {"Marrow", "Marrow_Crows", "mc", 4, 4, {0, 0, 2, -1, 0, 1},
     {50, 50, 60}, {130, 130, 150}, {20, 20, 24}, {200, 40, 60}, 1,
     {"Grim_Osca", "Lyle_Cotter", "Agna_Rook", "Bastin_Quell", "Sef_Morrin"}},
    {"Moorvale", "Moorvale_Nomads", "mn", 3, 2, {0, 0, 0, 1, 0, 2},
     {190, 140, 70}, {240, 210, 150}, {100, 60, 30}, {90, 160, 120}, 3,
     {"Adra_Fallow", "Tev_Humble", "Ossian_Ley", "Mira_Dunmore", "Pell_Ashby"}},
    // Hidden in the gauntlet until revealed: the other strongest side.
    {"Nollin", "Nollin_Marauders", "nm", 4, 8, {1, 1, 1, 1, 1, 0},
     {10, 10, 14}, {90, 240, 200}, {30, 40, 40}, {190, 255, 60}, 2,
     {"Xan_Verrit", "Cold_Ivara", "Rusk_Nolder", "Zeph_Arne", "Mab_Orlov"}},
    {"Nyrel", "Nyrel_Yetis", "ny", 1, 5, {-1, 1, 2, 0, 0, 2},
     {220, 230, 240}, {250, 252, 255}, {110, 130, 160}, {70, 140, 230}, 4,
     {"Bjarn_Ulve", "Tova_Skarre", "Hekla_Moss", "Ivar_Brenn", "Sif_Aldin"}},
    {"Serrat", "Serrat_Eels", "se", 4, 3, {2, 0, -1, 1, 2, 0},
     {40, 200, 170}, {150, 255, 230}, {10, 80, 80}, {250, 240, 120}, 5,
     {"Lio_Marn", "Pia_Caddo", "Sten_Rillo", "Ona_Vesk", "Quin_Tarro"}},
    {"Tollbrook", "Tollbrook_Otters", "to", 3, 2, {1, -1, 0, 2, 1, 0},
     {150, 90, 50}, {220, 170, 120}, {70, 40, 20}, {100, 200, 230}, 0,
     {"Wendel_Poole", "Hattie_Brook", "Ned_Alder", "Figg_Marlow", "Posy_Wade"}},
    {"Tarnwick", "Tarnwick_Hawks", "tw", 0, 6, {1, 1, 0, 0, 1, 1},
     {40, 100, 235}, {124, 182, 255}, {70, 82, 172}, {232, 238, 248}, 0,
     {"Oskar_Venn", "Bram_Teller", "Ida_Quarrow", "Pell_Durant", "Mira_Sloane"}},
    {"Wexmoor", "Wexmoor_Stags", "ws", 1, 1, {0, 1, 0, -1, -1, 1},
     {120, 100, 80}, {200, 180, 150}, {60, 50, 40}, {230, 200, 120}, 2,
     {"Rolf_Barley", "Edda_Thorn", "Osric_Hay", "Lud_Carrow", "Wyn_Ferris"}},
}};

// Two teams for trying the computer players, outside the catalogue so that no player meets them: the
// same strength, but the first one's ratings rise with the difficulty while the second plays every
// difficulty with the middle set. They wear shipped teams' art (the team of that catalogue index).
struct TestTeam {
  Team team;
  int art;    // the catalogue team whose models, materials and logos it wears
  bool flat;  // three equal ratings sets
};

inline constexpr std::array<TestTeam, 2> kTestTeams = {{
    {{"TestRise", "Test_Risers", "tw", 0, 5, {0, 0, 0, 0, 0, 0}, {}, {}, {}, {}, 0,
      {"Rise_Striker", "Rise_Defender", "Rise_Goalie", "Rise_Sub_Back", "Rise_Sub_Forward"}},
     12, false},
    {{"TestFlat", "Test_Levels", "vm", 0, 5, {0, 0, 0, 0, 0, 0}, {}, {}, {}, {}, 0,
      {"Flat_Striker", "Flat_Defender", "Flat_Goalie", "Flat_Sub_Back", "Flat_Sub_Forward"}},
     3, true},
}};

// The two teams the gauntlet keeps hidden.
inline constexpr int kHiddenTeams[2] = {8, 2};

// Lower-case copy: material list and palette fragment names.
inline std::string Lower(const char* text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace teamtable
