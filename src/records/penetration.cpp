#include "records/penetration.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/record_reader.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "records/depth_texts.hpp"
#include "records/companion.hpp"
#include "records/record_loop.hpp"

namespace k5vx {

namespace {

// Copies `from` to `to` byte for byte and records the copy among the files written.
void CopyRecorded(ConversionContext& ctx, const std::string& from, const std::string& to) {
  ctx.platform.CopyFile(from, to);
  ctx.NoteWritten(to);
}

}  // namespace

void ConvertX12(ConversionContext& ctx) {
  // Opened as a record file only to learn that it holds data (an empty one is deleted): the
  // rewrite reads the file itself.
  if (!RecordReader::Open(ctx, ctx.DestDir + "N12.TXT")) return;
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
    double converted = ConvertedBlowCount(NumVal(loop.Fld(3)), NumVal(loop.Fld(4)));
    out.Write(loop.Prefix());
    out.Write(RightAlign(TrimTrailing(loop.Fld(3)), 3)).Write(",");
    out.Write(RightAlign(DecimalText(converted), 3)).Write(",");
    out.Write(RightAlign(TrimTrailing(loop.Fld(4)), 3));
    for (int i = 5; i <= 10; ++i) out.Write(",").Write(RightAlign(TrimTrailing(loop.Fld(i)), 3));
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
  Companion a(ctx, "G41A.txt", "G41.TXT", operation);
  Companion b(ctx, "G41B.txt", "G41.TXT", operation);
  int record = 0;
  while (loop.Next()) {
    ++record;
    // Columns 3 to 5 from the record, 6 and 7 from G41B.txt, 8 to 11 from G41A.txt.
    std::array<std::string, 12> f{};
    for (int i = 3; i <= 5; ++i) f[i] = loop.Fld(i);
    if (a.HasData()) {
      auto v = a.Read(6, record);
      for (int i = 3; i <= 6; ++i) f[i + 5] = v[i];
    }
    if (b.HasData()) {
      auto v = b.Read(4, record);
      f[6] = v[3];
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
