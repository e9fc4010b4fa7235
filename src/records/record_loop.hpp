// The common record loop of the record stage: open a record file through the record reader, skip
// the family when it holds nothing, read record after record, and start every output line with the
// record prefix (line number in 3 columns, depth in 7).
//
//   RecordLoop loop(ctx, "N11.TXT", 4);
//   if (!loop.Open()) return;             // empty or missing: no output file
//   LineWriter out(...);
//   while (loop.Next()) { out.Write(loop.Prefix()).Write(...).EndLine(); }
//   CommitOutput(ctx, ctx.DestDir + "X11.txt", out);
#pragma once

#include <string>
#include <string_view>

#include "common/context.hpp"

namespace k5vx {

class RecordLoop {
 public:
  // The record file is DestDir followed by `inputName`.
  RecordLoop(ConversionContext& ctx, std::string_view inputName, int fieldCount, int slot = 2);
  ~RecordLoop();  // closes the record file
  RecordLoop(const RecordLoop&) = delete;
  RecordLoop& operator=(const RecordLoop&) = delete;

  // Opens the record file; false when it is empty or missing (and then nothing is open).
  bool Open();
  // Reads the next record into ctx.Fld; false at the end of data.
  bool Next();
  // Raises the line counter and gives the record prefix: RightAlign(counter, 3) "," RightAlign(Fld[2], 7) ",".
  std::string Prefix();
  int lineCount() const { return lineCount_; }
  const std::string& path() const { return path_; }

 private:
  ConversionContext& ctx_;
  std::string path_;
  int fieldCount_;
  int slot_;
  int lineCount_ = 0;
  bool open_ = false;
};

// The line-number column: the counter's decimal digits right-aligned in 3 characters (the 1000th
// line gives "000").
std::string LineNumberColumn(int counter);

}  // namespace k5vx
