#include "records/classification.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_list_fixture.hpp"

namespace k5vx::test {
namespace {

class ClassificationTest : public CodeListFixture {};

// Builds "1,<depth>,<field 3>,<field 4>" records and the expected output lines from one table.
struct Row {
  std::string field3;
  std::string field4;
  std::string expected;  // the output line after the record prefix
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// ---- X11.txt -----------------------------------------------------------------------------------

TEST_F(ClassificationTest, LevelFileSpellsOutEveryLevelOfTheCode) {
  List("l10.txt",
       "100,沖積層\n120,砂質土\n123,細砂\n103,礫混じり\n40,盛土\n45,埋土\n"
       "3,三\n10,十\n0,零\n"
       "100,完新統\n");  // a later line with the same code wins
  const std::vector<Row> rows = {
      {"123", "備考", "123,完新統砂質土細砂,備考"},
      {"120", "", "120,完新統砂質土,"},  // no third level: 120 is not looked up twice
      {"103", "", "103,完新統礫混じり,"},  // no second level: neither 100 again nor 3
      {"100", "", "100,完新統,"},
      {"45", "", "045,盛土埋土,"},  // no first level
      {"0", "", "000,,"},
      {"", "", "000,,"},
      {"7", "", "007,,"},  // a level without an entry gives nothing
      {"12.5", "", "2.5,十,"},  // units 2.5 round to 2 (even); the code column keeps 3 characters
      {"45", "\"ＧＬ-1,5m\"", "045,盛土埋土,ＧＬ-1,5m"},  // quoted field 4 written without quotes
  };
  std::vector<std::string> records, expected;
  for (size_t i = 0; i < rows.size(); ++i) {
    records.push_back("1,1.50," + rows[i].field3 + "," + rows[i].field4);
    std::string number = std::to_string(i + 1);
    expected.push_back(std::string(3 - number.size(), ' ') + number + ",   1.50," + rows[i].expected);
  }
  Dest("N11.TXT", Lines(records));

  ConvertX11(ctx);

  EXPECT_EQ(Out("X11.txt"), Lines(expected));
}

TEST_F(ClassificationTest, LevelFileLayoutKeepsRightmostDepthCharacters) {
  List("l10.txt", "100,沖積層\n");
  Dest("N11.TXT", "1,12345.678,100,x\n");
  ConvertX11(ctx);
  EXPECT_EQ(Out("X11.txt"), "  1,345.678,100,沖積層,x\n");
}

// ---- X3.txt ------------------------------------------------------------------------------------

TEST_F(ClassificationTest, PartFileLooksUpEachTwoCharacterPart) {
  List("L4.txt", "1,暗\n2,青\n3,灰\n10,黄\n12,灰\n12,褐\n0,無\n");
  const std::vector<Row> rows = {
      {"010203", "1012", "010203,暗青灰,1012  ,黄褐,"},  // duplicate code 12: the last line wins
      {"0102", "", "0102  ,暗青,      ,,"},             // blank third part looks up nothing
      {"01020304", "1", "010203,暗青灰,1     ,暗,"},     // cut to six; "1 " is part code 1
      {"00 3", "\" 1 2\"", "00 3  ,灰, 1 2  ,暗青,"},    // part " 3" is 3; quoted blanks kept
      {"9x", "ab", "9x    ,,ab    ,,"},                  // no entry, no number
  };
  std::vector<std::string> records, expected;
  for (size_t i = 0; i < rows.size(); ++i) {
    records.push_back(std::to_string(i + 1) + ",2.00," + rows[i].field3 + "," + rows[i].field4);
    expected.push_back("  " + std::to_string(i + 1) + ",   2.00," + rows[i].expected);
  }
  Dest("N3.TXT", Lines(records));

  ConvertX3(ctx);

  EXPECT_EQ(Out("X3.txt"), Lines(expected));
  EXPECT_FALSE(InDest("N3_1.txt"));  // the probe's empty file is removed again
}

TEST_F(ClassificationTest, PartFileRemarksFromCompanion) {
  struct Case {
    const char* name;
    bool present;
    std::string companion;
    std::vector<std::string> remarks;
    bool companionKept;
  };
  const std::vector<Case> cases = {
      {"missing", false, "", {"", ""}, false},
      {"empty", true, "", {"", ""}, false},
      {"present", true, "1,1.00,やや締まる\n2,2.00,\"含水多い,軟らかい\"\n", {"やや締まる", "含水多い,軟らかい"}, true},
      {"surplus lines ignored", true, "1,1.00,a\n2,2.00,b\n3,3.00,c\n", {"a", "b"}, true},
  };
  List("L4.txt", "1,暗\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dest("N3.TXT", "1,1.00,01,\n2,2.00,01,\n");
    fs::remove(dest / "N3_1.txt");
    if (c.present) Dest("N3_1.txt", c.companion);

    ConvertX3(ctx);

    EXPECT_EQ(Out("X3.txt"), "  1,   1.00,01    ,暗,      ,," + c.remarks[0] + "\n" +
                                 "  2,   2.00,01    ,暗,      ,," + c.remarks[1] + "\n");
    EXPECT_EQ(InDest("N3_1.txt"), c.companionKept);
  }
}

TEST_F(ClassificationTest, PartFileStopsOnShortCompanion) {
  List("L4.txt", "1,暗\n");
  Dest("N3.TXT", "1,1.00,01,\n2,2.00,01,\n3,3.00,01,\n");
  Dest("N3_1.txt", "1,1.00,a\n2,2.00,b\n");

  const auto error = ErrorOf([&] { ConvertX3(ctx); });

  EXPECT_NE(error.file().find("N3_1.txt"), std::string::npos);
  EXPECT_NE(error.reason().find("3 件目"), std::string::npos) << error.reason();
  EXPECT_FALSE(InDest("X3.txt"));  // nothing half-done is left looking finished
}

// ---- R13.txt -----------------------------------------------------------------------------------

TEST_F(ClassificationTest, R13LineEndsWithTheNamesColumn) {
  List("L4.txt", "1,暗\n2,青\n3,灰\n");
  Dest("N13.TXT", "1,0.50,0102\n2,1.50,\n3,2.50,0301020\n");

  ConvertR13(ctx);

  EXPECT_EQ(Out("R13.txt"), "  1,   0.50,0102  ,暗青\n"
                            "  2,   1.50,      ,\n"
                            "  3,   2.50,030102,灰暗青\n");
}

// ---- code lists --------------------------------------------------------------------------------

TEST_F(ClassificationTest, MissingCodeListStopsOnlyAFamilyWithRecords) {
  struct Case {
    const char* list;
    const char* recordFile;
    const char* record;
    void (*convert)(ConversionContext&);
    const char* output;
  };
  const std::vector<Case> cases = {
      {"l10.txt", "N11.TXT", "1,1.00,100,x\n", ConvertX11, "X11.txt"},
      {"L4.txt", "N3.TXT", "1,1.00,01,02\n", ConvertX3, "X3.txt"},
      {"L4.txt", "N13.TXT", "1,1.00,01\n", ConvertR13, "R13.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recordFile);
    // No record file: nothing is needed and nothing is written.
    EXPECT_NO_THROW(c.convert(ctx));
    EXPECT_FALSE(InDest(c.output));
    // A record file holding only a line end has no records: an empty output, no list needed.
    Dest(c.recordFile, "\n");
    EXPECT_NO_THROW(c.convert(ctx));
    EXPECT_EQ(Out(c.output), "");
    fs::remove(dest / c.output);
    // One record: the missing list stops the family.
    Dest(c.recordFile, c.record);
    const auto error = ErrorOf([&] { c.convert(ctx); });
    EXPECT_NE(error.file().find(c.list), std::string::npos) << error.file();
    EXPECT_FALSE(InDest(c.output));
  }
}

}  // namespace
}  // namespace k5vx::test
