/*
 * Writes X11.txt, X3.txt and R13.txt from N11.TXT, N3.TXT and N13.TXT, adding to each record the
 * names its codes stand for. Each converter opens its source through RecordLoop and returns
 * without writing when Open fails. It looks up names in a code list that LazyCodeList loads on
 * first use, writes through a LineWriter, and passes the result to CommitOutput after the last
 * record. X11 codes are split into hundreds, tens and units levels. X3 and R13 codes are split
 * into three two-character parts.
 */
#include "records/classification.hpp"

#include <cmath>

#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "records/companion.hpp"
#include "records/record_loop.hpp"

namespace k5vx {

namespace {

// A null pointer, meaning no match, adds an empty name.
std::string_view NameOr(const std::string* name) { return name ? std::string_view(*name) : std::string_view(); }

}  // namespace

// Example: v = 253 gives levels 200, 250 and 253. v = 205 gives 200 and 205, because the tens
// level is 0 and skipped. v = 250 gives 200 and 250. Levels of 0 add nothing, so for v below 100
// the hundreds level is dropped.
std::string LookupLevelNames(const CodeList& l10, double v) {
  const double first = 100.0 * std::floor(v / 100.0);
  const double rest = v - first;
  const double tens = std::floor(rest / 10.0);
  const double second = tens != 0 ? first + 10.0 * tens : 0.0;
  const double units = std::fmod(RoundHalfEven(rest), 10.0);
  const double third = units != 0 ? RoundHalfEven(v) : 0.0;

  std::string names;
  for (double level : {first, second, third})
    if (level != 0) names += NameOr(l10.LastMatch(level));
  return names;
}

// Short fields are padded with spaces and long ones are cut, so "12" becomes "12" followed by four
// spaces.
std::string PadCode6(std::string_view field) { return LeftChars(std::string(field) + "      ", 6); }

std::string LookupPartNames(const CodeList& l4, std::string_view code6) {
  std::string names;
  for (int part = 0; part < 3; ++part) {
    const int16_t code = CodeOf(MidChars(code6, 1 + 2 * part, 2));
    // A part whose CodeOf value is 0, such as a blank one, adds no name.
    if (code != 0) names += NameOr(l4.LastMatch(code));
  }
  return names;
}

void ConvertX11(ConversionContext& ctx) {
  RecordLoop loop(ctx, "N11.TXT", 4);
  if (!loop.Open()) return;
  const std::string outPath = ctx.DestDir + "X11.txt";
  LazyCodeList l10(ctx, "l10.txt");
  LineWriter out(outPath);
  while (loop.Next()) {
    const std::string names = LookupLevelNames(l10.Get(), NumVal(loop.Fld(3)));
    // Zeros pad the code on the left to three characters, so "5" becomes "005". A longer code
    // keeps only its last three characters.
    out.Write(loop.Prefix())
        .Write(RightChars("000" + TrimLeading(loop.Fld(3)), 3))
        .Write(",")
        .Write(names)
        .Write(",")
        .Write(loop.Fld(4))
        .EndLine();
  }
  CommitOutput(ctx, outPath, out);
}

void ConvertX3(ConversionContext& ctx) {
  RecordLoop loop(ctx, "N3.TXT", 4);
  if (!loop.Open()) return;
  const std::string outPath = ctx.DestDir + "X3.txt";
  LazyCodeList l4(ctx, "L4.txt");
  LineWriter out(outPath);

  // The remarks: one line of three fields per record, the remark in field 3.
  Companion remarks(ctx, "N3_1.txt", "N3.TXT", "X3.txt の作成");

  // The count starts at 1 with the first record and picks the matching remark record of the
  // companion file.
  int record = 0;
  while (loop.Next()) {
    ++record;
    std::string remark;
    // Without companion data the remark column stays empty, but the line keeps all its fields.
    if (remarks.HasData()) remark = remarks.Read(3, record)[3];
    const std::string codeA = PadCode6(loop.Fld(3));
    const std::string codeB = PadCode6(loop.Fld(4));
    const std::string namesA = LookupPartNames(l4.Get(), codeA);
    const std::string namesB = LookupPartNames(l4.Get(), codeB);
    out.Write(loop.Prefix())
        .Write(codeA).Write(",").Write(namesA).Write(",")
        .Write(codeB).Write(",").Write(namesB).Write(",")
        .Write(remark)
        .EndLine();
  }
  CommitOutput(ctx, outPath, out);
}

void ConvertR13(ConversionContext& ctx) {
  RecordLoop loop(ctx, "N13.TXT", 3);
  if (!loop.Open()) return;
  const std::string outPath = ctx.DestDir + "R13.txt";
  LazyCodeList l4(ctx, "L4.txt");
  LineWriter out(outPath);
  while (loop.Next()) {
    const std::string code = PadCode6(loop.Fld(3));
    const std::string names = LookupPartNames(l4.Get(), code);
    out.Write(loop.Prefix()).Write(code).Write(",").Write(names).EndLine();
  }
  CommitOutput(ctx, outPath, out);
}

}  // namespace k5vx
