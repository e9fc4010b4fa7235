#include "common/record_reader.hpp"

#include <string>
#include <string_view>
#include <utility>

namespace k5vx {

namespace {
constexpr int32_t kEndOfData = -999;
constexpr int kLastField = 100;
constexpr int kLastSlot = 20;
// The last record of a file ended before all its fields were read (a truncated file).
void WarnCutShort(ConversionContext& ctx, const TextReader& reader, int64_t start, int got, int count) {
  const std::string& bytes = reader.bytes();
  int64_t line = 1;
  for (size_t i = 0; i + 1 < static_cast<size_t>(start); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
  }
  ctx.Warn(reader.label() + ": " + std::to_string(line) + " 行目のレコードは項目が " + std::to_string(got) +
           " 個しかありません（" + std::to_string(count) + " 個必要）。ファイルが途中で切れています。足りない項目は空として扱いました。");
}

}  // namespace

void OpenRecordFile(ConversionContext& ctx, std::string_view path, int16_t& emptyFlag) {
  emptyFlag = 0;
  ctx.channel3.reset();
  // A path that names no file at all (relative, unmapped drive) is the caller's fault: FileError.
  ctx.platform.Resolve(path);
  // A missing file is simply empty; it is not created.
  if (!ctx.platform.Exists(path)) {
    emptyFlag = 1;
    return;
  }
  // A file that exists but cannot be read stops the run (ReadFile raises FileError naming it).
  std::string bytes = ctx.platform.ReadFile(path);
  if (bytes.empty()) {
    emptyFlag = 1;
    ctx.platform.DeleteFile(path);
    return;
  }
  ctx.channel3.emplace(std::move(bytes), std::string(path));
}

void ReadRecord(ConversionContext& ctx, int count, int slot) {
  const bool slotValid = slot >= 0 && slot <= kLastSlot;
  if (!ctx.channel3) {
    if (slotValid) ctx.RecPos[static_cast<size_t>(slot)] = kEndOfData;
    return;
  }
  TextReader& reader = *ctx.channel3;
  // "Read position < length", with the end-of-data rule: blanks, line ends and one final end mark
  // after the last record are no record.
  if (reader.AtEnd()) {
    if (slotValid) ctx.RecPos[static_cast<size_t>(slot)] = kEndOfData;
    return;
  }
  const int64_t start = reader.Position();
  if (slotValid) ctx.RecPos[static_cast<size_t>(slot)] = static_cast<int32_t>(start);
  for (int i = 1; i <= count; ++i) {
    // At end of data ReadField gives "": a record cut short gets empty remaining fields. A file
    // that stops in the middle of a line (no line end, no comma after the last field) was cut
    // off, and the run says so.
    if (i > 1 && reader.Exhausted() && std::string_view(",\r\n").find(reader.bytes().back()) == std::string_view::npos) {
      WarnCutShort(ctx, reader, start, i - 1, count);
      for (; i <= count && i <= kLastField; ++i) ctx.Fld[static_cast<size_t>(i)].clear();
      return;
    }
    std::string field = reader.ReadField();
    if (i <= kLastField) ctx.Fld[static_cast<size_t>(i)] = std::move(field);
  }
}

void CloseRecordFile(ConversionContext& ctx) { ctx.channel3.reset(); }

}  // namespace k5vx
