// PlanFile.cpp: reading and writing compiled plan files, field by field, little-endian.
#include "ai/PlanFile.h"

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/LittleEndian.h"
#include "core/RefString.h"
#include "platform/win32.h"

namespace {

// Moves plan words between memory and disk one byte at a time, so the layout does not depend on
// the machine. Reading checks the plan name, then the count against the file's length, and hands
// over words only after a complete read. Writing builds the whole file in memory first and reports
// success only when the write and the close both worked.
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

bool ReadPlanWords(CBufFile& file, std::vector<std::uint32_t>* words) {
  words->clear();
  const long length = file.GetFileLength();
  std::uint8_t head[4];
  if (file.ReadFully(head, 4) != 4) {
    PrintMessage(&GameApp, "Misread binary plan");
    return false;
  }
  const auto count = static_cast<std::int32_t>(ReadLeU32(head));
  // The count must be sane and agree with the file: a count that is not is never allocated.
  if (count <= 0 || count > kMaxPlanWords || length - 4 != 4L * count) {
    PrintMessage(&GameApp, "Misread binary plan");
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4);
  if (file.ReadFully(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())) {
    PrintMessage(&GameApp, "Misread binary plan");
    return false;
  }
  // The caller's vector is filled only now, so each failure above leaves it empty.
  words->resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < words->size(); ++i) (*words)[i] = ReadLeU32(&bytes[i * 4]);
  return true;
}

bool IsPlainPlanName(const char* name) {
  if (!name || !*name) return false;
  int n = 0;
  for (const char* p = name; *p; ++p, ++n) {
    const char c = *p;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    // n is the index of the current character: the 31st has 30 and passes, the 32nd has 31 and is
    // refused. Dots, colons and slashes fail as well, so a name cannot lead out of its folder.
    if (!plain || n >= kMaxPlanNameChars) return false;
  }
  return true;
}

bool LoadBinaryPlan(const char* planName, std::vector<std::uint32_t>* words, const char* folder) {
  words->clear();
  // Gives the message below a string to print; the empty name is then refused like any other bad
  // one.
  if (!planName) planName = "";
  if (!IsPlainPlanName(planName)) {
    PrintMessage(&GameApp, "Bad plan name: %s", planName);
    return false;
  }
  CRefString path;
  path.FormatPath(folder ? folder : static_cast<const char*>(GameApp.PlansFolder), planName, "pbn");
  CBufFile file;
  if (!file.Open(path, 1)) {
    PrintMessage(&GameApp, "Binary Plan %s could not be opened!", planName);
    return false;
  }
  const bool ok = ReadPlanWords(file, words);
  file.Close();
  if (!ok) PrintMessage(&GameApp, "Inability to read plan %s", planName);
  return ok;
}

bool WritePlanFile(const char* path, const std::uint32_t* words, std::size_t count) {
  if (count > static_cast<std::size_t>(kMaxPlanWords)) return false;
  // Four bytes for the count, then four per word: 3 words make 16 bytes.
  std::vector<std::uint8_t> bytes(4 + count * 4);
  PutLe32(bytes.data(), static_cast<std::uint32_t>(count));
  for (std::size_t i = 0; i < count; ++i) PutLe32(&bytes[4 + i * 4], words[i]);
  CBufFile file;
  if (!file.Open(path, 2)) return false;
  const bool written = file.Write(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
  // Closed even after a short write, because Windows normally refuses to delete a file that is
  // still open.
  const bool closed = file.Close();
  if (written && closed) return true;
  DeleteFileA(path);  // never leave a short plan file behind
  return false;
}
