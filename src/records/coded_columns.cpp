/*
 * Converts the coded column files, writing each record's loop prefix and then its codes, each
 * followed by a name from a code list. Each converter opens a RecordLoop, returns when Open fails,
 * and reads its lists lazily, so a file without records never reads them. The output is committed
 * only after the last record.
 */
#include "records/coded_columns.hpp"

#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "records/classification.hpp"
#include "records/record_loop.hpp"

namespace k5vx {

// Families convert in array order; a fieldsPerEntry of 3 makes the reader take the name from the
// third field.
const CodedColumnFamily kCodedColumnFamilies[6] = {
    {"G30.TXT", "R30.txt", "L19.txt", 2}, {"G31.TXT", "R31.txt", "L13.txt", 2},
    {"G34.TXT", "R34.txt", "L16.txt", 2}, {"G35.TXT", "R35.txt", "L17.txt", 3},
    {"G32.TXT", "R32.txt", "L14.txt", 2}, {"G33.TXT", "R33.txt", "L15.txt", 2},
};

std::string LookupPairName(const CodeList& list, std::string_view field) {
  const int16_t code = CodeOf(field);
  // A blank, zero or out-of-range field gives 0, so it is never looked up; the 16-bit code is then
  // compared as a double.
  if (code == 0) return {};
  const std::string* name = list.LastMatch(code);
  return name ? *name : std::string();
}

// Three blanks are appended before the cut: "A" becomes "A  " and "ABCD" becomes "ABC".
std::string ShortName(std::string_view name) { return LeftBytes(std::string(name) + "   ", 3); }

std::string LookupShortName(const CodeList& list, std::string_view field) {
  const double code = NumVal(field);
  // Unlike LookupPairName, the code is not rounded, and the first matching entry wins.
  if (code == 0) return ShortName("");
  const std::string* name = list.FirstMatch(code);
  return ShortName(name ? *name : std::string_view());
}

namespace {

void ConvertCodedColumnFile(ConversionContext& ctx, const CodedColumnFamily& family) {
  RecordLoop loop(ctx, family.recordFile, 4);
  // Without records there is no output file, and no code list is read.
  if (!loop.Open()) return;
  const std::string outPath = ctx.DestDir + family.outputFile;
  LazyCodeList list(ctx, family.codeList, family.fieldsPerEntry);
  LineWriter out(outPath);
  while (loop.Next()) {
    // Padding to 6 happens before the lookup, and trailing blanks are trimmed only for the output
    // column, so field "7" is looked up as "7     " and written as " 7".
    const std::string code1 = PadCode6(loop.Fld(3));
    const std::string code2 = PadCode6(loop.Fld(4));
    const std::string name1 = LookupPairName(list.Get(), code1);
    const std::string name2 = LookupPairName(list.Get(), code2);
    out.Write(loop.Prefix())
        .Write(RightAlign(TrimTrailing(code1), 2)).Write(",").Write(name1).Write(",")
        .Write(RightAlign(TrimTrailing(code2), 2)).Write(",").Write(name2)
        .EndLine();
  }
  // Runs once, after the last record has been written.
  CommitOutput(ctx, outPath, out);
}

// "00" followed by the field without leading blanks, its rightmost 3 characters (7 -> "007").
std::string ThreeDigitCode(std::string_view field) { return RightChars("00" + TrimLeading(field), 3); }

}  // namespace

void ConvertR30ToR35(ConversionContext& ctx) {
  for (const auto& family : kCodedColumnFamilies) ConvertCodedColumnFile(ctx, family);
}

void ConvertR72(ConversionContext& ctx) {
  RecordLoop loop(ctx, "G72.TXT", 6);
  if (!loop.Open()) return;
  const std::string outPath = ctx.DestDir + "R72.txt";
  LazyCodeList l18(ctx, "L18.txt");
  LazyCodeList l18b(ctx, "L18b.txt");
  LineWriter out(outPath);
  while (loop.Next()) {
    // Column 5 (the name of code 1) stays empty, but L18.txt belongs to the family all the same.
    l18.Get();
    const std::string name2 = LookupShortName(l18b.Get(), loop.Fld(5));
    out.Write(loop.Prefix())
        .Write(RightAlign(TrimLeading(loop.Fld(3)), 3)).Write(",")
        .Write(ThreeDigitCode(loop.Fld(4))).Write(",")
        .Write(",")
        .Write(ThreeDigitCode(loop.Fld(5))).Write(",")
        .Write(name2).Write(",")
        .Write(loop.Fld(6))
        .EndLine();
  }
  CommitOutput(ctx, outPath, out);
}

}  // namespace k5vx
