/*
 * Wraps RecordReader in a loop. Open resets the line counter and reports whether the file holds
 * data. Next fills record_ with fieldCount_ fields. Prefix numbers each output line.
 */
#include "records/record_loop.hpp"

#include "common/text.hpp"

namespace k5vx {

RecordLoop::RecordLoop(ConversionContext& ctx, std::string_view inputName, int fieldCount)
    : ctx_(ctx), path_(ctx.DestDir + std::string(inputName)), fieldCount_(fieldCount) {}

bool RecordLoop::Open() {
  reader_ = RecordReader::Open(ctx_, path_);
  lineCount_ = 0;
  return reader_.has_value();
}

bool RecordLoop::Next() {
  if (!reader_) return false;
  if (!reader_->ReadRecordInto(record_, fieldCount_)) {
    // Once the reader is dropped, later Next calls return false without reading again.
    reader_.reset();
    return false;
  }
  return true;
}

std::string LineNumberColumn(int counter) { return RightAlign(std::to_string(counter), 3); }

std::string RecordLoop::Prefix() {
  ++lineCount_;
  std::string prefix = LineNumberColumn(lineCount_);
  prefix += ',';
  prefix += RightAlign(Fld(2), 7);
  prefix += ',';
  return prefix;
}

}  // namespace k5vx
