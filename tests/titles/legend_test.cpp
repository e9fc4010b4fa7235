// The legend lists: code -> name, name -> code with registration; one record per line.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "common/context.hpp"
#include "common/errors.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"
#include "titles/legend.hpp"

namespace k5vx {
namespace {

using test::Cp932;
using test::ReadBytes;
using test::WriteBytes;
using test::WriteCp932;

class LegendTest : public test::StageTest {
 protected:
  test::fs::path listFile(LegendList list) const { return patdat / RulesOf(list).fileName; }
};

struct LookupCase {
  const char* what;
  LegendList list;
  std::optional<std::string> content;  // UTF-8 with "\n" for CR LF; nothing: no list file
  std::string code;
  std::string expected;
};

TEST_F(LegendTest, LookupGivesTheNameOfTheFirstRecordWithTheCode) {
  const LookupCase cases[] = {
      {"match padded to 8 bytes", LegendList::L1, "3,ABC\n", "3", "ABC     "},
      {"code written 03", LegendList::L1, "1,X\n3,ABC\n", "03", "ABC     "},
      {"code with blanks around", LegendList::L1, "3,ABC\n", " 3 ", "ABC     "},
      {"stored code 03", LegendList::L3, "03,鉛直\n", "3", "鉛直"},
      {"match padded to 4 bytes", LegendList::L3, "2,AB\n", "2", "AB  "},
      {"name trimmed before padding", LegendList::L3, "2,\"  A \"\n", "2", "A   "},
      {"long name cut to 8 bytes", LegendList::L1, "1,ロータリー式\n", "1", "ロータリ"},
      {"long name cut to 4 bytes", LegendList::L3, "1,斜め上方\n", "1", "斜め"},
      {"L2 name as read", LegendList::L2, "2,電動 7.5kW\n", "2", "電動 7.5kW"},
      {"L2 quoted name with comma", LegendList::L2, "4,\"A,B\"\n", "4", "A,B"},
      {"duplicate codes: first wins", LegendList::L1, "3,first\n3,second\n", "3", "first   "},
      {"no match in L1", LegendList::L1, "1,A\n2,B\n", "5", "        "},
      {"no match in L3", LegendList::L3, "1,A\n", "5", "    "},
      {"no match in L2 keeps the code", LegendList::L2, "1,A\n", "05", "05"},
      {"missing L1", LegendList::L1, std::nullopt, "3", "        "},
      {"missing L2", LegendList::L2, std::nullopt, "3", ""},
      {"missing L3", LegendList::L3, std::nullopt, "3", "    "},
      {"empty L1", LegendList::L1, "", "3", "        "},
      {"empty L2", LegendList::L2, "", "3", ""},
      {"empty L3", LegendList::L3, "", "3", "    "},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::fs::remove(listFile(c.list));
    if (c.content) WriteCp932(listFile(c.list), *c.content);
    std::string cell = c.code;
    LookupLegendName(ctx, c.list, cell);
    EXPECT_EQ(cell, c.expected);
    // An empty list file is deleted by the record reader; a missing one is not created.
    bool hadData = c.content && !c.content->empty();
    EXPECT_EQ(test::fs::exists(listFile(c.list)), hadData);
  }
}

TEST_F(LegendTest, LookupWithoutReferenceFolderGivesTheMissingValues) {
  ctx.PatdatPath.clear();
  std::string l1 = "3", l2 = "3", l3 = "3";
  LookupLegendName(ctx, LegendList::L1, l1);
  LookupLegendName(ctx, LegendList::L2, l2);
  LookupLegendName(ctx, LegendList::L3, l3);
  EXPECT_EQ(l1, "        ");
  EXPECT_EQ(l2, "");
  EXPECT_EQ(l3, "    ");
  EXPECT_EQ(RegisterLegend(ctx, LegendList::L2, "名称"), " ");
}

struct RegisterCase {
  const char* what;
  LegendList list;
  std::optional<std::string> before;  // raw bytes of the list; nothing: no list file
  std::string name;
  std::string expected;
  std::optional<std::string> after;  // raw bytes afterwards; nothing: no list file
};

TEST_F(LegendTest, RegisterFindsOrAppendsTheName) {
  const RegisterCase cases[] = {
      {"found, blanks ignored", LegendList::L1, Cp932("3,ABC\n"), "ABC     ", "3", Cp932("3,ABC\n")},
      {"code text as stored", LegendList::L3, Cp932("03,鉛直\n"), "鉛直", "03", Cp932("03,鉛直\n")},
      {"duplicate names: first wins", LegendList::L1, Cp932("4,A\n2,A\n"), "A", "4",
       Cp932("4,A\n2,A\n")},
      {"codes 1, 5, 2 give 6", LegendList::L1, Cp932("1,a\n5,b\n2,c\n"), "新規", "6",
       Cp932("1,a\n5,b\n2,c\n6,新規\n")},
      {"largest 98 gives 99", LegendList::L3, Cp932("98,a\n"), "b", "99", Cp932("98,a\n99,b\n")},
      {"full list at 99", LegendList::L1, Cp932("99,a\n1,b\n"), "c", "  ", Cp932("99,a\n1,b\n")},
      {"full list, L2 blank code", LegendList::L2, Cp932("120,a\n"), "c", " ", Cp932("120,a\n")},
      {"comparison is case-sensitive", LegendList::L2, Cp932("1,abc\n"), "ABC", "2",
       Cp932("1,abc\n2,ABC\n")},
      {"name trimmed when appended", LegendList::L2, Cp932("1,a\n"), "  b c  ", "2",
       Cp932("1,a\n2,b c\n")},
      {"blank name not appended", LegendList::L1, Cp932("1,a\n"), "        ", "  ", Cp932("1,a\n")},
      {"blank name finds a blank record", LegendList::L3, Cp932("1,a\n7,\n"), "    ", "7",
       Cp932("1,a\n7,\n")},
      {"no line end at the end", LegendList::L2, Cp932("1,a"), "b", "2", Cp932("1,a\n2,b\n")},
      {"end-of-file mark stays last", LegendList::L2, Cp932("1,a\n") + "\x1A", "b", "2",
       Cp932("1,a\n2,b\n") + "\x1A"},
      {"comma in the name is quoted", LegendList::L2, Cp932("1,a\n"), "A,B", "2",
       Cp932("1,a\n2,\"A,B\"\n")},
      {"list of blank lines starts at 1", LegendList::L2, Cp932("\n\n"), "x", "1", Cp932("\n\n1,x\n")},
      // Records are read one per line: what stands in front of the new record stays as it is,
      // blank lines and blanks at the end of the last record included.
      {"blank line at the end kept", LegendList::L2, Cp932("1,a\n\n"), "b", "2",
       Cp932("1,a\n\n2,b\n")},
      {"blank lines and blanks at the end kept", LegendList::L2, Cp932("1,a  \n  \n\n "), "b", "2",
       Cp932("1,a  \n  \n\n \n2,b\n")},
      {"blank lines before the end mark", LegendList::L2, Cp932("1,a\n\n") + "\x1A", "b", "2",
       Cp932("1,a\n\n2,b\n") + "\x1A"},
      {"LF-only line end kept", LegendList::L2, "1,a\n", "b", "2", "1,a\n2,b\r\n"},
      // A last record without its name is a record of its own line: it keeps its bytes.
      {"last record without a name", LegendList::L2, Cp932("1,a\n4"), "b", "5",
       Cp932("1,a\n4\n5,b\n")},
      {"last record without a name, line end", LegendList::L2, Cp932("1,a\n4\n"), "b", "5",
       Cp932("1,a\n4\n5,b\n")},
      {"last record with an empty name", LegendList::L2, Cp932("1,a\n4,\n"), "b", "5",
       Cp932("1,a\n4,\n5,b\n")},
      {"missing list, blank name", LegendList::L1, std::nullopt, "        ", "  ", std::nullopt},
      {"missing list reads as empty", LegendList::L2, std::nullopt, "x", "1", Cp932("1,x\n")},
  };
  for (const RegisterCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::fs::remove(listFile(c.list));
    if (c.before) WriteBytes(listFile(c.list), *c.before);
    ctx.result.legendAdditions.clear();
    EXPECT_EQ(RegisterLegend(ctx, c.list, c.name), c.expected);
    ASSERT_EQ(test::fs::exists(listFile(c.list)), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(ReadBytes(listFile(c.list)), *c.after);
    }
    bool appended = c.before != c.after;
    ASSERT_EQ(ctx.result.legendAdditions.size(), appended ? 1u : 0u);
    if (appended) {
      const LegendAddition& a = ctx.result.legendAdditions[0];
      EXPECT_EQ(a.list, RulesOf(c.list).fileName);
      EXPECT_EQ(a.code, c.expected);
    }
  }
}

TEST_F(LegendTest, AppendedNamesAreFoundAgainOnTheNextRun) {
  // A name with a comma would otherwise read back as two fields and be registered on every run.
  for (std::string name : {"A,B", "a \"b\" c", "ロータリ"}) {
    SCOPED_TRACE(name);
    WriteCp932(listFile(LegendList::L2), "1,a\n");
    std::string code = RegisterLegend(ctx, LegendList::L2, name);
    EXPECT_EQ(code, "2");
    EXPECT_EQ(RegisterLegend(ctx, LegendList::L2, name), code);
  }
  EXPECT_TRUE(ctx.result.warnings.empty());
}

TEST_F(LegendTest, AppendedRecordReadsBackAsItsOwnRecordWhateverTheListEndsIn) {
  // Each list, once "b" is appended, must give "b" for its new code and find "b" again on the next
  // run instead of appending it once more.
  const std::string lists[] = {
      Cp932("1,a\n"),        Cp932("1,a"),           Cp932("1,a\n\n"),          Cp932("1,a\n \n"),
      Cp932("1,a\n\n\n  "), Cp932("\n"),           Cp932("1,a\n\n") + "\x1A", Cp932("1,a\n4"),
      Cp932("1,a\n4\n\n"),  Cp932("1,a\n\"4\""),   Cp932("1,a\n4,"),
  };
  for (const std::string& list : lists) {
    SCOPED_TRACE(::testing::PrintToString(list));
    WriteBytes(listFile(LegendList::L2), list);
    ctx.result.legendAdditions.clear();
    const std::string code = RegisterLegend(ctx, LegendList::L2, "b");
    ASSERT_EQ(ctx.result.legendAdditions.size(), 1u);
    EXPECT_EQ(RegisterLegend(ctx, LegendList::L2, "b"), code);
    EXPECT_EQ(ctx.result.legendAdditions.size(), 1u) << ReadBytes(listFile(LegendList::L2));
    std::string cell = code;
    LookupLegendName(ctx, LegendList::L2, cell);
    EXPECT_EQ(cell, "b");
  }
}

TEST_F(LegendTest, NameThatCannotBeWrittenBackIsNotRegistered) {
  // A leading quote opens a quoted field: the record would read back as another name and be
  // appended again on every run. The list stays as it is and the run says why.
  for (std::string name : {"\"引用\"", "A,\"B\""}) {
    SCOPED_TRACE(name);
    WriteCp932(listFile(LegendList::L2), "1,a\n");
    ctx.result.warnings.clear();
    EXPECT_EQ(RegisterLegend(ctx, LegendList::L2, name), " ");
    EXPECT_EQ(ReadBytes(listFile(LegendList::L2)), Cp932("1,a\n"));
    EXPECT_TRUE(ctx.result.legendAdditions.empty());
    ASSERT_EQ(ctx.result.warnings.size(), 1u);
    EXPECT_NE(ctx.result.warnings[0].find("L2.txt"), std::string::npos);
  }
}

TEST_F(LegendTest, NameCutByTheLookupIsRegisteredAgainUnderANewCode) {
  WriteCp932(listFile(LegendList::L1), "1,ロータリー式\n");
  std::string cell = "1";
  LookupLegendName(ctx, LegendList::L1, cell);
  ASSERT_EQ(cell, "ロータリ");
  EXPECT_EQ(RegisterLegend(ctx, LegendList::L1, cell), "2");
  EXPECT_EQ(ReadBytes(listFile(LegendList::L1)), Cp932("1,ロータリー式\n2,ロータリ\n"));
  ASSERT_EQ(ctx.result.legendAdditions.size(), 1u);
  EXPECT_EQ(ctx.result.legendAdditions[0].list, "L1.txt");
  EXPECT_EQ(ctx.result.legendAdditions[0].code, "2");
  EXPECT_EQ(ctx.result.legendAdditions[0].name, "ロータリ");
}

// A record with a field too many (or too few) is one record of its line: the records after it keep
// their codes and names, and the new name gets a code the list does not hold.
TEST_F(LegendTest, AnOddRecordDoesNotShiftTheOthers) {
  WriteCp932(listFile(LegendList::L2), "1,A,extra\n2,B\n3\n4,C\n");
  std::string cell = "2";
  LookupLegendName(ctx, LegendList::L2, cell);
  EXPECT_EQ(cell, "B");
  cell = "4";
  LookupLegendName(ctx, LegendList::L2, cell);
  EXPECT_EQ(cell, "C");
  EXPECT_EQ(RegisterLegend(ctx, LegendList::L2, "B"), "2");
  EXPECT_EQ(RegisterLegend(ctx, LegendList::L2, "新"), "5");
  EXPECT_EQ(ReadBytes(listFile(LegendList::L2)), Cp932("1,A,extra\n2,B\n3\n4,C\n5,新\n"));
}

TEST_F(LegendTest, ANameAFullListCannotTakeIsAWarningNamingListAndName) {
  WriteCp932(listFile(LegendList::L3), "99,a\n1,b\n");
  EXPECT_EQ(RegisterLegend(ctx, LegendList::L3, "新名"), " ");
  EXPECT_EQ(ReadBytes(listFile(LegendList::L3)), Cp932("99,a\n1,b\n"));
  ASSERT_EQ(ctx.result.warnings.size(), 1u);
  EXPECT_NE(ctx.result.warnings[0].find("L3.txt"), std::string::npos) << ctx.result.warnings[0];
  EXPECT_NE(ctx.result.warnings[0].find("新名"), std::string::npos) << ctx.result.warnings[0];
  // A name the full list holds is found without a warning.
  EXPECT_EQ(RegisterLegend(ctx, LegendList::L3, "b"), "1");
  EXPECT_EQ(ctx.result.warnings.size(), 1u);
}

TEST_F(LegendTest, AFailedAppendLeavesTheListAsItWas) {
  for (const std::string& before : {Cp932("1,a\n"), Cp932("1,a\n") + "\x1A", Cp932("1,a")}) {
    SCOPED_TRACE(::testing::PrintToString(before));
    WriteBytes(listFile(LegendList::L1), before);
    tp.platform.InjectWriteFault({"L1.txt", 3, ENOSPC});  // "2,\x83" of "2,ロ..."
    try {
      RegisterLegend(ctx, LegendList::L1, "ロータリ");
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(e.file().find("L1.txt"), std::string::npos) << e.file();
      EXPECT_EQ(e.reason(), std::strerror(ENOSPC));
    }
    tp.platform.ClearWriteFault();
    EXPECT_EQ(ReadBytes(listFile(LegendList::L1)), before);
    EXPECT_TRUE(ctx.result.legendAdditions.empty());
  }
}

TEST_F(LegendTest, ListNamedInOtherCaseIsTheSameList) {
  WriteCp932(patdat / "l1.TXT", "3,ABC\n");
  std::string cell = "3";
  LookupLegendName(ctx, LegendList::L1, cell);
  EXPECT_EQ(cell, "ABC     ");
  EXPECT_EQ(RegisterLegend(ctx, LegendList::L1, "DEF"), "4");
  EXPECT_EQ(ReadBytes(patdat / "l1.TXT"), Cp932("3,ABC\n4,DEF\n"));
  EXPECT_EQ(std::distance(test::fs::directory_iterator(patdat), test::fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace k5vx
