// The state of one conversion run, shared by the stages: the folders, the code tables loaded while
// the run prepares, and what the run did. Record files are read through a RecordReader of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/platform.hpp"
#include "common/ui.hpp"

namespace k5vx {

class ReferenceStore;  // env/reference_store.hpp

struct CodeName {
  int16_t code = 0;
  std::string name;
};

// The four soil-name tables (entries in table order; the first element is entry 1).
struct SoilNameTables {
  std::vector<CodeName> soil;       // SoilNameTable: built-ins, then G10A.TXT (capacity 1000)
  std::vector<CodeName> modifier;   // ModifierTable (capacity 200)
  std::vector<CodeName> admixture;  // AdmixtureTable (capacity 200)
  std::vector<CodeName> source;     // SourceNameTable: D12A.TXT (capacity 200)
};

struct DictionaryAddition {
  std::string name;
  std::string code;             // four digits
  bool fromSupplement = false;  // taken over from XKISHITU.TXT rather than given a new code
};

struct LegendAddition {
  std::string list;  // "L1.txt", "L2.txt" or "L3.txt"
  std::string code;
  std::string name;
};

// What a run did, besides the files themselves.
struct RunResult {
  std::vector<std::string> filesWritten;  // program paths, in the order they were completed
  std::vector<std::string> warnings;
  std::vector<DictionaryAddition> dictionaryAdditions;
  std::vector<LegendAddition> legendAdditions;
};

struct ConversionContext {
  ConversionContext(Platform& platform, UserInterface& ui) : platform(platform), ui(ui) {}

  Platform& platform;
  UserInterface& ui;

  std::string DestDir;        // destination folder, ending in "\"
  std::string PatdatPath;     // reference-data folder, ending in a separator, or empty
  std::string IniPatdatPath;  // folder named in Patdat.ini (read once while the run prepares), or empty
  // Why IniPatdatPath is empty (no Patdat.ini, line 2 blank, a folder that cannot be used), for the
  // warning of a step that has data but cannot write its file.
  std::string IniPatdatProblem;
  // The reference data of PatdatPath, read once and held under the lock for the run (set by the
  // driver). Without it, each use reads the files afresh.
  ReferenceStore* reference = nullptr;

  SoilNameTables soilTables;
  std::vector<CodeName> KonnyuTable;

  RunResult result;
  // Why the marker PATADD.txt could not be made (the file and the reason), "" when it could.
  std::string markerProblem;

  void Warn(std::string text) { result.warnings.push_back(std::move(text)); }
  void NoteWritten(std::string path) { result.filesWritten.push_back(std::move(path)); }
};

}  // namespace k5vx
