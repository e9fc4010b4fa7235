// The code lists of the reference-data folder (l10.txt, L4.txt, L13.txt to L19.txt, L18b.txt): one
// entry per line, the code first, the name in a later field. Codes are compared by their numeric
// value. A family reads its list once, at its first record, and keeps it for the rest of its records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/context.hpp"

namespace k5vx {

struct CodeListEntry {
  double code = 0;   // numeric value of the line's first field
  std::string name;  // the field that holds the name
};

// The entries in file order, indexed by code: the first and the last entry of a code are one hash
// probe away. A code may stand on several lines; which of them counts is the caller's choice.
class CodeList {
 public:
  CodeList() = default;
  CodeList(std::string path, std::vector<CodeListEntry> entries);

  const std::string& path() const { return path_; }
  const std::vector<CodeListEntry>& entries() const { return entries_; }

  // The name of the last entry whose code equals `code`; null when none does.
  const std::string* LastMatch(double code) const;
  // The name of the first entry whose code equals `code`; null when none does.
  const std::string* FirstMatch(double code) const;

 private:
  struct Matches {
    size_t first;
    size_t last;
  };
  const Matches* Find(double code) const;

  std::string path_;
  std::vector<CodeListEntry> entries_;
  // Keyed by the code with -0 as 0 (they compare equal); a NaN code equals nothing and is left out.
  std::unordered_map<double, Matches> index_;
};

// Reads PatdatPath + `name` with the delimited-field reader, `fieldsPerEntry` fields per entry; the
// code is the first field, the name the last. A missing list raises FileError naming it.
CodeList ReadCodeList(ConversionContext& ctx, std::string_view name, int fieldsPerEntry = 2);

// A code list read the first time a record needs it: a family without records never asks for it.
class LazyCodeList {
 public:
  LazyCodeList(ConversionContext& ctx, std::string name, int fieldsPerEntry = 2)
      : ctx_(ctx), name_(std::move(name)), fieldsPerEntry_(fieldsPerEntry) {}
  const CodeList& Get();

 private:
  ConversionContext& ctx_;
  std::string name_;
  int fieldsPerEntry_;
  std::optional<CodeList> list_;
};

// A code field rounded half to even to a 16-bit whole number; 0 (no lookup) when it does not fit.
int16_t CodeOf(std::string_view field);

}  // namespace k5vx
