#include "records/code_list.hpp"

#include "common/numeric.hpp"
#include "records/plain_list.hpp"

namespace k5vx {

std::optional<std::string> CodeList::LastMatch(double code) const {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->code == code) return it->name;
  return std::nullopt;
}

std::optional<std::string> CodeList::FirstMatch(double code) const {
  for (const auto& entry : entries)
    if (entry.code == code) return entry.name;
  return std::nullopt;
}

CodeList ReadCodeList(ConversionContext& ctx, std::string_view name, int fieldsPerEntry) {
  CodeList list;
  list.path = ctx.PatdatPath + std::string(name);
  for (auto& fields : ReadPlainList(ctx, ctx.PatdatPath, name, fieldsPerEntry, "コードリストの読み込み", "PATDAT"))
    list.entries.push_back({NumVal(fields.front()), std::move(fields.back())});
  return list;
}

const CodeList& LazyCodeList::Get() {
  if (!list_) list_ = ReadCodeList(ctx_, name_, fieldsPerEntry_);
  return *list_;
}

int16_t CodeOf(std::string_view field) { return ToInt16(NumVal(field)).value_or(0); }

}  // namespace k5vx
