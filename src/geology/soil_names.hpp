// The soil and rock name tables: the codes of a layer record (admixture, modifier, main name, and
// a second such triple for an alternation) become one Japanese soil name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/context.hpp"
#include "geology/layer_record.hpp"

namespace k5vx {

// The kinds LookupCode accepts.
inline constexpr int kModifierKind = 1;   // ModifierTable
inline constexpr int kSoilNameKind = 2;   // SoilNameTable
inline constexpr int kAdmixtureKind = 3;  // AdmixtureTable
inline constexpr int kSourceNameKind = 4; // SourceNameTable

inline constexpr size_t kSoilNameCapacity = 1000;
inline constexpr size_t kModifierCapacity = 200;
inline constexpr size_t kAdmixtureCapacity = 200;
inline constexpr size_t kSourceNameCapacity = 200;

// Refills ctx.soilTables: the built-in entries, then G10A.TXT (SoilNameTable) and D12A.TXT
// (SourceNameTable) from `folder` (ending in a separator). Nothing is created in the folder; a
// missing file counts as empty. Records beyond a table's capacity are ignored and a record whose
// code is not a whole number in -32768..32767 is skipped; both give a warning naming the file.
void LoadSoilNameTables(ConversionContext& ctx, const std::string& folder);

// The 1-based entry number of the first entry of the kind's table whose code equals `code`
// numerically, or 0 (also for a negative code and an unknown kind).
int LookupCode(const SoilNameTables& tables, int kind, double code);

// The name of entry `entry` (1-based) of the kind's table; "" for 0 or out of range.
const std::string& EntryName(const SoilNameTables& tables, int kind, int entry);

// The tables made ready for many lookups: for each kind, the first entry of every code, found by a
// binary search instead of a walk through up to a thousand entries. It refers to the tables and
// holds what they held when it was made: make it after they are loaded, for a run of lookups.
class SoilNameIndex {
 public:
  explicit SoilNameIndex(const SoilNameTables& tables);
  const SoilNameTables& tables() const { return tables_; }
  // What LookupCode gives for the tables.
  int Lookup(int kind, double code) const;

 private:
  const SoilNameTables& tables_;
  std::array<std::vector<std::pair<int16_t, int>>, 4> firsts_;  // by kind - 1: (code, entry) by code
};

// The soil name of a layer record from its two materials (admixture, modifier and main code of the
// first material, then of the second); "AとBの互層" for an alternation. Possibly empty.
std::string ComposeSoilName(const SoilNameTables& tables, const LayerRecord& layer);
// The same through an index of the tables.
std::string ComposeSoilName(const SoilNameIndex& index, const LayerRecord& layer);

}  // namespace k5vx
