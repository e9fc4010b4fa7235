#include "geology/dictionary.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/errors.hpp"
#include "common/numeric.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"

namespace k5vx {

namespace {

constexpr int kDictionaryFields = 6;
const char* const kAddOperation = "地質辞書への追加";

// One line of a dictionary file without its line end: as stored, and as text.
struct DictionaryLine {
  std::string raw;
  std::string text;
  bool blank() const { return raw.find_first_not_of(' ') == std::string::npos; }
};

// Splits a CP932 file into lines (CR LF, LF or CR end a line). A final end-of-file mark 0x1A is
// not a line. The whole file is checked for valid CP932 first, so an error names the right line.
std::vector<DictionaryLine> ReadDictionaryLines(const std::string& bytes, const std::string& label) {
  { TextReader check(bytes, label); }
  std::string_view data(bytes);
  if (!data.empty() && data.back() == '\x1A') data.remove_suffix(1);

  std::vector<DictionaryLine> lines;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = data.size();
    std::string raw(data.substr(pos, end - pos));
    std::string text = DecodeCp932(raw, label);
    lines.push_back(DictionaryLine{std::move(raw), std::move(text)});
    pos = end;
    if (pos < data.size() && data[pos] == '\r') {
      ++pos;
      if (pos < data.size() && data[pos] == '\n') ++pos;
    } else if (pos < data.size() && data[pos] == '\n') {
      ++pos;
    }
  }
  return lines;
}

// The six fields of a record line, read with the delimited-field reader.
std::vector<std::string> RecordFields(const DictionaryLine& line, const std::string& label) {
  TextReader reader(line.raw, label);
  std::vector<std::string> fields;
  for (int i = 0; i < kDictionaryFields; ++i) fields.push_back(reader.ReadField());
  return fields;
}

// The fields of the first record whose name (field 2) equals `name`. Only lines whose text holds
// the name at all can match, so only those are read field by field.
std::optional<std::vector<std::string>> FindRecord(const std::vector<DictionaryLine>& lines,
                                                   const std::string& name, const std::string& label) {
  for (const DictionaryLine& line : lines) {
    if (line.text.find(name) == std::string::npos) continue;
    std::vector<std::string> fields = RecordFields(line, label);
    if (fields[1] == name) return fields;
  }
  return std::nullopt;
}

// The rightmost four characters of "0000" followed by the number's digits.
std::string FourDigits(long value) { return RightChars("0000" + std::to_string(value), 4); }

std::string RecordLine(const std::vector<std::string>& fields, const std::string& label) {
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += ",";
    text += QuotedField(fields[i]);
  }
  LineWriter line(label);
  line.Line(text);
  return line.bytes();
}

bool EndsWithLineEnd(const std::string& bytes) {
  return bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
}

// Appends one record line; a file whose last line lacks its line end gets one first.
void AppendRecord(Platform& platform, const std::string& path, const std::string& existing,
                  const std::string& recordBytes) {
  platform.AppendFile(path, EndsWithLineEnd(existing) ? recordBytes : "\r\n" + recordBytes);
}

// The code value of a supplement line: the numeric value of its first four characters.
double LineCode(const DictionaryLine& line) { return NumVal(LeftChars(line.text, 4)); }

void TouchMarker(ConversionContext& ctx) {
  std::string marker;
  try {
    marker = Platform::Join(ctx.platform.Display(ctx.platform.ProgramDir()), "PATADD.txt");
    if (!ctx.platform.Exists(marker)) ctx.platform.CreateEmpty(marker);
  } catch (const ConversionError& e) {
    ctx.Warn("目印ファイル PATADD.txt を作成できません: " + (marker.empty() ? e.file() : marker) + " (" +
             e.reason() + ")");
  }
}

std::string ReadIfExists(const Platform& platform, const std::string& path) {
  return platform.IsFile(path) ? platform.ReadFile(path) : std::string();
}

}  // namespace

std::string KonnyuTablePath(const std::string& patdat) { return Platform::Join(patdat, "KONNYU.TXT"); }

bool KonnyuTableExists(const Platform& platform, const std::string& patdat) {
  return platform.IsFile(KonnyuTablePath(patdat));
}

void LoadKonnyuTable(ConversionContext& ctx, const std::string& patdat) {
  const std::string path = KonnyuTablePath(patdat);
  if (!ctx.platform.IsFile(path))
    throw ConversionError("混入物リストの読み込み", path, "ファイルがありません。");

  ctx.KonnyuTable.clear();
  const auto lines = ReadDictionaryLines(ctx.platform.ReadFile(path), path);
  size_t ignored = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].blank()) continue;
    const std::vector<std::string> fields = RecordFields(lines[i], path);
    std::optional<int16_t> code = ParseInt16Exact(fields[0]);
    if (!code) {
      ctx.Warn(path + " の " + std::to_string(i + 1) + " 行目: コード「" + fields[0] +
               "」が -32768 から 32767 の整数でないため、この行を読み飛ばしました。");
      continue;
    }
    if (ctx.KonnyuTable.size() >= kKonnyuCapacity) {
      ++ignored;
      continue;
    }
    ctx.KonnyuTable.push_back(CodeName{*code, fields[1]});
  }
  if (ignored > 0)
    ctx.Warn(path + ": 登録できるのは " + std::to_string(kKonnyuCapacity) + " 件までのため、残りの " +
             std::to_string(ignored) + " 件を読み飛ばしました。");
}

std::string FindKonnyuCode(const ConversionContext& ctx, std::string_view name) {
  for (const CodeName& entry : ctx.KonnyuTable)
    if (entry.name == name) return FourDigits(entry.code);
  return "0000";
}

std::string ResolveGeologyCode(ConversionContext& ctx, std::string_view name, int16_t field6) {
  const std::string n = TrimBlanks(name);
  if (n.empty()) return "";

  Platform& platform = ctx.platform;
  const std::string kishitu = Platform::Join(ctx.PatdatPath, "KISHITU.TXT");
  const std::string xkishitu = Platform::Join(ctx.PatdatPath, "XKISHITU.TXT");

  // The active dictionary: the first record with the name gives the code.
  const std::string kishituBytes = platform.ReadFile(kishitu);
  if (auto record = FindRecord(ReadDictionaryLines(kishituBytes, kishitu), n, kishitu))
    return (*record)[0];

  // The supplement: a name it holds is taken over with its code. A missing supplement is empty.
  const std::string supplementBytes = ReadIfExists(platform, xkishitu);
  const auto supplement = ReadDictionaryLines(supplementBytes, xkishitu);
  if (auto record = FindRecord(supplement, n, xkishitu)) {
    AppendRecord(platform, kishitu, kishituBytes, RecordLine(*record, kishitu));
    ctx.result.dictionaryAdditions.push_back(DictionaryAddition{n, (*record)[0], true});
    TouchMarker(ctx);
    return (*record)[0];
  }

  // A new name: it goes before the first supplement line with a code of 4000 or more, under one
  // more than the largest code below 4000 met before that point, and at least 1000.
  size_t insertAt = supplement.size();
  long largest = 0;
  for (size_t i = 0; i < supplement.size(); ++i) {
    if (supplement[i].blank()) continue;  // a blank line carries no code
    const double code = LineCode(supplement[i]);
    if (code >= kCodeRangeEnd) {
      insertAt = i;
      break;
    }
    if (code >= 0) largest = std::max(largest, static_cast<long>(code));
  }
  const long newCode = std::max<long>(largest + 1, kFirstNewCode);
  if (newCode >= kCodeRangeEnd)
    throw ConversionError(kAddOperation, xkishitu,
                          "コード 4000 未満の範囲に空きがないため、新しい土質名「" + n +
                              "」にコードを割り当てられません。");

  const std::string code = FourDigits(newCode);
  const std::vector<std::string> record = {code, n, "    ", "    ", "    ", FourDigits(field6)};

  // The supplement is rebuilt in XKISHITU.TMP and then renamed over the old file in one step, so it
  // is never missing. Lines copied unchanged keep their bytes.
  std::string rebuilt;
  rebuilt.reserve(supplementBytes.size() + 64);
  for (size_t i = 0; i <= supplement.size(); ++i) {
    if (i == insertAt) rebuilt += RecordLine(record, xkishitu);
    if (i < supplement.size()) rebuilt += supplement[i].raw + "\r\n";
  }
  const std::string working = Platform::Join(ctx.PatdatPath, "XKISHITU.TMP");
  platform.WriteFile(working, rebuilt, Platform::Sync::Now);
  platform.RenameFile(working, xkishitu);

  AppendRecord(platform, kishitu, kishituBytes, RecordLine(record, kishitu));
  ctx.result.dictionaryAdditions.push_back(DictionaryAddition{n, code, false});
  TouchMarker(ctx);
  return code;
}

}  // namespace k5vx
