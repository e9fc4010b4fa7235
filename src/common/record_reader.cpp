#include "common/record_reader.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "common/text.hpp"

namespace k5vx {

namespace {

// The last record of a file ended before all its fields were read (a truncated file).
void WarnCutShort(ConversionContext& ctx, const TextReader& reader, int64_t start, int got, int count) {
  const int64_t line = LineOf(reader.bytes(), static_cast<size_t>(start - 1));
  ctx.Warn(reader.label() + ": " + std::to_string(line) + " 行目のレコードは項目が " + std::to_string(got) +
           " 個しかありません（" + std::to_string(count) + " 個必要）。ファイルが途中で切れています。足りない項目は空として扱いました。");
}

}  // namespace

const std::string& Record::Fld(int i) const {
  static const std::string kEmpty;
  if (i < 1 || static_cast<size_t>(i) > fields.size()) return kEmpty;
  return fields[static_cast<size_t>(i - 1)];
}

std::optional<RecordReader> RecordReader::Open(ConversionContext& ctx, std::string_view path) {
  // A path that names no file at all (relative, unmapped drive) is the caller's fault: FileError.
  ctx.platform.Resolve(path);
  // A missing file is simply empty; it is not created.
  if (!ctx.platform.Exists(path)) return std::nullopt;
  // A file that exists but cannot be read stops the run (ReadFile raises FileError naming it).
  std::string bytes = ctx.platform.ReadFile(path);
  if (bytes.empty()) {
    ctx.platform.DeleteFile(path);
    return std::nullopt;
  }
  return RecordReader(ctx, TextReader(std::move(bytes), std::string(path)));
}

std::optional<Record> RecordReader::ReadRecord(int count) {
  Record rec;
  if (!ReadRecordInto(rec, count)) return std::nullopt;
  return rec;
}

bool RecordReader::ReadRecordInto(Record& rec, int count) {
  if (reader_.AtEnd()) return false;
  const int64_t start = reader_.Position();
  rec.RecPos = static_cast<int32_t>(start);
  const size_t size = static_cast<size_t>(count > 0 ? count : 0);
  rec.fields.resize(size);
  for (int i = 1; i <= count; ++i) {
    // At end of data ReadField gives "": a record cut short gets empty remaining fields. A file
    // that stops in the middle of a line (no line end, no comma after the last field) was cut
    // off, and the run says so.
    if (i > 1 && reader_.Exhausted() &&
        std::string_view(",\r\n").find(reader_.bytes().back()) == std::string_view::npos) {
      WarnCutShort(*ctx_, reader_, start, i - 1, count);
      for (size_t j = static_cast<size_t>(i - 1); j < size; ++j) rec.fields[j].clear();
      return true;
    }
    rec.fields[static_cast<size_t>(i - 1)] = reader_.ReadField();
  }
  return true;
}

}  // namespace k5vx
