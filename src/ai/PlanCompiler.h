// PlanCompiler.h: the plan compiler: one plan source into the words of a .pbn file, in two passes
// (declarations, then words), with names resolved through the symbol table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ai/PlanSource.h"

class CBufFile;

// What the compiler throws: one of its designed texts (they end with a line break, as shown).
struct CPlanError {
  std::string text;
};

class CPlanCompiler {
 public:
  static constexpr std::size_t kMaxSourceChars = 79998;
  static constexpr int kMaxWords = 30000;
  static constexpr int kMaxBehaviors = 60;
  static constexpr int kMaxLocalReals = 60;
  static constexpr int kMaxInteractors = 150;
  static constexpr int kMessageRows = 60;
  static constexpr int kMessagesPerRow = 20;
  static constexpr int kNameChars = 31;  // texts, and the names taken from them

  // Folders from the application: symbols from the data root, sources from and plan files to the
  // Plans folder.
  CPlanCompiler();
  // Another symbol folder (ending with a separator), source folder and output folder; null keeps one.
  void SetFolders(const char* symbolFolder, const char* sourceFolder, const char* outputFolder);

  void LoadSymbols() { Symbols.LoadSymbols(SymbolFolder.c_str()); }
  PlanSymbol LookupSymbol(std::string_view name) const { return Symbols.LookupSymbol(name); }
  CPlanSymbols& GetSymbols() { return Symbols; }

  // Reads <source folder>\<plan>.txt. Throws "Plan file could not be opened.\n", a too-large text, or
  // a bad plan name (a name that is not a plain file name never becomes a path).
  bool LoadPlan(int modelTag, const char* planName);
  bool ReadSource(CBufFile& file);
  // The source from memory, with ReadSource's checks.
  bool SetSource(const char* text, std::size_t length);
  // Both passes; throws the first error. Words that the game's decoder would refuse are refused with
  // its text, so a plan that compiles always loads.
  bool Parse();
  void ParseDeclarations();
  // Writes <output folder>\<plan>.pbn from the last successful Parse; throws when there is none or the
  // file cannot be written.
  void WriteBinary(const char* planName);

  int FindBehavior(std::string_view name) const;    // throws when absent
  int FindInteractor(std::string_view name) const;  // throws when absent
  int FindLocalRealName(std::string_view text) const;   // -1 when absent
  int FindInteractorName(std::string_view text) const;  // -1 when absent
  void FreeBuffers();

  // Load, parse and write one plan; false with the thrown text in *error.
  bool CompilePlan(const char* planName, std::string* error);
  // Compiles every plan in order, reporting each failure and going on; then reports
  // "Compilation successful!" when all compiled, or how many failed. False when any failed.
  bool CompileAll(const std::vector<std::string>& planNames);

  // Where CompileAll's reports go; by default PrintMessage (the text always as an argument).
  using ReportFunc = void (*)(void* context, const char* planName, const char* text);
  void SetReport(ReportFunc report, void* context) {
    pReport = report;
    pReportContext = context;
  }

  const std::vector<std::uint32_t>& GetWords() const { return aWords; }
  const std::vector<std::string>& GetBehaviorNames() const { return aBehaviorNames; }
  const std::vector<std::string>& GetLocalRealNames() const { return aLocalRealNames; }
  const std::vector<std::string>& GetInteractorNames() const { return aInteractorNames; }
  // Row 0: message ids of message interactors before the first behaviour; row k + 1: after behaviour k.
  const std::vector<std::vector<std::string>>& GetMessageIds() const { return aMessageIds; }

 private:
  // The five keywords whose token positions the compile pass counts.
  enum Tracked { kTrackBehavior, kTrackChangeTo, kTrackChangeOfPlan, kTrackInteractorParam, kTrackLocalReals, kTracked };

  void ResetTables();
  void ParseToken(std::string_view token);
  void Emit(std::uint32_t word);
  void EmitText(std::string_view text);
  // The text between the quotes of a text token; throws when it has no closing quote in time or is
  // longer than kNameChars.
  std::string_view Unquote(std::string_view token) const;
  int OtherPlanBehavior(std::string_view behaviorName) const;

  std::string SymbolFolder, SourceFolder, OutputFolder;
  CPlanSymbols Symbols;
  std::int16_t nModelTag = 0;
  std::string Source;
  std::vector<std::uint32_t> aWords;
  bool bParsed = false;
  std::vector<std::string> aBehaviorNames, aLocalRealNames, aInteractorNames;
  std::vector<std::vector<std::string>> aMessageIds;
  int anPosition[kTracked] = {-1, -1, -1, -1, -1};  // -1: keyword not seen in this plan
  std::string KeptPlanName;  // the CHANGE_OF_PLAN plan whose behaviour comes next
  std::size_t nEndPlanAt = 0;  // words emitted when END_PLAN was; 0: not yet
  ReportFunc pReport = nullptr;
  void* pReportContext = nullptr;
};
