/*
 * Reads delimited lists into PlainList, filling each entry with a fixed number of fields taken in
 * turn from a TextReader until the data ends. Lists of the reference-data folder go through the
 * run's ReferenceStore and are parsed once per key into a PlainListCache held by that store. Lists
 * of any other folder are read from disk on every call. IniListsReady checks the Patdat.ini folder
 * before a step writes, and KeepFirstEntries trims a list to a capacity with a warning.
 */
#include "records/plain_list.hpp"

#include <map>
#include <utility>

#include "common/errors.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "env/reference_store.hpp"

namespace k5vx {

namespace {

// Fields are taken fieldsPerEntry at a time with no regard to lines. ReadField is still called for
// every field of the last entry, even when the data ends partway through it.
PlainList ParsePlainList(std::string bytes, const std::string& path, int fieldsPerEntry) {
  TextReader r(std::move(bytes), path);
  PlainList list;
  while (!r.AtEnd()) {
    std::vector<std::string> entry(static_cast<size_t>(fieldsPerEntry));
    for (std::string& field : entry) field = r.ReadField();
    list.push_back(std::move(entry));
  }
  return list;
}

// The lists of the reference-data folder as the run's store read them, parsed once: they are never
// written, so they stay as read for the whole run (or batch).
struct PlainListCache {
  // Fields per entry is part of the key because the same file parsed at another width gives
  // different entries.
  std::map<std::pair<std::string, int>, PlainList> lists;  // (upper-case name, fields per entry)
};

}  // namespace

PlainList ReadPlainList(ConversionContext& ctx, const std::string& folder, std::string_view name,
                        int fieldsPerEntry, std::string_view operation, std::string_view folderName) {
  const std::string path = folder + std::string(name);
  auto missing = [&] {
    auto host = ctx.platform.TryResolve(path);
    const std::string where = folderName.empty() ? std::string() : " " + std::string(folderName) + " に";
    return FileError(std::string(operation), path, host ? host->string() : std::string(),
                     "コードリスト " + std::string(name) + " が" + where + "ありません");
  };
  // Only a folder string equal to the store's own uses the cache; any other folder falls through
  // to a direct read.
  if (ctx.reference && !folder.empty() && folder == ctx.reference->folder()) {
    PlainListCache& cache = ctx.reference->Table<PlainListCache>();
    const auto key = std::make_pair(AsciiUpper(name), fieldsPerEntry);
    // Returning by value hands the caller a copy, so trimming it with KeepFirstEntries leaves the
    // cached list unchanged.
    if (auto it = cache.lists.find(key); it != cache.lists.end()) return it->second;
    const ReferenceFile& file = ctx.reference->File(name);
    // A missing file is never cached, so each call checks again and throws again.
    if (!file.present()) throw missing();
    return cache.lists.emplace(key, ParsePlainList(file.bytes(), file.path(), fieldsPerEntry)).first->second;
  }
  if (!ctx.platform.IsFile(path)) throw missing();
  return ParsePlainList(ctx.platform.ReadFile(path), path, fieldsPerEntry);
}

bool IniListsReady(ConversionContext& ctx, std::string_view output,
                   std::initializer_list<std::string_view> lists) {
  const std::string notWritten = ctx.DestDir + std::string(output) + ": ファイルを作成しませんでした。";
  if (ctx.IniPatdatPath.empty()) {
    ctx.Warn(notWritten + (ctx.IniPatdatProblem.empty() ? "Patdat.ini にフォルダの設定がありません。"
                                                        : ctx.IniPatdatProblem));
    return false;
  }
  // Stops at the first list the folder lacks, so one warning names only that list.
  for (std::string_view name : lists) {
    if (ctx.platform.IsFile(ctx.IniPatdatPath + std::string(name))) continue;
    ctx.Warn(notWritten + "Patdat.ini のフォルダ " + ctx.IniPatdatPath + " にコードリスト " +
             std::string(name) + " がありません。");
    return false;
  }
  return true;
}

void KeepFirstEntries(ConversionContext& ctx, PlainList& list, size_t capacity, std::string_view name) {
  if (list.size() <= capacity) return;
  // For example, 12 entries with capacity 10 give ignored = 2, and the warning says entries from
  // the 11th on are dropped.
  const size_t ignored = list.size() - capacity;
  list.resize(capacity);
  ctx.Warn(std::string(name) + " の項目が " + std::to_string(capacity) + " を超えています。" +
           std::to_string(capacity + 1) + " 番目以降の " + std::to_string(ignored) + " 項目は使いません。");
}

}  // namespace k5vx
