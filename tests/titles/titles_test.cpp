// The title step: TITL1.TXT and TITL2.TXT in the destination become titl01.txt and titl02.txt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context.hpp"
#include "common/errors.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"
#include "titles/titles.hpp"

namespace k5vx {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using test::WriteCp932;

// Each line gets a "\n", which WriteCp932 turns into CR LF, so the title files built here always
// end in a line end.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class TitlesTest : public test::StageTest {
 protected:

  // Both title files are overwritten on every call, so a test can rewrite them between runs of
  // ConvertTitles.
  void WriteTitles(const std::vector<std::string>& title1, const std::vector<std::string>& title2) {
    WriteCp932(dest / "TITL1.TXT", Join(title1));
    WriteCp932(dest / "TITL2.TXT", Join(title2));
  }

  // The lines of an output file; every line must end in CR LF.
  std::vector<std::string> Output(const std::string& name) const {
    // ReadCp932 has already removed the CR LF pairs. The start check fails if text follows the
    // last line end, and the byte loop fails on any LF without a CR before it.
    std::string text = test::ReadCp932(dest / name);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << name << " ends in a line end";
    std::string bytes = ReadBytes(dest / name);
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << ": bare LF at " << i;
      }
    }
    return lines;
  }
};

// A TITL1.TXT of 28 lines and a TITL2.TXT of 15 lines with a value on every line.
std::vector<std::string> FullTitle1() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 28; ++n) lines.push_back("一" + std::to_string(n) + "  ");
  lines[0] = "東部地区 地盤調査  ";
  lines[1] = "  （その２）";
  lines[3] = "  県土木事務所";  // leading blanks of a copied line stay
  lines[5] = "株式会社 試験 ";
  lines[6] = "   地質部";
  const char* numbers[] = {"2023", "4", "1", " 2023 ", "5", "20"};
  for (int i = 0; i < 6; ++i) lines[8 + i] = numbers[i];
  lines[14] = "3";   // legend code of L1.txt
  lines[16] = "1";   // legend code of L3.txt
  lines[25] = "02";  // legend code of L2.txt
  return lines;
}

std::vector<std::string> FullTitle2() {
  std::vector<std::string> lines;
  // The same marking as TITL1 with 二, so the output shows which TITL2 line was copied.
  for (int n = 1; n <= 15; ++n) lines.push_back("二" + std::to_string(n) + " ");
  lines[0] = "No.1 ";
  lines[1] = " 孔";
  const char* numbers[] = {"35", "41", "12.3", "139", "45", "6.78"};
  for (int i = 0; i < 6; ++i) lines[4 + i] = numbers[i];
  return lines;
}

const std::vector<std::string> kFullTitl01 = {
    "東部地区 地盤調査（その２）", "  県土木事務所", "一3", "2023", " 4", " 1", "2023", " 5", "20",
    "株式会社 試験地質部", " 35", "41", " 12.3", "139", "45", " 6.78", "No.1孔", "二3", "二4", "二15",
    "一19", "一20", ""};

// L1 code 3 comes out as code 4 with ロータリ after registration, L3 code 1 as 1 with 鉛直, and L2 code
// 02 as 2 with 電動.
const std::vector<std::string> kFullTitl02 = {
    "一5", "", "", "", "", "", "", "", "", "", "", "", "", "",  // lines 1 to 14
    "一22", "一21", "4", "ロータリ", "一16", "二11", "1", "鉛直", "一18", "",  // 15 to 24
    "二12", "二13", "二14", "一23", "一24", "一25", "2", "電動",  // 25 to 32
    "", "", "", "", "", "", "",  // 33 to 39
    "           ", ""};

// The L1 name for code 3 is longer than 8 bytes, so the cut name is new to the list, and the first
// test relies on it being registered.
void WriteLists(const test::fs::path& patdat) {
  WriteCp932(patdat / "L1.txt", "1,パーカッション\n3,ロータリー式\n");
  WriteCp932(patdat / "L2.txt", "1,ガソリン\n2,電動\n");
  WriteCp932(patdat / "L3.txt", "1,鉛直\n2,斜め\n");
}

TEST_F(TitlesTest, EveryTitleLineLandsOnItsOutputLine) {
  WriteTitles(FullTitle1(), FullTitle2());
  WriteLists(patdat);
  // "ロータリー式" is cut to "ロータリ" (8 bytes): that name is new to L1.txt and gets code 4.
  ConvertTitles(ctx);
  EXPECT_EQ(Output("titl01.txt"), kFullTitl01);
  EXPECT_EQ(Output("titl02.txt"), kFullTitl02);
  ASSERT_EQ(ctx.result.legendAdditions.size(), 1u);
  EXPECT_EQ(ctx.result.legendAdditions[0].list, "L1.txt");
  EXPECT_EQ(ctx.result.legendAdditions[0].code, "4");
  EXPECT_EQ(ctx.result.legendAdditions[0].name, "ロータリ");
  EXPECT_EQ(test::ReadCp932(patdat / "L1.txt"), "1,パーカッション\n3,ロータリー式\n4,ロータリ\n");
  // The paths are recorded as ctx.DestDir spells them, not as host paths.
  EXPECT_EQ(ctx.result.filesWritten,
            (std::vector<std::string>{"D:\\OUT\\titl01.txt", "D:\\OUT\\titl02.txt"}));

  // The next run finds the registered name: same output, nothing appended.
  ctx.result = {};
  // L1.txt now holds 4,ロータリ, so this run finds the name instead of appending it again.
  ConvertTitles(ctx);
  EXPECT_EQ(Output("titl02.txt"), kFullTitl02);
  EXPECT_TRUE(ctx.result.legendAdditions.empty());
}

TEST_F(TitlesTest, ExtraLinesChangeNothing) {
  WriteLists(patdat);
  WriteTitles(FullTitle1(), FullTitle2());
  ConvertTitles(ctx);
  // The run with exactly 28 and 15 lines is the reference that every longer pair of files must
  // reproduce byte for byte.
  const std::string titl01 = ReadBytes(dest / "titl01.txt");
  const std::string titl02 = ReadBytes(dest / "titl02.txt");

  for (int extra : {1, 40, 200}) {  // 200: longer than the shared field table
    SCOPED_TRACE(extra);
    auto title1 = FullTitle1();
    auto title2 = FullTitle2();
    for (int i = 0; i < extra; ++i) {
      title1.push_back("余分な行 " + std::to_string(i));
      title2.push_back("余分な行");
    }
    WriteTitles(title1, title2);
    ConvertTitles(ctx);
    EXPECT_EQ(ReadBytes(dest / "titl01.txt"), titl01);
    EXPECT_EQ(ReadBytes(dest / "titl02.txt"), titl02);
  }
}

TEST_F(TitlesTest, JoinedTitlesHaveNoBlankInside) {
  struct Case {
    int file;  // 1: TITL1.TXT, 2: TITL2.TXT
    int line;  // first of the two source lines
    int outLine;
    std::string first, second, expected;
  };
  const Case cases[] = {
      {1, 1, 1, "ABC  ", "  DEF", "ABCDEF"},
      {1, 6, 10, "株式会社　", "  支店", "株式会社　支店"},  // a full-width blank is no blank
      {2, 1, 17, "No.", "   2", "No.2"},
      {1, 1, 1, "", "  後半だけ", "後半だけ"},
      {1, 1, 1, "前半だけ ", "", "前半だけ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Padding to 28 and 15 empty lines keeps every other field blank, so only the lines under test
    // vary.
    std::vector<std::string> title1(28), title2(15);
    auto& lines = c.file == 1 ? title1 : title2;
    lines[c.line - 1] = c.first;
    lines[c.line] = c.second;
    WriteTitles(title1, title2);
    ConvertTitles(ctx);
    EXPECT_EQ(Output("titl01.txt").at(c.outLine - 1), c.expected);
  }
}

TEST_F(TitlesTest, NumbersAreRightAlignedInTheirWidths) {
  struct Case {
    int file;
    int line;
    std::string value;
    int outLine;
    std::string expected;
  };
  const Case cases[] = {
      {1, 10, "5", 5, " 5"},
      {1, 9, "98", 4, "  98"},
      {1, 10, "123", 5, "23"},    // too long: leading characters lost
      {1, 12, " 7 ", 7, "   7"},  // blanks around removed first
      {1, 14, "", 9, "  "},
      {1, 9, "令和", 4, "  令和"},  // widths count characters
      {2, 7, "12.3", 13, " 12.3"},
      {2, 5, "", 11, "   "},
      {2, 8, "1390", 14, "390"},
      {2, 10, "45.678", 16, "5.678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.file) + ":" + std::to_string(c.line) + " " + c.value);
    std::vector<std::string> title1(28), title2(15);
    (c.file == 1 ? title1 : title2)[c.line - 1] = c.value;
    WriteTitles(title1, title2);
    ConvertTitles(ctx);
    EXPECT_EQ(Output("titl01.txt").at(c.outLine - 1), c.expected);
  }
}

TEST_F(TitlesTest, MissingTitleFilesGiveTheBlankLayoutAndStayBehindEmpty) {
  // With no title files, every number field comes out as blanks of its width and every text field
  // as an empty line.
  ConvertTitles(ctx);
  const std::string b2 = "  ", b3 = "   ", b4 = "    ", b5 = "     ";
  EXPECT_EQ(Output("titl01.txt"),
            (std::vector<std::string>{"", "", "", b4, b2, b2, b4, b2, b2, "", b3, b2, b5, b3, b2, b5, "",
                                      "", "", "", "", "", ""}));
  std::vector<std::string> titl02(41);
  titl02[16] = "  ";        // no L1.txt: no code
  titl02[17] = "        ";  // and 8 blanks for the name
  titl02[20] = " ";
  titl02[21] = "    ";
  titl02[30] = " ";
  titl02[39] = "           ";
  EXPECT_EQ(Output("titl02.txt"), titl02);
  for (const char* name : {"TITL1.TXT", "TITL2.TXT"}) {
    ASSERT_TRUE(test::fs::is_regular_file(dest / name)) << name;
    EXPECT_EQ(test::fs::file_size(dest / name), 0u) << name;
  }
  // Lookup does not create a missing list, and blank names are not registered, so the reference
  // folder stays empty.
  EXPECT_TRUE(test::fs::is_empty(patdat)) << "no legend list is created";
  EXPECT_TRUE(ctx.result.legendAdditions.empty());
}

TEST_F(TitlesTest, ShortTitleFileWithEndOfFileMark) {
  // The 0x1A end-of-file byte ends the input and appears in no output line.
  WriteBytes(dest / "TITL1.TXT", test::Cp932("題名\n") + "\x1A");
  WriteBytes(dest / "TITL2.TXT", test::Cp932("A\nB\nC") + "\x1A");  // no final line end
  ConvertTitles(ctx);
  auto titl01 = Output("titl01.txt");
  EXPECT_EQ(titl01[0], "題名");
  EXPECT_EQ(titl01[1], "");
  EXPECT_EQ(titl01[16], "AB");
  EXPECT_EQ(titl01[17], "C");
  EXPECT_EQ(titl01[18], "");
}

TEST_F(TitlesTest, UnmatchedSecondLegendCodeIsRegisteredAsAName) {
  WriteCp932(patdat / "L2.txt", "1,ガソリン\n2,電動\n");
  std::vector<std::string> title1(28), title2(15);
  title1[25] = "7";
  WriteTitles(title1, title2);
  ConvertTitles(ctx);
  auto titl02 = Output("titl02.txt");
  EXPECT_EQ(titl02[31], "7");
  EXPECT_EQ(titl02[30], "3");
  EXPECT_EQ(test::ReadCp932(patdat / "L2.txt"), "1,ガソリン\n2,電動\n3,7\n");
}

TEST_F(TitlesTest, EmptyLegendListIsDeletedAndGivesBlanks) {
  // Each empty list is deleted when read, so L1 and L3 give blanks and L2 gives an empty name,
  // whose registration yields a blank code.
  for (const char* name : {"L1.txt", "L2.txt", "L3.txt"}) WriteBytes(patdat / name, "");
  std::vector<std::string> title1(28), title2(15);
  title1[14] = "1";
  title1[16] = "1";
  title1[25] = "1";
  WriteTitles(title1, title2);
  ConvertTitles(ctx);
  auto titl02 = Output("titl02.txt");
  EXPECT_EQ(titl02[16], "  ");
  EXPECT_EQ(titl02[17], "        ");
  EXPECT_EQ(titl02[20], " ");
  EXPECT_EQ(titl02[21], "    ");
  EXPECT_EQ(titl02[30], " ");
  EXPECT_EQ(titl02[31], "");
  EXPECT_TRUE(test::fs::is_empty(patdat));
}

TEST_F(TitlesTest, OutputThatCannotBeWrittenStopsTheRunNamingTheFile) {
  for (const char* name : {"titl01.txt", "titl02.txt"}) {
    SCOPED_TRACE(name);
    // remove_all also clears the folder that the previous case placed where titl01.txt goes.
    test::fs::remove_all(dest);
    test::fs::create_directories(dest / name);  // a folder where the file should go
    // FileError must name the blocked output, whichever of the two it is.
    try {
      ConvertTitles(ctx);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(e.file().find(name), std::string::npos) << e.file();
    }
  }
}

}  // namespace
}  // namespace k5vx
