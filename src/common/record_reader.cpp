#include "common/record_reader.hpp"

#include <string>
#include <utility>

namespace k5vx {

namespace {
constexpr int32_t kEndOfData = -999;
constexpr int kLastField = 100;
constexpr int kLastSlot = 20;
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
  if (slotValid) ctx.RecPos[static_cast<size_t>(slot)] = static_cast<int32_t>(reader.Position());
  for (int i = 1; i <= count; ++i) {
    // At end of data ReadField gives "": a record cut short gets empty remaining fields.
    std::string field = reader.ReadField();
    if (i <= kLastField) ctx.Fld[static_cast<size_t>(i)] = std::move(field);
  }
}

void CloseRecordFile(ConversionContext& ctx) { ctx.channel3.reset(); }

}  // namespace k5vx
