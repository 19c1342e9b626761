// PlanCompiler.cpp: the two passes of the plan compiler and the writing of plan files.
#include "ai/PlanCompiler.h"

#include <cstdio>

#include "ai/PlanFile.h"
#include "ai/PlanWords.h"
#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"

namespace {

// Turns the source text of one plan into 32-bit words and writes them to a plan file. LoadPlan or
// SetSource stores the text and clears the tables. Parse then reads it twice: the first pass
// collects the declared names, so a plan may refer to a behaviour declared further down, and the
// second turns token after token into words. The result must also pass the decoder before
// WriteBinary will accept it. Errors travel as thrown CPlanError texts up to CompilePlan, which
// turns them into a false return so that CompileAll can go on with the next plan.
[[noreturn]] void Throw(std::string text) { throw CPlanError{std::move(text)}; }

// A designed text followed by the first 20 characters of the token that failed.
[[noreturn]] void ThrowWithToken(const char* text, std::string_view token) {
  Throw(std::string(text).append(token.substr(0, 20)));
}

bool IsValue(PlanTokenClass c) { return c == PlanTokenClass::Symbol || c == PlanTokenClass::Number; }

// Maps only a to z, whatever the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths are what make indexing b by a's size valid below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Plan names become file names: only plain names are accepted.
void CheckPlanName(const char* name) {
  if (!IsPlainPlanName(name)) ThrowWithToken("Bad plan name: ", name ? name : "");
}

// The text goes in as an argument because it can quote a token from the source, where a '%' would
// otherwise be read as a format.
void DefaultReport(void*, const char*, const char* text) { PrintMessage(&GameApp, "%s", text); }

}  // namespace

CPlanCompiler::CPlanCompiler()
    : SymbolFolder(static_cast<const char*>(GameApp.DataRoot)),
      SourceFolder(static_cast<const char*>(GameApp.PlansFolder)),
      OutputFolder(static_cast<const char*>(GameApp.PlansFolder)) {}

void CPlanCompiler::SetFolders(const char* symbolFolder, const char* sourceFolder, const char* outputFolder) {
  if (symbolFolder) SymbolFolder = symbolFolder;
  if (sourceFolder) SourceFolder = sourceFolder;
  if (outputFolder) OutputFolder = outputFolder;
}

void CPlanCompiler::ResetTables() {
  aWords.clear();
  bParsed = false;
  aBehaviorNames.clear();
  aLocalRealNames.clear();
  aInteractorNames.clear();
  aMessageIds.clear();
  // A plan compiles the same whatever was compiled before it: positions start afresh for each source.
  for (int& p : anPosition) p = -1;
  KeptPlanName.clear();
  nEndPlanAt = 0;
}

bool CPlanCompiler::LoadPlan(int modelTag, const char* planName) {
  CheckPlanName(planName);
  nModelTag = static_cast<std::int16_t>(modelTag);
  CRefString path;
  path.FormatPath(SourceFolder.c_str(), planName, "txt");
  CBufFile file;
  // OtherPlanBehavior loads through here too, so this text can concern a plan that the source
  // names, not the one being compiled.
  if (!file.Open(path, 1)) Throw("Plan file could not be opened.\n");
  return ReadSource(file);
}

bool CPlanCompiler::ReadSource(CBufFile& file) {
  const long length = file.GetFileLength();
  if (length > static_cast<long>(kMaxSourceChars))
    Throw("This plan file is too large.  Why not break it up into separate plans?\n");
  std::string text(static_cast<std::size_t>(length), '\0');
  long done = 0;
  // One Read may deliver less than asked, so reading goes on until the length is reached or
  // nothing more comes.
  while (done < length) {
    const int got = file.Read(text.data() + done, static_cast<int>(length - done));
    if (got <= 0) break;
    done += got;
  }
  // Drops the unread tail: if 60 of 100 characters arrived, the 40 zero bytes left from the
  // allocation must not reach the tokenizer.
  text.resize(static_cast<std::size_t>(done));
  return SetSource(text.data(), text.size());
}

bool CPlanCompiler::SetSource(const char* text, std::size_t length) {
  if (length > kMaxSourceChars) Throw("This plan file is too large.  Why not break it up into separate plans?\n");
  Source.assign(text ? text : "", text ? length : 0);
  // Also clears bParsed, so words of the former source can no longer be written.
  ResetTables();
  return true;
}

std::string_view CPlanCompiler::Unquote(std::string_view token) const {
  // The closing quote must come within 41 characters of the opening one: at most 40 between them.
  const std::size_t close = token.find('"', 1);
  if (close == std::string_view::npos || close > 41) ThrowWithToken("Inability to read string: ", token);
  // Position 0 holds the opening quote. For "GO" with its quotes, close is 3 and the text is the 2
  // characters from position 1. The result is a view into the token, so callers that keep it make
  // a copy.
  const std::string_view text = token.substr(1, close - 1);
  // EmitText ends a text with a zero word, so a zero character inside would cut it short for
  // whoever reads the words.
  if (text.find('\0') != std::string_view::npos) ThrowWithToken("Inability to read string: ", token);
  // A decoded text holds 31 characters, and so do the name tables.
  if (text.size() > static_cast<std::size_t>(kNameChars)) ThrowWithToken("Text longer than 31 characters: ", token);
  return text;
}

// declarations := { DECLARE_LOCAL_REALS count text... | DECLARE_BEHAVIOR count kind text
//                 | SET_MESSAGE_INTERACTOR count message | SET_INTERACTOR_PARAM count [id_SET_InteractorName text]
//                 | any other token }
void CPlanCompiler::ParseDeclarations() {
  // Parse can run again on the same source; without clearing, each name would be stored twice and
  // the limits would be hit too early.
  aBehaviorNames.clear();
  aLocalRealNames.clear();
  aInteractorNames.clear();
  aMessageIds.clear();
  CPlanTokenizer tokens(Source.data(), Source.size());
  std::string_view token;
  // The next token, which must be of a value class; else the text is thrown.
  auto nextValue = [&](const char* error) {
    if (!tokens.NextToken(&token) || !IsValue(ClassifyPlanToken(token))) Throw(error);
  };
  auto nextText = [&](const char* error) {
    if (!tokens.NextToken(&token) || ClassifyPlanToken(token) != PlanTokenClass::Text) Throw(error);
    return std::string(Unquote(token));
  };

  while (tokens.NextToken(&token)) {
    const PlanKeyword* keyword = LookupPlanKeyword(token, true);
    if (!keyword) continue;
    switch (keyword->nOpcode) {
      case kOpDeclareLocalReals: {
        static const char kError[] = "Expected an argument enumerator.  First two args are id and string name.\n";
        nextValue(kError);
        std::uint32_t n = 0;
        // nextValue also lets a symbol through, but this argument drives the loop below and has to
        // be a number.
        if (!ParsePlanNumber(token, &n)) Throw(kError);
        if (n > static_cast<std::uint32_t>(kMaxLocalReals)) Throw("Too many local reals in this plan (more than 60).\n");
        // A later declaration writes its names from the first again; names past its count stay, and
        // read at run time as missing reals.
        for (std::uint32_t i = 0; i < n; ++i) {
          std::string name = nextText("Expected a string name in LocalVar Declaration.\n");
          // After a declaration of 3 names, one of 2 replaces entries 0 and 1 and leaves entry 2.
          // Since n is at most 60, the table never grows past 60 either.
          if (i < aLocalRealNames.size())
            aLocalRealNames[i] = std::move(name);
          else
            aLocalRealNames.push_back(std::move(name));
        }
        break;
      }
      case kOpDeclareBehavior: {
        nextValue("Expected an argument enumerator.\n");
        if (!tokens.NextToken(&token) || ClassifyPlanToken(token) != PlanTokenClass::Symbol)
          Throw("Expected an id_BEH_ type id.\n");
        std::string name = nextText("Expected a string name in Behavior Declaration.\n");
        if (aBehaviorNames.size() == static_cast<std::size_t>(kMaxBehaviors))
          Throw("Too many behaviors in this plan (more than 60).\n");
        // The index in this table is the behaviour number that CHANGE_TO_BEHAVIOR compiles to, so
        // the order of declaration must be kept.
        aBehaviorNames.push_back(std::move(name));
        break;
      }
      case kOpSetMessageInteractor: {
        nextValue("Expected an argument enumerator.\n");
        nextValue("Expected an id_MSG_ type id.\n");
        // The number of behaviours declared so far picks the row: 0 before the first, 2 after the
        // second. After the 60th behaviour the row would be 60, which is past the last one, and
        // the plan is refused.
        const std::size_t row = aBehaviorNames.size();
        if (row >= static_cast<std::size_t>(kMessageRows))
          Throw("Too many behaviors with message interactors (more than 60 rows).\n");
        // Adds empty rows for behaviours that had no message interactor, so that row numbers keep
        // matching behaviours.
        if (aMessageIds.size() <= row) aMessageIds.resize(row + 1);
        if (aMessageIds[row].size() == static_cast<std::size_t>(kMessagesPerRow))
          Throw("Too many message interactors in one behavior (more than 20).\n");
        // The token is still the one nextValue read last, the message id; it is kept as text and
        // not resolved here.
        aMessageIds[row].emplace_back(token);
        break;
      }
      case kOpSetInteractorParam: {
        nextValue("Expected an argument enumerator.\n");
        if (!tokens.NextToken(&token)) break;
        // Other parameters declare no name. Their remaining arguments are passed over by the main
        // loop.
        if (!SameIgnoringCase(token, "id_SET_InteractorName")) break;
        std::string name = nextText("Expected a string name in Behavior Declaration.\n");
        if (aInteractorNames.size() == static_cast<std::size_t>(kMaxInteractors))
          Throw("Too many interactor names in this plan (more than 150).\n");
        aInteractorNames.push_back(std::move(name));
        break;
      }
      default:
        break;
    }
  }
}

void CPlanCompiler::Emit(std::uint32_t word) {
  // END_PLAN sets nEndPlanAt only after its own two words are out, so it is at least 2 by then and
  // 0 can stand for "not yet".
  if (nEndPlanAt != 0) Throw("Plan words follow END_PLAN.\n");
  if (aWords.size() >= static_cast<std::size_t>(kMaxWords)) Throw("This plan is too large: more than 30000 words.\n");
  aWords.push_back(word);
}

void CPlanCompiler::EmitText(std::string_view text) {
  Emit(planword::kText);
  // One word per character: A_B becomes the text marker, 65, 32, 66 and 0. The cast to unsigned
  // char keeps a character above 127 from being sign-extended into a huge word.
  for (char c : text) Emit(c == '_' ? ' ' : static_cast<unsigned char>(c));
  Emit(0);
}

int CPlanCompiler::OtherPlanBehavior(std::string_view behaviorName) const {
  // The other plan's declarations alone name its behaviours; no symbols are needed for them.
  CPlanCompiler other;
  other.SetFolders(SymbolFolder.c_str(), SourceFolder.c_str(), OutputFolder.c_str());
  other.LoadPlan(nModelTag, KeptPlanName.c_str());
  // Running only the declaration pass also means that two plans which change to each other do not
  // load each other without end.
  other.ParseDeclarations();
  return other.FindBehavior(behaviorName);
}

// token := symbol | number | text | keyword | anything else (ignored)
void CPlanCompiler::ParseToken(std::string_view token) {
  const PlanTokenClass cls = ClassifyPlanToken(token);
  const PlanKeyword* keyword = cls == PlanTokenClass::Other ? LookupPlanKeyword(token) : nullptr;
  // Positions count the tokens that make words: a brace or a stray word between a keyword and its
  // arguments must not move a name off the position that gives it its meaning.
  if (cls == PlanTokenClass::Other && !keyword) return;
  // A keyword sets its position to 0 below, and every later token that makes words adds 1. In
  // DECLARE_BEHAVIOR count kind text, the text therefore stands at 3. Positions keep rising past
  // the last argument, so each one matches once per keyword.
  for (int& p : anPosition)
    if (p >= 0) ++p;

  switch (cls) {
    case PlanTokenClass::Symbol: {
      const PlanSymbol symbol = Symbols.LookupSymbol(token);
      if (symbol.value == -1) ThrowWithToken("Bad plan id value: ", token);
      auto word = static_cast<std::uint32_t>(symbol.value);
      // Symbols with PRN as their fourth to sixth characters, as in id_PRN_, are moved into the
      // resolver range. The length is tested first because substr throws when it starts past the
      // end of a short token.
      if (token.size() >= 6 && token.substr(3, 3) == "PRN") word = planword::kResolver + word;
      std::uint32_t ignored;
      if (anPosition[kTrackLocalReals] == 1 && !ParsePlanNumber(token, &ignored))
        Throw("expected arg enumeration of localvars.");
      Emit(word);
      return;
    }
    case PlanTokenClass::Number: {
      std::uint32_t value = 0;
      if (!ParsePlanNumber(token, &value)) ThrowWithToken("Bad number in plan: ", token);
      // These words would end the file early or read as a node or a text.
      if (value == planword::kEndPlan || value == planword::kNode || value == planword::kText)
        ThrowWithToken("Reserved word as a literal in plan: ", token);
      Emit(value);
      return;
    }
    case PlanTokenClass::Text: {
      const std::string_view name = Unquote(token);
      int i;
      // Local real and interactor names are tried before any position, so a text equal to one of
      // them becomes a reference wherever it stands, even in its own declaration.
      if ((i = FindLocalRealName(name)) >= 0) {
        Emit(planword::kLocalReal + static_cast<std::uint32_t>(i));
      } else if ((i = FindInteractorName(name)) >= 0) {
        Emit(planword::kLocalInteractor + static_cast<std::uint32_t>(i));
      } else if (anPosition[kTrackBehavior] == 3) {
        EmitText(name);
      } else if (anPosition[kTrackChangeOfPlan] == 2) {
        EmitText(name);
        // Keeps the spelling of the source for the file name. EmitText writes '_' as a space, and
        // a space is not allowed in a plan name.
        KeptPlanName.assign(name);
      } else if (anPosition[kTrackChangeOfPlan] == 3) {
        Emit(static_cast<std::uint32_t>(OtherPlanBehavior(name)));
      } else if (anPosition[kTrackChangeTo] == 2) {
        // The number comes from the first pass, so the behaviour may be declared later in the
        // source.
        Emit(static_cast<std::uint32_t>(FindBehavior(name)));
      } else if (anPosition[kTrackInteractorParam] == 3) {
        // A declared interactor name was already taken above, so a name that gets here is unknown
        // and FindInteractor stops the compile.
        Emit(static_cast<std::uint32_t>(FindInteractor(name)));
      } else {
        EmitText(name);
      }
      return;
    }
    case PlanTokenClass::Other:
      break;
  }

  // A keyword makes two words, the node marker and its opcode. The position is reset after the
  // counting above, so the first argument stands at 1.
  Emit(planword::kNode);
  Emit(keyword->nOpcode);
  switch (keyword->nOpcode) {
    case kOpDeclareBehavior: anPosition[kTrackBehavior] = 0; break;
    case kOpChangeToBehavior: anPosition[kTrackChangeTo] = 0; break;
    case kOpChangeOfPlan: anPosition[kTrackChangeOfPlan] = 0; break;
    case kOpSetInteractorParam: anPosition[kTrackInteractorParam] = 0; break;
    case kOpDeclareLocalReals: anPosition[kTrackLocalReals] = 0; break;
    case kOpEndPlan: nEndPlanAt = aWords.size(); break;
    default: break;
  }
}

bool CPlanCompiler::Parse() {
  ParseDeclarations();
  aWords.clear();
  // Stays false when a later step throws, so WriteBinary cannot write a half-built plan.
  bParsed = false;
  for (int& p : anPosition) p = -1;
  KeptPlanName.clear();
  nEndPlanAt = 0;
  CPlanTokenizer tokens(Source.data(), Source.size());
  std::string_view token;
  while (tokens.NextToken(&token)) ParseToken(token);
  // Without its end word the file would be unreadable.
  if (nEndPlanAt == 0) Throw("This plan has no END_PLAN.\n");
  // The words must be what the game loads: counts that disagree with what follows them, nesting, resolver
  // numbers and message ids are only seen by reading the words as the decoder does.
  DecodedPlan decoded;
  std::string refused;
  if (!DecodePlanWords(aWords.data(), aWords.size(), nullptr, &decoded, &refused)) Throw(refused);
  bParsed = true;
  return true;
}

void CPlanCompiler::WriteBinary(const char* planName) {
  CheckPlanName(planName);
  if (!bParsed) Throw("No parsed plan to write.\n");
  std::size_t count = 0;
  while (count < aWords.size() && aWords[count] != planword::kEndPlan) ++count;
  // The end word belongs to the file: found at index 9, it makes 10 words.
  if (count < aWords.size()) ++count;
  CRefString path;
  path.FormatPath(OutputFolder.c_str(), planName, "pbn");
  if (!WritePlanFile(path, aWords.data(), count)) Throw("Cannot open binary plan file. Is it locked?\n");
}

// Compares case too, and with two equal names the first one wins. Throw does not return, so the
// end of the function is never reached.
int CPlanCompiler::FindBehavior(std::string_view name) const {
  for (std::size_t i = 0; i < aBehaviorNames.size(); ++i)
    if (aBehaviorNames[i] == name) return static_cast<int>(i);
  Throw(std::string("Could not find behavior named: ").append(name));
}

int CPlanCompiler::FindInteractor(std::string_view name) const {
  for (std::size_t i = 0; i < aInteractorNames.size(); ++i)
    if (aInteractorNames[i] == name) return static_cast<int>(i);
  Throw(std::string("Could not find interactor named: ").append(name));
}

// Returns -1 instead of throwing because ParseToken goes on to try other meanings for the text.
int CPlanCompiler::FindLocalRealName(std::string_view text) const {
  for (std::size_t i = 0; i < aLocalRealNames.size(); ++i)
    if (aLocalRealNames[i] == text) return static_cast<int>(i);
  return -1;
}

int CPlanCompiler::FindInteractorName(std::string_view text) const {
  for (std::size_t i = 0; i < aInteractorNames.size(); ++i)
    if (aInteractorNames[i] == text) return static_cast<int>(i);
  return -1;
}

void CPlanCompiler::FreeBuffers() {
  // Swapping with an empty temporary gives the memory back, which clear need not do. The name
  // tables stay, so the Find methods still work.
  std::string().swap(Source);
  std::vector<std::uint32_t>().swap(aWords);
  bParsed = false;
}

bool CPlanCompiler::CompilePlan(const char* planName, std::string* error) {
  try {
    LoadPlan(nModelTag, planName);
    Parse();
    // Runs last, so a plan that fails to load or parse leaves an earlier plan file as it was.
    WriteBinary(planName);
    return true;
  } catch (const CPlanError& e) {
    if (error) *error = e.text;
    return false;
  }
}

// Nothing on this path loads the symbol table, so LoadSymbols has to come before it for plans that
// use symbols.
bool CPlanCompiler::CompileAll(const std::vector<std::string>& planNames) {
  const ReportFunc report = pReport ? pReport : DefaultReport;
  int failed = 0;
  std::string error;
  for (const std::string& name : planNames) {
    if (CompilePlan(name.c_str(), &error)) continue;
    ++failed;
    report(pReportContext, name.c_str(), error.c_str());
  }
  if (failed == 0) {
    // A null plan name marks the closing report, as opposed to one about a single plan. An empty
    // list also ends here.
    report(pReportContext, nullptr, "Compilation successful!");
    return true;
  }
  char text[96];
  // The fixed text takes 47 characters and two ints at most 22, so 96 is enough.
  std::snprintf(text, sizeof text, "Compilation failed: %d of %d plans did not compile.", failed,
                static_cast<int>(planNames.size()));
  report(pReportContext, nullptr, text);
  return false;
}
