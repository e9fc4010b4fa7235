#include "records/plain_list.hpp"

#include "common/errors.hpp"
#include "common/textfile.hpp"

namespace k5vx {

PlainList ReadPlainList(ConversionContext& ctx, const std::string& folder, std::string_view name,
                        int fieldsPerEntry, std::string_view operation, std::string_view folderName) {
  const std::string path = folder + std::string(name);
  if (!ctx.platform.IsFile(path)) {
    auto host = ctx.platform.TryResolve(path);
    const std::string where = folderName.empty() ? std::string() : " " + std::string(folderName) + " に";
    throw FileError(std::string(operation), path, host ? host->string() : std::string(),
                    "コードリスト " + std::string(name) + " が" + where + "ありません");
  }
  TextReader r(ctx.platform.ReadFile(path), path);
  PlainList list;
  while (!r.AtEnd()) {
    std::vector<std::string> entry(static_cast<size_t>(fieldsPerEntry));
    for (std::string& field : entry) field = r.ReadField();
    list.push_back(std::move(entry));
  }
  return list;
}

void KeepFirstEntries(ConversionContext& ctx, PlainList& list, size_t capacity, std::string_view name) {
  if (list.size() <= capacity) return;
  const size_t ignored = list.size() - capacity;
  list.resize(capacity);
  ctx.Warn(std::string(name) + " の項目が " + std::to_string(capacity) + " を超えています。" +
           std::to_string(capacity + 1) + " 番目以降の " + std::to_string(ignored) + " 項目は使いません。");
}

}  // namespace k5vx
