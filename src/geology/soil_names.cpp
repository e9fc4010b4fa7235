/*
 * Turns the numeric codes of a layer record into a soil name. Lookup tables of soil names,
 * modifiers, admixtures and source names come from built-in lists plus the records of G10A.TXT and
 * D12A.TXT, and LoadSoilNameTables must fill ctx.soilTables before any lookup. A code lookup gives
 * a 1-based entry number, or 0 when nothing matches: LookupCode scans a table, while SoilNameIndex
 * sorts the codes once and searches them. ComposeSoilName joins each material's admixture,
 * modifier and main name, and joins two materials as an alternation.
 */
#include "geology/soil_names.hpp"

#include <algorithm>
#include <cmath>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/numeric.hpp"
#include "common/platform.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"

namespace k5vx {

namespace {

// G10A.TXT records are appended after these entries, and lookups take the first match, so a file
// record that repeats a built-in code is never found.
const std::vector<CodeName>& BuiltInSoilNames() {
  static const std::vector<CodeName> table = {
      {0, "表土"},   {1, "埋土"},     {2, "廃棄土"},   {10, "浮石"},     {20, "シラス"},
      {30, "スコリア"}, {40, "火山灰"}, {50, "ローム"},  {60, "黒ボク"},   {70, "マサ"},
      {91, "硬岩"},  {92, "中硬岩"},   {93, "軟岩"},    {94, "玉石"},     {100, "礫"},
      {200, "礫質土"}, {300, "砂"},    {400, "砂質土"}, {500, "シルト"},  {600, "粘性土"},
      {700, "有機質土"}, {800, "火山灰質粘性土"}, {900, "高有機質土"},
  };
  return table;
}

const std::vector<CodeName>& BuiltInModifiers() {
  static const std::vector<CodeName> table = {
      {10, "砂質"}, {20, "シルト質"}, {30, "粘土質"}, {40, "有機質"}, {50, "火山灰質"},
  };
  return table;
}

const std::vector<CodeName>& BuiltInAdmixtures() {
  static const std::vector<CodeName> table = {
      {1, "玉石混り"},   {2, "礫混り"},       {3, "砂混り"},     {4, "シルト混り"},
      {5, "粘土混り"},   {6, "有機質土混り"}, {7, "火山灰混り"}, {8, "貝殻混り"},
  };
  return table;
}

// The code field of a table record: a whole number in the 16-bit signed range, or nothing.
std::optional<int16_t> CodeField(const std::string& field) {
  if (!IsWholeNumberText(field)) return std::nullopt;
  return ParseInt16Exact(field);
}

// Reads the records of one code file into `table` (appending), `fieldCount` fields per record,
// the code in field 1 and the name in field `nameField`. Nothing is created when the file is missing.
void LoadCodeFile(ConversionContext& ctx, const std::string& path, int fieldCount, int nameField,
                  size_t capacity, std::vector<CodeName>& table) {
  // A missing file and an empty file are both skipped here without a warning.
  if (ctx.platform.LengthIfExists(path) <= 0) return;
  TextReader reader(ctx.platform.ReadFile(path), path);
  int recordNumber = 0;
  int ignored = 0;
  while (!reader.AtEnd()) {
    // Slot 0 stays unused so that field numbers 1..fieldCount index the vector directly.
    std::vector<std::string> fields(static_cast<size_t>(fieldCount) + 1);
    for (int i = 1; i <= fieldCount; ++i) fields[static_cast<size_t>(i)] = reader.ReadField();
    ++recordNumber;
    // The capacity check comes before the code check. Once the table is full, every later record,
    // including one with a bad code, only counts as ignored, and it is still read so the count is
    // exact.
    if (table.size() >= capacity) {
      ++ignored;
      continue;
    }
    std::optional<int16_t> code = CodeField(fields[1]);
    if (!code) {
      ctx.Warn(path + ": レコード " + std::to_string(recordNumber) + " のコード \"" + fields[1] +
               "\" は -32768～32767 の整数ではないため読み飛ばしました。");
      continue;
    }
    table.push_back({*code, fields[static_cast<size_t>(nameField)]});
  }
  if (ignored > 0) {
    ctx.Warn(path + ": 表の容量 " + std::to_string(capacity) + " 件を超えた " + std::to_string(ignored) +
             " レコードは読み込みませんでした。");
  }
}

// Any other kind gives nullptr, which LookupCode and EntryName turn into 0 and an empty name.
const std::vector<CodeName>* TableOf(const SoilNameTables& tables, int kind) {
  switch (kind) {
    case kModifierKind: return &tables.modifier;
    case kSoilNameKind: return &tables.soil;
    case kAdmixtureKind: return &tables.admixture;
    case kSourceNameKind: return &tables.source;
    default: return nullptr;
  }
}

// The numeric value of a code field. Blanks and up to nine digits, the usual form, are read
// directly; anything else goes through NumVal.
double CodeNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  // Example: "  120" skips its blanks and reads as 120. "1.5", a blank field or more than nine
  // digits goes through NumVal instead. Nine digits always fit in a long.
  if (i == field.size() || field.size() - i > 9) return NumVal(field);
  long value = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c < '0' || c > '9') return NumVal(field);
    value = value * 10 + (c - '0');
  }
  return static_cast<double>(value);
}

// The main-name code of a field: its numeric value, or -1 when it is blank (0 is "表土").
double MainCode(std::string_view field) {
  if (field.find_first_not_of(' ') == std::string_view::npos) return -1;
  return CodeNumber(field);
}

}  // namespace

void LoadSoilNameTables(ConversionContext& ctx, const std::string& folder) {
  SoilNameTables& t = ctx.soilTables;
  t.soil = BuiltInSoilNames();
  LoadCodeFile(ctx, folder + "G10A.TXT", 4, 3, kSoilNameCapacity, t.soil);
  t.modifier = BuiltInModifiers();
  t.admixture = BuiltInAdmixtures();
  t.source.clear();
  LoadCodeFile(ctx, folder + "D12A.TXT", 3, 2, kSourceNameCapacity, t.source);
}

int LookupCode(const SoilNameTables& tables, int kind, double code) {
  // MainCode's -1 for a blank field stops here, so a blank main name adds nothing to the name;
  // negative table codes can never be found.
  if (code < 0) return 0;
  const std::vector<CodeName>* table = TableOf(tables, kind);
  if (table == nullptr) return 0;
  // Entries hold whole numbers in -32768..32767: any other code matches none (NaN included).
  if (!(code <= 32767) || code != std::floor(code)) return 0;
  const int16_t wanted = static_cast<int16_t>(code);
  for (size_t i = 0; i < table->size(); ++i) {
    if ((*table)[i].code == wanted) return static_cast<int>(i) + 1;
  }
  return 0;
}

SoilNameIndex::SoilNameIndex(const SoilNameTables& tables) : tables_(tables) {
  // Each kind from 1 to firsts_.size() must map to a table in TableOf, since the pointer is
  // dereferenced unchecked.
  for (int kind = 1; kind <= static_cast<int>(firsts_.size()); ++kind) {
    const std::vector<CodeName>& table = *TableOf(tables, kind);
    std::vector<std::pair<int16_t, int>>& firsts = firsts_[static_cast<size_t>(kind - 1)];
    firsts.reserve(table.size());
    for (size_t i = 0; i < table.size(); ++i) firsts.emplace_back(table[i].code, static_cast<int>(i) + 1);
    // By code, and for each code its first entry alone.
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 firsts.end());
  }
}

int SoilNameIndex::Lookup(int kind, double code) const {
  if (code < 0 || kind < 1 || kind > static_cast<int>(firsts_.size())) return 0;
  if (!(code <= 32767) || code != std::floor(code)) return 0;
  const int16_t wanted = static_cast<int16_t>(code);
  const auto& firsts = firsts_[static_cast<size_t>(kind - 1)];
  // This finds the first pair whose code is not below the wanted one; an exact match is then
  // checked.
  const auto it = std::lower_bound(firsts.begin(), firsts.end(), wanted,
                                   [](const std::pair<int16_t, int>& first, int16_t c) { return first.first < c; });
  return it != firsts.end() && it->first == wanted ? it->second : 0;
}

const std::string& EntryName(const SoilNameTables& tables, int kind, int entry) {
  static const std::string empty;
  const std::vector<CodeName>* table = TableOf(tables, kind);
  // Entry 0, meaning no match, gives the empty name, so an unknown part drops out of the composed
  // name.
  if (table == nullptr || entry < 1 || static_cast<size_t>(entry) > table->size()) return empty;
  return (*table)[static_cast<size_t>(entry) - 1].name;
}

namespace {

// The name of one material: admixture, modifier and main name, each looked up by `lookup`.
template <typename Lookup>
std::string MaterialName(const SoilNameTables& tables, Lookup lookup, double admixture, double modifier, double main) {
  std::string name;
  name += EntryName(tables, kAdmixtureKind, lookup(kAdmixtureKind, admixture));
  name += EntryName(tables, kModifierKind, lookup(kModifierKind, modifier));
  name += EntryName(tables, kSoilNameKind, lookup(kSoilNameKind, main));
  return name;
}

template <typename Lookup>
std::string LayerName(const SoilNameTables& tables, Lookup lookup, const LayerRecord& layer) {
  const double a1 = CodeNumber(layer[LayerRecord::kAdmixture1]);
  const double m1 = CodeNumber(layer[LayerRecord::kModifier1]);
  const double s1 = MainCode(layer[LayerRecord::kMain1]);
  const double a2 = CodeNumber(layer[LayerRecord::kAdmixture2]);
  const double m2 = CodeNumber(layer[LayerRecord::kModifier2]);
  const double s2 = MainCode(layer[LayerRecord::kMain2]);
  // Main code 0 counts as an alternation here, because MainCode keeps 0 apart from a blank field,
  // which gives -1.
  const bool alternation = a2 != 0 || m2 != 0 || s2 != -1;
  std::string name = MaterialName(tables, lookup, a1, m1, s1);
  if (!alternation) return name;
  // For example, the first material's name, then "と", then the second's, then "の互層".
  return name + "と" + MaterialName(tables, lookup, a2, m2, s2) + "の互層";
}

}  // namespace

std::string ComposeSoilName(const SoilNameTables& tables, const LayerRecord& layer) {
  return LayerName(tables, [&tables](int kind, double code) { return LookupCode(tables, kind, code); }, layer);
}

// Over the same tables this gives the same name as the scanning version, because both take the
// first entry of each code.
std::string ComposeSoilName(const SoilNameIndex& index, const LayerRecord& layer) {
  return LayerName(index.tables(), [&index](int kind, double code) { return index.Lookup(kind, code); }, layer);
}

}  // namespace k5vx
