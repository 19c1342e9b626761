// ModelFile.h: readers of the model database's files: the binary model file (header, records, component
// sections) and the material text file, and the name lookup the configuration readers share.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/LittleEndian.h"
#include "graphics/ModelRecords.h"

class CBufFile;
class CRefString;

using RecordBlock = std::vector<std::uint8_t>;

// Index of the first of count names equal to name, ignoring case; -1 when none (or name is null).
std::int16_t FindNameIndex(const char* name, const char* const* names, int count);

// The model file of name in the model folder (the shaded arena under the texture-mapped path, with -m),
// its header accepted and the file placed after it; false after a message, the file closed. The path
// used goes to path when given.
bool OpenModelFile(CBufFile& file, const char* name, CRefString* path = nullptr);
// An int32 length L (counting itself) and the rest of an L-byte block; false for a short read or an L
// below 4 or beyond the end of the file. The block's first four bytes hold L.
bool ReadRecord(CBufFile& file, RecordBlock& block);
// ReadRecord, fatal on failure. Nothing in the game calls it.
bool ReadModelComponent(CBufFile& file, RecordBlock& block);
// One component section: the blocks in file order and the sum of their lengths; false after a fatal
// report (a short read, or counts that differ from the section header's).
bool ReadComponentFile(CBufFile& file, std::vector<RecordBlock>& blocks, std::int64_t* total);

// What is wrong with a record block: a text and the value or index concerned.
struct ModelFault {
  const char* pWhat = nullptr;
  int nValue = 0;
};
// The fatal report of a damaged model file: "Model file <path>: <what> (<value>)!".
void ReportModelFault(const char* path, const ModelFault& fault);
// A model record block (offsets checked against the block, polygon vertex indices against the shadow's
// vertices); false with the fault. Angles stay in degrees.
bool ParseModelRecord(const RecordBlock& block, CModelRecord& record, ModelFault& fault);
// A component block: every offset against the block, every index against its array; false with the fault.
// Material indices are checked by the caller, which knows the material count.
bool ParseModelComponent(const RecordBlock& block, CModelComponent& component, ModelFault& fault);

// A material file: the materials (texture fields as 1-based indices into textureNames), their names and
// the distinct texture names. Every line is checked; false when any line was wrong (each reported).
bool ParseMaterialFile(CBufFile& file, const char* name, std::vector<CMaterial>& materials,
                       std::vector<NameField>& names, std::vector<NameField>& textureNames,
                       int* materialCount, int* textureLineCount);
// Reads exactly n bytes; false at the end of the file or on a read error.
bool ReadExact(CBufFile& file, void* buffer, int n);

// A model file's material block: the list's file name, the material names, the 22-byte material records and
// the texture names.
struct MaterialBlock {
  NameField ListName;
  std::vector<NameField> Names;
  std::vector<CMaterial> Materials;
  std::vector<NameField> TextureNames;
  int nTextureCount = 0;  // as the file gives it; a negative count reads no names
};
// The fatal texts of a short read, in the block's order: count, file name, names, materials, texture count,
// texture names. Each is a format given the model's name as its one argument.
struct MaterialBlockTexts {
  const char* apText[6];
};
bool ReadMaterialBlock(CBufFile& file, const MaterialBlockTexts& texts, const char* model, MaterialBlock* out);

// A model file's material block written out as text. Nothing in the game calls it.
bool PrintMaterialList(CBufFile& file, CRefString& text);
// The keyword number (1..9) of the line's first word among the component keywords, with the position
// after it in next; 0 when it is none of them. Nothing in the game calls it.
int MatchComponentKeyword(const char* line, const char** next);
