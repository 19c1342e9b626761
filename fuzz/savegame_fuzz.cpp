// savegame_fuzz.cpp: the saved-game image and the check a load makes of it before anything changes:
// an image that decodes encodes to one that decodes the same; one that passes the check holds only
// values the game can play; a slot's description is always a terminated text.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "world/Gauntlet.h"
#include "world/SaveGame.h"
#include "world/Sceneman.h"

namespace {

// The ladder is built for this many teams and CheckSavedGame gets the same number, so a catalogue
// index that passes must lie in 0 to 13.
constexpr int kTeams = 14;

// Built once, on the first call, from a file it writes itself. LLVMFuzzerInitialize makes that
// call after fuzz::Start and the data root are set, so each input is judged against the same
// ladder.
CGauntlet& Ladder() {
  static CGauntlet ladder = [] {
    CGauntlet l(8, 2, kTeams);
    const char text[] = "Row0 1 3 4 5\nRow1 0 2 3\nRow2 1\nRow3 0 1 2 3 4 5 6 7 8 9 10 11 12 13\n";
    fuzz::WriteFile("gauntlet.cfg", text, sizeof text - 1);
    l.Read("gauntlet.cfg");
    return l;
  }();
  return ladder;
}

// Compares the encoded images instead of the fields: a NaN is unequal to itself under ==, but its
// bytes still match, and padding in the structures plays no part.
bool SameBits(const SavedGame& a, const SavedGame& b) {
  std::uint8_t x[kSaveFileSize], y[kSaveFileSize];
  EncodeSavedGame(a, x);
  EncodeSavedGame(b, y);
  return std::memcmp(x, y, sizeof x) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("savegame_fuzz", ".BIN");
  GameApp.DataRoot = fuzz::FolderWithSlash().c_str();
  Ladder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();
  SavedGame game;
  const bool decoded = DecodeSavedGame(data, size, &game);
  // The size is tested first, so memcmp never reads the four-byte tag from an input too short to
  // hold it.
  fuzz::Check(decoded == (size >= static_cast<std::size_t>(kSaveFileSize) && std::memcmp(data, "QVX1", 4) == 0),
              "decoded a short or foreign image, or refused a whole one");
  if (decoded) {
    fuzz::Check(std::strlen(game.szDescription) <= static_cast<std::size_t>(kSaveDescriptionChars), "description");
    std::uint8_t image[kSaveFileSize];
    EncodeSavedGame(game, image);
    SavedGame again;
    fuzz::Check(DecodeSavedGame(image, sizeof image, &again) && SameBits(game, again), "the round trip changed it");
    // A false result means the game passed; the checks inside then restate what play needs.
    if (!CheckSavedGame(game, kTeams, Ladder())) {
      fuzz::Check(game.nDifficulty >= 0 && game.nDifficulty <= 2, "difficulty passed");
      const int row = Ladder().StepTeam(game.aTeams[0].nIndex, 1);
      fuzz::Check(Ladder().GetOpponent(row, game.nProgress) != CGauntlet::kNone, "progress passed");
      for (const SavedTeam& t : game.aTeams) {
        fuzz::Check(t.nIndex >= 0 && t.nIndex < kTeams, "catalogue index passed");
        fuzz::Check(t.anOnIce[0] >= 0 && t.anOnIce[0] < 4 && t.anOnIce[1] >= 0 && t.anOnIce[1] < 4 &&
                        t.anOnIce[0] != t.anOnIce[1],
                    "on-ice index passed");
        for (int r = 0; r < 4; ++r) {
          fuzz::Check(std::isfinite(t.afDamage[r]), "Damage passed");
          for (float v : t.aafStats[r]) fuzz::Check(std::isfinite(v), "statistic passed");
        }
      }
    }
  }
  // The slot's file as the save page reads it, silently.
  fuzz::WriteFile("SAVE00.BIN", data, size);
  char text[kSaveDescriptionChars + 8];
  // The filler holds no zero, so a terminator found later must have been written by
  // ReadSaveDescription, even when it returns false.
  std::memset(text, 'z', sizeof text);
  const bool read = ReadSaveDescription(0, text, sizeof text);
  fuzz::Check(read == decoded, "the description read where the image does not decode, or the other way");
  fuzz::Check(std::memchr(text, '\0', sizeof text) != nullptr, "an unterminated description");
  // The comparison is made only after a successful read, which the check above ties to a decoded
  // game.
  fuzz::Check(!read || std::strcmp(text, game.szDescription) == 0, "another description");
  std::memset(text, 'z', sizeof text);
  // Five bytes are fewer than a long description needs, so this tries the cut; the search stops at
  // the fifth byte for that reason.
  ReadSaveDescription(0, text, 5);
  fuzz::Check(std::memchr(text, '\0', 5) != nullptr, "a description past its buffer");
  fuzz::Check(platform::MessageBoxes().empty() && fuzz::FatalReports() == 0, "a save file said something");
  return 0;
}
