#include "records/depth_items.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "records/plain_list.hpp"
#include "records/record_loop.hpp"

namespace k5vx {

namespace {

const char* const kOperation = "X6.txt の作成";
constexpr int kItems = 15;         // items per record (flag positions)
constexpr int kColumns = 20;       // item columns of X6.txt
constexpr size_t kTargetItems = 100;  // capacity of the target item list
constexpr int16_t kNoCode = 9999;  // an empty column slot

// Names of the 15 items of one stream (element j - 1 names item j). A list with fewer records
// leaves the missing names empty; records beyond the 15th are not used.
std::array<std::string, kItems> ReadItemNames(ConversionContext& ctx, const std::string& name) {
  const PlainList list = ReadPlainList(ctx, ctx.IniPatdatPath, name, 2, kOperation);
  std::array<std::string, kItems> names{};
  for (size_t j = 0; j < names.size() && j < list.size(); ++j) names[j] = list[j][1];
  return names;
}

// The target item list: element k - 1 is target item k (at most 100 items).
std::vector<std::string> ReadTargetItems(ConversionContext& ctx) {
  PlainList list = ReadPlainList(ctx, ctx.PatdatPath, "L100.txt", 2, kOperation);
  KeepFirstEntries(ctx, list, kTargetItems, "L100.txt");
  std::vector<std::string> items;
  for (auto& entry : list) items.push_back(std::move(entry[1]));
  return items;
}

// The names of L23.txt, by the numeric value of their code, in file order.
std::vector<std::pair<double, std::string>> ReadFieldThreeNames(ConversionContext& ctx) {
  PlainList list = ReadPlainList(ctx, ctx.PatdatPath, "L23.txt", 4, kOperation);
  std::vector<std::pair<double, std::string>> names;
  for (auto& entry : list) names.emplace_back(NumVal(entry[0]), std::move(entry[1]));
  return names;
}

// Item code of an item name: the first target item whose name contains it, 0 for none. An empty
// name has no code (it would otherwise match the first target item).
int ItemCode(const std::string& itemName, const std::vector<std::string>& targets) {
  if (TrimBlanks(itemName).empty()) return 0;
  for (size_t k = 0; k < targets.size(); ++k)
    if (targets[k].find(itemName) != std::string::npos) return static_cast<int>(k) + 1;
  return 0;
}

struct ItemRecord {
  std::array<std::string, 9> f{};  // fields 1 to 8 (element 0 unused)
  float depth = 0;
  std::vector<int> codes;  // item codes of the flagged items that have one, in position order
};

struct Stream {
  std::string path;
  std::vector<ItemRecord> records;  // empty for a stream without data
};

std::vector<ItemRecord> ReadRecords(ConversionContext& ctx, const std::string& path) {
  TextReader r(ctx.platform.ReadFile(path), path);
  std::vector<ItemRecord> records;
  while (!r.AtEnd()) {
    ItemRecord rec;
    for (int i = 1; i <= 8; ++i) rec.f[i] = r.ReadField();
    rec.depth = NumValF(rec.f[4]);
    records.push_back(std::move(rec));
  }
  return records;
}

// Works out the codes of the flagged items of a stream's records.
void FindItemCodes(std::vector<ItemRecord>& records, const std::array<std::string, kItems>& itemNames,
                   const std::vector<std::string>& targets) {
  std::array<int, kItems> itemCode{};
  for (int j = 0; j < kItems; ++j) itemCode[j] = ItemCode(itemNames[j], targets);
  for (ItemRecord& rec : records) {
    // The flags: trimmed, then padded or cut to 15 characters; "1" marks an item.
    const std::string flags = TrimBlanks(rec.f[8]);
    // Character j of the flags (a character is a UTF-8 sequence: its first byte and the
    // continuation bytes after it).
    size_t i = 0;
    for (int j = 1; j <= kItems && i < flags.size(); ++j) {
      const size_t start = i++;
      while (i < flags.size() && (static_cast<unsigned char>(flags[i]) & 0xC0) == 0x80) ++i;
      if (i - start == 1 && flags[start] == '1' && itemCode[j - 1] != 0) rec.codes.push_back(itemCode[j - 1]);
    }
  }
}

// Decimal text of a number in three columns (a positive number's text begins with a blank).
std::string ThreeColumns(const std::string& field) { return RightAlign(DecimalTextF(NumValF(field)), 3); }

// What the lines of X6.txt share: the names of the field-3 codes and the target items, each
// encoded once when it is first written.
class LineParts {
 public:
  LineParts(const std::vector<std::pair<double, std::string>>& fieldThreeNames,
            const std::vector<std::string>& targets, const std::string& label)
      : fieldThreeNames_(fieldThreeNames), targets_(targets), encodedTargets_(targets.size()), label_(label) {
    // A code that L23.txt holds twice takes its first name.
    for (size_t i = 0; i < fieldThreeNames.size(); ++i) fieldThreeIndex_.emplace(fieldThreeNames[i].first, i);
  }

  // The CP932 bytes of the name of a field-3 code ("" when L23.txt lacks the code).
  const std::string& FieldThreeName(double code) {
    static const std::string kNone;
    const auto it = fieldThreeIndex_.find(code);
    if (it == fieldThreeIndex_.end()) return kNone;
    std::optional<std::string>& encoded = encodedFieldThree_[it->second];
    if (!encoded) encoded = EncodeCp932(fieldThreeNames_[it->second].second, label_);
    return *encoded;
  }

  // The 60 item columns of a line whose items fill the columns of `present` (bit s for column
  // s + 1), each column led by its comma; made once for each such set.
  const std::string& Columns(uint32_t present, const std::array<int16_t, kColumns>& columns) {
    if (const auto it = columnTexts_.find(present); it != columnTexts_.end()) return it->second;
    std::string text;
    const auto filled = [present](int s) { return (present >> s & 1u) != 0; };
    for (int s = 0; s < kColumns; ++s) {
      text += ',';
      if (filled(s)) text += RightAlign(std::to_string(columns[static_cast<size_t>(s)]), 2);
    }
    for (int s = 0; s < kColumns; ++s) {
      text += ',';
      if (filled(s)) text += Target(columns[static_cast<size_t>(s)]);
    }
    for (int s = 0; s < kColumns; ++s) text += filled(s) ? ",        1" : ",         ";
    return columnTexts_.emplace(present, std::move(text)).first->second;
  }

  // The CP932 bytes of target item k (1-based).
  const std::string& Target(int k) {
    std::optional<std::string>& encoded = encodedTargets_[static_cast<size_t>(k - 1)];
    if (!encoded) encoded = EncodeCp932(targets_[static_cast<size_t>(k - 1)], label_);
    return *encoded;
  }

 private:
  const std::vector<std::pair<double, std::string>>& fieldThreeNames_;
  const std::vector<std::string>& targets_;
  std::unordered_map<double, size_t> fieldThreeIndex_;
  std::unordered_map<size_t, std::optional<std::string>> encodedFieldThree_;
  std::vector<std::optional<std::string>> encodedTargets_;
  std::unordered_map<uint32_t, std::string> columnTexts_;
  const std::string& label_;
};

// One line of X6.txt: the line number, fields 2 to 8, then per column its item code (2 columns),
// its item name and its flag (9 columns: "1" for a flagged item, blanks otherwise), as three
// groups of 20 columns.
void WriteLine(LineWriter& out, int counter, const ItemRecord& rec, LineParts& parts,
               const std::array<int16_t, kColumns>& columns) {
  // Which columns the record's items fill (bit s for column s + 1).
  uint32_t present = 0;
  for (int s = 0; s < kColumns; ++s) {
    const int16_t k = columns[static_cast<size_t>(s)];
    if (k != kNoCode && std::find(rec.codes.begin(), rec.codes.end(), k) != rec.codes.end())
      present |= 1u << s;
  }

  out.WriteRaw(LineNumberColumn(counter)).WriteRaw(",").Write(rec.f[2]).WriteRaw(",").Write(rec.f[3]);
  out.WriteRaw(",").WriteRaw(parts.FieldThreeName(NumVal(rec.f[3])));
  out.WriteRaw(",").WriteRaw(FormatFixed2(7, rec.depth));
  out.WriteRaw(",").WriteRaw(FormatFixed2(7, NumValF(rec.f[5])));
  out.WriteRaw(",").WriteRaw(ThreeColumns(rec.f[6]));
  out.WriteRaw(",").WriteRaw(ThreeColumns(rec.f[7]));
  out.WriteRaw(parts.Columns(present, columns)).EndLine();
}

}  // namespace

std::vector<float> SortDistinctDepths(std::vector<float>& depths) {
  std::sort(depths.begin(), depths.end());
  std::vector<float> distinct;
  for (float d : depths)
    if (distinct.empty() || distinct.back() != d) distinct.push_back(d);
  return distinct;
}

void ConvertX6(ConversionContext& ctx) {
  Platform& platform = ctx.platform;
  std::array<Stream, 2> streams;
  streams[0].path = ctx.DestDir + "D40.txt";
  streams[1].path = ctx.DestDir + "G40.txt";

  if (platform.ProbeLength(streams[0].path) + platform.ProbeLength(streams[1].path) == 0) {
    platform.DeleteFile(streams[0].path);
    platform.DeleteFile(streams[1].path);
    return;
  }

  if (ctx.IniPatdatPath.empty()) {
    IniListsReady(ctx, "X6.txt", {});  // says why X6.txt is not written; the inputs stay
    return;
  }

  // The records of both streams; a file without data takes no part and is deleted.
  for (Stream& stream : streams) {
    if (platform.ProbeLength(stream.path) == 0)
      platform.DeleteFile(stream.path);
    else
      stream.records = ReadRecords(ctx, stream.path);
  }

  // The lists are needed only when there is a record (files of blank lines only have none).
  std::vector<std::string> targets;
  std::vector<std::pair<double, std::string>> fieldThreeNames;
  if (!streams[0].records.empty() || !streams[1].records.empty()) {
    if (!IniListsReady(ctx, "X6.txt", {"L9.txt", "L22.txt"})) return;
    const std::array<std::array<std::string, kItems>, 2> itemNames = {ReadItemNames(ctx, "L9.txt"),
                                                                      ReadItemNames(ctx, "L22.txt")};
    targets = ReadTargetItems(ctx);
    fieldThreeNames = ReadFieldThreeNames(ctx);
    for (int s = 0; s < 2; ++s) FindItemCodes(streams[s].records, itemNames[s], targets);
  }

  // The column codes: the first 20 distinct item codes met (stream 1 before stream 2, records in
  // file order, items in position order), then sorted; empty slots stay last.
  std::array<int16_t, kColumns> columns;
  columns.fill(kNoCode);
  int columnCount = 0;
  for (const Stream& stream : streams) {
    for (const ItemRecord& rec : stream.records) {
      for (int code : rec.codes) {
        if (columnCount == kColumns) break;
        if (std::find(columns.begin(), columns.begin() + columnCount, code) != columns.begin() + columnCount)
          continue;
        columns[columnCount++] = static_cast<int16_t>(code);
      }
    }
  }
  std::sort(columns.begin(), columns.end());

  std::vector<float> depths;
  for (const Stream& stream : streams)
    for (const ItemRecord& rec : stream.records) depths.push_back(rec.depth);
  const std::vector<float> distinct = SortDistinctDepths(depths);

  // The merge: at each distinct depth D, stream 1 then stream 2 write their waiting records while
  // those lie at or below D. This is the plain two-way merge by depth (the smaller depth first, the
  // D40.txt record first on equal depths), so a file whose depth repeats or goes backwards loses
  // none of its records.
  const std::string output = ctx.DestDir + "X6.txt";
  LineWriter out(output);
  LineParts parts(fieldThreeNames, targets, output);
  int counter = 0;
  std::array<size_t, 2> next{0, 0};
  for (float d : distinct) {
    for (int s = 0; s < 2; ++s) {
      const auto& records = streams[s].records;
      while (next[s] < records.size() && records[next[s]].depth <= d)
        WriteLine(out, ++counter, records[next[s]++], parts, columns);
    }
  }
  CommitOutput(ctx, output, out);
}

}  // namespace k5vx
