#include "records/code_list.hpp"

#include "common/errors.hpp"
#include "common/numeric.hpp"
#include "common/textfile.hpp"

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
  if (!ctx.platform.IsFile(list.path)) {
    auto host = ctx.platform.TryResolve(list.path);
    throw FileError("コードリストの読み込み", list.path, host ? host->string() : std::string(),
                    "コードリスト " + std::string(name) + " が PATDAT にありません");
  }
  TextReader reader(ctx.platform.ReadFile(list.path), list.path);
  while (!reader.AtEnd()) {
    CodeListEntry entry;
    entry.code = NumVal(reader.ReadField());
    for (int i = 2; i < fieldsPerEntry; ++i) reader.ReadField();
    entry.name = reader.ReadField();
    list.entries.push_back(std::move(entry));
  }
  return list;
}

const CodeList& LazyCodeList::Get() {
  if (!list_) list_ = ReadCodeList(ctx_, name_, fieldsPerEntry_);
  return *list_;
}

int16_t CodeOf(std::string_view field) { return ToInt16(NumVal(field)).value_or(0); }

}  // namespace k5vx
