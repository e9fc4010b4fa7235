// The state of one conversion run, shared by the stages: the folders, the record reader's field and
// position tables and channel, the code tables loaded at the start of the run, and what the run did.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/platform.hpp"
#include "common/textfile.hpp"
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
  std::string IniPatdatPath;  // folder named in Patdat.ini, or empty
  // The reference data of PatdatPath, read once and held under the lock for the run (set by the
  // driver). Without it, each use reads the files afresh.
  ReferenceStore* reference = nullptr;

  // The record reader's tables: Fld[1..100] receive the fields of the latest record; Fld[0] is
  // never written by the reader. RecPos[slot] is the 1-based position of the latest record, or -999.
  std::array<std::string, 101> Fld{};
  std::array<int32_t, 21> RecPos{};
  std::optional<TextReader> channel3;  // the record reader's open file, if any

  SoilNameTables soilTables;
  std::vector<CodeName> KonnyuTable;

  RunResult result;

  void Warn(std::string text) { result.warnings.push_back(std::move(text)); }
  void NoteWritten(std::string path) { result.filesWritten.push_back(std::move(path)); }
};

}  // namespace k5vx
