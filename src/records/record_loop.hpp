// The common record loop of the record stage: open a record file through the record reader, skip
// the family when it holds nothing, read record after record, and start every output line with the
// record prefix (line number in 3 columns, depth in 7).
//
//   RecordLoop loop(ctx, "N11.TXT", 4);
//   if (!loop.Open()) return;             // empty or missing: no output file
//   LineWriter out(...);
//   while (loop.Next()) { out.Write(loop.Prefix()).Write(loop.Fld(3))...EndLine(); }
//   CommitOutput(ctx, ctx.DestDir + "X11.txt", out);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "common/record_reader.hpp"

namespace k5vx {

class RecordLoop {
 public:
  // The record file is DestDir followed by `inputName`.
  RecordLoop(ConversionContext& ctx, std::string_view inputName, int fieldCount);

  // Opens the record file; false when it is empty or missing (and then nothing is open).
  bool Open();
  // Reads the next record; false at the end of data.
  bool Next();
  // Field i (1-based) of the current record; "" beyond the record's fields.
  const std::string& Fld(int i) const { return record_.Fld(i); }
  const Record& record() const { return record_; }
  // Raises the line counter and gives the record prefix: LineNumberColumn(counter) "," RightAlign(Fld(2), 7) ",".
  std::string Prefix();
  int lineCount() const { return lineCount_; }
  const std::string& path() const { return path_; }

 private:
  ConversionContext& ctx_;
  std::string path_;
  int fieldCount_;
  int lineCount_ = 0;
  std::optional<RecordReader> reader_;
  Record record_;
};

// The line-number column that starts the lines of the record files: the counter's decimal digits
// right-aligned in 3 characters (the 1000th line gives "000").
std::string LineNumberColumn(int counter);

}  // namespace k5vx
