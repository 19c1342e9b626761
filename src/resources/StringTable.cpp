// StringTable.cpp: the program's string table, the texts LoadStringA hands out by id.
#include <cstddef>

#include "resources/resources.h"

namespace {

struct StringEntry {
  unsigned id;
  const char* text;
};

// Kept in ascending id order (checked below) so the lookup can stop early.
constexpr StringEntry kStrings[] = {
    {32, "AA_"},
    {35, "Alert"},
    {36, "Out of memory!"},
    {60, "\\StringFileInfo\\040904e4\\"},
    {61, "Arial"},
    {66, "id_MSG"},
    {67, "Zentrik"},
    {91, "REAL_ZERO Normal in Plane Construction!"},
    {100,
     "Unexpected DiskFull error when loading files from CD.  Please check to make sure you have enough free "
     "space on your Harddrive."},
    {101, "Error: Disk Full"},
    {159, "Leave this match?"},
    {160, "Press Enter to leave, Esc to play on."},
    {161, "VERSUS"},
    // The quit box asks one of 162-164 at random, under the caption 165.
    {162, "Do You Really Want to Quit?"},
    {163, "Afraid of losing your head?"},
    {164, "Can't hack it?"},
    {165, "Quit"},
    // The options page's joystick help: 166 followed directly by 169.
    {166,
     "To configure your joystick or gamepad, exit Zentrik and use the Joystick Control Panel to set up your input "
     "device. If your input device allows you to assign keystrokes to gamepad buttons, close this message and press "
     "F1. "},
    {168, "Please change your display properties settings to High Color (16 bit)."},
    {169, "Consult the Game Pad Setup section of the Zentrik Help file for specific instructions. "},
    {170,
     "An error has occured. Zentrik cannot load a texture file.  Please make sure you have the latest drivers for "
     "your 3D video card or check the Help file for more information. Press OK to quit."},
    {171,
     "An error has occurred. Zentrik could not open a file from the CD. Please check your CD drive to make sure "
     "your Zentrik CD is inserted and that it is free of dust or scratches."},
    {172, "An error has occurred. Zentrik could not write a file onto your hard disk."},
    {173, "Error"},
};

constexpr bool IdsAscending() {
  for (std::size_t i = 1; i < sizeof kStrings / sizeof kStrings[0]; ++i)
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  return true;
}
static_assert(IdsAscending(), "string table ids must be unique and ascending");

}  // namespace

namespace resources {

const char* FindString(unsigned id) {
  for (const StringEntry& entry : kStrings) {
    if (entry.id == id) return entry.text;
    if (entry.id > id) break;
  }
  return nullptr;
}

}  // namespace resources
