// teamgen.cpp: writes the shipped teams and arenas from teamtable.h: the team catalogue (teams.cat),
// one team file per team (*.HTM), the arena files (*.ENV), the palette fragments (.qmp: a team's four
// colour ramps at 128-159, an arena's ice, boards and stands at 32-79) in both model folders, each
// team's head-up display logo (assets8/<prefix>logo.bmp, 72 x 24 on the base palette) and the
// announcer's team-name waves (Install/Sounds/satun<code><2|4|6>.wav).
// Usage: teamgen DATA_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"
#include "assetlib/font5x7.h"
#include "basepalette.h"
#include "drome_shape.h"
#include "teamtable.h"

namespace {

using assetlib::Bytes;
using assetlib::Rgb;
using teamtable::Arena;
using teamtable::Team;

constexpr double kPi = 3.14159265358979323846;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

Bytes TextBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The dromers, the goals and the gadgets stand on the ice, where skaters and the Rok can reach them.
using drome::BowlHeight, drome::kGoalFootY;

// ---- team files ----

int Clamp(int v) { return std::clamp(v, 1, 10); }

// Lines of "<keyword> name = value ..." of at most five pairs each (a line of the game's files holds
// at most 256 characters), the last one closed by EndRatings.
std::string RatingLines(const std::string& keyword, const std::vector<std::pair<const char*, int>>& ratings) {
  std::string out;
  for (std::size_t i = 0; i < ratings.size(); i += 5) {
    out += keyword;
    for (std::size_t k = i; k < std::min(ratings.size(), i + 5); ++k) out += Format(" %s = %d", ratings[k].first, ratings[k].second);
    if (i + 5 >= ratings.size()) out += " EndRatings";
    out += "\n";
  }
  return out;
}

enum Role { kStriker, kDefender, kGoalie, kSubDefender, kSubStriker };

// Seven half-pipe or flying tricks, the lowest `count` bits from `first` on (wrapping).
int Repertoire(int count, int first) {
  int mask = 0;
  for (int k = 0; k < std::clamp(count, 1, 7); ++k) mask |= 1 << ((first + k) % 7);
  return mask;
}

// A field player's ratings at one difficulty (0..2): the team's strength and character, the role's
// leaning, substitutes a step weaker. The first fifteen and the fighting and aggression ones are on the
// 1-10 scale; the others are what the computer players' choices read them as: on/off switches, job
// and hunger numbers, distances and squared distances in arena units (the goals stand 186 from the
// centre), weights in percent and trick bit masks. Pairs are the leading side's, then the trailing's.
std::vector<std::pair<const char*, int>> FieldRatings(const Team& t, Role role, int difficulty, int player) {
  const int base = t.strength / 2 + 2 + difficulty - (role >= kSubDefender ? 1 : 0);
  const bool striker = role == kStriker || role == kSubStriker;
  const int attack = striker ? 1 : -1, defend = striker ? -1 : 1;
  const int quirk = (player * 7 + t.strength * 3) % 3 - 1;  // -1..1: no two players quite alike
  const auto& c = t.character;
  const int checking = Clamp(base + defend + c.checking);
  // Bursts 0-4 the plans may ask for: more of them for the quicker, one more while trailing.
  const int bursts = std::clamp((base + c.speed) / 3, 1, 4);
  auto burst = [&](int k, bool trailing) { return k < bursts + (trailing ? 1 : 0) ? 1 : 0; };
  // Fighting moves 1-4 in percent, the rest move 0 (no fight): the harder checkers fight more.
  const int fight = std::clamp(4 + 2 * checking, 6, 24);
  const int moves[4] = {fight, fight * 3 / 4, fight / 2, fight / 4 + quirk + 1};
  const int none = 100 - moves[0] - moves[1] - moves[2] - moves[3];
  // A shot is tried within about three quarters of this distance of the attacked goal. The computer's
  // shot flies to the bowl's end, where the goal stands in the wall, so it goes in from most of the
  // attacking half; the stronger shooters try from farther out.
  const int shotReach = std::clamp(90 + 8 * (base + c.power) + (striker ? 15 : 0), 90, 190);
  // The squared reach within which a player goes for an opposing dromer: 10 to 20 units.
  const int aggression = std::clamp(100 + 25 * (checking - 1) + 25 * c.checking, 0, 400);
  return {{"id_RAT_WeightClass", Clamp(base + defend + c.checking / 2)},
          {"id_RAT_Stamina", Clamp(base + c.stamina)},
          {"id_RAT_Checking", checking},
          {"id_RAT_Balance", Clamp(base + quirk)},
          {"id_RAT_Speed", Clamp(base + attack + c.speed)},
          {"id_RAT_ShotPower", Clamp(base + attack + c.power)},
          {"id_RAT_ShotAccuracy", Clamp(base + attack - quirk)},
          {"id_RAT_PassAccuracy", Clamp(base + c.passing)},
          {"id_RAT_OffensiveAbility", Clamp(base + attack + c.power / 2)},
          {"id_RAT_LongShotEnable", striker && base + c.power >= 7 ? 1 : 0},
          // Immunity is what a pick-up grants for a while: nobody starts immune to checks.
          {"id_RAT_Immunity", 0},
          {"id_RAT_LongPassEnable", base + c.passing >= 6 ? 1 : 0},
          {"id_RAT_MultiPointSpread", std::clamp(3 - t.strength / 3, 1, 3)},
          {"id_RAT_RokHandling", Clamp(base + c.handling)},
          {"id_RAT_ArmoryRange", 30 + 5 * Clamp(base + defend)},
          {"id_RAT_Damage", 100},
          {"id_RAT_Gender", (player * 3 + t.strength) % 2},
          {"id_RAT_Speedburst0a", burst(0, false)},
          {"id_RAT_Speedburst0b", burst(0, true)},
          {"id_RAT_Speedburst1a", burst(1, false)},
          {"id_RAT_Speedburst1b", burst(1, true)},
          {"id_RAT_Speedburst2a", burst(2, false)},
          {"id_RAT_Speedburst2b", burst(2, true)},
          {"id_RAT_Speedburst3a", burst(3, false)},
          {"id_RAT_Speedburst3b", burst(3, true)},
          {"id_RAT_Speedburst4a", burst(4, false)},
          {"id_RAT_Speedburst4b", burst(4, true)},
          {"id_RAT_Bungee0", Clamp(base + c.speed)},
          {"id_RAT_Bungee1", Clamp(base + c.handling)},
          {"id_RAT_Bungee2", Clamp(base + quirk)},
          // A pass when the partner is this far ahead, or an opponent this near (squared), while no
          // opponent stands this near the partner (squared).
          {"id_RAT_Pass0", std::clamp(40 - 3 * (base + c.passing), 10, 40)},
          {"id_RAT_Pass1", std::clamp(80 + 20 * (base + c.passing), 100, 400)},
          {"id_RAT_Pass2", std::clamp(40 + 10 * (base + c.passing), 60, 200)},
          // Free-Rok jobs 0-3 when nearer the Rok than the partner (close) or not (far).
          {"id_RAT_WinCloseFreeRok", 0},
          {"id_RAT_LoseCloseFreeRok", 0},
          {"id_RAT_WinFarFreeRok", striker ? 1 : 2},
          {"id_RAT_LoseFarFreeRok", striker ? 1 : (c.checking > 0 ? 3 : 2)},
          // Off-wing jobs 0-2.
          {"id_RAT_WinOffWingJob", striker ? 0 : 1},
          {"id_RAT_LoseOffWingJob", striker ? 0 : (checking >= 6 ? 2 : 1)},
          // The multiplier a carrier wants before it heads for goal (-4..4).
          {"id_RAT_Multiplier0", striker ? 2 : 1},
          {"id_RAT_Multiplier1", striker ? 3 : 2},
          {"id_RAT_Turnstile0", c.speed >= 0 ? 1 : 0},
          {"id_RAT_Turnstile1", c.speed > 0 ? 1 : 0},
          {"id_RAT_Killball0", Clamp(base + c.checking - 2)},
          {"id_RAT_Killball1", Clamp(base + c.checking)},
          {"id_RAT_Randomize0", Clamp(base - 2 + quirk)},
          {"id_RAT_Randomize1", Clamp(base + quirk)},
          {"id_RAT_Fighting0", none},
          {"id_RAT_Fighting1", moves[0]},
          {"id_RAT_Fighting2", moves[1]},
          {"id_RAT_Fighting3", moves[2]},
          {"id_RAT_Fighting4", moves[3]},
          {"id_RAT_FlyingRepetoire", Repertoire(base / 2 + 1, player)},
          {"id_RAT_HalfpipeRepetoire", Repertoire(base / 2 + 1 + c.handling, player + 3)},
          {"id_RAT_CarryRokThrowDist", shotReach},
          {"id_RAT_WinCarryRokRegroupDist", striker ? 60 : 40},
          {"id_RAT_LoseCarryRokRegroupDist", striker ? 40 : 30},
          {"id_RAT_WinAggressionOnOthers", aggression},
          {"id_RAT_LoseAggressionOnOthers", std::min(aggression + 100, 400)},
          {"id_RAT_SubOutDamage", 30},
          {"id_RAT_SubInDamage", 60},
          {"id_RAT_MultiRange", 40 + 5 * Clamp(base + attack)},
          {"id_RAT_MinSubIn", 50}};
}

std::vector<std::pair<const char*, int>> GoalieRatings(const Team& t, int difficulty) {
  const int base = t.strength / 2 + 2 + difficulty;
  const auto& c = t.character;
  return {{"id_GRT_WeightClass", Clamp(base + c.checking / 2)}, {"id_GRT_Strength", Clamp(base + c.stamina)},
          {"id_GRT_ReactionTime", Clamp(base + 1)},          {"id_GRT_Balance", Clamp(base)},
          {"id_GRT_Speed", Clamp(base - 1 + c.speed / 2)},    {"id_GRT_SaveRight", Clamp(base)},
          {"id_GRT_SaveLeft", Clamp(base + (t.strength % 2 ? 1 : -1))},
          {"id_GRT_SaveHigh", Clamp(base + 1)},              {"id_GRT_SaveLow", Clamp(base - 1)},
          // The coach reads the intelligence as a distance: how far from its goal a goalie may go out
          // after the Rok before it is called back (its post on the wall lies about 12 from the goal).
          {"id_GRT_PassAccuracy", Clamp(base + c.passing)},   {"id_GRT_Intelligence", 20 + base},
          {"id_GRT_UnderPressure", Clamp(base + c.stamina / 2)},
          {"id_GRT_ShieldBlocking", Clamp(base + c.checking)}, {"id_GRT_CatchingAbility", Clamp(base + c.handling)},
          {"id_GRT_Aggression", Clamp(base + c.checking)},    {"id_GRT_Overall", Clamp(base)}};
}

// Centroids and the attach point lie in the skater model's frame (y up, facing -z): 2 above the
// skates, 1 above the hips, and 1.2 along the forearm held forward and 0.5 above it.
const char* const kDromerBubbles =
    "SetCollisionObject type = DromerModelBubble component = -1 radius = 4.0 centroid = 0.0 2.0 0.0\n"
    "SetCollisionObject type = DromerScoopBubble component = 3 radius = 3.0 centroid = 0.0 0.0 0.0 attachPoint = 0.0 0.5 -1.2\n"
    "SetCollisionObject type = DromerBodyBubble component = 0 radius = 2.0 centroid = 0.0 1.0 0.0\n"
    "SetCollisionObject type = DromerAwarenessBubble component = -1 radius = 14.0 centroid = 0.0 0.0 0.0\n";

// The team file of t, at catalogue index `index` (a test team: the index it would have after the
// shipped teams), wearing art's material list; a flat team has the middle set at every difficulty.
constexpr double kSkaterSpeed = 50.0, kSkaterAccel = 40.0, kSkaterFriction = 0.2;

std::string TeamFile(const Team& t, int index, const Team& art, bool flat) {
  const std::string list = teamtable::Lower(art.file), p = t.prefix;
  const Arena& arena = teamtable::kArenas[static_cast<std::size_t>(t.arena)];
  std::string out = Format("# %s.HTM: the team line, then five dromers (striker, defender, goalie, two substitutes),\n"
                           "# four body parts and the team's Rok. Written by teamgen from its table; edit the table.\n"
                           "# A field dromer's plans: its role's plan, then Human, Defense and OffWing, Defender (Sideln\n"
                           "# names it for every field dromer) and Sideln, the way to the bench and back.\n",
                           t.file);
  out += Format("DefineTeam name = %s idlogo = %slogo tslogo = %ssel tstext = %stext tstitle = %stitle tsanim = %sanim "
                "environment = %s dromext = %sext\n\n",
                t.name, p.c_str(), p.c_str(), p.c_str(), p.c_str(), p.c_str(), arena.file, p.c_str());
  // The home side guards the north goal. A team file does not know its side: its spots are the home
  // half's, and the loader mirrors them for the away side.
  // The goalie starts before the middle of its goal's mouth, on the end wall below it.
  const float spots[5][2] = {{-12, 40}, {12, 70}, {0, 182}, {12, 130}, {-12, 130}};
  const char* plans[5] = {"Striker Human Defense OffWing Defender Sideln", "Defender Human Defense OffWing Sideln",
                          "Goalie", "Defender Human Defense OffWing Sideln",
                          "Striker Human Defense OffWing Defender Sideln"};
  for (int r = 0; r < 5; ++r) {
    const Role role = static_cast<Role>(r);
    out += Format("DefineObject type = Dromer modfile = %s name = %s mat = %s UseMyPallette\n",
                  role == kGoalie ? "goalie" : "dromer", t.players[static_cast<std::size_t>(r)], list.c_str());
    // Every dromer starts on the ice: one that stands still until its plan moves it must not stand in
    // the air, where a pass to it would fly. Skaters cross the bowl in a few seconds (speed is units a
    // second, accel units a second squared); a goalie darts, quicker off the mark, and its leaps are
    // capped at its speed.
    const double x = spots[r][0], y = spots[r][1];
    if (role == kGoalie)
      out += Format("SetMotionParams pos = %.1f %.1f %.1f accel = 60.0 speed = 30.0 fric = 0.02 elas = 0.5\n", x, y,
                    BowlHeight(x, y));
    else
      out += Format("SetMotionParams pos = %.1f %.1f %.1f accel = %.1f speed = %.1f fric = %.2f elas = 0.5\n", x, y,
                    BowlHeight(x, y), kSkaterAccel, kSkaterSpeed, kSkaterFriction);
    for (int d = 0; d < 3; ++d) {
      const std::string n = std::to_string(d + 1);
      const int level = flat ? 1 : d;
      out += role == kGoalie ? RatingLines("SetGoalieRatings" + n, GoalieRatings(t, level))
                             : RatingLines("SetRatings" + n, FieldRatings(t, role, level, index * 5 + r));
    }
    // The first team's goalie, when it keeps the home goal at the easiest level, has the special set:
    // the easiest set, slower to react. The set replaces the whole difficulty set, so it carries every
    // rating (a missing one, the intelligence above all, would keep the goalie from leaving its post).
    if (role == kGoalie && index == 0) {
      auto special = GoalieRatings(t, 0);
      for (auto& [name, value] : special)
        if (std::string(name) == "id_GRT_ReactionTime" || std::string(name) == "id_GRT_Overall") value = 3;
      out += RatingLines("SetSpecialGoalieRatings", special);
    }
    out += kDromerBubbles;
    out += Format("SetPlans %s\nEndObjectDefinition\n\n", plans[r]);
  }
  const char* parts[4][2] = {{"head", "Head"}, {"torso", "Torso"}, {"arms", "Arms"}, {"legs", "Legs"}};
  for (const auto& part : parts)
    out += Format("DefineObject type = BodyPart modfile = %s%s name = %s_%s mat = %s\n"
                  "SetCollisionObject type = BodyPartBubble component = -1 radius = 0.8 centroid = 0.0 0.0 0.0\n"
                  "SetPlans BodyPart\nEndObjectDefinition\n",
                  p.c_str(), part[0], t.name, part[1], list.c_str());
  out += Format("\nDefineObject type = Rok modfile = %srok name = %s_Rok mat = %s\nSetPlans RokLoose\nEndObjectDefinition\n",
                p.c_str(), t.name, list.c_str());
  return out;
}

// ---- arena files ----

struct Gadget {
  const char* keyword;
  float x, y, azim;  // degrees, as the arena files hold it
};


// The gadgets of each layout; the drome, the Rok, the goals and the start gun are in every arena.
std::vector<Gadget> Gadgets(int layout) {
  switch (layout) {
    case 1:  // Glacier: long lanes down the flanks, three ramps
      return {{"Ramp", 55, 0, 90.0f},            {"Ramp", -55, 0, -90.0f},          {"Ramp", 0, 60, 0},
              {"Multiplier", 0, -30, 0},         {"Multiplier", 30, 50, 0},         {"Turnstile", -30, 40, 0},
              {"GreenRandomizer", 40, -60, 0},   {"RedRandomizer", -40, 60, 0},     {"FastLane", 45, -30, 0},
              {"FastLane", -45, 30, 0},          {"SlowLane", 0, 30, 90.0f},        {"LaserHurdle", 0, -60, 0},
              {"LimboPole", -20, -10, 90.0f},    {"Mine", 25, 20, 0},               {"Swarf", -25, -20, 0},
              {"Armory", 60, 70, 0}};
    case 2:  // Ember: crowded centre, four ramps
      return {{"Ramp", 50, 20, 90.0f},           {"Ramp", -50, -20, -90.0f},        {"Ramp", 50, -60, 90.0f},
              {"Ramp", -50, 60, -90.0f},         {"Multiplier", 12, 12, 0},         {"Multiplier", -12, -12, 0},
              {"Multiplier", 0, 45, 0},          {"Turnstile", 20, -30, 0},         {"Turnstile", -20, 30, 0},
              {"GreenRandomizer", 30, 0, 0},     {"RedRandomizer", -30, 0, 0},      {"FastLane", 0, -40, 0},
              {"SlowLane", 0, 70, 0},            {"LaserHurdle", -25, -55, 0},      {"LaserHurdle", 25, 55, 0},
              {"LimboPole", 0, -75, 0},          {"Mine", 40, -20, 0},              {"Swarf", -40, 20, 0},
              {"Armory", -60, -80, 0}};
    case 3:  // Verdant: open ice, gadgets near the boards
      return {{"Ramp", 60, 30, 90.0f},           {"Ramp", -60, -30, -90.0f},        {"Multiplier", 55, -50, 0},
              {"Turnstile", -55, 50, 0},         {"Turnstile", 55, 80, 0},          {"GreenRandomizer", -50, -70, 0},
              {"GreenRandomizer", 50, 70, 0},    {"RedRandomizer", 0, 50, 0},       {"FastLane", -35, 0, 0},
              {"SlowLane", 35, 0, 0},            {"SlowLane", 0, -55, 90.0f},       {"LaserHurdle", 30, -80, 0},
              {"LimboPole", -30, 80, 0},         {"LimboPole", 0, -20, 90.0f},      {"Mine", -20, 30, 0},
              {"Swarf", 20, -30, 0},             {"Armory", 70, -10, 90.0f},        {"Armory", -70, 10, -90.0f}};
    case 4:  // Dusk: a gauntlet of hurdles and poles down the middle
      return {{"Ramp", 55, -40, 90.0f},          {"Ramp", -55, 40, -90.0f},         {"Ramp", 0, 0, 90.0f},
              {"Multiplier", 35, 30, 0},         {"Multiplier", -35, -30, 0},       {"Turnstile", 35, -70, 0},
              {"Turnstile", -35, 70, 0},         {"Turnstile", 0, 80, 0},           {"GreenRandomizer", 45, 60, 0},
              {"RedRandomizer", -45, -60, 0},    {"RedRandomizer", 45, -10, 0},     {"FastLane", -20, -50, 0},
              {"SlowLane", 20, 50, 0},           {"LaserHurdle", 0, -35, 0},        {"LaserHurdle", 0, 35, 0},
              {"LimboPole", 0, -65, 0},          {"LimboPole", 0, 65, 0},           {"Mine", -25, 10, 0},
              {"Swarf", 25, -10, 0},             {"Armory", -65, -45, 0}};
    default:  // Basalt: the first arena, two ramps on the flanks
      return {{"Ramp", 55, 0, 90.0f},            {"Ramp", -55, 0, -90.0f},          {"Multiplier", 30, 40, 0},
              {"Turnstile", -30, -40, 0},        {"GreenRandomizer", 35, -35, 0},   {"RedRandomizer", -35, 35, 0},
              {"FastLane", 20, -15, 0},          {"SlowLane", -20, 15, 0},          {"LaserHurdle", -20, 10, 0},
              {"LimboPole", 20, 60, 90.0f},      {"Mine", 10, 25, 0},               {"Swarf", -10, -25, 0},
              {"Armory", -60, -70, 0}};
  }
}

struct GadgetKind {
  const char* keyword;
  const char* model;
  const char* bubble;
  float radius, centroidZ;
  const char* plan;
};

const GadgetKind kGadgetKinds[] = {
    // Small enough that a skater touches it only over the ramp's own floor (24 by 10): the ramp's faces
    // run on below the ice beyond it.
    {"Ramp", "ramp", "RampBubble", 3.5f, 2.0f, "Ramp"},
    {"Multiplier", "mult", "MultiplierBubble", 3.0f, 1.0f, "Multiplier"},
    {"Turnstile", "turn", "TurnstileBubble", 3.0f, 1.0f, "Turnstile"},
    {"GreenRandomizer", "rndgrn", "RandomizerBubble", 2.5f, 1.0f, "Randomizer"},
    // A red randomizer's RandomizerBubble takes the red randomizers' own slots.
    {"RedRandomizer", "rndred", "RandomizerBubble", 2.5f, 1.0f, "RedRandomizer"},
    {"FastLane", "fastln", "FastLaneBubble", 6.0f, 0.0f, "FastLane"},
    {"SlowLane", "slowln", "SlowLaneBubble", 6.0f, 0.0f, "SlowLane"},
    {"LaserHurdle", "laser", "LaserHurdleBubble", 4.5f, 1.5f, "LaserHurdle"},
    {"LimboPole", "limbo", "LimboPoleBubble", 4.5f, 3.0f, "LimboPole"},
    {"Mine", "mine", "MineBubble", 1.5f, 0.0f, "Mine"},
    {"Swarf", "swarf", "SwarfBubble", 1.5f, 0.0f, "Swarf"},
    {"Armory", "armory", "ArmoryBubble", 3.5f, 1.0f, "Armory"},
};


std::string ArenaFile(const Arena& a) {
  std::string out = Format("# %s: the %s arena: the bowl, the Rok, two goals, the start gun and the arena's gadgets.\n"
                           "# Written by teamgen from its table; edit the table.\n\n",
                           a.file, a.title);
  out += Format("DefineObject type = Drome modfile = %s name = %s_Drome mat = %s UseMyPallette\n"
                "SetMotionParams pos = 0.0 0.0 0.0\nSetPlans Drome\nEndObjectDefinition\n\n",
                a.drome, a.title, a.drome);
  out +=
      "DefineObject type = Rok modfile = rok name = Rok\n"
      // In the start gun, at the centre of the ice, until the first faceoff. A flight is held to twice
      // the top speed (units a second): without a speed the Rok could not fly.
      "SetMotionParams pos = 0.0 0.0 -103.5 speed = 150.0 fric = 0.01 elas = 0.9\n"
      "SetCollisionObject type = RokBubble component = -1 radius = 1.5 centroid = 0.0 0.0 0.0\n"
      "SetPlans RokLoose\nEndObjectDefinition\n\n";
  for (int north = 1; north >= 0; --north) {
    const float s = north ? 1.0f : -1.0f;
    out += Format("DefineObject type = %s modfile = goal name = %s_Goal\n", north ? "NGoal" : "SGoal", north ? "North" : "South");
    // The bubbles stand off the foot as written (the azimuth does not turn them): the port in the
    // mouth, three out of it toward the centre, the zone before the mouth, the case in the goal, the
    // side at a post.
    out += Format("SetMotionParams pos = 0.0 %.1f %.1f%s\n", s * kGoalFootY, BowlHeight(0.0, kGoalFootY),
                  north ? " azim = 180.0" : "");
    out += Format("SetCollisionObject type = GoalZoneBubble component = -1 radius = 9.0 centroid = 0.0 %.1f 3.5\n"
                  "SetCollisionObject type = GoalCaseBubble component = -1 radius = 7.0 centroid = 0.0 %.1f 3.5\n"
                  "SetCollisionObject type = GoalPortBubble component = -1 radius = 4.0 centroid = 0.0 %.1f 3.5\n"
                  "SetCollisionObject type = GoalSideBubble component = -1 radius = 3.0 centroid = %.1f 0.0 3.5\n"
                  "SetPlans Goal\nEndObjectDefinition\n\n",
                  -9.0f * s, 2.0f * s, -3.0f * s, 6.0f * s);
  }
  out +=
      "DefineObject type = StartGun modfile = null name = Start_Gun\n"
      "SetMotionParams pos = 0.0 0.0 -105.0\n"
      "SetCollisionObject type = StartgunBubble component = -2 radius = 2.0 centroid = 0.0 0.0 1.0\n"
      "SetPlans StartGun\nEndObjectDefinition\n";
  int number = 0;
  std::string last;
  for (const Gadget& g : Gadgets(a.layout)) {
    const GadgetKind* kind = nullptr;
    for (const GadgetKind& k : kGadgetKinds)
      if (std::string(k.keyword) == g.keyword) kind = &k;
    if (!kind) continue;
    number = last == g.keyword ? number + 1 : 1;
    last = g.keyword;
    out += Format("\nDefineObject type = %s modfile = %s name = %s_%d\n", g.keyword, kind->model, g.keyword, number);
    out += Format("SetMotionParams pos = %.1f %.1f %.1f azim = %.4f\n", g.x, g.y, BowlHeight(g.x, g.y), g.azim);
    // A bubble's centroid is in its model's own frame: the ramp is built y up (its record stands it).
    const bool ramp = std::string(g.keyword) == "Ramp";
    out += Format("SetCollisionObject type = %s component = -1 radius = %.1f centroid = 0.0 %.1f %.1f%s\n", kind->bubble,
                  kind->radius, ramp ? kind->centroidZ : 0.0f, ramp ? 0.0f : kind->centroidZ, ramp ? " useDetail" : "");
    out += Format("SetPlans %s\nEndObjectDefinition\n", kind->plan);
  }
  return out;
}

// ---- palette fragments ----

std::string Fragment(int first, const std::vector<Rgb>& entries) {
  std::string out = Format("%03u %03d\t\t\t# Version & NumPaletteEntries\n", 771u, static_cast<int>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i)
    out += Format("%03d %03d %03d %03d\t# Index\tRed Green Blue\n", first + static_cast<int>(i), entries[i].red,
                  entries[i].green, entries[i].blue);
  return out;
}

std::string TeamFragment(const Team& t) {
  std::vector<Rgb> p(256);
  const Rgb tops[4] = {t.main, t.light, t.trim, t.stripe};
  for (int k = 0; k < 4; ++k) basepalette::Ramp(p, 128 + 8 * k, 8, tops[k], 0.2);
  return Fragment(128, std::vector<Rgb>(p.begin() + 128, p.begin() + 160));
}

std::string ArenaFragment(const Arena& a) {
  std::vector<Rgb> p(256);
  basepalette::Ramp(p, 32, 16, a.ice, 0.16);
  basepalette::Ramp(p, 48, 16, a.boards);
  basepalette::Ramp(p, 64, 16, a.stands);
  return Fragment(32, std::vector<Rgb>(p.begin() + 32, p.begin() + 80));
}

// ---- logos ----

// The palette entries a logo may use: none that a team or an arena fragment rewrites, and not the
// transparent white.
bool LogoSafe(int index) { return !(index >= 32 && index <= 79) && !(index >= 128 && index <= 191) && index != 255; }

int Nearest(const std::vector<Rgb>& pal, Rgb c) {
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < 255; ++i) {
    if (!LogoSafe(i)) continue;
    const long dr = pal[i].red - c.red, dg = pal[i].green - c.green, db = pal[i].blue - c.blue;
    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (bestD < 0 || d < bestD) bestD = d, best = i;
  }
  return best;
}

Rgb Scaled(Rgb c, double f) {
  auto s = [f](int v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v * f)), 0, 255)); };
  return {s(c.red), s(c.green), s(c.blue)};
}

Bytes Logo(const Team& t, int index, const std::vector<Rgb>& pal) {
  constexpr int kW = 72, kH = 24;
  Bytes px(static_cast<std::size_t>(kW) * kH);
  auto set = [&](int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < kW && y < kH) px[static_cast<std::size_t>(y) * kW + x] = static_cast<std::uint8_t>(c);
  };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) set(x, y, Nearest(pal, Scaled(t.main, 1.0 - 0.45 * y / (kH - 1))));
  const int trim = Nearest(pal, t.trim), stripe = Nearest(pal, t.stripe), light = Nearest(pal, t.light);
  for (int x = 0; x < kW; ++x) set(x, 0, trim), set(x, 1, trim), set(x, kH - 2, trim), set(x, kH - 1, trim);
  // The emblem in a 20 x 20 box at (2, 2).
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 22; ++x) {
      const double dx = x - 11.5, dy = y - 11.5, r = std::hypot(dx, dy);
      bool on = false;
      switch (t.emblem) {
        case 0: on = r <= 9.5 && r >= 6; break;
        case 1: on = std::fabs(std::fabs(dx) - (dy + 8) * 0.6) < 2.2 && dy > -8 && dy < 8; break;
        case 2: on = std::fabs(dx) + std::fabs(dy) <= 9.5 && std::fabs(dx) + std::fabs(dy) >= 5; break;
        case 3: on = ((x - 2) / 4) % 2 == 0 && std::fabs(dy) <= 8; break;
        case 4: {
          const double a = std::atan2(dy, dx), spike = 5 + 4.5 * std::fabs(std::cos(2.5 * a));
          on = r <= spike;
          break;
        }
        default: on = std::fabs(dy - 3.5 * std::sin(dx * 0.6)) < 2.0 || std::fabs(dy + 5 - 3.5 * std::sin(dx * 0.6)) < 1.2; break;
      }
      if (on) set(x, y, stripe);
    }
  // The announcer code at twice the font's size, with a dark outline, right of the emblem.
  const std::string code = teamtable::kCodes[index];
  const int tx = 24 + (kW - 24 - 23) / 2, ty = 5;
  const int dark = Nearest(pal, {8, 10, 16});
  for (int pass = 0; pass < 2; ++pass)
    assetlib::ForEachTextPixel(code, [&](int fx, int fy) {
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const int x = tx + fx * 2 + i, y = ty + fy * 2 + j;
          if (pass == 0) {
            for (int oy = -1; oy <= 1; ++oy)
              for (int ox = -1; ox <= 1; ++ox) set(x + ox, y + oy, dark);
          } else {
            set(x, y, light);
          }
        }
    });
  return px;
}

// ---- announcer waves ----

// 16-bit mono PCM at 22050 Hz.
Bytes Wave(const std::vector<std::int16_t>& samples) { return assetlib::WaveFile(1, 22050, 16, assetlib::Pcm16(samples)); }

// The first two formants of a few vowels, in Hz.
struct Vowel {
  double f1, f2;
};
constexpr Vowel kVowels[] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}, {660, 1720}};

// Syllables of a voiced buzz through two formants, each opened by a short hiss or a stop, with a
// falling pitch over the call: speech-like, never silence. The team name picks the vowels.
std::vector<std::int16_t> Announcement(const Team& t, int syllables, unsigned seed) {
  constexpr double kRate = 22050;
  const std::string name = t.name;
  std::vector<std::int16_t> out;
  unsigned noise = seed * 2654435761u + 1;
  auto hiss = [&noise]() {
    noise = noise * 1103515245u + 12345u;
    return static_cast<double>((noise >> 16) & 0x7FFF) / 16384.0 - 1.0;
  };
  out.insert(out.end(), static_cast<std::size_t>(kRate * 0.04), 0);
  double phase = 0;
  for (int s = 0; s < syllables; ++s) {
    const char letter = name[static_cast<std::size_t>((s * 3 + 1) % name.size())];
    const Vowel v = kVowels[static_cast<std::size_t>(static_cast<unsigned char>(letter)) % std::size(kVowels)];
    const bool stop = (letter + s) % 2 == 0;
    const int onset = static_cast<int>(kRate * (stop ? 0.015 : 0.05));
    const int body = static_cast<int>(kRate * (0.13 + 0.03 * ((letter + s) % 3)));
    assetlib::Resonator hissFilter(stop ? 1800 : 4200, 900, kRate);
    for (int i = 0; i < onset; ++i) {
      const double env = stop ? 1.0 - static_cast<double>(i) / onset : std::sin(kPi * i / onset);
      out.push_back(static_cast<std::int16_t>(std::clamp(hissFilter.Step(hiss()) * env * 9000.0, -32000.0, 32000.0)));
    }
    assetlib::Resonator f1(v.f1, 90, kRate), f2(v.f2, 120, kRate);
    const double progress = static_cast<double>(s) / std::max(1, syllables - 1);
    const double pitchStart = 150 - 25 * progress + (s == 0 ? 12 : 0), pitchEnd = pitchStart - 18;
    for (int i = 0; i < body; ++i) {
      const double u = static_cast<double>(i) / body;
      const double pitch = pitchStart + (pitchEnd - pitchStart) * u;
      phase += pitch / kRate;
      if (phase >= 1) phase -= 1;
      const double buzz = phase < 0.08 ? 1.0 - phase / 0.08 : 0.0;  // a glottal pulse a period
      const double env = std::min(1.0, u * 12) * std::min(1.0, (1 - u) * 5);
      const double y = f1.Step(buzz) * 1.0 + f2.Step(buzz) * 0.55;
      out.push_back(static_cast<std::int16_t>(std::clamp(y * env * 26000.0, -32000.0, 32000.0)));
    }
    out.insert(out.end(), static_cast<std::size_t>(kRate * 0.035), 0);
  }
  out.insert(out.end(), static_cast<std::size_t>(kRate * 0.06), 0);
  return out;
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
  return assetlib::WriteMadeFile("teamgen", path.string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: teamgen DATA_FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::vector<Rgb> pal = basepalette::Colours();
  std::string catalogue = "# teams.cat: the team catalogue, one team file a line, in catalogue order (written by teamgen).\n";
  for (std::size_t i = 0; i < teamtable::kTeams.size(); ++i) {
    const Team& t = teamtable::kTeams[i];
    const int index = static_cast<int>(i);
    catalogue += std::string(t.file) + ".HTM\n";
    if (!Write(root / (std::string(t.file) + ".HTM"), TextBytes(TeamFile(t, index, t, false)))) return 1;
    for (const char* folder : {"Mdlshd", "Mdltxt"})
      if (!Write(root / "Models" / folder / (teamtable::Lower(t.file) + ".qmp"), TextBytes(TeamFragment(t)))) return 1;
    const assetlib::Dib logo = assetlib::MakeDib8(72, 24, pal, Logo(t, index, pal));
    if (!Write(root / "assets8" / (std::string(t.prefix) + "logo.bmp"), assetlib::BmpFile(logo, assetlib::BmpForm::File)))
      return 1;
    for (int n : {2, 4, 6}) {
      const std::string wave = std::string("satun") + teamtable::kCodes[i] + std::to_string(n) + ".wav";
      if (!Write(root / "Install" / "Sounds" / wave, Wave(Announcement(t, n, static_cast<unsigned>(index * 8 + n))))) return 1;
    }
  }
  if (!Write(root / "teams.cat", TextBytes(catalogue))) return 1;
  // The test teams, listed in no catalogue.
  for (std::size_t i = 0; i < teamtable::kTestTeams.size(); ++i) {
    const teamtable::TestTeam& test = teamtable::kTestTeams[i];
    const Team& art = teamtable::kTeams[static_cast<std::size_t>(test.art)];
    const int index = static_cast<int>(teamtable::kTeams.size() + i);
    if (!Write(root / (std::string(test.team.file) + ".HTM"), TextBytes(TeamFile(test.team, index, art, test.flat))))
      return 1;
  }
  for (const Arena& a : teamtable::kArenas) {
    if (!Write(root / a.file, TextBytes(ArenaFile(a)))) return 1;
    for (const char* folder : {"Mdlshd", "Mdltxt"})
      if (!Write(root / "Models" / folder / (std::string(a.drome) + ".qmp"), TextBytes(ArenaFragment(a)))) return 1;
  }
  return 0;
}
