// The copy of the source dataset and the reuse of a destination: names are names (never paths),
// only regular files are copied, a folder holding an earlier conversion ends up as a fresh one,
// and the rewritten source files read back as written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/errors.hpp"
#include "common/textfile.hpp"
#include "driver/run.hpp"
#include "driver/source_stage.hpp"
#include "fixture.hpp"
#include "test_paths.hpp"

namespace k5vx::test {
namespace {

const std::string kSrc = "C:\\ganban\\P01\\B-1";

bool AnyWarningHolds(const RunResult& result, const std::string& text) {
  for (const std::string& w : result.warnings)
    if (w.find(text) != std::string::npos) return true;
  return false;
}

// Names that hold "\", ".." and raw CP932 bytes are copied under those very bytes; none of them
// reaches a file outside the two folders.
TEST_F(DriverTest, SourceNamesAreCopiedAsNamesWhateverBytesTheyHold) {
  WriteLayers();
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a\\..\\..\\evil.TXT", "inside 1"},  // as a path: C:\ganban\P01\evil.TXT and D:\evil.TXT
      {"x\\..\\..\\..\\..\\..\\..\\root.TXT", "inside 2"},  // as a path: the root of drive D:
      {"a\\b.TXT", "inside 3"},
      {"\x95\x5C.TXT", "hyo"},                 // 表: trail byte 0x5C
      {"\x83\x5C\x83\x74\x83\x67.TXT", "soft"},  // ソフト
      {"\x94\x5C", "nou"},                     // 能, no extension
      {"\x82\xA0\x82\xA2.dat", "aiu"},         // あい: not valid UTF-8, no 0x5C
  };
  for (const auto& [name, bytes] : files) WriteBytes(Src(name), bytes);
  WriteBytes(C("ganban/P01/evil.TXT"), "outside");
  const auto sourceTree = Snapshot(C("ganban"));

  RunOutcome outcome = Run(kSrc, "D:\\VX\\B1");

  ASSERT_EQ(outcome.status, RunStatus::Converted);
  for (const auto& [name, bytes] : files) {
    ASSERT_TRUE(fs::is_regular_file(D("VX/B1") / name)) << DisplayName(name);
    EXPECT_EQ(ReadBytes(D("VX/B1") / name), bytes) << DisplayName(name);
  }
  EXPECT_EQ(Snapshot(C("ganban")), sourceTree) << "the source side is only read";
  // Drive D: holds the destination folder and nothing beside it.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(D("")), {}), std::vector<fs::path>{D("VX")});
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(D("VX")), {}), std::vector<fs::path>{D("VX/B1")});
  // The summary names every copy in UTF-8, raw CP932 names decoded.
  auto written = [&](const std::string& name) {
    return std::find(outcome.result.filesWritten.begin(), outcome.result.filesWritten.end(),
                     "D:\\VX\\B1\\" + name) != outcome.result.filesWritten.end();
  };
  EXPECT_TRUE(written("表.TXT"));
  EXPECT_TRUE(written("あい.dat"));
}

TEST(DisplayNames, DecodeRawCp932AndEscapeTheRest) {
  EXPECT_EQ(DisplayName("D10A.TXT"), "D10A.TXT");
  EXPECT_EQ(DisplayName("表.TXT"), "表.TXT");
  EXPECT_EQ(DisplayName("\x95\x5C.TXT"), "表.TXT");
  EXPECT_EQ(DisplayName("a\xFF\x81"), "a\\xFF\\x81");
}

// A name the destination holds as a folder cannot be copied: the run stops before it writes.
TEST_F(DriverTest, AFolderUnderASourceNameStopsTheRunBeforeAnythingIsWritten) {
  WriteLayers();
  WriteCp932(Src("CNT.TXT"), "1,2,3,4,5,6\n");
  fs::create_directories(D("OUT/cnt.txt"));
  WriteBytes(D("OUT/X1.txt"), "earlier");
  const auto before = Snapshot(D(""));
  try {
    Run(kSrc, "D:\\OUT");
    FAIL() << "expected an error";
  } catch (const RefusalError& e) {
    EXPECT_NE(e.file().find("cnt.txt"), std::string::npos) << e.file();
    EXPECT_NE(e.reason().find("CNT.TXT"), std::string::npos) << e.reason();
  }
  EXPECT_EQ(Snapshot(D("")), before);
  EXPECT_TRUE(fs::is_directory(D("OUT/cnt.txt")));

  // The same for a name in raw CP932 bytes whose trail byte is "\": looked at as a name.
  fs::remove(D("OUT/cnt.txt"));
  WriteBytes(Src("\x95\x5C.TXT"), "hyo");
  fs::create_directories(D("OUT/\x95\x5C.txt"));
  try {
    Run(kSrc, "D:\\OUT");
    FAIL() << "expected an error";
  } catch (const RefusalError& e) {
    EXPECT_EQ(e.file(), "D:\\OUT\\表.txt");
  }
  EXPECT_EQ(ReadBytes(D("OUT/X1.txt")), "earlier");
}

// A named pipe would block the copy for ever; a link to a regular file is that file.
TEST_F(DriverTest, OnlyRegularFilesAreCopied) {
  WriteLayers();
  ASSERT_EQ(::mkfifo(Src("PIPE.TXT").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(Src("D11.TXT").c_str(), 0644), 0);  // a name the conversion reads
  WriteCp932(C("elsewhere/NOTE.TXT"), "メモ\n");
  fs::create_symlink(C("elsewhere/NOTE.TXT"), Src("NOTE.TXT"));
  fs::create_symlink(C("nowhere.TXT"), Src("DANGLING.TXT"));
  fs::create_directories(Src("SUB"));

  RunOutcome outcome = Run(kSrc, "D:\\OUT");

  ASSERT_EQ(outcome.status, RunStatus::Converted);
  EXPECT_FALSE(fs::exists(D("OUT/PIPE.TXT")));
  EXPECT_FALSE(fs::exists(D("OUT/DANGLING.TXT")));
  EXPECT_FALSE(fs::exists(D("OUT/SUB")));
  EXPECT_FALSE(fs::exists(D("OUT/N2.TXT")));
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(D("OUT/NOTE.TXT"))));
  EXPECT_EQ(ReadCp932(D("OUT/NOTE.TXT")), "メモ\n");
  for (const char* name : {"PIPE.TXT", "D11.TXT", "DANGLING.TXT"})
    EXPECT_TRUE(AnyWarningHolds(outcome.result, kSrc + "\\" + name + ": 通常のファイルではない")) << name;
  EXPECT_FALSE(AnyWarningHolds(outcome.result, "SUB"));
}

// Borehole A leaves its intermediate files and outputs; B, converted into the same folder, must
// give what it gives in a fresh folder, and A's files that the conversion does not use stay.
TEST_F(DriverTest, ASecondBoreholeInTheFirstOnesFolderGivesTheFreshResult) {
  // A is the sample borehole, with the reference data it needs.
  const fs::path examples = fs::path(K5VX_SOURCE_DIR) / "examples";
  fs::create_directories(C("ganban/P01"));
  fs::copy(examples / "c" / "ganban" / "P01" / "B-1", C("ganban/P01/A"), fs::copy_options::recursive);
  fs::copy(examples / "PATDAT", C("PATDAT"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  WriteCp932(C("ganban/P01/A/MEMO.TXT"), "A のメモ\n");
  WriteLayers();  // borehole B in ganban\P01\B-1
  fs::create_directories(D("OUT"));
  fs::create_directories(D("FRESH"));

  ASSERT_EQ(Run("C:\\ganban\\P01\\A", "D:\\OUT").status, RunStatus::Converted);
  // A's own spelling of a name the conversion writes, and a leftover working file.
  fs::rename(D("OUT/X4.txt"), D("OUT/x4.TXT"));
  WriteBytes(D("OUT/N12.TMP"), "left by a stopped run");
  WriteBytes(D("OUT/n5.txt"), "a second spelling");
  const auto afterA = Snapshot(D("OUT"));
  for (const char* name : {"N5.TXT", "N11.TXT", "N7.TXT", "G72.TXT", "X5.txt", "X11.txt", "R72.txt"})
    ASSERT_TRUE(afterA.count(name)) << name;

  RunOutcome second = Run(kSrc, "D:\\OUT");
  ASSERT_EQ(second.status, RunStatus::Converted);
  // The dictionary as B saw it in OUT, so the fresh run starts from the same reference data.
  RunOutcome fresh = Run(kSrc, "D:\\FRESH");
  ASSERT_EQ(fresh.status, RunStatus::Converted);

  const auto reused = Snapshot(D("OUT"));
  const auto expected = Snapshot(D("FRESH"));
  for (const auto& [name, bytes] : expected) {
    auto it = reused.find(name);
    ASSERT_NE(it, reused.end()) << name;
    EXPECT_EQ(it->second, bytes) << name;
  }
  std::vector<std::string> extra;
  for (const auto& [name, bytes] : reused)
    if (!expected.count(name)) extra.push_back(name);
  // The soil-name tables are read in the source folder, never in the destination: A's copies stay.
  EXPECT_EQ(extra, (std::vector<std::string>{"D12A.TXT", "G10A.TXT", "MEMO.TXT"}));
  for (const std::string& name : extra) EXPECT_EQ(reused.at(name), afterA.at(name)) << name;

  ASSERT_FALSE(second.result.warnings.empty());
  const std::string& w = second.result.warnings.front();
  for (const char* name : {"N5.TXT", "n5.txt", "N11.TXT", "N7.TXT", "G72.TXT", "X5.txt", "x4.TXT", "R72.txt", "N12.TMP"})
    EXPECT_NE(w.find(name), std::string::npos) << name << " in " << w;
  EXPECT_EQ(w.find("MEMO.TXT"), std::string::npos) << w;
  EXPECT_EQ(w.find("D10A.TXT"), std::string::npos) << "B holds it: copied, not removed: " << w;
  // The fresh folder had nothing to remove.
  EXPECT_FALSE(AnyWarningHolds(fresh.result, "削除"));
}

// ---- fields that read back as written --------------------------------------------------------

struct ReadBackCase {
  const char* label;
  std::string source;       // the source file's name in D:\OUT\ before the steps run
  std::string input;        // its records
  int fields;               // fields per record of the rewritten file
  std::string rewritten;    // its name after the steps
  std::vector<std::vector<std::string>> expected;  // the records read back
  std::string warning;      // a text the one warning holds; "" for no warning
};

class FieldsReadBack : public StepTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(FieldsReadBack, EveryLaterRecordIsUnchanged) {
  const ReadBackCase& c = GetParam();
  WriteCp932(Out(c.source), c.input);
  RenameTable(ctx);
  RenumberG3Files(ctx);
  RewriteN4(ctx);

  TextReader reader(ReadBytes(Out(c.rewritten)), c.rewritten);
  std::vector<std::vector<std::string>> records;
  while (!reader.AtEnd()) {
    std::vector<std::string> record;
    for (int i = 0; i < c.fields; ++i) record.push_back(reader.ReadField());
    records.push_back(record);
  }
  EXPECT_EQ(records, c.expected);
  if (c.warning.empty()) {
    EXPECT_EQ(ctx.result.warnings, std::vector<std::string>{});
  } else {
    ASSERT_EQ(ctx.result.warnings.size(), 1u);
    EXPECT_NE(ctx.result.warnings[0].find(c.warning), std::string::npos) << ctx.result.warnings[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Driver, FieldsReadBack,
    ::testing::Values(
        // The right-hand seven characters of ab"123456 begin with the quote.
        ReadBackCase{"D12QuoteAtTheCutOfField2", "D12.TXT", "1,ab\"123456,x,2\n2,砂,y,3\n", 4, "N4.TXT",
                     {{"1", "123456", "x", "002"}, {"2", "砂", "y", "003"}}, "N4.TXT: レコード 1 の第2項目"},
        ReadBackCase{"D12QuoteAtTheCutOfField1", "D12.TXT", "1,a,b,2\nx\"12,砂,y,3\n3,礫,z,4\n", 4, "N4.TXT",
                     {{"1", "a", "b", "002"}, {"12", "砂", "y", "003"}, {"3", "礫", "z", "004"}},
                     "N4.TXT: レコード 2 の第1項目"},
        // Quotes that are not at the start, and commas, read back without help.
        ReadBackCase{"D12QuoteInsideAndComma", "D12.TXT", "1,\"a,b\",x,2\n2,c\"d,e,3\n3,砂,y,4\n", 4, "N4.TXT",
                     {{"1", "    a,b", "x", "002"}, {"2", "c\"d", "e", "003"}, {"3", "砂", "y", "004"}}, ""},
        // The depth keeps its right-hand four integer digits: "123 of a"123.5.
        ReadBackCase{"G31QuoteAtTheCutOfTheDepth", "G31.TXT", "1,a\"123.5,AB\n2,2.5,CD\n3,3.5,EF\n", 4, "G31.TXT",
                     {{"1 1", "123.50", "AB", ""}, {"2 2", "0002.50", "CD", ""}, {"3 3", "0003.50", "EF", ""}},
                     "G31.TXT: レコード 1 の第2項目"},
        ReadBackCase{"G35QuoteInsideTheCode", "G35.TXT", "1,1.5,x\"Y\n2,2.5,CD\n", 4, "G35.TXT",
                     {{"1 1", "0001.50", "x\"", ""}, {"2 2", "0002.50", "CD", ""}}, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StepTest, ReadableFieldQuotesCommasAndBlanksQuotesItCannotCarry) {
  struct Case {
    std::string text, written;
    bool warned;
  };
  const std::vector<Case> cases = {
      {"abc", "abc", false},           {"a\"b", "a\"b", false},
      {"a,b", "\"a,b\"", false}, {"a,\"b", "\"a, b\"", true},
      {"\"12", " 12", true},           {"  \"\"x", "    x", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    ctx.result.warnings.clear();
    EXPECT_EQ(ReadableField(ctx, c.text, "D:\\OUT\\N4.TXT", 7, 3), c.written) << c.text;
    EXPECT_EQ(ctx.result.warnings.size(), c.warned ? 1u : 0u) << c.text;
  }
  ReadableField(ctx, "\"x", "D:\\OUT\\N4.TXT", 7, 3);
  EXPECT_EQ(ctx.result.warnings.back(),
            "D:\\OUT\\N4.TXT: レコード 7 の第3項目 \"\"x\" の二重引用符は読み戻せないため、空白に置き換えました。");
}

}  // namespace
}  // namespace k5vx::test
