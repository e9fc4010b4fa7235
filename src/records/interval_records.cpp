#include "records/interval_records.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
// Columns 9 to 68 of a line whose record has no kind with columns: 60 empty columns.
constexpr char kEmptyColumns[] = ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,";
static_assert(sizeof kEmptyColumns == 61);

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
  if (ctx.IniPatdatPath.empty()) {
    IniListsReady(ctx, "X7.txt", {});  // says why X7.txt is not written
    return;
  }

  const std::vector<TestRecord> records = ReadTestRecords(ctx, input);
  // L8.txt is needed only when there is a record to give columns to.
  if (!records.empty() && !IniListsReady(ctx, "X7.txt", {"L8.txt"})) return;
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
    // Columns 1 to 8.
    out.WriteRaw(LineNumberColumn(++counter)).WriteRaw(",").Write(rec.f2).WriteRaw(",  ,,");
    out.WriteRaw(FormatFixed2(7, rec.top)).WriteRaw(",").WriteRaw(FormatFixed2(7, rec.bottom));
    out.WriteRaw(",   ,").WriteRaw(IntervalLengthColumn(rec.top, rec.bottom));
    // Columns 9 to 68: three groups of 20 (codes, names, fields 6 and 7), in which the kind of the
    // record fills its pair of columns; a record of no kind leaves them all empty.
    std::optional<size_t> slot;
    for (size_t s = 0; rec.kind && s < kinds.size(); ++s) {
      if (kinds[s].code == *rec.kind) {
        slot = s;
        break;
      }
    }
    if (!slot) {
      out.WriteRaw(std::string_view(kEmptyColumns, 60));
    } else {
      const size_t first = 2 * *slot;
      const std::string code = RightAlign(std::to_string(kinds[*slot].code), 2);
      const std::string_view values[3][2] = {
          {code, code}, {kinds[*slot].name, kinds[*slot].name}, {rec.f6, rec.f7}};
      for (const auto& group : values) {
        for (size_t j = 0; j < 20; ++j) {
          out.WriteRaw(",");
          if (j == first || j == first + 1) out.Write(group[j - first]);
        }
      }
    }
    out.EndLine();
  }
  CommitOutput(ctx, output, out);
}

}  // namespace k5vx
