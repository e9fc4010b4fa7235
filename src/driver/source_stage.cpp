#include "driver/source_stage.hpp"

#include <array>
#include <map>

#include "common/errors.hpp"
#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "geology/layer_record.hpp"

namespace k5vx {

// ---- copy ----------------------------------------------------------------------------------------

std::vector<std::string> ListSourceFiles(const Platform& platform, const std::string& sourcePath) {
  std::vector<std::string> names = platform.ListFilesChecked(sourcePath);
  std::map<std::string, std::string> seen;  // upper-case name -> first spelling
  for (const std::string& name : names) {
    auto [it, inserted] = seen.emplace(AsciiUpper(name), name);
    if (!inserted) {
      throw DataError("ファイルのコピー", sourcePath + it->second,
                      "変換元に大文字と小文字だけが異なる名前のファイル \"" + it->second + "\" と \"" +
                          name + "\" があります。変換先では同じファイルになるため変換できません。");
    }
  }
  return names;
}

std::string SoilTablesFolder(const std::string& sourcePath) {
  std::vector<std::string> parts = SplitText(sourcePath, "\\");
  if (!parts.empty() && parts.back().empty()) parts.pop_back();
  if (parts.size() < 4) return sourcePath;
  std::string folder;
  for (size_t i = 0; i < 4; ++i) folder += parts[i] + "\\";
  return folder;
}

void CopySourceFiles(ConversionContext& ctx, const std::string& sourcePath) {
  for (const std::string& name : ListSourceFiles(ctx.platform, sourcePath)) {
    ctx.platform.CopyFile(sourcePath + name, ctx.DestDir + name);
    ctx.NoteWritten(ctx.DestDir + name);
  }
}

// ---- count file ----------------------------------------------------------------------------------

CountFileComponents DestinationComponents(const std::string& destPath) {
  std::vector<std::string> parts = SplitText(destPath, "\\");
  auto component = [&](size_t i) { return i <= parts.size() ? parts[i - 1] : std::string(); };
  return {component(3), component(4), component(5)};
}

CountFileValues ReadCountFile(ConversionContext& ctx) {
  const std::string path = ctx.DestDir + "CNT.TXT";
  CountFileValues values;
  if (ctx.platform.ProbeLength(path) == 0) return values;
  TextReader reader(ctx.platform.ReadFile(path), path);
  std::array<std::string, 7> v;
  for (int i = 1; i <= 6; ++i) v[static_cast<size_t>(i)] = reader.ReadField();
  values.fifth = v[5];
  values.sixth = v[6];
  if (NumVal(values.fifth) > 20) values.fifth = "2";
  return values;
}

void WriteCountFile(ConversionContext& ctx, const CountFileComponents& components,
                    const CountFileValues& values) {
  const std::string path = ctx.DestDir + "CNT.TXT";
  LineWriter out(path);
  out.Line(LeftChars(components.third, 2));
  out.Line(components.fourth);
  out.Line(components.fifth);
  out.Line("");
  out.Line(values.fifth);
  out.Line(values.sixth);
  for (int i = 7; i <= 10; ++i) out.Line("");
  CommitOutput(ctx, path, out);
}

// ---- renames -------------------------------------------------------------------------------------

void RenameTable(ConversionContext& ctx) {
  static const std::array<std::pair<const char*, const char*>, 9> kRenames = {{
      {"D11.TXT", "N2.TXT"},
      {"D20.TXT", "N3.TXT"},
      {"D12.TXT", "N4.TXT"},
      {"D30.TXT", "N5.TXT"},
      {"G50.TXT", "N7.TXT"},
      {"D70.TXT", "N8.TXT"},
      {"D80.TXT", "N9.TXT"},
      {"G90.TXT", "N11.TXT"},
      {"D60.TXT", "N12.TXT"},
  }};
  for (const auto& [from, to] : kRenames) {
    const std::string source = ctx.DestDir + from;
    const std::string target = ctx.DestDir + to;
    if (ctx.platform.ProbeLength(source) == 0) continue;
    // The probe leaves an empty target behind; the rename then replaces it.
    ctx.platform.ProbeLength(target);
    ctx.platform.RenameFile(source, target);
    ctx.NoteWritten(target);
  }
}

// ---- N7 ------------------------------------------------------------------------------------------

namespace {

// The decimal text of a value without its sign position ("1", "19", "1.5").
std::string Unsigned(double value) { return DecimalText(value).substr(1); }

}  // namespace

std::string TranslateTestCode(const std::string& o3) {
  const double v = NumVal(o3);
  auto in = [v](double lo, double hi) { return v >= lo && v <= hi; };
  if (v == 10) return "12";
  if (in(11, 12)) return Unsigned(v - 10);
  if (v == 16) return " 9";
  if (v == 17) return "16";
  if (v == 20) return "17";
  if (v == 21) return " 3";
  if (v == 22) return " 6";
  if (v == 23) return "18";
  if (v == 24) return " 4";
  if (in(25, 29)) return Unsigned(v - 6);
  if (in(40, 44)) return Unsigned(v - 16);
  if (v == 45) return "11";
  if (in(46, 48)) return Unsigned(v - 17);
  if (in(60, 65)) return Unsigned(v - 28);
  if (in(80, 85)) return Unsigned(v - 42);
  if (v == 90) return "44";
  return o3;
}

void RewriteN7(ConversionContext& ctx) {
  const std::string path = ctx.DestDir + "N7.TXT";
  if (ctx.platform.ProbeLength(path) == 0) return;
  TextReader in(ctx.platform.ReadFile(path), path);
  LineWriter out(path);
  while (!in.AtEnd()) {
    std::array<std::string, 8> f;
    for (int i = 1; i <= 7; ++i) f[static_cast<size_t>(i)] = in.ReadField();
    const std::string o1 = RightBytes("   " + TrimBlanks(f[1]), 3);
    const std::string o2 = LeftBytes(f[2] + "      ", 6);
    const std::string o3 = TranslateTestCode(LeftBytes(f[3] + "  ", 2));
    const std::string o4 = RightBytes("       " + TrimBlanks(f[4]), 7);
    const std::string o5 = RightBytes("       " + TrimBlanks(f[5]), 7);
    const std::string o6 = LeftBytes(f[6] + "        ", 8);
    const std::string o7 = LeftBytes(f[7] + "        ", 8);
    // A field holding a comma is written in quotes: unquoted, it would read back as two fields and
    // shift every later record of the file.
    out.Line(QuotedField(o1) + "," + QuotedField(o2) + "," + QuotedField(o3) + "," + QuotedField(o4) + "," +
             QuotedField(o5) + "," + QuotedField(o6) + "," + QuotedField(o7));
  }
  CommitOutput(ctx, path, out);
}

// ---- G31 to G35 ----------------------------------------------------------------------------------

void RenumberG3Files(ConversionContext& ctx) {
  static const std::array<const char*, 5> kNames = {"G31.TXT", "G32.TXT", "G33.TXT", "G34.TXT",
                                                    "G35.TXT"};
  for (const char* name : kNames) {
    const std::string path = ctx.DestDir + name;
    if (ctx.platform.ProbeLength(path) == 0) continue;
    std::string bytes = ctx.platform.ReadFile(path);
    {
      TextReader first(bytes, path);
      if (CountChars(first.ReadLine(), ",") != 2) continue;
    }
    TextReader in(std::move(bytes), path);
    LineWriter out(path);
    // The line "1 1 ,0012.50,AB,  " is what the coded-column stage reads as a four-field record.
    // Fields holding a comma are quoted, as in N7.TXT, so every record keeps its four fields.
    for (int n = 1; !in.AtEnd(); ++n) {
      in.ReadField();  // the source's own number is dropped
      std::string depth = in.ReadField();
      std::string code = in.ReadField();
      PadDecimal(depth, 4, 2);
      out.Write(std::to_string(n)).Write(PrintForm(n)).Write(",").Write(QuotedField(depth)).Write(",");
      out.Write(QuotedField(LeftBytes(code + "  ", 2))).Write(",").Write("  ").EndLine();
    }
    CommitOutput(ctx, path, out);
  }
}

// ---- N4 ------------------------------------------------------------------------------------------

void RewriteN4(ConversionContext& ctx) {
  const std::string path = ctx.DestDir + "N4.TXT";
  if (ctx.platform.ProbeLength(path) == 0) return;
  TextReader in(ctx.platform.ReadFile(path), path);
  LineWriter out(path);
  for (int record = 1; !in.AtEnd(); ++record) {
    std::string k1 = in.ReadField();
    std::string k2 = in.ReadField();
    std::string k3 = in.ReadField();
    const std::string k4 = in.ReadField();
    if (TrimBlanks(k2).empty() && !TrimBlanks(k3).empty()) {
      k2 = k3;
      k3.clear();
    }
    if (!TrimBlanks(k4).empty() && !IsWholeNumberText(k4)) {
      ctx.Warn(path + ": レコード " + std::to_string(record) + " の第4項目 \"" + k4 +
               "\" は数値ではないため、先頭の数値 " + DecimalText(NumVal(k4)).substr(1) + " として扱いました。");
    }
    const std::string k5 = RightChars("000" + DecimalText(NumVal(k4)).substr(1), 3);
    // Fields holding a comma are quoted, as in N7.TXT.
    out.Line(QuotedField(RightAlign(TrimBlanks(k1), 3)) + "," + QuotedField(RightAlign(TrimBlanks(k2), 7)) + "," +
             QuotedField(RightAlign(TrimBlanks(k3), 7)) + "," + k5);
  }
  CommitOutput(ctx, path, out);
}

// ---- layer merge ---------------------------------------------------------------------------------

void MergeLayerFiles(ConversionContext& ctx, const std::string& folder) {
  const std::string rockPath = folder + "G10.TXT";
  const std::string upperPath = folder + "D10A.TXT";
  const std::string layerPath = folder + "D10B.TXT";
  bool rock = ctx.platform.ProbeLength(rockPath) != 0;
  const bool upper = ctx.platform.ProbeLength(upperPath) != 0;

  // The rock layers start at the depth of the first G10 record. A rock file of nothing but blank
  // lines holds no rock layer: taken as one, its start depth 0 would drop every upper layer.
  std::string rockStart = "0";
  if (rock) {
    TextReader first(ctx.platform.ReadFile(rockPath), rockPath);
    rock = !first.AtEnd();
    first.ReadField();
    rockStart = first.ReadField();
  }

  // One field per line. A field holding a comma is written in quotes: unquoted, it would read back
  // as two fields and shift every later field of the layer file.
  LineWriter out(layerPath);
  if (upper) {
    TextReader in(ctx.platform.ReadFile(upperPath), upperPath);
    for (int record = 1; !in.AtEnd(); ++record) {
      LayerRecord layer;
      for (std::string& field : layer.fields) field = in.ReadField();
      if (rock && NumVal(rockStart) <= NumVal(layer[LayerRecord::kDepth])) {
        // A start depth that is no number (blank, most often) cuts the upper layers at its leading
        // number, 0 for a blank: say so, as those layers do not reach the layer file.
        if (!IsWholeNumberText(rockStart)) {
          ctx.Warn(rockPath + ": 最初のレコードの深度 \"" + rockStart + "\" は数値ではないため " +
                   DecimalText(NumVal(rockStart)).substr(1) + " として扱いました。D10A.TXT のレコード " +
                   std::to_string(record) + " 以降は D10B.TXT に書き出していません。");
        }
        break;
      }
      for (const std::string& field : layer.fields) out.Line(QuotedField(field));
    }
  }
  if (rock) {
    TextReader in(ctx.platform.ReadFile(rockPath), rockPath);
    while (!in.AtEnd()) {
      std::array<std::string, 5> r;
      for (int i = 1; i <= 4; ++i) r[static_cast<size_t>(i)] = in.ReadField();
      LayerRecord layer;
      layer[LayerRecord::kNumber] = r[1];
      layer[LayerRecord::kDepth] = r[2];
      layer[LayerRecord::kMain1] = r[3];
      layer[LayerRecord::kMain2] = r[4];
      for (const std::string& field : layer.fields) out.Line(QuotedField(field));
    }
  }
  if (out.empty() && ctx.platform.LengthIfExists(layerPath) > 0) {
    ctx.Warn(layerPath + ": D10A.TXT にも G10.TXT にも層のデータがないため、D10B.TXT にあったデータは" +
             "引き継がれず、空の層ファイルになりました。");
  }
  CommitOutput(ctx, layerPath, out);
}

}  // namespace k5vx
