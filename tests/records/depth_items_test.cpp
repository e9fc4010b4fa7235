// ConvertX6: D40.txt and G40.txt merged by depth into X6.txt with the item columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context.hpp"
#include "common/errors.hpp"
#include "records/depth_items.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ReadCp932;
using test::Split;
using test::WriteBytes;
using test::WriteCp932;

// "name,name,..." as a two-field list (field 1 a running number).
std::string List(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += std::to_string(i + 1) + "," + names[i] + "\n";
  return text;
}

class DepthItems : public test::StageTest {
 protected:
  void SetUp() override {
    ctx.IniPatdatPath = "D:\\INI\\";  // the folder Patdat.ini names
    WriteCp932(ini / "L9.txt", List({"標準貫入試験", "試料採取", "PS検層"}));
    WriteCp932(ini / "L22.txt", List({"現場透水試験", "孔内水平載荷試験", "該当なし"}));
    WriteCp932(patdat / "L100.txt",
               List({"標準貫入試験", "孔内水平載荷試験", "現場透水試験(単孔式)", "PS検層", "試料採取"}));
    WriteCp932(patdat / "L23.txt", "1,乱さない試料,,\n2,乱した試料,,\n");
  }

  // The lines of X6.txt, each split into its 68 parts.
  std::vector<std::vector<std::string>> Lines() {
    std::vector<std::vector<std::string>> lines;
    for (const auto& line : Split(ReadCp932(dest / "X6.txt"), '\n')) {
      if (line.empty()) continue;
      lines.push_back(Split(line, ','));
      EXPECT_EQ(lines.back().size(), 68u) << line;
    }
    return lines;
  }

  const fs::path ini = tp.root / "d" / "INI";
};

TEST(SortDistinctDepths, SortsAndKeepsEachDepthOnce) {
  std::vector<float> depths{3.5f, 1.0f, 2.25f, 1.0f, 3.5f, 0.0f};
  const std::vector<float> distinct = SortDistinctDepths(depths);
  EXPECT_EQ(depths, (std::vector<float>{0.0f, 1.0f, 1.0f, 2.25f, 3.5f, 3.5f}));
  EXPECT_EQ(distinct, (std::vector<float>{0.0f, 1.0f, 2.25f, 3.5f}));
  std::vector<float> none;
  EXPECT_TRUE(SortDistinctDepths(none).empty());
}

TEST_F(DepthItems, LineLayout) {
  WriteCp932(dest / "D40.txt",
             "1,BH-1,1,1.50,2.5,3,12,110000000000000\n"
             "2,BH-1,2,3.00,2.999,0,123.5,  010001000000000\n");
  WriteCp932(dest / "G40.txt", "1,BH-1,7,2.00,0,10,4,011\n");
  ConvertX6(ctx);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);

  // Columns: codes met 1, 5 (D40.txt), 2 (G40.txt) -> slots 1, 2, 3 hold 1, 2, 5.
  auto expected = [](std::vector<std::string> head, std::vector<int> slots, std::vector<std::string> codes,
                     std::vector<std::string> names) {
    std::vector<std::string> parts = head;
    parts.resize(68);
    for (int s = 1; s <= 20; ++s) parts[47 + s] = std::string(9, ' ');
    for (size_t i = 0; i < slots.size(); ++i) {
      parts[7 + slots[i]] = codes[i];
      parts[27 + slots[i]] = names[i];
      parts[47 + slots[i]] = "        1";
    }
    return parts;
  };
  EXPECT_EQ(lines[0], expected({"  1", "BH-1", "1", "乱さない試料", "   1.50", "   2.50", "  3", " 12"}, {1, 3},
                               {" 1", " 5"}, {"標準貫入試験", "試料採取"}));
  // G40.txt item 3 has no target item; field 3 = 7 is not in L23.txt.
  EXPECT_EQ(lines[1], expected({"  2", "BH-1", "7", "", "   2.00", "   0.00", " 10", "  4"}, {2}, {" 2"},
                               {"孔内水平載荷試験"}));
  // Item 6 has no name in L9.txt (only 3 records): it has no code, though "" is in every name.
  EXPECT_EQ(lines[2], expected({"  3", "BH-1", "2", "乱した試料", "   3.00", "   2.99", "  0", "3.5"}, {3},
                               {" 5"}, {"試料採取"}));
}

TEST_F(DepthItems, FlagsAreCountedInCharacters) {
  // A full-width "１" is one character (three bytes of UTF-8, two of CP932) and flags nothing: the
  // "1" after it is item 2 (code 5), and item 3 stays unflagged.
  WriteCp932(dest / "D40.txt", "1,BH-1,1,1.50,0,0,0,１1１\n");
  WriteCp932(dest / "G40.txt", "");
  ConvertX6(ctx);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][8], " 5");
  EXPECT_EQ(lines[0][9], "");
  EXPECT_EQ(lines[0][28], "試料採取");
  EXPECT_EQ(lines[0][48], "        1");
  EXPECT_EQ(lines[0][49], std::string(9, ' '));
}

TEST_F(DepthItems, MergesTheStreamsByDepth) {
  const struct {
    const char* what;
    std::vector<const char*> d40, g40;
    std::vector<std::string> expected;  // stream and depth of each line
  } cases[] = {
      {"shared depths: D40.txt first", {"1", "2"}, {"2", "3"}, {"D 1.00", "D 2.00", "G 2.00", "G 3.00"}},
      {"interleaved", {"1", "10"}, {"2", "3", "4"}, {"D 1.00", "G 2.00", "G 3.00", "G 4.00", "D 10.00"}},
      {"repeated depth", {"1", "2", "2", "3"}, {"2"}, {"D 1.00", "D 2.00", "D 2.00", "G 2.00", "D 3.00"}},
      {"depth going backwards", {"5", "3"}, {"4", "6"}, {"G 4.00", "D 5.00", "D 3.00", "G 6.00"}},
      {"only G40.txt", {}, {"0.5", "0.25"}, {"G 0.50", "G 0.25"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto write = [&](const char* name, const char* tag, const std::vector<const char*>& depths) {
      std::string text;
      for (const char* d : depths) text += std::string("1,") + tag + ",1," + d + ",0,0,0,100000000000000\n";
      WriteCp932(dest / name, text);
    };
    write("D40.txt", "D", c.d40);
    write("G40.txt", "G", c.g40);
    ConvertX6(ctx);
    std::vector<std::string> got;
    for (const auto& parts : Lines()) got.push_back(parts[1] + " " + parts[4].substr(parts[4].find_first_not_of(' ')));
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(DepthItems, MoreThanAThousandRecordsAreAllWritten) {
  std::string d40, g40;
  for (int i = 1; i <= 600; ++i) {
    d40 += "1,D,1," + std::to_string(2 * i - 1) + ",0,0,0,1\n";
    g40 += "1,G,1," + std::to_string(2 * i) + ",0,0,0,1\n";
  }
  WriteCp932(dest / "D40.txt", d40);
  WriteCp932(dest / "G40.txt", g40);
  ConvertX6(ctx);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1200u);
  EXPECT_EQ(lines[999][0] + lines[999][1] + lines[999][4], "000G1000.00");
  EXPECT_EQ(lines[1199][0] + lines[1199][1] + lines[1199][4], "200G1200.00");
}

TEST_F(DepthItems, KeepsTheFirstTwentyItemCodes) {
  std::vector<std::string> targets, first, second;
  for (int k = 1; k <= 30; ++k) targets.push_back("項目" + std::string(k < 10 ? "0" : "") + std::to_string(k));
  for (int j = 1; j <= 15; ++j) {
    first.push_back(targets[15 + j - 1]);  // D40.txt items: codes 16 to 30
    second.push_back(targets[j - 1]);      // G40.txt items: codes 1 to 15
  }
  WriteCp932(patdat / "L100.txt", List(targets));
  WriteCp932(ini / "L9.txt", List(first));
  WriteCp932(ini / "L22.txt", List(second));
  WriteCp932(dest / "D40.txt", "1,A,1,1.0,0,0,0,111111111111111\n");
  WriteCp932(dest / "G40.txt", "1,B,1,2.0,0,0,0,111111111111111\n");
  ConvertX6(ctx);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  // Slots 1-5 hold codes 1-5 (from G40.txt), slots 6-20 codes 16-30 (D40.txt); 6-15 have no column.
  for (int s = 1; s <= 20; ++s) {
    const int code = s <= 5 ? s : s + 10;
    const std::string codeText = (code < 10 ? " " : "") + std::to_string(code);
    SCOPED_TRACE(s);
    EXPECT_EQ(lines[0][7 + s], s <= 5 ? "" : codeText);
    EXPECT_EQ(lines[1][7 + s], s <= 5 ? codeText : "");
    EXPECT_EQ(lines[1][27 + s], s <= 5 ? targets[code - 1] : "");
    EXPECT_EQ(lines[1][47 + s], s <= 5 ? "        1" : "         ");
  }
}

TEST_F(DepthItems, TargetListLimits) {
  std::vector<std::string> targets;
  for (int k = 1; k <= 101; ++k) targets.push_back("対象" + std::to_string(1000 + k));
  WriteCp932(patdat / "L100.txt", List(targets));
  WriteCp932(ini / "L9.txt", List({"対象1100", "対象1101"}));  // entries 100 and 101
  WriteCp932(dest / "D40.txt", "1,A,1,1.0,0,0,0,11\n");
  ConvertX6(ctx);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][8], "00");  // item 100 keeps the last two digits
  EXPECT_EQ(lines[0][28], "対象1100");
  EXPECT_EQ(lines[0][9], "");  // entry 101 is beyond the list
  ASSERT_EQ(ctx.result.warnings.size(), 1u);
  EXPECT_NE(ctx.result.warnings[0].find("L100.txt"), std::string::npos);
}

TEST_F(DepthItems, EmptyInputsAndMissingSettings) {
  // Both inputs empty or missing: the empty one is deleted, nothing is written.
  WriteBytes(dest / "D40.txt", "");
  ConvertX6(ctx);
  EXPECT_FALSE(fs::exists(dest / "D40.txt"));
  EXPECT_FALSE(fs::exists(dest / "G40.txt"));
  EXPECT_FALSE(fs::exists(dest / "X6.txt"));

  // One input empty: it is deleted and the other is converted.
  WriteCp932(dest / "D40.txt", "1,A,1,1.0,0,0,0,1\n");
  WriteBytes(dest / "G40.txt", "");
  ConvertX6(ctx);
  EXPECT_FALSE(fs::exists(dest / "G40.txt"));
  EXPECT_EQ(Lines().size(), 1u);

  // No folder in Patdat.ini: the inputs stay, no X6.txt is written, and the warning says why.
  fs::remove(dest / "X6.txt");
  ctx.IniPatdatPath.clear();
  ctx.IniPatdatProblem = "設定ファイル /sys/Patdat.ini がありません。";
  ctx.result.warnings.clear();
  ConvertX6(ctx);
  EXPECT_TRUE(fs::exists(dest / "D40.txt"));
  EXPECT_FALSE(fs::exists(dest / "X6.txt"));
  EXPECT_EQ(
      ctx.result.warnings,
      std::vector<std::string>{
          "D:\\OUT\\X6.txt: ファイルを作成しませんでした。設定ファイル /sys/Patdat.ini がありません。"});

  // With no data to convert the step stays silent.
  ctx.result.warnings.clear();
  fs::remove(dest / "D40.txt");
  WriteBytes(dest / "G40.txt", "");
  ConvertX6(ctx);
  EXPECT_TRUE(ctx.result.warnings.empty());
}

TEST_F(DepthItems, MissingCodeLists) {
  // A list the Patdat.ini folder lacks: that folder cannot be used, X6.txt is not written, the
  // warning names the list.
  for (const fs::path& list : {ini / "L9.txt", ini / "L22.txt"}) {
    SCOPED_TRACE(list.filename().string());
    const std::string saved = test::ReadBytes(list);
    fs::remove(list);
    WriteCp932(dest / "D40.txt", "1,A,1,1.0,0,0,0,1\n");
    ctx.result.warnings.clear();
    ConvertX6(ctx);
    EXPECT_FALSE(fs::exists(dest / "X6.txt"));
    EXPECT_TRUE(fs::exists(dest / "D40.txt"));
    ASSERT_EQ(ctx.result.warnings.size(), 1u);
    EXPECT_EQ(
        ctx.result.warnings[0],
        "D:\\OUT\\X6.txt: ファイルを作成しませんでした。Patdat.ini のフォルダ D:\\INI\\ にコードリスト " +
            list.filename().string() + " がありません。");
    WriteBytes(list, saved);
  }
  // The lists of the reference data stop the run.
  for (const fs::path& list : {patdat / "L100.txt", patdat / "L23.txt"}) {
    SCOPED_TRACE(list.filename().string());
    const std::string saved = test::ReadBytes(list);
    fs::remove(list);
    WriteCp932(dest / "D40.txt", "1,A,1,1.0,0,0,0,1\n");
    try {
      ConvertX6(ctx);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(e.file().find(list.filename().string()), std::string::npos) << e.file();
    }
    EXPECT_FALSE(fs::exists(dest / "X6.txt"));
    WriteBytes(list, saved);
  }

  // Inputs with bytes but no record (blank lines only) need no list: X6.txt is written empty.
  for (const fs::path& list : {ini / "L9.txt", ini / "L22.txt", patdat / "L100.txt", patdat / "L23.txt"})
    fs::remove(list);
  WriteBytes(dest / "D40.txt", "\r\n \r\n");
  fs::remove(dest / "G40.txt");
  ConvertX6(ctx);
  EXPECT_EQ(test::ReadBytes(dest / "X6.txt"), "");
  EXPECT_TRUE(fs::exists(dest / "D40.txt"));
  EXPECT_FALSE(fs::exists(dest / "G40.txt"));  // created by the probe, deleted as empty
}

}  // namespace
}  // namespace k5vx
