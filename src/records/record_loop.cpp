#include "records/record_loop.hpp"

#include "common/record_reader.hpp"
#include "common/text.hpp"

namespace k5vx {

RecordLoop::RecordLoop(ConversionContext& ctx, std::string_view inputName, int fieldCount, int slot)
    : ctx_(ctx), path_(ctx.DestDir + std::string(inputName)), fieldCount_(fieldCount), slot_(slot) {}

RecordLoop::~RecordLoop() {
  if (open_) CloseRecordFile(ctx_);
}

bool RecordLoop::Open() {
  int16_t empty = 0;
  OpenRecordFile(ctx_, path_, empty);
  open_ = (empty == 0);
  lineCount_ = 0;
  return open_;
}

bool RecordLoop::Next() {
  if (!open_) return false;
  // Read first, then test: a stale -999 left in the slot by an earlier file must not end this loop.
  ReadRecord(ctx_, fieldCount_, slot_);
  return ctx_.RecPos[slot_] != -999;
}

std::string LineNumberColumn(int counter) { return RightAlign(std::to_string(counter), 3); }

std::string RecordLoop::Prefix() {
  ++lineCount_;
  return LineNumberColumn(lineCount_) + "," + RightAlign(ctx_.Fld[2], 7) + ",";
}

}  // namespace k5vx
