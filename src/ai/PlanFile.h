// PlanFile.h: compiled plan files (.pbn): a signed 32-bit word count, then that many 32-bit words, all
// little-endian, the last word 0xFFFF0000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CBufFile;

// The most words a plan may hold (the compiler's word buffer); a file claiming more is corrupt.
constexpr int kMaxPlanWords = 30000;

// Reads the count and the words from an open file. The count must be 1..kMaxPlanWords and match what
// the file holds after it; otherwise (or on a short read) PrintMessage "Misread binary plan" and false.
bool ReadPlanWords(CBufFile& file, std::vector<std::uint32_t>* words);

// Plan names become file names: a plain name is 1 to kMaxPlanNameChars letters, digits, '_' and '-'.
constexpr int kMaxPlanNameChars = 31;
bool IsPlainPlanName(const char* name);

// The words of <folder>\<plan>.pbn (folder null: the application's Plans folder). False, after the
// designed messages, when the file cannot be opened or read; *words is then empty. A name that is not
// plain is refused ("Bad plan name: %s") and never becomes a path.
bool LoadBinaryPlan(const char* planName, std::vector<std::uint32_t>* words, const char* folder = nullptr);

// Writes a whole plan file at path; false when it cannot be created or written in full (a partial
// file is removed again).
bool WritePlanFile(const char* path, const std::uint32_t* words, std::size_t count);
