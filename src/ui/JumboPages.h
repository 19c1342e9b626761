// JumboPages.h: the two pages around a match: the drome exterior before it (state 16) and the
// jumbotron after every period (state 17), with the list of advertisements the jumbotron shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Page.h"

// The advertisement pictures named in a text file, one name a line, '#' starting a comment.
class CJumboAdsList {
 public:
  // A cut line (longer than the line reader's 256 characters) is no picture name: skipped whole.
  static constexpr int kMaxLine = 256;

  // A file that cannot be opened is fatal. The entries of an earlier load are dropped.
  void Load(const char* path);
  // Seeds the game's generator with the time in seconds and copies a random entry into buffer when it
  // is shorter than size; false otherwise and when the list is empty.
  bool PickRandom(char* buffer, int size);
  int GetCount() const { return nCount; }
  const char* GetEntry(int i) const { return i >= 0 && i < nCount ? aLines[i].c_str() : nullptr; }

 private:
  std::vector<std::string> aLines;
  std::int16_t nCount = 0;
};

class CDromeExteriorPage : public CFrontEndPage {
 public:
  enum { kHostLogo = 0, kVersus = 1, kKiosk = 2, kMatchNumber = 3 };

  CDromeExteriorPage();
  void OnControl(UINT message, int index) override;

 private:
  bool bActedOnWidget = false;  // Enter or a release acted on a widget since the last (m, 100) / (256, 101)
};

class CJumbotronPage : public CFrontEndPage {
 public:
  static constexpr int kAdChars = 80;
  enum { kFirstLight = 0, kHomeLogo = 3, kAwayLogo = 4, kHomeScore = 7, kAwayScore = 8, kData = 9, kAd = 10 };

  CJumbotronPage();
  void OnControl(UINT message, int index) override;

 private:
  bool bActedOnWidget = false;
};

// The versus picture of catalogue team index, or null outside 0-13.
const char* VersusPictureName(int team);
// The ladder match number's picture for the gauntlet's progress.
const char* MatchNumberPictureName(int progress);
