// Config.h: the tokenizer of the configuration files and the parts of the object grammar that stand
// outside the scene manager.
#pragma once

#include <cstdint>

class CObjectDef;
class CCollisionDef;
class Sceneman;

// Token lengths of the grammar: at most kTokenSize - 1 characters.
inline constexpr int kTokenSize = 120;
inline constexpr int kPlanNameSize = 80;
inline constexpr int kPlanNamesPerLine = 30;

// The next token of text into dest (at least maxLength bytes). Leading blanks and tabs are skipped; with
// a skip-to set the token starts at its first member. The token ends before the first delimiter; *rest
// (when given) points at that delimiter, or is null when the token ran to the end of the text. Fails
// (and sets *rest null) for no text, an empty token, or one of maxLength characters or more.
bool GetNextToken(const char* text, char* dest, const char* skipTo, const char* delimiters, int maxLength,
                  const char** rest);
// The character's position when only blanks and tabs stand before it, else null.
const char* FindCharAfterBlanks(const char* text, char c);
// Just past that character, or null.
const char* SkipPastChar(const char* text, char c);

// The definition that a DefineObject line starts, with its id handed out from the keyword's range
// (through the one scene manager); null after a fatal report.
CObjectDef* ParseModelObjDef(const char* text, std::int16_t* id);
CObjectDef* ParseModelObjDef(Sceneman& scene, const char* text, std::int16_t* id);

// Turns the entry's bubble kind into its collision-object slot; false after a fatal report.
bool SetUpGameObjectAssignment(std::int16_t id, CCollisionDef* entry);
