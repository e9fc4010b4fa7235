#include "records/depth_texts.hpp"

#include <string>

#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "records/record_loop.hpp"

namespace k5vx {

namespace {

void WriteEntry(LineWriter& out, int number, float depth, const std::string& text) {
  out.Write(LineNumberColumn(number))
      .Write(",")
      .Write(FormatFixed2(7, depth))
      .Write(",\"")
      .Write(text)
      .Write("\"")
      .EndLine();
}

}  // namespace

void RewriteDepthTexts(ConversionContext& ctx, std::string_view baseName) {
  const std::string input = ctx.DestDir + std::string(baseName) + ".TXT";
  const std::string output = ctx.DestDir + std::string(baseName) + ".TMP";
  if (ctx.platform.FileSize(input) < 1) return;

  TextReader in(ctx.platform.ReadFile(input), input);
  LineWriter out(output);
  // Blank lines only: there is no first record, so no entry; the output stays empty rather than
  // carrying an entry made up from nothing.
  if (in.AtEnd()) {
    CommitOutput(ctx, output, out);
    return;
  }

  // The first record starts entry 1 whatever its depth field holds (blank or text counts as 0).
  in.ReadField();
  float depth = NumValF(in.ReadField());
  std::string text = in.ReadField();
  int number = 1;
  while (!in.AtEnd()) {
    in.ReadField();
    std::string depthField = in.ReadField();
    std::string piece = in.ReadField();
    if (TrimBlanks(depthField).empty()) {
      text += piece;  // a continuation record
      continue;
    }
    WriteEntry(out, number, depth, text);
    depth = NumValF(depthField);
    text = std::move(piece);
    ++number;
  }
  WriteEntry(out, number, depth, text);
  CommitOutput(ctx, output, out);
}

}  // namespace k5vx
