// The command line: arguments, exit codes, the terminal as the user interface, the summary.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.hpp"
#include "support/support.hpp"

namespace k5vx::test {
namespace {

using namespace k5vx::cli;

// The reference-data discovery stands in here: the explicit folder, or none.
PatdatChoice ExplicitOnly(Platform&, UserInterface&, const std::string& folder, const std::string&) {
  // An empty folder gives a default-constructed choice, meaning no reference data; otherwise the
  // folder gets a trailing slash and is marked as coming from the option.
  if (folder.empty()) return {};
  return {folder + "/", PatdatOrigin::Option};
}

class Cli : public ::testing::Test {
 protected:
  // Sets up borehole B-1 on source drive C with G10.TXT and CNT.TXT, the two reference files, and
  // an empty program folder.
  Cli() {
    WriteCp932(dir / "src/B-1/G10.TXT", "1,3.00,93,亀裂\n");
    WriteCp932(dir / "src/B-1/CNT.TXT", "a,b,c,d,25,1\n");
    WriteCp932(dir / "patdat/KONNYU.TXT", "1,玉石混り,,,0,0\n");
    WriteCp932(dir / "patdat/kishitu.txt", "0001,表土,,,,0000\n");
    fs::create_directories(dir / "prog");
  }

  // Clears both streams first so each check sees only this run's output; input stands in for
  // stdin, and terminal says whether it counts as an interactive terminal.
  int Run(std::vector<std::string> args, const std::string& input = "", bool terminal = false) {
    out.str("");
    err.str("");
    std::istringstream in(input);
    Environment env{out, err, in, terminal, dir.path(), ExplicitOnly};
    return Main(args, env);
  }

  std::vector<std::string> Convert(const std::string& dest, std::vector<std::string> extra = {}) {
    // Drive letters C and D are mapped onto temp folders, so the DOS-style C:\B-1 and the
    // destination resolve inside dir.
    std::vector<std::string> args = {"convert", "--drive", "C=" + (dir / "src").string(), "--drive",
                                     "D=" + (dir / "out").string(), "--patdat", (dir / "patdat").string(),
                                     "--system-dir", (dir / "sys").string(), "--program-dir",
                                     (dir / "prog").string(), "C:\\B-1", dest};
    // Extra options go after the positional arguments, so the parser must accept options in that
    // position.
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // The line naming the reference folder before the run.
  std::string Reference() const {
    return "参照データフォルダ: " + (dir / "patdat").string() + "/ (--patdat で指定)\n";
  }

  TempDir dir;
  std::ostringstream out, err;
};

TEST_F(Cli, UsageErrorsExitOne) {
  // Each case must exit with the usage code and print the usage text on stderr, whether the fault
  // is a missing or extra argument, an unknown command or option, a missing option value, a drive
  // spec without "=", or a value given to a flag.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"convert"},
      {"convert", "a"},
      {"convert", "a", "b", "c"},
      {"transform", "a", "b"},
      {"convert", "a", "b", "--frobnicate"},
      {"convert", "a", "b", "--patdat"},
      {"convert", "a", "b", "--drive", "CC"},
      {"convert", "a", "b", "--yes=1"},
  };
  for (const auto& args : cases) {
    // The first argument labels the failing case; the empty case has none.
    EXPECT_EQ(Run(args), kExitUsage) << (args.empty() ? "" : args[0]);
    EXPECT_NE(err.str().find("使い方"), std::string::npos);
  }
}

TEST_F(Cli, HelpAndVersion) {
  EXPECT_EQ(Run({"--help"}), kExitOk);
  EXPECT_NE(out.str().find("--system-dir"), std::string::npos);
  EXPECT_NE(out.str().find("終了コード"), std::string::npos);
  EXPECT_EQ(Run({"--version"}), kExitOk);
  EXPECT_EQ(out.str(), "k5vx 0.1.0\n");
}

TEST_F(Cli, SuccessPrintsTheTextAndTheSummary) {
  fs::create_directories(dir / "out/VX");
  ASSERT_EQ(Run(Convert("D:\\VX")), kExitOk) << err.str();
  // rfind at position 0 is a starts-with check.
  EXPECT_EQ(out.str().rfind("変換が正常に終了しました。\n", 0), 0u) << out.str();
  EXPECT_NE(out.str().find("CNT.TXT"), std::string::npos);
  EXPECT_NE(out.str().find("D10B.TXT"), std::string::npos);
  EXPECT_NE(out.str().find("警告: 0 件"), std::string::npos) << out.str();
  EXPECT_EQ(ReadCp932(dir / "out/VX/CNT.TXT"), "\n\n\n\n2\n1\n\n\n\n\n");
}

TEST_F(Cli, ChainQuestion) {
  // Without a terminal and without --yes nobody can answer, so the run refuses; an empty input on
  // a terminal reads as a closed stream and also refuses.
  struct Case {
    const char* label;
    std::vector<std::string> extra;
    std::string input;
    bool terminal;
    int code;
    bool created;
  } cases[] = {
      {"NoTerminal", {}, "", false, kExitRefused, false},
      {"Yes", {"--yes"}, "", false, kExitOk, true},
      {"TerminalYes", {}, "y\n", true, kExitOk, true},
      {"TerminalNo", {}, "n\n", true, kExitRefused, false},
      {"TerminalClosed", {}, "", true, kExitRefused, false},
  };
  for (const Case& c : cases) {
    // out is rebuilt for each case so a folder created by an earlier case cannot make a later one
    // pass.
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    EXPECT_EQ(Run(Convert("D:\\NEW\\B1", c.extra), c.input, c.terminal), c.code) << c.label;
    // Every case, including --yes, must print the reference line and then the question first on
    // stderr.
    EXPECT_EQ(err.str().rfind(Reference() + "ﾌｫﾙﾀﾞがありません。新規作成しますか？\n", 0), 0u)
        << c.label << err.str();
    EXPECT_EQ(fs::is_directory(dir / "out/NEW/B1"), c.created) << c.label;
  }
}

// The design's text, then the folder it concerns.
TEST_F(Cli, RefusalsAreOneLineOnStderrNamingTheFolder) {
  fs::create_directories(dir / "out");
  // A trailing backslash on the destination is refused before anything is written, so stdout stays
  // empty.
  EXPECT_EQ(Run(Convert("D:\\VX\\")), kExitRefused);
  EXPECT_EQ(err.str(), Reference() + "最後のﾌｫﾙﾀﾞに「￥」は要りません。 D:\\VX\\\n");
  EXPECT_EQ(out.str(), "");
  // Without G10.TXT the source folder has no data; the message names the folder with a trailing
  // backslash.
  fs::remove(dir / "src/B-1/G10.TXT");
  EXPECT_EQ(Run(Convert("D:\\VX")), kExitRefused);
  EXPECT_EQ(err.str(), Reference() + "データがありません。 C:\\B-1\\\n");
}

TEST_F(Cli, NoReferenceDataIsRefused) {
  // No --patdat means ExplicitOnly receives an empty folder and returns no choice, so the run must
  // refuse.
  std::vector<std::string> args = {"convert", "--drive", "C=" + (dir / "src").string(), "C:\\B-1", "C:\\OUT"};
  EXPECT_EQ(Run(args), kExitRefused);
  EXPECT_EQ(err.str().rfind(" PATDAT の設定がありません. (", 0), 0u) << err.str();
}

TEST_F(Cli, ErrorDuringTheRunNamesTheFile) {
  fs::create_directories(dir / "out/VX");
  WriteBytes(dir / "src/B-1/TITL1.TXT", "\x81\n");  // a lead byte cut off by the line end
  // A failure mid-run gives the error exit code, names the file on stderr and leaves stdout empty.
  EXPECT_EQ(Run(Convert("D:\\VX")), kExitError);
  EXPECT_NE(err.str().find("変換を中止しました。"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("TITL1.TXT"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
}

TEST_F(Cli, HostPaths) {
  fs::create_directories(dir / "out");
  // Uses the --option=value spelling and plain host paths for source and destination, which must
  // work alongside a drive mapping.
  std::vector<std::string> args = {"convert", "--yes", "--patdat=" + (dir / "patdat").string(),
                                   "--drive=D=" + (dir / "out").string(), (dir / "src/B-1").string(),
                                   (dir / "out/host").string()};
  ASSERT_EQ(Run(args), kExitOk) << err.str();
  EXPECT_TRUE(fs::exists(dir / "out/host/D10B.TXT"));
}

TEST(Summary, NamesEachFileOnceAndListsAdditionsAndWarnings) {
  RunResult r;
  // N7.TXT appears twice but must be counted and listed once, by file name only.
  r.filesWritten = {"D:\\OUT\\N7.TXT", "D:\\OUT\\CNT.TXT", "D:\\OUT\\N7.TXT"};
  r.warnings = {"D:\\OUT\\N4.TXT: レコード 2 ..."};
  // The flag picks the suffix: false prints "(新規)", true prints "(XKISHITU.TXT から)".
  r.dictionaryAdditions = {{"礫混り砂質シルト", "1006", false}, {"泥岩", "1002", true}};
  r.legendAdditions = {{"L1.txt", "12", "凡例"}};
  EXPECT_EQ(Summary(r),
            "書き込んだファイル: 2 件\n"
            "  N7.TXT CNT.TXT\n"
            "地質辞書に追加した名称: 2 件\n"
            "  1006 礫混り砂質シルト (新規)\n"
            "  1002 泥岩 (XKISHITU.TXT から)\n"
            "凡例リストに追加した名称: 1 件\n"
            "  L1.txt 12 凡例\n"
            "警告: 1 件\n"
            "  D:\\OUT\\N4.TXT: レコード 2 ...\n");
}

}  // namespace
}  // namespace k5vx::test
