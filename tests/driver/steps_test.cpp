// The single steps of the source-dataset stage on D:\OUT\: count file, renames, layer merge and
// the three rewrites.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/textfile.hpp"
#include "driver/source_stage.hpp"
#include "fixture.hpp"

namespace k5vx::test {
namespace {

// ---- count file ----------------------------------------------------------------------------------

struct CountCase {
  // Also serves as the test name through the name generator at the end of the instantiation, so it
  // must stay a valid gtest name of letters, digits and underscores.
  const char* label;
  std::string dest;
  // Left empty, no CNT.TXT is written, so ReadCountFile sees no file at all, as in the Missing
  // case.
  std::optional<std::string> cnt;  // the copied CNT.TXT, if any
  std::string expected;            // the ten lines
};

// Test names and failure messages show the case's label, not a dump of its bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.label; }

// StepTest supplies ctx, Out() and tp; each case gets its own fixture, so one case's files never
// reach the next.
class CountFile : public StepTest, public ::testing::WithParamInterface<CountCase> {};

// Runs the step as the stage does: read the values from any copied CNT.TXT first, then write the
// file over it with the destination's path components.
TEST_P(CountFile, HasTenLines) {
  const CountCase& c = GetParam();
  if (c.cnt) WriteCp932(Out("CNT.TXT"), *c.cnt);
  CountFileValues values = ReadCountFile(ctx);
  WriteCountFile(ctx, DestinationComponents(c.dest), values);
  EXPECT_EQ(ReadCp932(Out("CNT.TXT")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Driver, CountFile,
    ::testing::Values(
        CountCase{"FiveComponents", "D:\\VX\\DATA\\SITE\\B1\\", "a,b,c,d,12,3\n",
                  "DA\nSITE\nB1\n\n12\n3\n\n\n\n\n"},
        CountCase{"TwoComponents", "D:\\OUT\\", "a,b,c,d,12,3\n", "\n\n\n\n12\n3\n\n\n\n\n"},
        CountCase{"FifthValue25", "D:\\OUT\\", "a,b,c,d,25,7\n", "\n\n\n\n2\n7\n\n\n\n\n"},
        CountCase{"FifthValue20", "D:\\OUT\\", "a,b,c,d,20,7\n", "\n\n\n\n20\n7\n\n\n\n\n"},
        CountCase{"FifthValue20Point5", "D:\\OUT\\", "a,b,c,d,20.5,7\n", "\n\n\n\n2\n7\n\n\n\n\n"},
        CountCase{"ValuesOverLines", "D:\\A\\現場\\孔\\", "\"x, y\"\nb\n  c,d\n 6 ,\"全角\"\n",
                  "現場\n孔\n\n\n6\n全角\n\n\n\n\n"},
        CountCase{"Missing", "D:\\A\\BCD\\E\\F\\G\\", std::nullopt, "BC\nE\nF\n\n\n\n\n\n\n\n"},
        CountCase{"Empty", "D:\\OUT\\", "", "\n\n\n\n\n\n\n\n\n\n"},
        CountCase{"ShortRecord", "D:\\OUT\\", "1,2,3\n", "\n\n\n\n\n\n\n\n\n\n"}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.label); });

// ReadBytes returns the raw bytes, so the CR LF ends that the other checks compare as "\n" through
// ReadCp932 are seen here as written.
TEST_F(StepTest, CountFileEndsEveryLineWithCrLf) {
  WriteCountFile(ctx, DestinationComponents("D:\\VX\\DATA\\SITE\\B1\\"), {"5", "6"});
  EXPECT_EQ(ReadBytes(Out("CNT.TXT")), "DA\r\nSITE\r\nB1\r\n\r\n5\r\n6\r\n\r\n\r\n\r\n\r\n");
}

// ---- soil-name tables folder ---------------------------------------------------------------------

TEST(SoilTablesFolder, IsTheFirstFourComponents) {
  // The result keeps the drive and at most three folders: a deeper source is cut back to that, and
  // a shorter one comes back unchanged.
  struct Case {
    std::string source, expected;
  } cases[] = {
      {"C:\\ganban\\P01\\B-1\\", "C:\\ganban\\P01\\B-1\\"},
      {"C:\\ganban\\P01\\B-1\\sub\\", "C:\\ganban\\P01\\B-1\\"},
      {"C:\\ganban\\P01\\", "C:\\ganban\\P01\\"},
      {"C:\\ganban\\", "C:\\ganban\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(SoilTablesFolder(c.source), c.expected) << c.source;
}

// ---- renames -------------------------------------------------------------------------------------

TEST_F(StepTest, RenamesReplaceTargetsOnlyWhenTheSourceHoldsData) {
  WriteCp932(Out("D11.TXT"), "D11 data\n");
  WriteCp932(Out("N2.TXT"), "old N2\n");
  WriteCp932(Out("N8.TXT"), "copied N8\n");  // D70.TXT missing: N8.TXT stays
  WriteBytes(Out("D80.TXT"), "");            // D80.TXT empty: no N9.TXT
  WriteCp932(Out("g90.txt"), "G90 data\n");  // found whatever its case
  // D11 replaces N2 and is gone afterwards. D70 is missing, so N8 keeps its copied text and D70 is
  // left behind empty. D80 is empty, so no N9 is made. g90.txt is matched whatever its letter case
  // and becomes N11.
  RenameTable(ctx);

  EXPECT_EQ(ReadCp932(Out("N2.TXT")), "D11 data\n");
  EXPECT_FALSE(fs::exists(Out("D11.TXT")));
  EXPECT_EQ(ReadCp932(Out("N8.TXT")), "copied N8\n");
  EXPECT_TRUE(fs::exists(Out("D70.TXT")));
  EXPECT_EQ(fs::file_size(Out("D70.TXT")), 0u);
  EXPECT_FALSE(fs::exists(Out("N9.TXT")));
  EXPECT_EQ(ReadCp932(Out("N11.TXT")), "G90 data\n");
  // The list is exact, so it also pins the files RenameTable leaves that the test never wrote
  // (D12, D20, D30, D60, G50), and that no D11, N9 or work file is left.
  EXPECT_EQ(tp.platform.ListFiles("D:\\OUT\\"),
            (std::vector<std::string>{"D12.TXT", "D20.TXT", "D30.TXT", "D60.TXT", "D70.TXT", "D80.TXT",
                                      "G50.TXT", "N11.TXT", "N2.TXT", "N8.TXT"}));
}

// ---- layer merge ---------------------------------------------------------------------------------

// The 20 lines of one layer record.
std::string Layer(std::initializer_list<std::pair<int, std::string>> fields) {
  // Slot 0 is unused, so the field numbers 1 to 20 index the array directly; every field not given
  // becomes a blank line.
  std::array<std::string, 21> f;
  for (auto& [i, v] : fields) f[static_cast<size_t>(i)] = v;
  std::string out;
  for (int i = 1; i <= 20; ++i) out += f[static_cast<size_t>(i)] + "\n";
  return out;
}

std::string Upper(const std::string& no, const std::string& depth) {
  // Twenty CSV fields: number, depth, fields 9 to 11 as 2, 10 and 500, and field 20 as the remark;
  // every other field is blank.
  return no + "," + depth + ",,,,,,,2,10,500,,,,,,,,,備考\n";
}
std::string UpperLines(const std::string& no, const std::string& depth) {
  // The same record as Upper gives, as the 20 lines the merge writes for it.
  return Layer({{1, no}, {2, depth}, {9, "2"}, {10, "10"}, {11, "500"}, {20, "備考"}});
}

struct MergeCase {
  const char* label;
  // d10a is the upper-layer CSV, g10 the rock CSV and d10b any D10B.TXT already there; an empty
  // optional writes no file.
  std::optional<std::string> d10a, g10, d10b;
  std::string expected;
  bool warns;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.label; }

class Merge : public StepTest, public ::testing::WithParamInterface<MergeCase> {};

// MergeLayerFiles rebuilds D10B.TXT from the two CSV files and leaves both inputs in place. A
// warning must name D10B.TXT.
TEST_P(Merge, BuildsTheLayerFile) {
  const MergeCase& c = GetParam();
  if (c.d10a) WriteCp932(Out("D10A.TXT"), *c.d10a);
  if (c.g10) WriteCp932(Out("G10.TXT"), *c.g10);
  if (c.d10b) WriteCp932(Out("D10B.TXT"), *c.d10b);
  MergeLayerFiles(ctx, ctx.DestDir);
  EXPECT_EQ(ReadCp932(Out("D10B.TXT")), c.expected);
  EXPECT_TRUE(fs::exists(Out("D10A.TXT")));
  EXPECT_TRUE(fs::exists(Out("G10.TXT")));
  ASSERT_EQ(ctx.result.warnings.size(), c.warns ? 1u : 0u);
  if (c.warns) {
    EXPECT_NE(ctx.result.warnings[0].find("D10B.TXT"), std::string::npos);
  }
}

const std::string kRock = "1,8.50,X,Y\n2,12.00,硬岩,亀裂\n";
const std::string kRockLines = Layer({{1, "1"}, {2, "8.50"}, {11, "X"}, {14, "Y"}}) +
                               Layer({{1, "2"}, {2, "12.00"}, {11, "硬岩"}, {14, "亀裂"}});

// Upper layers are dropped from the depth where the rock starts. Rock at 8.50 keeps the upper
// layers at 2.0 and 5.0 and drops those at 8.5 and 12.0. Rock at 10 drops upper layers at 10.0 and
// 11.0, so only the rock remains. With neither input, an existing D10B.TXT is still emptied, and
// that case warns.
INSTANTIATE_TEST_SUITE_P(
    Driver, Merge,
    ::testing::Values(
        MergeCase{"UpperCutAtRockStart",
                  Upper("1", "2.0") + Upper("2", "5.0") + Upper("3", "8.5") + Upper("4", "12.0"), kRock,
                  std::nullopt, UpperLines("1", "2.0") + UpperLines("2", "5.0") + kRockLines, false},
        MergeCase{"NoRock", Upper("1", "2.0") + Upper("2", "5.0"), std::nullopt, std::nullopt,
                  UpperLines("1", "2.0") + UpperLines("2", "5.0"), false},
        MergeCase{"FirstUpperReachesRock", Upper("1", "10.0") + Upper("2", "11.0"), "1,10,X,Y\n", std::nullopt,
                  Layer({{1, "1"}, {2, "10"}, {11, "X"}, {14, "Y"}}), false},
        // A first rock record without a depth starts the rock at 0: the upper layers are cut, and
        // the run says so.
        MergeCase{"RockStartWithoutDepthWarns", Upper("1", "2.0"), "1,,X,Y\n", std::nullopt,
                  Layer({{1, "1"}, {11, "X"}, {14, "Y"}}), true},
        MergeCase{"OnlyRock", std::nullopt, kRock, std::nullopt, kRockLines, false},
        MergeCase{"NothingKeepsNothing", std::nullopt, std::nullopt, "old layer\n", "", true},
        MergeCase{"NothingFromNothing", std::nullopt, std::nullopt, std::nullopt, "", false},
        // A rock file of blank lines holds no rock layer: it must not cut the upper layers at 0.
        MergeCase{"BlankRockFileCutsNothing", Upper("1", "2.0") + Upper("2", "5.0"), "\n  \n", std::nullopt,
                  UpperLines("1", "2.0") + UpperLines("2", "5.0"), false},
        // A comma inside a field stays inside it: the field is written in quotes, so the layer
        // file reads back with its fields where they were.
        MergeCase{"FieldWithCommaStaysOneField", "1,\"1.0\",\"砂, 細粒\",,,,,,,,,,,,,,,,,\n", std::nullopt,
                  std::nullopt, Layer({{1, "1"}, {2, "1.0"}, {3, "\"砂, 細粒\""}}), false}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.label); });

// ---- N7 ------------------------------------------------------------------------------------------

TEST(TranslateTestCode, FollowsTheTable) {
  // Codes in the table map to new ones, some with a leading blank and some without. Unlisted
  // codes, blanks and text come back unchanged, so the expected strings are exact to the byte.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"10", "12"}, {"11", "1"},  {"12", "2"},  {"16", " 9"}, {"17", "16"}, {"20", "17"}, {"21", " 3"},
      {"22", " 6"}, {"23", "18"}, {"24", " 4"}, {"25", "19"}, {"27", "21"}, {"29", "23"}, {"40", "24"},
      {"44", "28"}, {"45", "11"}, {"46", "29"}, {"48", "31"}, {"60", "32"}, {"65", "37"}, {"80", "38"},
      {"85", "43"}, {"90", "44"}, {"5 ", "5 "}, {"13", "13"}, {"30", "30"}, {"49", "49"}, {"99", "99"},
      {"  ", "  "}, {"ab", "ab"}, {" 1", " 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateTestCode(c.in), c.out) << "\"" << c.in << "\"";
}

// The seven fields get widths 3, 6, 2, 7, 7, 8 and 8. Numbers are right-aligned and keep their
// right end: 1234 becomes 234, and 12345678 becomes 2345678. Text is left-aligned and keeps its
// left end: abcdefghij becomes abcdefgh, and 全角文字列 becomes 全角文字. Code 10 becomes 12.
TEST_F(StepTest, RewriteN7FixesWidthsAndCodes) {
  WriteCp932(Out("N7.TXT"),
             " 1 ,a標準貫入試験,16,  1.50 ,2.00,abcdefghij,x\n"
             "12,ab,5,-0.5,12345678,,全角文字列\n"
             "1234,\"a,b\",27,,,,\"砂, 細粒\"\n"
             "3,SPT-3,10,3.15,3.45,8,30\n");
  RewriteN7(ctx);
  // The second field is cut after byte 6, which splits 貫 (its half becomes a blank); the test
  // codes 16, 5 and 27 become " 9", "5 " and 21. A field holding a comma is written in quotes:
  // unquoted it would read back as two fields and shift every later record.
  EXPECT_EQ(ReadCp932(Out("N7.TXT")),
            "  1,a標準 , 9,   1.50,   2.00,abcdefgh,x       \n"
            " 12,ab    ,5 ,   -0.5,2345678,        ,全角文字\n"
            "234,\"a,b   \",21,       ,       ,        ,\"砂, 細粒\"\n"
            "  3,SPT-3 ,12,   3.15,   3.45,8       ,30      \n");
  // The step works through a temporary file, and the exact listing shows it is gone once the step
  // returns.
  EXPECT_EQ(tp.platform.ListFiles("D:\\OUT\\"), std::vector<std::string>{"N7.TXT"}) << "no work file is left";
  TextReader back(ReadBytes(Out("N7.TXT")), "N7.TXT");
  // Three records of seven fields are skipped. Had a quoted field such as "a,b" been split in two,
  // the read would be one field off and would not land on 3.
  for (int i = 0; i < 3 * 7; ++i) back.ReadField();
  EXPECT_EQ(back.ReadField(), "3") << "the fourth record starts where it should";
}

TEST_F(StepTest, RewriteN7WithoutDataLeavesAnEmptyFile) {
  // No N7.TXT was written, yet the step still leaves an empty one.
  RewriteN7(ctx);
  EXPECT_TRUE(fs::exists(Out("N7.TXT")));
  EXPECT_EQ(fs::file_size(Out("N7.TXT")), 0u);
}

// ---- G31 to G35 ----------------------------------------------------------------------------------

TEST_F(StepTest, RenumberG3FilesOnlyTheThreeFieldForm) {
  // Only three-field records are rewritten. The first field becomes the running number twice, the
  // depth becomes 7 characters with two decimals, the text is cut to 2 bytes and padded, and a
  // blank fourth field is added. 12.5 becomes 0012.50, and 1234.567 becomes 1234.56, cut rather
  // than rounded. 甲乙 keeps 甲, and a blank depth stays blank.
  WriteCp932(Out("G31.TXT"), "0,12.5,AB\n7,3,C\n9,,甲乙\n4,5,\"D,E\"\n");
  const std::string fourFields = "1,2.5,AB,X\n2,3.0,CD,Y\n";
  WriteCp932(Out("G32.TXT"), fourFields);
  WriteCp932(Out("G34.TXT"), "1,1234.567,abc\n");
  RenumberG3Files(ctx);
  // The odd-looking line is what the coded-column stage reads as a four-field record.
  EXPECT_EQ(ReadBytes(Out("G31.TXT")),
            Cp932("1 1 ,0012.50,AB,  \n2 2 ,0003.00,C ,  \n3 3 ,,甲,  \n4 4 ,0005.00,\"D,\",  \n"));
  // G32 has four fields per record, so it is left byte for byte as written.
  EXPECT_EQ(ReadCp932(Out("G32.TXT")), fourFields);
  EXPECT_EQ(ReadCp932(Out("G34.TXT")), "1 1 ,1234.56,ab,  \n");
  // G33 and G35 were never written; the step creates them empty.
  for (const char* name : {"G33.TXT", "G35.TXT"}) EXPECT_EQ(fs::file_size(Out(name)), 0u) << name;
  EXPECT_EQ(tp.platform.ListFiles("D:\\OUT\\"),
            (std::vector<std::string>{"G31.TXT", "G32.TXT", "G33.TXT", "G34.TXT", "G35.TXT"}))
      << "no work file is left";
}

// The running number is not padded to a fixed width, so from 10 the first field grows, for example
// "10 10 ,0010.00,A ,  ".
TEST_F(StepTest, RenumberCountsBeyondNine) {
  std::string in, expected;
  for (int i = 1; i <= 12; ++i) {
    in += "0," + std::to_string(i) + ",A\n";
    expected += std::to_string(i) + " " + std::to_string(i) + " ," +
                (i < 10 ? "000" : "00") + std::to_string(i) + ".00,A ,  \n";
  }
  WriteCp932(Out("G35.TXT"), in);
  RenumberG3Files(ctx);
  EXPECT_EQ(ReadCp932(Out("G35.TXT")), expected);
}

// ---- N4 ------------------------------------------------------------------------------------------

struct N4Case {
  const char* label;
  std::string record;
  std::string expected;
  bool warns;
};

void PrintTo(const N4Case& c, std::ostream* os) { *os << c.label; }

class RewriteN4Test : public StepTest, public ::testing::WithParamInterface<N4Case> {};

// The fixed first record shows the widths 3, 7, 7 and 3, with the last field zero-filled: 5
// becomes 005. The case's record is record 2, which is the number each warning must give along
// with the file name.
TEST_P(RewriteN4Test, FixesWidths) {
  const N4Case& c = GetParam();
  WriteCp932(Out("N4.TXT"), "1,1.00,2.00,5\n" + c.record + "\n");
  RewriteN4(ctx);
  EXPECT_EQ(ReadCp932(Out("N4.TXT")), "  1,   1.00,   2.00,005\n" + c.expected + "\n");
  ASSERT_EQ(ctx.result.warnings.size(), c.warns ? 1u : 0u);
  if (c.warns) {
    EXPECT_NE(ctx.result.warnings[0].find("N4.TXT"), std::string::npos);
    EXPECT_NE(ctx.result.warnings[0].find("レコード 2"), std::string::npos) << ctx.result.warnings[0];
  }
}

// A blank depth takes the next field's value and leaves that field blank. Long values keep their
// right end. Quotes around numbers are dropped. A fraction such as 3.5 is kept as it is, and -5
// loses its sign. Japanese text is cut by characters, not bytes. A field with a comma keeps its
// quotes and is padded inside them. A count with text becomes 012 or 000 and adds a warning.
INSTANTIATE_TEST_SUITE_P(
    Driver, RewriteN4Test,
    ::testing::Values(
        N4Case{"BlankSecondTakesThird", "2,  ,3.5,1", "  2,    3.5,       ,001", false},
        N4Case{"BothBlank", "3,,,", "  3,       ,       ,000", false},
        N4Case{"LongValuesKeepTheirRight", "1234,12345.678,-0.25,1234", "234,345.678,  -0.25,234", false},
        N4Case{"QuotedNumber", "4,\"6.00\",\"7.00\",\"12\"", "  4,   6.00,   7.00,012", false},
        N4Case{"Fraction", "5,1,2,3.5", "  5,      1,      2,3.5", false},
        N4Case{"Negative", "6,1,2,-5", "  6,      1,      2,005", false},
        N4Case{"JapaneseCountsCharacters", "7,深度一二三四五六,2,8", "  7,度一二三四五六,      2,008", false},
        N4Case{"CommaStaysInsideItsField", "7,\"1,5\",2,8", "  7,\"    1,5\",      2,008", false},
        N4Case{"TextWithLeadingNumber", "8,1,2,12abc", "  8,      1,      2,012", true},
        N4Case{"Text", "9,1,2,abc", "  9,      1,      2,000", true}),
    [](const ::testing::TestParamInfo<N4Case>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace k5vx::test
