#include "titles/legend.hpp"

#include <algorithm>
#include <optional>
#include <cmath>

#include "common/numeric.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "env/reference_store.hpp"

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

// A list is read one record per line, code first and name second; blank lines carry no record, so
// one odd record (a missing or an extra field) never shifts the records after it.

void LookupLegendName(ConversionContext& ctx, LegendList list, std::string& cell) {
  const LegendRules& rules = RulesOf(list);
  if (ctx.PatdatPath.empty()) {
    cell = rules.missing;
    return;
  }
  ScopedReference store(ctx);
  ReferenceFile& file = store->File(rules.fileName);
  if (!file.present() || file.bytes().empty()) {
    file.Remove();  // an empty list file goes, as the record reader does with empty files
    cell = rules.missing;
    return;
  }
  const double key = NumVal(cell);
  for (const ReferenceLine& line : file.lines()) {
    if (line.blank() || NumVal(line.Field(0)) != key) continue;
    if (rules.nameWidth > 0) {
      cell = LeftBytes(TrimBlanks(line.Field(1)) + std::string(rules.nameWidth, ' '), rules.nameWidth);
    } else {
      cell = line.Field(1);
    }
    return;
  }
  if (!rules.keepCodeOnNoMatch) cell = rules.noMatch;
}

std::string RegisterLegend(ConversionContext& ctx, LegendList list, std::string_view name) {
  const LegendRules& rules = RulesOf(list);
  if (ctx.PatdatPath.empty()) return rules.blankCode;
  const std::string wanted = TrimBlanks(name);
  ScopedReference store(ctx);
  ReferenceFile& file = store->File(rules.fileName);

  double largest = -999;
  for (const ReferenceLine& line : file.lines()) {
    if (line.blank()) continue;
    largest = std::max(largest, NumVal(line.Field(0)));
    if (TrimBlanks(line.Field(1)) == wanted) return line.Field(0).empty() ? rules.blankCode : line.Field(0);
  }
  if (wanted.empty()) return rules.blankCode;

  if (largest >= kLargestCode) {
    ctx.Warn(std::string("凡例リスト ") + rules.fileName + " に名称「" + wanted +
             "」を登録できません（コードが 99 に達していて、新しいコードを付けられません）。");
    return rules.blankCode;
  }
  // A list without any code starts at 1; codes are whole numbers, so the next one is unused.
  const std::string next = std::to_string(static_cast<int>(std::floor(std::max(largest, 0.0))) + 1);
  const std::string record = RecordBytes(file.path(), next, wanted);
  if (!ReadsBackAs(record, next, wanted)) {
    ctx.Warn(std::string("凡例リスト ") + rules.fileName + " に名称「" + wanted +
             "」を登録できません（引用符を含む名称はリストに書けません）。");
    return rules.blankCode;
  }
  file.Append(record);
  store.Finish();
  ctx.result.legendAdditions.push_back({rules.fileName, next, wanted});
  return next;
}

}  // namespace k5vx
