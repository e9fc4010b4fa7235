#include "titles/legend.hpp"

#include <algorithm>
#include <optional>
#include <cmath>

#include "common/numeric.hpp"
#include "common/record_reader.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"

namespace k5vx {

namespace {

constexpr LegendRules kL1{"L1.txt", 8, false, "        ", "        ", "  "};
constexpr LegendRules kL2{"L2.txt", 0, true, "", "", " "};
constexpr LegendRules kL3{"L3.txt", 4, false, "    ", "    ", " "};

// Codes the lists hand out stay below three digits.
constexpr double kLargestCode = 99;

// One record as the list stores it: code, ",", name, CR LF. A name holding a comma is quoted, so
// that the record reads back as the same two fields.
std::string RecordBytes(const std::string& path, const std::string& code, const std::string& name) {
  LineWriter w(path);
  w.Write(code).Write(",").Write(QuotedField(name)).EndLine();
  return w.bytes();
}

// True when the record reads back as exactly (code, name) and nothing else.
bool ReadsBackAs(const std::string& record, const std::string& code, const std::string& name) {
  TextReader r(record, "legend record");
  std::string readCode = r.ReadField();
  std::string readName = r.ReadField();
  return readCode == code && readName == name && r.AtEnd();
}

// Appends one record to the list whose current bytes are `existing`. The new record must read back
// as a record of its own:
// - a list that does not end in a line end gets CR LF first, so the record never runs into the last
//   one;
// - blank lines and blanks behind the last record are dropped: each blank line would read as an
//   empty field and shift the new record's fields by one;
// - a last record cut short before its name (`lastRecordCut`) gets an empty name (","), or the new
//   code would become its name;
// - a list closed by an end-of-file mark (0x1A) keeps the mark at its end, after the new record:
//   readers stop at the mark, and a record behind it would never be seen again.
// A list whose bytes stay in front of the new record as they are is appended to; otherwise it is
// rewritten whole (atomically).
void AppendRecord(ConversionContext& ctx, const std::string& path, const std::string& existing,
                  bool lastRecordCut, const std::string& record) {
  const bool eofMark = !existing.empty() && existing.back() == '\x1A';
  std::string_view body(existing);
  if (eofMark) body.remove_suffix(1);
  const size_t last = body.find_last_not_of(" \r\n");
  const std::string_view data = body.substr(0, last == std::string_view::npos ? 0 : last + 1);
  const std::string_view tail = body.substr(data.size());

  std::string updated(data);
  if (lastRecordCut && !data.empty() && data.back() != ',') updated += ',';
  if (!data.empty()) {
    const bool oneLineEnd = tail == "\r\n" || tail == "\n" || tail == "\r";
    updated += (oneLineEnd && updated.size() == data.size()) ? std::string(tail) : "\r\n";
  }
  updated += record;
  if (eofMark) updated += '\x1A';

  if (updated.compare(0, existing.size(), existing) == 0) {
    ctx.platform.AppendFile(path, std::string_view(updated).substr(existing.size()));
  } else {
    ctx.platform.WriteFile(path, updated, Platform::Sync::Now);
  }
}

}  // namespace

const LegendRules& RulesOf(LegendList list) {
  switch (list) {
    case LegendList::L1: return kL1;
    case LegendList::L2: return kL2;
    case LegendList::L3: return kL3;
  }
  return kL1;
}

std::string LegendPath(const ConversionContext& ctx, LegendList list) {
  if (ctx.PatdatPath.empty()) return {};
  return ctx.PatdatPath + RulesOf(list).fileName;
}

void LookupLegendName(ConversionContext& ctx, LegendList list, std::string& cell) {
  const LegendRules& rules = RulesOf(list);
  std::string path = LegendPath(ctx, list);
  if (path.empty()) {
    cell = rules.missing;
    return;
  }
  double key = NumVal(cell);
  std::optional<RecordReader> reader = RecordReader::Open(ctx, path);
  if (!reader) {
    cell = rules.missing;
    return;
  }
  while (std::optional<Record> rec = reader->ReadRecord(2)) {
    if (NumVal(rec->Fld(1)) == key) {
      if (rules.nameWidth > 0) {
        cell = LeftBytes(TrimBlanks(rec->Fld(2)) + std::string(rules.nameWidth, ' '), rules.nameWidth);
      } else {
        cell = rec->Fld(2);
      }
      return;
    }
  }
  if (!rules.keepCodeOnNoMatch) cell = rules.noMatch;
}

std::string RegisterLegend(ConversionContext& ctx, LegendList list, std::string_view name) {
  const LegendRules& rules = RulesOf(list);
  std::string path = LegendPath(ctx, list);
  if (path.empty()) return rules.blankCode;
  const std::string wanted = TrimBlanks(name);

  std::string existing;
  if (ctx.platform.IsFile(path)) existing = ctx.platform.ReadFile(path);

  std::string codeText;
  double largest = -999;
  bool found = false;
  bool lastRecordCut = false;  // the data ended before the name of the last record
  {
    TextReader r(existing, path);
    while (!r.AtEnd()) {
      std::string code = r.ReadField();
      lastRecordCut = r.AtEnd();
      std::string recordName = r.ReadField();
      largest = std::max(largest, NumVal(code));
      if (TrimBlanks(recordName) == wanted) {
        codeText = code;
        found = true;
        break;
      }
    }
  }

  if (!found && largest < kLargestCode && !wanted.empty()) {
    // A list without any code starts at 1; codes are whole numbers.
    std::string next = std::to_string(static_cast<int>(std::floor(std::max(largest, 0.0))) + 1);
    std::string record = RecordBytes(path, next, wanted);
    if (!ReadsBackAs(record, next, wanted)) {
      ctx.Warn(std::string("凡例リスト ") + rules.fileName + " に名称「" + wanted +
               "」を登録できません（引用符を含む名称はリストに書けません）。");
      return rules.blankCode;
    }
    AppendRecord(ctx, path, existing, lastRecordCut, record);
    ctx.result.legendAdditions.push_back({rules.fileName, next, wanted});
    codeText = next;
  }
  return codeText.empty() ? std::string(rules.blankCode) : codeText;
}

}  // namespace k5vx
