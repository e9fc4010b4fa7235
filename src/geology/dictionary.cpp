#include "geology/dictionary.hpp"

#include <algorithm>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/errors.hpp"
#include "common/numeric.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "env/reference_store.hpp"

namespace k5vx {

namespace {

constexpr int kDictionaryFields = 6;
const char* const kAddOperation = "地質辞書への追加";
const char* const kActiveName = "KISHITU.TXT";
const char* const kSupplementName = "XKISHITU.TXT";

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

// The six fields of a record line.
std::vector<std::string> RecordFields(const ReferenceLine& line) {
  std::vector<std::string> fields;
  for (int i = 0; i < kDictionaryFields; ++i) fields.push_back(line.Field(static_cast<size_t>(i)));
  return fields;
}

// The numeric value of a code text; plain digits, the usual case, are read directly.
double CodeValue(std::string_view text) {
  if (text.empty() || text.size() > 9) return NumVal(text);
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return NumVal(text);
    value = value * 10 + (c - '0');
  }
  return static_cast<double>(value);
}

// The code value of a supplement line: the numeric value of its first four characters. A number
// is made of single-byte characters, so the first four bytes give the same value.
double LineCode(std::string_view line) { return CodeValue(line.substr(0, 4)); }

bool BlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// What the dictionary work needs to find a name and give a new code without reading the files
// again: built from the store's copies of both files, and kept equal to them by every addition.
// The index works on the bytes as stored: it keeps one copy of each file's bytes and the records
// added since, and refers to the names and records in them, so building it costs a pass over the
// bytes and no allocation per record; a record is split into fields only when it is used.
struct DictionaryIndex {
  struct Record {
    std::string_view line;     // CP932 bytes without the line end
    mutable std::string code;  // field 1 decoded, made on first use
  };
  using Names = std::unordered_map<std::string_view, Record>;

  bool built = false;
  ReferenceFile* activeFile = nullptr;      // the store's KISHITU.TXT and XKISHITU.TXT
  ReferenceFile* supplementFile = nullptr;
  std::string activeBytes;      // the files' bytes when the index was built
  std::string supplementBytes;
  std::deque<std::string> added;  // records added since, without line end (addresses stay)
  Names active;      // name -> its first record
  Names supplement;
  std::vector<bool> taken = std::vector<bool>(kCodeRangeEnd, false);     // codes below 4000 either file holds
  size_t insertAt = 0;  // where a new record goes: before the first supplement code of 4000 or more
  long largest = 0;     // the largest code below 4000 in front of that point

  void Take(double code) {
    if (code >= 0 && code < kCodeRangeEnd && code == static_cast<double>(static_cast<long>(code)))
      taken[static_cast<size_t>(code)] = true;
  }
  // A line's code is both the number its code field starts with and that of its first four
  // characters: a code is free only when no reading of a line gives it.
  void Note(Names& names, std::string_view line) {
    if (BlankLine(line)) return;  // a blank line carries no record
    std::string_view fields[2];
    RawReferenceFields(line, fields, 2);
    Take(CodeValue(fields[0]));
    if (fields[0].data() != line.data() || fields[0].size() != std::min<size_t>(line.size(), 4)) Take(LineCode(line));
    names.try_emplace(fields[1], Record{line, {}});
  }
  std::string_view Keep(const std::string& record) {
    size_t end = record.size();
    while (end > 0 && (record[end - 1] == '\n' || record[end - 1] == '\r')) --end;
    return added.emplace_back(record, 0, end);
  }

  // Both files must hold no records added through the store before the index is built.
  void Build(ReferenceFile& activeFile, ReferenceFile& supplementFile) {
    this->activeFile = &activeFile;
    this->supplementFile = &supplementFile;
    activeBytes = activeFile.bytes();
    supplementBytes = supplementFile.bytes();
    // About 40 bytes a record.
    active.reserve(activeBytes.size() / 32 + 16);
    supplement.reserve(supplementBytes.size() / 32 + 16);
    ForEachReferenceLine(activeBytes, [&](std::string_view line) { Note(active, line); });
    size_t i = 0;
    insertAt = std::string::npos;
    largest = 0;
    ForEachReferenceLine(supplementBytes, [&](std::string_view line) {
      Note(supplement, line);
      if (insertAt == std::string::npos && !BlankLine(line)) {  // a blank line carries no code
        const double code = LineCode(line);
        if (code >= kCodeRangeEnd) {
          insertAt = i;
        } else if (code >= 0) {
          largest = std::max(largest, static_cast<long>(code));
        }
      }
      ++i;
    });
    if (insertAt == std::string::npos) insertAt = i;
    built = true;
  }

  // The decoded code of a record of `file`.
  const std::string& CodeOf(const Record& record, const ReferenceFile& file) const {
    if (record.code.empty()) record.code = DecodedField(RawReferenceField(record.line, 0), file.path());
    return record.code;
  }

  // The code of a new name: one more than the largest code below 4000 in front of the insertion
  // point, at least 1000; when that code is taken, the smallest free one above it. 4000 when none
  // is free.
  long NewCode() const {
    long code = std::max<long>(largest + 1, kFirstNewCode);
    while (code < kCodeRangeEnd && taken[static_cast<size_t>(code)]) ++code;
    return code;
  }
};

// Creates PATADD.txt at the run's first addition; later ones find it made (or already warned).
void TouchMarker(ConversionContext& ctx) {
  if (ctx.result.dictionaryAdditions.size() > 1) return;
  std::string marker;
  try {
    marker = Platform::Join(ctx.platform.Display(ctx.platform.ProgramDir()), "PATADD.txt");
    if (!ctx.platform.Exists(marker)) ctx.platform.CreateEmpty(marker);
  } catch (const ConversionError& e) {
    // Said once, at the end of the run, with the number of additions it leaves unmarked.
    ctx.markerProblem = (marker.empty() ? e.file() : marker) + " (" + e.reason() + ")";
  }
}

}  // namespace

void WarnMarkerNotMade(ConversionContext& ctx) {
  if (ctx.markerProblem.empty()) return;
  ctx.Warn("目印ファイル PATADD.txt を作成できません: " + ctx.markerProblem + "。地質辞書に追加した " +
           std::to_string(ctx.result.dictionaryAdditions.size()) + " 件の目印がありません。");
  ctx.markerProblem.clear();
}

std::string KonnyuTablePath(const std::string& patdat) { return Platform::Join(patdat, "KONNYU.TXT"); }

bool KonnyuTableExists(const Platform& platform, const std::string& patdat) {
  return platform.IsFile(KonnyuTablePath(patdat));
}

void LoadKonnyuTable(ConversionContext& ctx, const std::string& patdat) {
  const std::string path = KonnyuTablePath(patdat);
  if (!ctx.platform.Exists(path))
    throw ConversionError("混入物リストの読み込み", path, "ファイルがありません。");

  std::optional<ReferenceStore> own;
  ReferenceStore* store = ctx.reference;
  if (!store || store->folder() != patdat) store = &own.emplace(ctx.platform, patdat);
  const ReferenceFile& file = store->File("KONNYU.TXT");

  ctx.KonnyuTable.clear();
  const auto lines = file.lines();
  size_t ignored = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].blank()) continue;
    const std::vector<std::string> fields = RecordFields(lines[i]);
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

  ScopedReference store(ctx);
  DictionaryIndex& index = store->Table<DictionaryIndex>();
  if (!index.built) index.Build(store->File(kActiveName), store->File(kSupplementName));
  ReferenceFile& active = *index.activeFile;
  ReferenceFile& supplement = *index.supplementFile;

  const std::string key = EncodeCp932(n, active.path());

  // The active dictionary: the first record with the name gives the code.
  if (auto it = index.active.find(key); it != index.active.end()) return index.CodeOf(it->second, active);

  // The supplement: a name it holds is taken over with its code.
  if (auto it = index.supplement.find(key); it != index.supplement.end()) {
    const std::vector<std::string> record = RecordFields(ReferenceLine(std::string(it->second.line), &supplement.path()));
    const std::string bytes = RecordLine(record, active.path());
    active.AppendRecord(bytes);
    index.Note(index.active, index.Keep(bytes));
    store.Finish();
    ctx.result.dictionaryAdditions.push_back(DictionaryAddition{n, record[0], true});
    TouchMarker(ctx);
    return record[0];
  }

  // A new name: it goes before the first supplement line with a code of 4000 or more, under one
  // more than the largest code below 4000 met before that point (at least 1000), or the smallest
  // free code above that one when either file already holds it.
  const long newCode = index.NewCode();
  if (newCode >= kCodeRangeEnd)
    throw ConversionError(kAddOperation, supplement.path(),
                          "コード 4000 未満の範囲に空きがないため、新しい土質名「" + n +
                              "」にコードを割り当てられません。");

  const std::string code = FourDigits(newCode);
  const std::vector<std::string> record = {code, n, "    ", "    ", "    ", FourDigits(field6)};

  // Both files get the record in the store's copy now and on disk when the store commits, at the
  // end of the run: XKISHITU.TXT replaced whole in one step, KISHITU.TXT appended to. Both files
  // write a record the same way, so one encoding serves both.
  const std::string bytes = RecordLine(record, supplement.path());
  supplement.InsertRecord(index.insertAt, bytes);
  index.Note(index.supplement, index.Keep(bytes));
  ++index.insertAt;
  index.largest = std::max(index.largest, newCode);

  active.AppendRecord(bytes);
  index.Note(index.active, index.Keep(bytes));
  store.Finish();
  ctx.result.dictionaryAdditions.push_back(DictionaryAddition{n, code, false});
  TouchMarker(ctx);
  return code;
}

}  // namespace k5vx
