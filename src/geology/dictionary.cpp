#include "geology/dictionary.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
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

// The six fields of a record line.
std::vector<std::string> RecordFields(const ReferenceLine& line) {
  std::vector<std::string> fields;
  for (int i = 0; i < kDictionaryFields; ++i) fields.push_back(line.Field(static_cast<size_t>(i)));
  return fields;
}

// The six fields of a record line as CP932 bytes, each decoded (errors name `from`) and encoded again
// for the file `to`, joined by commas; a field that holds a comma is quoted. Ends in CR LF.
std::string CopiedRecord(std::string_view line, const std::string& from, const std::string& to) {
  std::string_view fields[kDictionaryFields];
  RawReferenceFields(line, fields, kDictionaryFields);
  std::string record;
  record.reserve(line.size() + 8);
  for (int i = 0; i < kDictionaryFields; ++i) {
    if (i > 0) record += ',';
    // Commas are single bytes that no trail byte takes: the bytes hold one when the text does.
    const bool quoted = fields[i].find(',') != std::string_view::npos;
    if (quoted) record += '"';
    AppendCp932(record, DecodedField(fields[i], from), to);
    if (quoted) record += '"';
  }
  record += "\r\n";
  return record;
}

// The record of a new name: its code, its name (CP932 bytes), three fields of four blanks and
// field 6. Ends in CR LF.
std::string NewRecord(const std::string& code, std::string_view name, const std::string& field6) {
  std::string record;
  record.reserve(code.size() + name.size() + field6.size() + 24);
  record += code;
  record += ',';
  const bool quoted = name.find(',') != std::string_view::npos;
  if (quoted) record += '"';
  record += name;
  if (quoted) record += '"';
  record += ",    ,    ,    ,";
  record += field6;
  record += "\r\n";
  return record;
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

// The first comma of `text` at or after `pos`, or its size: eight bytes a step.
size_t NextComma(std::string_view text, size_t pos) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kCommas = kOnes * ',';
  if constexpr (std::endian::native == std::endian::little) {
    while (pos + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + pos, 8);
      const uint64_t x = word ^ kCommas;  // a comma gives a zero byte
      // The lowest bit set marks the first zero byte (a borrow can only mark bytes after it).
      const uint64_t zero = (x - kOnes) & ~x & (kOnes << 7);
      if (zero) return pos + static_cast<size_t>(std::countr_zero(zero) / 8);
      pos += 8;
    }
  }
  while (pos < text.size() && text[pos] != ',') ++pos;
  return pos;
}

// The first two fields of a line as RawReferenceFields cuts them, from `pos`, the line's first
// byte that is no blank, for the usual records whose fields are not quoted; false for a quoted
// one. A field the line lacks is left as it is.
bool UnquotedFields(std::string_view line, size_t pos, std::string_view* fields) {
  const size_t size = line.size();
  for (int i = 0; i < 2; ++i) {
    while (pos < size && line[pos] == ' ') ++pos;
    if (pos == size) return true;  // only blanks left: no more fields
    if (line[pos] == '"') return false;
    const size_t start = pos;
    pos = NextComma(line, pos);
    size_t end = pos;
    while (end > start && line[end - 1] == ' ') --end;
    fields[i] = line.substr(start, end - start);
    if (pos < size) ++pos;  // the comma
  }
  return true;
}

// The code and the name of a record line (fields 1 and 2 as CP932 bytes, as RawReferenceFields
// cuts them; a line without a second field has an empty name at its end). False for a blank line,
// which carries no record.
bool CodeAndName(std::string_view line, std::string_view& code, std::string_view& name) {
  size_t pos = 0;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  if (pos == line.size()) return false;
  std::string_view fields[2];
  if (!UnquotedFields(line, pos, fields)) RawReferenceFields(line, fields, 2);
  code = fields[0];
  name = fields[1].data() ? fields[1] : line.substr(line.size());
  return true;
}

// Names (CP932 bytes) to the first record line that holds them, for the lines of one file: the
// file's bytes as read, then the records added since (kept by the index). A line is known by a
// number: one more than where it starts in the bytes, or, past them, the number of the added
// record. Open addressing over one array of eight-byte slots, each a tag of the name's hash and
// the line's number, so the table costs no allocation per record and a probe touches one slot;
// the name itself is cut from the line again when a tag matches.
class NameTable {
 public:
  // `bytes` outlives the table and holds the lines without a final end mark; `added` likewise.
  void Start(std::string_view bytes, const std::deque<std::string>* added, size_t expected) {
    bytes_ = bytes;
    added_ = added;
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    Rehash(capacity);
  }
  size_t LineNumber(std::string_view line) const { return static_cast<size_t>(line.data() - bytes_.data()) + 1; }
  size_t AddedNumber(size_t k) const { return bytes_.size() + 1 + k; }

  // The first line added with `name`, or nothing.
  std::optional<std::string_view> Find(std::string_view name) const {
    const uint64_t hash = Hash(name);
    const uint64_t tag = Tag(hash);
    for (size_t i = hash & mask_; slots_[i]; i = (i + 1) & mask_) {
      if ((slots_[i] & kTagMask) != tag) continue;
      const std::string_view line = Line(slots_[i] & kNumberMask);
      if (NameOf(line) == name) return line;
    }
    return std::nullopt;
  }
  // Adds line number `number` under `name` unless a line is there already for the name.
  void Add(std::string_view name, size_t number) {
    if ((count_ + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
    const uint64_t hash = Hash(name);
    const uint64_t tag = Tag(hash);
    size_t i = hash & mask_;
    for (; slots_[i]; i = (i + 1) & mask_)
      if ((slots_[i] & kTagMask) == tag && NameOf(Line(slots_[i] & kNumberMask)) == name) return;
    slots_[i] = tag | number;
    ++count_;
  }

 private:
  // A slot: the tag in the high 24 bits, the line number (never 0; 0 marks a free slot) in the low 40.
  static constexpr uint64_t kNumberMask = (uint64_t{1} << 40) - 1;
  static constexpr uint64_t kTagMask = ~kNumberMask;

  std::string_view Line(size_t number) const {
    const size_t at = number - 1;
    if (at >= bytes_.size()) return (*added_)[at - bytes_.size()];
    return bytes_.substr(at, NextLineEnd(bytes_, at) - at);
  }
  static std::string_view NameOf(std::string_view line) {
    std::string_view code, name;
    CodeAndName(line, code, name);
    return name;
  }

  // Eight bytes at a time, each step mixed by a multiplication.
  static uint64_t Hash(std::string_view s) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    // The bytes left, as the low bytes of a word: on a little-endian machine the last eight bytes
    // of a name of eight or more, shifted.
    uint64_t word = 0;
    const size_t left = s.size() - i;
    if (left > 0) {
      if (std::endian::native == std::endian::little && s.size() >= 8) {
        std::memcpy(&word, s.data() + s.size() - 8, 8);
        word >>= 8 * (8 - left);
      } else {
        for (size_t k = 0; k < left; ++k) word |= uint64_t{static_cast<unsigned char>(s[i + k])} << (8 * k);
      }
    }
    h = (h ^ word) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
  }
  // The high bits of the hash (the low ones give the slot).
  static uint64_t Tag(uint64_t hash) { return hash & kTagMask; }

  void Rehash(size_t capacity) {
    // Line numbers beyond 40 bits would need a file of a terabyte.
    if (bytes_.size() + (added_ ? added_->size() : 0) >= kNumberMask) throw std::length_error("dictionary too large");
    std::vector<uint64_t> old(capacity, 0);
    old.swap(slots_);
    mask_ = capacity - 1;
    for (uint64_t slot : old) {
      if (!slot) continue;
      size_t i = Hash(NameOf(Line(slot & kNumberMask))) & mask_;
      while (slots_[i]) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  std::string_view bytes_;
  const std::deque<std::string>* added_ = nullptr;
  std::vector<uint64_t> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

// What the dictionary work needs to find a name and give a new code without reading the files
// again: built from the store's copies of both files, and kept equal to them by every addition.
// The index works on the bytes as stored: it shares each file's bytes as read and keeps the
// records added since, and refers to the names and records in them, so building it costs a pass
// over the bytes and no allocation per record; a record is split into fields only when it is used.
struct DictionaryIndex {
  bool built = false;
  ReferenceFile* activeFile = nullptr;      // the store's KISHITU.TXT and XKISHITU.TXT
  ReferenceFile* supplementFile = nullptr;
  std::shared_ptr<const std::string> activeBytes;  // the files' bytes when the index was built
  std::shared_ptr<const std::string> supplementBytes;
  std::deque<std::string> added;  // records added since, without line end (addresses stay)
  NameTable active;      // name -> its first record
  NameTable supplement;
  std::vector<bool> taken = std::vector<bool>(kCodeRangeEnd, false);     // codes below 4000 either file holds
  size_t insertAt = 0;  // where a new record goes: before the first supplement code of 4000 or more
  long largest = 0;     // the largest code below 4000 in front of that point

  void Take(double code) {
    if (code >= 0 && code < kCodeRangeEnd && code == static_cast<double>(static_cast<long>(code)))
      taken[static_cast<size_t>(code)] = true;
  }
  // A line's code is both the number its code field starts with and that of its first four
  // characters: a code is free only when no reading of a line gives it.
  void Note(NameTable& names, std::string_view line, size_t number) {
    std::string_view code, name;
    if (!CodeAndName(line, code, name)) return;  // a blank line carries no record
    Take(CodeValue(code));
    if (code.data() != line.data() || code.size() != std::min<size_t>(line.size(), 4)) Take(LineCode(line));
    names.Add(name, number);
  }
  // Keeps a record added to the files (without its line end) and notes it in the tables given.
  std::string_view Keep(const std::string& record, std::initializer_list<NameTable*> tables) {
    size_t end = record.size();
    while (end > 0 && (record[end - 1] == '\n' || record[end - 1] == '\r')) --end;
    const std::string_view line = added.emplace_back(record, 0, end);
    for (NameTable* names : tables) Note(*names, line, names->AddedNumber(added.size() - 1));
    return line;
  }

  // The lines of a file's bytes (a final end mark is no line).
  static std::string_view Body(const std::string& bytes) {
    std::string_view body(bytes);
    if (!body.empty() && body.back() == '\x1A') body.remove_suffix(1);
    return body;
  }

  // Both files must hold no records added through the store before the index is built.
  void Build(ReferenceFile& activeFile, ReferenceFile& supplementFile) {
    this->activeFile = &activeFile;
    this->supplementFile = &supplementFile;
    activeBytes = activeFile.sharedBytes();
    supplementBytes = supplementFile.sharedBytes();
    const std::string_view activeBody = Body(*activeBytes);
    const std::string_view supplementBody = Body(*supplementBytes);
    // About 40 bytes a record; room for a run's additions.
    active.Start(activeBody, &added, activeBody.size() / 40 + 256);
    supplement.Start(supplementBody, &added, supplementBody.size() / 40 + 256);
    ForEachReferenceLine(activeBody, [&](std::string_view line) { Note(active, line, active.LineNumber(line)); });
    size_t i = 0;
    insertAt = std::string::npos;
    largest = 0;
    ForEachReferenceLine(supplementBody, [&](std::string_view line) {
      Note(supplement, line, supplement.LineNumber(line));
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
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const std::string_view trimmed = name.substr(first, name.find_last_not_of(' ') - first + 1);

  ScopedReference store(ctx);
  DictionaryIndex& index = store->Table<DictionaryIndex>();
  if (!index.built) index.Build(store->File(kActiveName), store->File(kSupplementName));
  ReferenceFile& active = *index.activeFile;
  ReferenceFile& supplement = *index.supplementFile;

  const std::string key = EncodeCp932(trimmed, active.path());

  // The active dictionary: the first record with the name gives the code.
  if (auto line = index.active.Find(key))
    return DecodedField(RawReferenceField(*line, 0), active.path());

  // The supplement: a name it holds is taken over with its code.
  if (auto line = index.supplement.Find(key)) {
    const std::string code = DecodedField(RawReferenceField(*line, 0), supplement.path());
    const std::string bytes = CopiedRecord(*line, supplement.path(), active.path());
    active.AppendRecord(bytes);
    index.Keep(bytes, {&index.active});
    store.Finish();
    ctx.result.dictionaryAdditions.push_back(DictionaryAddition{std::string(trimmed), code, true});
    TouchMarker(ctx);
    return code;
  }

  // A new name: it goes before the first supplement line with a code of 4000 or more, under one
  // more than the largest code below 4000 met before that point (at least 1000), or the smallest
  // free code above that one when either file already holds it.
  const long newCode = index.NewCode();
  if (newCode >= kCodeRangeEnd)
    throw ConversionError(kAddOperation, supplement.path(),
                          "コード 4000 未満の範囲に空きがないため、新しい土質名「" + std::string(trimmed) +
                              "」にコードを割り当てられません。");

  const std::string code = FourDigits(newCode);

  // Both files get the record in the store's copy now and on disk when the store commits, at the
  // end of the run: XKISHITU.TXT replaced whole in one step, KISHITU.TXT appended to. Both files
  // write a record the same way, so one encoding serves both.
  const std::string bytes = NewRecord(code, key, FourDigits(field6));
  supplement.InsertRecord(index.insertAt, bytes);
  ++index.insertAt;
  index.largest = std::max(index.largest, newCode);
  active.AppendRecord(bytes);
  index.Keep(bytes, {&index.supplement, &index.active});
  store.Finish();
  ctx.result.dictionaryAdditions.push_back(DictionaryAddition{std::string(trimmed), code, false});
  TouchMarker(ctx);
  return code;
}

}  // namespace k5vx
