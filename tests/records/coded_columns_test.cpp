#include "records/coded_columns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_list_fixture.hpp"

namespace k5vx::test {
namespace {

class CodedColumnsTest : public CodeListFixture {};

// ---- R30.txt to R35.txt ------------------------------------------------------------------------

TEST_F(CodedColumnsTest, EachFamilyUsesItsOwnListInTheFixedOrder) {
  struct Case {
    const char* recordFile;
    const char* list;
    const char* listText;
    const char* output;
    const char* expected;  // after the record prefix
  };
  const std::vector<Case> cases = {
      {"G30.TXT", "L19.txt", "7,緩い\n12,中位\n", "R30.txt", " 7,緩い,12,中位"},
      {"G31.TXT", "L13.txt", "7,極軟\n12,軟\n", "R31.txt", " 7,極軟,12,軟"},
      {"G34.TXT", "L16.txt", "7,未風化\n12,弱風化\n", "R34.txt", " 7,未風化,12,弱風化"},
      {"G35.TXT", "L17.txt", "7,A,未変質\n12,B,弱変質\n", "R35.txt", " 7,未変質,12,弱変質"},
      {"G32.TXT", "L14.txt", "7,棒状\n12,片状\n", "R32.txt", " 7,棒状,12,片状"},
      {"G33.TXT", "L15.txt", "7,密着\n12,開口\n", "R33.txt", " 7,密着,12,開口"},
  };
  // Written in reverse so the order of conversion cannot come from the order of the files.
  for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
    List(it->list, it->listText);
    Dest(it->recordFile, "1,1.00,7,12\n");
  }

  ConvertR30ToR35(ctx);

  std::vector<std::string> written;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(Out(c.output), std::string("  1,   1.00,") + c.expected + "\n");
    written.push_back(ctx.DestDir + c.output);
  }
  EXPECT_EQ(ctx.result.filesWritten, written);
}

TEST_F(CodedColumnsTest, CodeColumnsAndNames) {
  List("L19.txt", "1,非常に緩い\n2,緩い\n4,密な\n7,旧名\n0,ゼロ\n7,非常に密な\n"
                  "32767,上限\n32768,範囲外\n-32768,下限\n-32769,範囲外\n");
  struct Row {
    std::string field3;
    std::string field4;
    std::string expected;  // after the record prefix
  };
  const std::vector<Row> rows = {
      {"7", "2", " 7,非常に密な, 2,緩い"},  // duplicate 7: the last line wins
      {"", "0", "  ,, 0,"},                 // blank and 0 find no name, even with an entry 0
      {"2.5", "3.5", ".5,緩い,.5,密な"},    // ties to even: 2 and 4; the column keeps 2 characters
      {"1E5", "-1", "E5,,-1,"},             // outside 16 bits: no name
      {"\" 4\"", "12345678", " 4,密な,56,"},  // a quoted blank kept; cut to 6, then rightmost 2
      {"32767", "32768", "67,上限,68,"},    // the 16-bit limits: 32768 finds no name, even listed
      {"-32768", "-327690", "68,下限,69,"},  // cut to 6 characters first: -32769 finds no name
      {"32767.5", "-.5", "7.,上限,.5,"},    // cut to "32767."; -0.5 ties to 0: no lookup
  };
  std::string records, expected;
  for (size_t i = 0; i < rows.size(); ++i) {
    records += std::to_string(i + 1) + ",0.25," + rows[i].field3 + "," + rows[i].field4 + "\n";
    expected += "  " + std::to_string(i + 1) + ",   0.25," + rows[i].expected + "\n";
  }
  Dest("G30.TXT", records);

  ConvertR30ToR35(ctx);

  EXPECT_EQ(Out("R30.txt"), expected);
}

TEST_F(CodedColumnsTest, FamilyWithoutDataIsSkippedAndTheNextFollows) {
  List("L13.txt", "1,極軟\n");
  List("L17.txt", "1,x,未変質\n");
  Dest("G31.TXT", "1,1.00,1,\n");
  Dest("G34.TXT", "");  // empty: deleted, no R34.txt, and L16.txt is not needed
  Dest("G35.TXT", "1,2.00,,1\n");

  ConvertR30ToR35(ctx);

  EXPECT_EQ(Out("R31.txt"), "  1,   1.00, 1,極軟,  ,\n");
  EXPECT_FALSE(InDest("R34.txt"));
  EXPECT_FALSE(InDest("G34.TXT"));
  EXPECT_EQ(Out("R35.txt"), "  1,   2.00,  ,, 1,未変質\n");
  EXPECT_FALSE(InDest("R30.txt"));
}

TEST_F(CodedColumnsTest, MissingListStopsTheFamilyThatNeedsIt) {
  List("L13.txt", "1,極軟\n");
  Dest("G31.TXT", "1,1.00,1,1\n");
  Dest("G35.TXT", "1,1.00,1,1\n");  // L17.txt missing

  const auto error = ErrorOf([&] { ConvertR30ToR35(ctx); });

  EXPECT_NE(error.file().find("L17.txt"), std::string::npos) << error.file();
  EXPECT_TRUE(InDest("R31.txt"));
  EXPECT_FALSE(InDest("R35.txt"));
}

// ---- R72.txt -----------------------------------------------------------------------------------

TEST_F(CodedColumnsTest, R72ColumnsAndShortNames) {
  List("L18.txt", "1,CH\n3,CM\n");
  List("L18b.txt", "1,良\n1,優\n2,CH\n3,ABCD\n4,良好\n0,零\n5,ｺｳｼﾝ\n6,Aｱ\n");
  struct Row {
    std::string fields;    // fields 3 to 6
    std::string expected;  // after the record prefix
  };
  const std::vector<Row> rows = {
      {"5,3,1,所見", "  5,003,,001,良 ,所見"},      // duplicate 1: the first line wins
      {"12.5,7,2,", "2.5,007,,002,CH ,"},           // value keeps 3 characters; short name padded
      {"100,,3,\"a,b\"", "100,00,,003,ABC,a,b"},   // blank code "00"; long name cut to 3 bytes
      {"1,12,4,x", "  1,012,,004,良 ,x"},          // a double-byte character cut in half: blank
      {"1,1234,0,x", "  1,234,,000,   ,x"},         // code 0 finds nothing: three blanks
      {"1,1,9,x", "  1,001,,009,   ,x"},            // no entry: three blanks
      {"1,1,5,x", "  1,001,,005,ｺｳｼ,x"},            // half-width katakana: one byte each
      {"1,1,6,x", "  1,001,,006,Aｱ ,x"},            // a name shorter than 3 bytes is padded
      {"1,1,2.5,x", "  1,001,,2.5,   ,x"},          // no rounding here: 2.5 matches neither 2 nor 3
  };
  std::string records, expected;
  for (size_t i = 0; i < rows.size(); ++i) {
    records += std::to_string(i + 1) + ",3.00," + rows[i].fields + "\n";
    expected += "  " + std::to_string(i + 1) + ",   3.00," + rows[i].expected + "\n";
  }
  Dest("G72.TXT", records);

  ConvertR72(ctx);

  EXPECT_EQ(Out("R72.txt"), expected);
}

TEST_F(CodedColumnsTest, R72NeedsBothLists) {
  Dest("G72.TXT", "1,3.00,5,1,1,x\n");
  for (const char* missing : {"L18.txt", "L18b.txt"}) {
    SCOPED_TRACE(missing);
    fs::remove(patdat / "L18.txt");
    fs::remove(patdat / "L18b.txt");
    if (std::string(missing) != "L18.txt") List("L18.txt", "1,CH\n");
    if (std::string(missing) != "L18b.txt") List("L18b.txt", "1,良\n");
    const auto error = ErrorOf([&] { ConvertR72(ctx); });
    EXPECT_NE(error.file().find(missing), std::string::npos) << error.file();
    EXPECT_FALSE(InDest("R72.txt"));
  }
}

}  // namespace
}  // namespace k5vx::test
