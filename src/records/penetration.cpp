#include "records/penetration.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "common/errors.hpp"
#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/record_reader.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "records/depth_texts.hpp"
#include "records/record_loop.hpp"

namespace k5vx {

namespace {

// Copies `from` to `to` byte for byte and records the copy among the files written.
void CopyRecorded(ConversionContext& ctx, const std::string& from, const std::string& to) {
  ctx.platform.CopyFile(from, to);
  ctx.NoteWritten(to);
}

// A companion file of a record file, read line by line beside it. A companion without data is
// deleted and supplies nothing.
class Companion {
 public:
  Companion(ConversionContext& ctx, std::string name) : path_(ctx.DestDir + name), name_(std::move(name)) {
    if (ctx.platform.ProbeLength(path_) < 1) {
      ctx.platform.DeleteFile(path_);
    } else {
      reader_.emplace(ctx.platform.ReadFile(path_), path_);
    }
  }

  bool HasData() const { return reader_.has_value(); }

  // Reads the `count` fields of the companion's line for record `recordNumber` of `recordFile`.
  // Fields 1-based in the result (element 0 unused).
  std::vector<std::string> Read(int count, int recordNumber, const std::string& recordFile,
                                const std::string& operation) {
    if (reader_->AtEnd()) {
      throw DataError(operation, path_,
                      name_ + " の行数が " + recordFile + " のレコード数より少なく、" +
                          std::to_string(recordNumber) + " 件目のレコードに対応する行がありません");
    }
    std::vector<std::string> fields(count + 1);
    for (int i = 1; i <= count; ++i) fields[i] = reader_->ReadField();
    return fields;
  }

 private:
  std::string path_;
  std::string name_;
  std::optional<TextReader> reader_;
};

}  // namespace

void ConvertX12(ConversionContext& ctx) {
  const std::string input = ctx.DestDir + "N12.TXT";
  int16_t empty = 0;
  OpenRecordFile(ctx, input, empty);
  if (empty != 0) return;
  // The records are not read through the record reader: the rewrite reads the file itself.
  CloseRecordFile(ctx);
  RewriteDepthTexts(ctx, "N12");
  CopyRecorded(ctx, ctx.DestDir + "N12.TMP", ctx.DestDir + "X12.TXT");
}

double ConvertedBlowCount(double blows, double penetration) {
  if (penetration == 0) return blows;
  // Divide first, then multiply: 11 blows at 11 give 29, as the target's files have it.
  double converted = std::trunc(30.0 / penetration * blows);
  return converted + 0.0;  // no negative zero
}

void ConvertX5(ConversionContext& ctx) {
  RecordLoop loop(ctx, "N5.TXT", 10);
  if (!loop.Open()) return;
  const std::string output = ctx.DestDir + "X5.txt";
  LineWriter out(output);
  while (loop.Next()) {
    const auto& f = ctx.Fld;
    double converted = ConvertedBlowCount(NumVal(f[3]), NumVal(f[4]));
    out.Write(loop.Prefix());
    out.Write(RightAlign(TrimTrailing(f[3]), 3)).Write(",");
    out.Write(RightAlign(DecimalText(converted), 3)).Write(",");
    out.Write(RightAlign(TrimTrailing(f[4]), 3));
    for (int i = 5; i <= 10; ++i) out.Write(",").Write(RightAlign(TrimTrailing(f[i]), 3));
    out.EndLine();
  }
  CommitOutput(ctx, output, out);

  // The headers go with the records: copied only when N5.TXT held data, and only when they do.
  const struct {
    const char* from;
    const char* to;
  } headers[] = {{"N5.hed", "X5.hed"}, {"N5.hd2", "X5.hd2"}};
  for (const auto& h : headers) {
    if (ctx.platform.FileSize(ctx.DestDir + h.from) > 0)
      CopyRecorded(ctx, ctx.DestDir + h.from, ctx.DestDir + h.to);
  }
}

void ConvertR41(ConversionContext& ctx) {
  RecordLoop loop(ctx, "G41.TXT", 5);
  if (!loop.Open()) return;
  const std::string output = ctx.DestDir + "R41.txt";
  const std::string operation = "R41.txt の作成";
  LineWriter out(output);
  Companion a(ctx, "G41A.txt");
  Companion b(ctx, "G41B.txt");
  int record = 0;
  while (loop.Next()) {
    ++record;
    auto& f = ctx.Fld;
    // The companion values of the previous record must not carry over.
    for (int i = 6; i <= 11; ++i) f[i].clear();
    if (a.HasData()) {
      auto v = a.Read(6, record, "G41.TXT", operation);
      for (int i = 3; i <= 6; ++i) f[i + 5] = v[i];  // columns 8 to 11
    }
    if (b.HasData()) {
      auto v = b.Read(4, record, "G41.TXT", operation);
      f[6] = v[3];  // columns 6 and 7
      f[7] = v[4];
    }
    out.Write(loop.Prefix());
    for (int i = 3; i <= 11; ++i) {
      if (i > 3) out.Write(",");
      out.Write(RightAlign(f[i], 3));
    }
    out.EndLine();
  }
  CommitOutput(ctx, output, out);
}

}  // namespace k5vx
