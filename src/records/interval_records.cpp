#include "records/interval_records.hpp"

#include <algorithm>
#include <cstddef>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "records/plain_list.hpp"
#include "records/record_loop.hpp"

namespace k5vx {

namespace {

const char* const kOperation = "X7.txt の作成";
constexpr int kKinds = 10;         // test kinds that get columns
constexpr size_t kListCapacity = 100;  // entries of L8.txt that are used

struct Kind {
  int16_t code = 0;
  std::string name;
};

// L8.txt in the Patdat.ini folder: code, name, an unused field; the first 100 entries count. Codes
// are whole 16-bit numbers (ties round to even); an entry whose code lies outside that range
// matches no record.
using KindList = std::vector<std::pair<std::optional<int16_t>, std::string>>;

KindList ReadKindList(ConversionContext& ctx) {
  PlainList entries = ReadPlainList(ctx, ctx.IniPatdatPath, "L8.txt", 3, kOperation);
  KeepFirstEntries(ctx, entries, kListCapacity, "L8.txt");
  KindList list;
  for (auto& entry : entries) list.emplace_back(ToInt16(NumVal(entry[0])), std::move(entry[1]));
  return list;
}

struct TestRecord {
  std::string f2;
  std::optional<int16_t> kind;  // none when field 3 is not a 16-bit whole number
  float top = 0;
  float bottom = 0;
  std::string f6;
  std::string f7;
};

std::vector<TestRecord> ReadTestRecords(ConversionContext& ctx, const std::string& path) {
  TextReader r(ctx.platform.ReadFile(path), path);
  std::vector<TestRecord> records;
  while (!r.AtEnd()) {
    TestRecord rec;
    r.ReadField();
    rec.f2 = r.ReadField();
    rec.kind = ToInt16(NumVal(r.ReadField()));
    rec.top = NumValF(r.ReadField());
    rec.bottom = NumValF(r.ReadField());
    rec.f6 = r.ReadField();
    rec.f7 = r.ReadField();
    records.push_back(std::move(rec));
  }
  return records;
}

}  // namespace

std::string IntervalLengthColumn(float top, float bottom) {
  if (bottom == 0) return "   ";
  // Single precision throughout: 1.0 and 1.3 give 29, as the target's files have it.
  const float difference = bottom - top;
  const float scaled = difference * 100.0f;
  double length = std::trunc(static_cast<double>(scaled)) + 0.0;  // no negative zero
  return TrimLeading(DecimalText(length));
}

void ConvertX7(ConversionContext& ctx) {
  const std::string input = ctx.DestDir + "N7.txt";
  if (ctx.platform.ProbeLength(input) < 1) {
    ctx.platform.DeleteFile(input);
    return;
  }
  if (ctx.IniPatdatPath.empty()) return;

  const std::vector<TestRecord> records = ReadTestRecords(ctx, input);
  // L8.txt is needed only when there is a record to give columns to.
  const auto list = records.empty() ? KindList{} : ReadKindList(ctx);

  // The kinds that get columns: the first 10 distinct codes met that L8.txt names (with the name
  // of the code's first entry), in ascending code order.
  std::vector<Kind> kinds;
  for (const TestRecord& rec : records) {
    if (!rec.kind) continue;
    auto entry = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == rec.kind; });
    if (entry == list.end()) continue;
    if (static_cast<int>(kinds.size()) >= kKinds) continue;
    if (std::any_of(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.code == *rec.kind; })) continue;
    kinds.push_back({*rec.kind, entry->second});
  }
  std::stable_sort(kinds.begin(), kinds.end(), [](const Kind& a, const Kind& b) { return a.code < b.code; });

  const std::string output = ctx.DestDir + "X7.txt";
  LineWriter out(output);
  int counter = 0;
  for (const TestRecord& rec : records) {
    std::array<std::string, 69> col{};  // columns 1 to 68
    col[1] = LineNumberColumn(++counter);
    col[2] = rec.f2;
    col[3] = "  ";
    col[5] = FormatFixed2(7, rec.top);
    col[6] = FormatFixed2(7, rec.bottom);
    col[7] = "   ";
    col[8] = IntervalLengthColumn(rec.top, rec.bottom);
    for (size_t s = 0; rec.kind && s < kinds.size(); ++s) {
      if (kinds[s].code != *rec.kind) continue;
      const int p = static_cast<int>(s);
      col[9 + 2 * p] = col[10 + 2 * p] = RightAlign(std::to_string(kinds[s].code), 2);
      col[29 + 2 * p] = col[30 + 2 * p] = kinds[s].name;
      col[49 + 2 * p] = rec.f6;
      col[50 + 2 * p] = rec.f7;
      break;
    }
    for (int i = 1; i <= 68; ++i) {
      if (i > 1) out.WriteRaw(",");
      if (!col[i].empty()) out.Write(col[i]);
    }
    out.EndLine();
  }
  CommitOutput(ctx, output, out);
}

}  // namespace k5vx
