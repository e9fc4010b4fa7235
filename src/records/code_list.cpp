/*
 * Reads a code list through the delimited-field reader, then indexes its entries by numeric code
 * so that a lookup needs one hash probe. Find resolves a code to the positions of its first and
 * last entry, and LastMatch and FirstMatch pick the name from one of them.
 */
#include "records/code_list.hpp"

#include <cmath>

#include "common/numeric.hpp"
#include "records/plain_list.hpp"

namespace k5vx {

CodeList::CodeList(std::string path, std::vector<CodeListEntry> entries)
    : path_(std::move(path)), entries_(std::move(entries)) {
  index_.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const double code = entries_[i].code;
    if (std::isnan(code)) continue;
    // Adding 0.0 folds -0 into +0 so both share one key; try_emplace fixes a code's first position
    // once, and each repeat only moves last (codes 5, 7, 5 index 5 as {0, 2}).
    const auto [it, added] = index_.try_emplace(code + 0.0, Matches{i, i});
    if (!added) it->second.last = i;
  }
}

const CodeList::Matches* CodeList::Find(double code) const {
  if (std::isnan(code)) return nullptr;
  const auto it = index_.find(code + 0.0);
  return it == index_.end() ? nullptr : &it->second;
}

const std::string* CodeList::LastMatch(double code) const {
  const Matches* matches = Find(code);
  return matches ? &entries_[matches->last].name : nullptr;
}

const std::string* CodeList::FirstMatch(double code) const {
  const Matches* matches = Find(code);
  return matches ? &entries_[matches->first].name : nullptr;
}

CodeList ReadCodeList(ConversionContext& ctx, std::string_view name, int fieldsPerEntry) {
  std::vector<CodeListEntry> entries;
  PlainList fieldsOfEntries =
      ReadPlainList(ctx, ctx.PatdatPath, name, fieldsPerEntry, "コードリストの読み込み", "PATDAT");
  entries.reserve(fieldsOfEntries.size());
  // The code is the front field and the name the back one, so a three-field list skips its middle
  // field.
  for (auto& fields : fieldsOfEntries) entries.push_back({NumVal(fields.front()), std::move(fields.back())});
  return CodeList(ctx.PatdatPath + std::string(name), std::move(entries));
}

const CodeList& LazyCodeList::Get() {
  // Only the first call reads the file; if the read throws, list_ stays empty.
  if (!list_) list_ = ReadCodeList(ctx_, name_, fieldsPerEntry_);
  return *list_;
}

// A value outside 16 bits becomes 0, which callers treat as no lookup.
int16_t CodeOf(std::string_view field) { return ToInt16(NumVal(field)).value_or(0); }

}  // namespace k5vx
