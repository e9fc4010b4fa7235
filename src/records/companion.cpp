/*
 * Opens a companion file and reads one line of fields per record alongside the record loop. A
 * companion without data is deleted at construction and never opened.
 */
#include "records/companion.hpp"

#include <utility>

#include "common/errors.hpp"

namespace k5vx {

Companion::Companion(ConversionContext& ctx, std::string name, std::string recordFile, std::string operation)
    : path_(ctx.DestDir + name), name_(std::move(name)), recordFile_(std::move(recordFile)),
      operation_(std::move(operation)) {
  if (ctx.platform.ProbeLength(path_) < 1) {
    ctx.platform.DeleteFile(path_);
  } else {
    // Read dereferences reader_ without a check, so callers test HasData first.
    reader_.emplace(ctx.platform.ReadFile(path_), path_);
  }
}

std::vector<std::string> Companion::Read(int count, int recordNumber) {
  if (reader_->AtEnd()) {
    throw DataError(operation_, path_,
                    name_ + " の行数が " + recordFile_ + " のレコード数より少なく、" +
                        std::to_string(recordNumber) + " 件目のレコードに対応する行がありません");
  }
  // Element 0 stays empty so that field i sits at index i.
  std::vector<std::string> fields(static_cast<size_t>(count) + 1);
  for (int i = 1; i <= count; ++i) fields[static_cast<size_t>(i)] = reader_->ReadField();
  return fields;
}

}  // namespace k5vx
