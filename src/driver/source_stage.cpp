#include "driver/source_stage.hpp"

#include <array>
#include <map>
#include <set>

#include "common/errors.hpp"
#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "geology/layer_record.hpp"
#include "records/record_stage.hpp"

namespace k5vx {

// ---- copy ----------------------------------------------------------------------------------------

SourceListing ListSourceDataset(const Platform& platform, const std::string& sourcePath) {
  SourceListing listing;
  std::map<std::string, std::string> seen;  // upper-case name -> first spelling
  for (FolderEntry& entry : platform.ListEntriesChecked(sourcePath)) {
    if (entry.kind == EntryKind::Folder) continue;
    if (entry.kind == EntryKind::Other) {
      listing.skipped.push_back(std::move(entry.name));
      continue;
    }
    auto [it, inserted] = seen.emplace(AsciiUpper(entry.name), entry.name);
    if (!inserted) {
      throw RefusalError("ファイルのコピー", sourcePath + DisplayName(it->second),
                         "変換元に大文字と小文字だけが異なる名前のファイル \"" + DisplayName(it->second) +
                             "\" と \"" + DisplayName(entry.name) +
                             "\" があります。変換先では同じファイルになるため変換できません。");
    }
    listing.files.push_back(std::move(entry.name));
  }
  return listing;
}

std::vector<std::string> ListSourceFiles(const Platform& platform, const std::string& sourcePath) {
  return ListSourceDataset(platform, sourcePath).files;
}

void CheckCopyTargets(const Platform& platform, const std::vector<std::string>& names,
                      const std::string& destPath) {
  for (const std::string& name : names) {
    for (const std::string& spelling : platform.SpellingsIn(destPath, name)) {
      // A file, a named pipe or a link is replaced by the copy (renamed over); a folder cannot be.
      if (platform.KindIn(destPath, spelling) != EntryKind::Folder) continue;
      throw RefusalError("ファイルのコピー", destPath + DisplayName(spelling),
                         "変換先に変換元のファイル \"" + DisplayName(name) +
                             "\" と同じ名前のフォルダがあるため、コピーできません。");
    }
  }
}

std::vector<std::string> RemoveStaleFiles(ConversionContext& ctx, const std::vector<std::string>& sourceNames) {
  std::set<std::string> held;
  for (const std::string& name : sourceNames) held.insert(AsciiUpper(name));
  std::vector<std::string> removed;
  for (const std::string& name : ConversionFileNames()) {
    if (held.count(AsciiUpper(name))) continue;
    for (const std::string& spelling : ctx.platform.SpellingsIn(ctx.DestDir, name)) {
      const std::string path = ctx.DestDir + spelling;
      // A folder of that name is left alone: the step that needs the name reports it. Deleting one
      // spelling removes the others too, so a later one may be gone already.
      if (ctx.platform.IsDirectory(path)) continue;
      ctx.platform.DeleteIfExists(path);
      removed.push_back(spelling);
    }
  }
  if (!removed.empty()) {
    std::string list;
    for (const std::string& name : removed) list += (list.empty() ? "" : ", ") + name;
    ctx.Warn(ctx.DestDir + ": 変換先に前の変換のファイルが残っていたため、変換元にない次のファイルを削除しました: " +
             list);
  }
  return removed;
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
  const SourceListing listing = ListSourceDataset(ctx.platform, sourcePath);
  CheckCopyTargets(ctx.platform, listing.files, ctx.DestDir);
  RemoveStaleFiles(ctx, listing.files);
  for (const std::string& name : listing.skipped) {
    ctx.Warn(sourcePath + DisplayName(name) +
             ": 通常のファイルではない (名前付きパイプ、デバイス、ソケット、行き先のないリンクなど) ため、コピーしませんでした。");
  }
  // Each name is one component of the two folders, whatever bytes it holds.
  for (const std::string& name : listing.files) {
    ctx.platform.CopyFileInto(sourcePath, name, ctx.DestDir);
    ctx.NoteWritten(ctx.DestDir + DisplayName(name));
  }
}

std::string ReadableField(ConversionContext& ctx, std::string_view text, const std::string& file, int record,
                          int field) {
  std::string out(text);
  const bool quoted = out.find(',') != std::string::npos;
  bool replaced = false;
  if (quoted) {
    // Inside quotes the first quote ends the field: none can be carried.
    for (char& c : out) {
      if (c == '"') c = ' ', replaced = true;
    }
  } else {
    // Unquoted, only a quote at the start (after blanks) is taken as an opening quote.
    for (char& c : out) {
      if (c == ' ') continue;
      if (c != '"') break;
      c = ' ';
      replaced = true;
    }
  }
  if (replaced) {
    ctx.Warn(file + ": レコード " + std::to_string(record) + " の第" + std::to_string(field) +
             "項目 \"" + std::string(text) + "\" の二重引用符は読み戻せないため、空白に置き換えました。");
  }
  return quoted ? "\"" + out + "\"" : out;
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

std::vector<RenamedCopy> RenameTable(ConversionContext& ctx) {
  std::vector<RenamedCopy> renamed;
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
    renamed.push_back({to, from});
  }
  return renamed;
}

std::string NameAsTheUserKnowsIt(const ConversionContext& ctx, const std::string& sourcePath,
                                 const std::vector<RenamedCopy>& renamed, const std::string& text) {
  if (text.size() <= ctx.DestDir.size() || !EqualsIgnoreCase(text.substr(0, ctx.DestDir.size()), ctx.DestDir))
    return text;
  const std::string rest = text.substr(ctx.DestDir.size());
  for (const RenamedCopy& r : renamed) {
    // The whole text, or the file name in front of a warning's ":".
    const bool whole = EqualsIgnoreCase(rest, r.copy);
    const bool prefix = rest.size() > r.copy.size() && rest[r.copy.size()] == ':' &&
                        EqualsIgnoreCase(rest.substr(0, r.copy.size()), r.copy);
    if (!whole && !prefix) continue;
    // The name as the source folder spells it.
    const std::vector<std::string> spellings = ctx.platform.SpellingsIn(sourcePath, r.original);
    const std::string original = spellings.empty() ? r.original : DisplayName(spellings.front());
    return sourcePath + original + " (変換先の写し " + text.substr(0, ctx.DestDir.size() + r.copy.size()) +
           ")" + rest.substr(r.copy.size());
  }
  return text;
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
  for (int record = 1; !in.AtEnd(); ++record) {
    std::array<std::string, 8> f;
    for (int i = 1; i <= 7; ++i) f[static_cast<size_t>(i)] = in.ReadField();
    const std::string o1 = RightBytes("   " + TrimBlanks(f[1]), 3);
    const std::string o2 = LeftBytes(f[2] + "      ", 6);
    const std::string o3 = TranslateTestCode(LeftBytes(f[3] + "  ", 2));
    const std::string o4 = RightBytes("       " + TrimBlanks(f[4]), 7);
    const std::string o5 = RightBytes("       " + TrimBlanks(f[5]), 7);
    const std::string o6 = LeftBytes(f[6] + "        ", 8);
    const std::string o7 = LeftBytes(f[7] + "        ", 8);
    // Every field must read back as written: a misread one would shift every later record.
    auto field = [&](int i, const std::string& text) { return ReadableField(ctx, text, path, record, i); };
    out.Line(field(1, o1) + "," + field(2, o2) + "," + field(3, o3) + "," + field(4, o4) + "," + field(5, o5) +
             "," + field(6, o6) + "," + field(7, o7));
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
    // Fields read back as written, as in N7.TXT, so every record keeps its four fields.
    for (int n = 1; !in.AtEnd(); ++n) {
      in.ReadField();  // the source's own number is dropped
      std::string depth = in.ReadField();
      std::string code = in.ReadField();
      PadDecimal(depth, 4, 2);
      out.Write(std::to_string(n)).Write(PrintForm(n)).Write(",").Write(ReadableField(ctx, depth, path, n, 2));
      out.Write(",").Write(ReadableField(ctx, LeftBytes(code + "  ", 2), path, n, 3)).Write(",").Write("  ").EndLine();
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
    // Fields read back as written, as in N7.TXT.
    out.Line(ReadableField(ctx, RightAlign(TrimBlanks(k1), 3), path, record, 1) + "," +
             ReadableField(ctx, RightAlign(TrimBlanks(k2), 7), path, record, 2) + "," +
             ReadableField(ctx, RightAlign(TrimBlanks(k3), 7), path, record, 3) + "," + k5);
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

  // One field per line, each reading back as written: a misread one would shift every later field
  // of the layer file.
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
      for (int i = 1; i <= kLayerRecordFields; ++i) out.Line(ReadableField(ctx, layer[i], upperPath, record, i));
    }
  }
  if (rock) {
    TextReader in(ctx.platform.ReadFile(rockPath), rockPath);
    for (int record = 1; !in.AtEnd(); ++record) {
      std::array<std::string, 5> r;
      for (int i = 1; i <= 4; ++i) r[static_cast<size_t>(i)] = in.ReadField();
      LayerRecord layer;
      layer[LayerRecord::kNumber] = r[1];
      layer[LayerRecord::kDepth] = r[2];
      layer[LayerRecord::kMain1] = r[3];
      layer[LayerRecord::kMain2] = r[4];
      // The field of the G10 record each layer field came from, for the warnings (0: none).
      auto sourceField = [](int i) {
        switch (i) {
          case LayerRecord::kNumber: return 1;
          case LayerRecord::kDepth: return 2;
          case LayerRecord::kMain1: return 3;
          case LayerRecord::kMain2: return 4;
          default: return 0;
        }
      };
      for (int i = 1; i <= kLayerRecordFields; ++i)
        out.Line(ReadableField(ctx, layer[i], rockPath, record, sourceField(i)));
    }
  }
  if (out.empty() && ctx.platform.LengthIfExists(layerPath) > 0) {
    ctx.Warn(layerPath + ": D10A.TXT にも G10.TXT にも層のデータがないため、D10B.TXT にあったデータは" +
             "引き継がれず、空の層ファイルになりました。");
  }
  CommitOutput(ctx, layerPath, out);
}

}  // namespace k5vx
