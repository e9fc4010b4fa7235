// ConvertX7: N7.txt -> X7.txt with a pair of columns per test kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context.hpp"
#include "common/errors.hpp"
#include "records/interval_records.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ReadCp932;
using test::Split;
using test::WriteBytes;
using test::WriteCp932;

class TestRecords : public test::StageTest {
 protected:
  void SetUp() override {
    ctx.IniPatdatPath = "D:\\INI\\";  // the folder Patdat.ini names
    WriteCp932(ini / "L8.txt",
               "10,標準貫入試験,\n20,孔内水平載荷試験,\n30,現場透水試験,\n123,PS検層,\n20,重複,\n");
  }

  // Columns 1 to 68 of every line of X7.txt (element 0 unused).
  std::vector<std::vector<std::string>> Lines() {
    std::vector<std::vector<std::string>> lines;
    for (const auto& line : Split(ReadCp932(dest / "X7.txt"), '\n')) {
      if (line.empty()) continue;
      auto parts = Split(line, ',');
      EXPECT_EQ(parts.size(), 68u) << line;
      parts.insert(parts.begin(), "");
      lines.push_back(parts);
    }
    return lines;
  }

  const fs::path ini = tp.root / "d" / "INI";
};

TEST(IntervalLengthColumn, SinglePrecisionTruncated) {
  const struct {
    float top, bottom;
    const char* expected;
  } cases[] = {
      {1.00f, 1.50f, "50"}, {1.0f, 1.3f, "29"},  // 1.3 is held slightly below 1.3
      {2.0f, 0.0f, "   "},  {3.0f, 1.0f, "-200"}, {1.0f, 1.0f, "0"}, {0.0f, 12.34f, "1234"},
      {0.0f, 0.57f, "57"},  // 56.99999928 rounds to 57 in single precision (double would give 56)
  };
  for (const auto& c : cases) EXPECT_EQ(IntervalLengthColumn(c.top, c.bottom), c.expected) << c.top << " " << c.bottom;
}

TEST_F(TestRecords, KindsAreOrderedByCode) {
  WriteCp932(dest / "N7.txt",
             "  1,T-1   ,30,   1.00,   1.50,1       ,2       \n"
             "  2,T-2   ,10,   2.00,   2.30,N=12    ,        \n"
             "  3,試料  ,20,   3.0,    0,   150     ,kN/m2   \n"
             "  4,T-4   , 5,   4.00,   4.45,x       ,y       \n"
             "  5,T-5   ,123,  5.00,   6.00,Vs      ,Vp      \n");
  ConvertX7(ctx);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 5u);

  // Kinds met 30, 10, 20, 123 take positions 0 to 3 as 10, 20, 30, 123; code 5 is not in L8.txt.
  auto expected = [](std::vector<std::string> head, int s, std::string code, std::string name,
                     std::string v1, std::string v2) {
    head.insert(head.begin(), "");
    head.resize(69);
    if (s >= 0) {
      head[9 + 2 * s] = head[10 + 2 * s] = code;
      head[29 + 2 * s] = head[30 + 2 * s] = name;
      head[49 + 2 * s] = v1;
      head[50 + 2 * s] = v2;
    }
    return head;
  };
  EXPECT_EQ(lines[0], expected({"  1", "T-1", "  ", "", "   1.00", "   1.50", "   ", "50"}, 2, "30",
                               "現場透水試験", "1", "2"));
  EXPECT_EQ(lines[1], expected({"  2", "T-2", "  ", "", "   2.00", "   2.30", "   ", "29"}, 0, "10",
                               "標準貫入試験", "N=12", ""));
  // Kind 20 fills columns 11, 12, 31, 32, 51, 52 with the name of its first L8.txt entry; bottom 0.
  EXPECT_EQ(lines[2], expected({"  3", "試料", "  ", "", "   3.00", "   0.00", "   ", "   "}, 1, "20",
                               "孔内水平載荷試験", "150", "kN/m2"));
  // Kind 5 has no L8.txt entry; 4.45 - 4.00 in single precision is just below 0.45.
  EXPECT_EQ(lines[3], expected({"  4", "T-4", "  ", "", "   4.00", "   4.45", "   ", "44"}, -1, "", "", "", ""));
  EXPECT_EQ(lines[4], expected({"  5", "T-5", "  ", "", "   5.00", "   6.00", "   ", "100"}, 3, "23", "PS検層",
                               "Vs", "Vp"));
}

TEST_F(TestRecords, AnEleventhKindGetsNoColumns) {
  std::string list, records;
  for (int k = 1; k <= 11; ++k) {
    list += std::to_string(k) + ",種別" + std::to_string(k) + ",\n";
    records += std::to_string(k) + ",T," + std::to_string(12 - k) + ",1.0,2.0,a,b\n";  // kinds 11 down to 1
  }
  WriteCp932(ini / "L8.txt", list);
  WriteCp932(dest / "N7.txt", records);
  ConvertX7(ctx);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 11u);
  // The first ten kinds met are 11 down to 2; kind 1 comes eleventh and has all of 9 to 68 empty.
  for (int i = 9; i <= 68; ++i) EXPECT_EQ(lines[10][i], "") << i;
  // Kind 11 is held at the last position (9): columns 27, 28, 47, 48, 67, 68.
  EXPECT_EQ(lines[0][27], "11");
  EXPECT_EQ(lines[0][48], "種別11");
  EXPECT_EQ(lines[0][67], "a");
  EXPECT_EQ(lines[0][68], "b");
  EXPECT_EQ(lines[9][9], " 2");  // kind 2 at position 0
}

TEST_F(TestRecords, EmptyInputAndMissingSettings) {
  WriteBytes(dest / "N7.txt", "");
  ConvertX7(ctx);
  EXPECT_FALSE(fs::exists(dest / "N7.txt"));
  EXPECT_FALSE(fs::exists(dest / "X7.txt"));

  EXPECT_TRUE(ctx.result.warnings.empty());  // no data, no word

  WriteCp932(dest / "N7.txt", "1,T,10,1,2,a,b\n");
  ctx.IniPatdatPath.clear();  // no folder in Patdat.ini
  ctx.IniPatdatProblem = "設定ファイル /sys/Patdat.ini の 2 行目にフォルダが書かれていません。";
  ConvertX7(ctx);
  EXPECT_TRUE(fs::exists(dest / "N7.txt"));
  EXPECT_FALSE(fs::exists(dest / "X7.txt"));
  EXPECT_EQ(ctx.result.warnings,
            std::vector<std::string>{"D:\\OUT\\X7.txt: ファイルを作成しませんでした。設定ファイル "
                                     "/sys/Patdat.ini の 2 行目にフォルダが書かれていません。"});
}

TEST_F(TestRecords, CodeListProblems) {
  fs::remove(ini / "L8.txt");
  // N7.txt with bytes but no record (blank lines only) needs no L8.txt: X7.txt is written empty.
  WriteBytes(dest / "N7.txt", "\r\n  \r\n");
  ConvertX7(ctx);
  EXPECT_EQ(test::ReadBytes(dest / "X7.txt"), "");
  EXPECT_EQ(test::ReadBytes(dest / "N7.txt"), "\r\n  \r\n");
  fs::remove(dest / "X7.txt");

  // With a record, a folder without L8.txt cannot be used: no X7.txt, and a warning naming the list.
  WriteCp932(dest / "N7.txt", "1,T,10,1,2,a,b\n");
  ConvertX7(ctx);
  EXPECT_FALSE(fs::exists(dest / "X7.txt"));
  ASSERT_EQ(ctx.result.warnings.size(), 1u);
  EXPECT_EQ(
      ctx.result.warnings[0],
      "D:\\OUT\\X7.txt: ファイルを作成しませんでした。Patdat.ini のフォルダ D:\\INI\\ にコードリスト L8.txt がありません。");
  ctx.result.warnings.clear();

  // Entries beyond 100 are ignored with a warning; a code outside 16 bits matches nothing.
  std::string list = "40000,範囲外,\n";
  for (int k = 1; k <= 100; ++k) list += std::to_string(100 + k) + ",名" + std::to_string(k) + ",\n";
  WriteCp932(ini / "L8.txt", list);
  WriteCp932(dest / "N7.txt", "1,T,200,1,2,a,b\n2,T,199,1,2,a,b\n3,T,40000,1,2,a,b\n");
  ConvertX7(ctx);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0][9], "");      // 200 is the 101st entry
  EXPECT_EQ(lines[1][9], "99");    // 199 is the 100th
  EXPECT_EQ(lines[2][9], "");      // 40000 is no 16-bit code
  ASSERT_EQ(ctx.result.warnings.size(), 1u);
  EXPECT_NE(ctx.result.warnings[0].find("L8.txt"), std::string::npos);
}

}  // namespace
}  // namespace k5vx
