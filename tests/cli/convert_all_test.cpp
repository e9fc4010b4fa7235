// `k5vx convert-all`: the same files as converting one by one, the report read back against the
// files, exit codes, stopping on request, and the progress output with and without a terminal.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/convert_all.hpp"
#include "support/support.hpp"
#include "test_paths.hpp"

namespace k5vx::test {
namespace {

using namespace k5vx::cli;
using nlohmann::json;

// Gives an empty choice when no --patdat folder was given, and otherwise that folder with a
// trailing slash, marked as found by the option; the reference data of these tests comes from
// --patdat alone.
PatdatChoice ExplicitOnly(Platform&, UserInterface&, const std::string& folder, const std::string&) {
  if (folder.empty()) return {};
  return {folder + "/", PatdatOrigin::Option};
}

// Maps each regular file under the folder, keyed by its path relative to the folder, to its bytes;
// folders are not recorded, so two trees compare equal when they hold the same files with the same
// contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
  return files;
}

// Only the direct entries of the folder, files and folders alike, with no recursion; it is
// compared with a borehole's files_written list, which holds bare names.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The Windows-form relative names in the order the report and the progress lines are expected to
// list the boreholes; the tests index report["boreholes"] and the "[i/3]" lines by this order.
const std::vector<std::string> kBoreholes = {"P01\\B-1", "P01\\B-2", "P02\\B-1"};

// A project of three boreholes: the bundled sample (legend names new to the lists) and two whose rock
// layers carry names new to the dictionary, some of them in both; the sample reference data and
// Patdat.ini lists; drive C: the project, drive D: the output.
struct World {
  explicit World(const fs::path& root) : root(root) {
    const fs::path examples = fs::path(K5VX_SOURCE_DIR) / "examples";
    fs::create_directories(root);
    fs::copy(examples / "PATDAT", root / "patdat", fs::copy_options::recursive);
    fs::copy(examples / "INI", root / "ini", fs::copy_options::recursive);
    // A section line, then the lists folder as a host path with a trailing slash on the second
    // line, with CRLF line ends.
    WriteBytes(root / "sys/Patdat.ini", "[PATDAT]\r\n" + (root / "ini").string() + "/\r\n");
    fs::create_directories(root / "c/ganban/P01");
    fs::copy(examples / "c/ganban/P01/B-1", root / "c/ganban/P01/B-1", fs::copy_options::recursive);
    // P01/B-2 sits in the same project as the sample, so P01 holds two boreholes and P02 holds
    // one.
    RockBorehole("P01/B-2", 1);
    RockBorehole("P02/B-1", 2);
    fs::create_directories(root / "d");
    fs::create_directories(root / "prog");
  }

  // Writes four rock layers with codes 101 to 104; for r = 2 the names are 共通岩1, 共通岩2, 岩2-1 and
  // 岩2-2, giving G10A lines such as "101,x,共通岩1,y" and G10 lines such as "1,1.00,101,".
  void RockBorehole(const std::string& rel, int r) {
    std::string g10a, g10;
    int i = 0;
    // The first two names are shared by both rock boreholes, so a correct run adds each of them to
    // the dictionary only once.
    for (const std::string& name : {std::string("共通岩1"), std::string("共通岩2"), "岩" + std::to_string(r) + "-1",
                                    "岩" + std::to_string(r) + "-2"}) {
      g10a += std::to_string(101 + i) + ",x," + name + ",y\n";
      g10 += std::to_string(i + 1) + "," + std::to_string(i + 1) + ".00," + std::to_string(101 + i) + ",\n";
      ++i;
    }
    WriteCp932(root / "c/ganban" / rel / "G10A.TXT", g10a);
    WriteCp932(root / "c/ganban" / rel / "G10.TXT", g10);
  }

  // Both commands get the same drives, folders and --yes; the extra options go before the two
  // positional folders, which always come last.
  std::vector<std::string> Args(const std::string& command, const std::string& source, const std::string& dest,
                                std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {command, "--drive", "C=" + (root / "c").string(), "--drive",
                                     "D=" + (root / "d").string(), "--patdat", (root / "patdat").string(),
                                     "--system-dir", (root / "sys").string(), "--program-dir",
                                     (root / "prog").string(), "--yes"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(source);
    args.push_back(dest);
    return args;
  }

  fs::path root;
};

class ConvertAllTest : public ::testing::Test {
 protected:
  // Clears both streams, so each run's output is checked on its own; standard input is empty and
  // the terminal is 60 columns wide.
  int Run(const std::vector<std::string>& args, bool terminal = false, std::function<bool()> stop = {}) {
    out.str("");
    err.str("");
    std::istringstream in;
    Environment env{out, err, in, false, dir.path(), ExplicitOnly};
    env.stdoutIsTerminal = terminal;
    env.terminalColumns = 60;
    // An empty function means no stop is ever requested.
    env.stopRequested = std::move(stop);
    return Main(args, env);
  }

  // report.json exists only after a run given --report with this path.
  json Report() const { return json::parse(ReadBytes(dir / "report.json")); }

  TempDir dir;
  // The world lives under dir/w, which keeps report.json out of the trees that Snapshot compares.
  World world{dir / "w"};
  std::ostringstream out, err;
};

// One world runs convert-all and an identical second world converts each borehole by hand into the
// same relative destination; the two worlds' output, reference data, program and source trees must
// then match file for file.
TEST_F(ConvertAllTest, GivesTheSameFilesAsConvertingOneByOne) {
  TempDir other;
  World single(other / "w");
  ASSERT_EQ(Run(world.Args("convert-all", "C:\\ganban", "D:\\VX\\DATA")), kExitOk) << err.str() << out.str();
  for (const std::string& rel : kBoreholes)
    ASSERT_EQ(Run(single.Args("convert", "C:\\ganban\\" + rel, "D:\\VX\\DATA\\" + rel)), kExitOk) << rel << err.str();

  EXPECT_EQ(Snapshot(world.root / "d"), Snapshot(single.root / "d"));
  EXPECT_EQ(Snapshot(world.root / "patdat"), Snapshot(single.root / "patdat"));
  EXPECT_EQ(Snapshot(world.root / "prog"), Snapshot(single.root / "prog"));
  // The source tree is compared as well, so neither way of converting may change the input.
  EXPECT_EQ(Snapshot(world.root / "c"), Snapshot(single.root / "c"));

  // A second time into the folders of the first conversion: the same again.
  ASSERT_EQ(Run(world.Args("convert-all", "C:\\ganban", "D:\\VX\\DATA")), kExitOk) << err.str();
  // The second round writes into the folders that already exist from the first.
  for (const std::string& rel : kBoreholes)
    ASSERT_EQ(Run(single.Args("convert", "C:\\ganban\\" + rel, "D:\\VX\\DATA\\" + rel)), kExitOk) << rel;
  EXPECT_EQ(Snapshot(world.root / "d"), Snapshot(single.root / "d"));
  EXPECT_EQ(Snapshot(world.root / "patdat"), Snapshot(single.root / "patdat"));
  // The comparison means something: the dictionary grew, and both rock boreholes were converted.
  EXPECT_NE(ReadCp932(world.root / "patdat/kishitu.txt").find("共通岩2"), std::string::npos);
  for (const char* rel : {"P01/B-1", "P01/B-2", "P02/B-1"})
    EXPECT_TRUE(fs::exists(world.root / "d/VX/DATA" / rel / "X1.txt")) << rel;
}

TEST_F(ConvertAllTest, TheReportAgreesWithTheFiles) {
  // 0x81 is a CP932 lead byte with no trail byte before the line end, so this borehole fails after
  // its dictionary names have been added.
  WriteBytes(world.root / "c/ganban/P01/B-2/D20.TXT", "1,\x81\r\n");      // fails half-way
  // A regular file where the destination folder belongs gets the borehole refused, not failed.
  WriteBytes(world.root / "d/VX/DATA/P02/B-1", "a file, not a folder\r\n");  // refused
  ASSERT_EQ(Run(world.Args("convert-all", "C:\\ganban", "D:\\VX\\DATA", {"--report", (dir / "report.json").string()})),
            kExitError);

  const json report = Report();
  EXPECT_EQ(report["command"], "convert-all");
  EXPECT_EQ(report["status"], "completed");
  EXPECT_EQ(report["exit_code"], kExitError);
  // rfind with position 0 checks that the host path starts with the patdat folder.
  EXPECT_EQ(report["reference_data"]["host"].get<std::string>().rfind((world.root / "patdat").string(), 0), 0u);
  EXPECT_EQ(report["reference_data"]["found_by"], "option");
  EXPECT_EQ(report["source_root"]["path"], "C:\\ganban");
  ASSERT_EQ(report["boreholes"].size(), 3u);

  const std::string kishitu = ReadCp932(world.root / "patdat/kishitu.txt");
  std::set<std::string> added;
  for (size_t i = 0; i < 3; ++i) {
    const json& b = report["boreholes"][i];
    EXPECT_EQ(b["relative"], kBoreholes[i]);
    EXPECT_EQ(b["source"]["path"], "C:\\ganban\\" + kBoreholes[i]);
    const fs::path dest = b["destination"]["host"].get<std::string>();
    // For a converted borehole the listed files must be exactly the entries of its destination
    // folder, no more and no fewer.
    if (b["status"] == "converted") {
      const std::vector<std::string> listed = b["files_written"];
      EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), NamesIn(dest)) << dest;
    } else {
      EXPECT_TRUE(b["files_written"].empty());
    }
    // Each addition must appear as a line starting "code,name," in kishitu.txt, and no name may be
    // reported twice across boreholes, though both rock boreholes carry 共通岩1 and 共通岩2.
    for (const json& a : b["dictionary_additions"]) {
      const std::string line = a["code"].get<std::string>() + "," + a["name"].get<std::string>() + ",";
      EXPECT_NE(kishitu.find("\n" + line), std::string::npos) << line;
      EXPECT_TRUE(added.insert(a["name"]).second) << "added once: " << a["name"];
    }
  }
  EXPECT_EQ(report["boreholes"][0]["status"], "converted");
  EXPECT_EQ(report["boreholes"][1]["status"], "failed");
  EXPECT_EQ(report["boreholes"][1]["exit_code"], kExitError);
  // The reason names N3.TXT and not D20.TXT, the file that was changed.
  EXPECT_NE(report["boreholes"][1]["reason"].get<std::string>().find("N3.TXT"), std::string::npos);
  EXPECT_FALSE(report["boreholes"][1]["dictionary_additions"].empty()) << "additions before the error stay";
  // The failed borehole leaves no destination folder behind.
  EXPECT_FALSE(fs::exists(world.root / "d/VX/DATA/P01/B-2"));
  EXPECT_EQ(report["boreholes"][2]["status"], "refused");
  EXPECT_EQ(report["boreholes"][2]["exit_code"], kExitRefused);
  EXPECT_EQ(report["boreholes"][2]["reason"], "指定されたパスは正しくありません。 D:\\VX\\DATA\\P02\\B-1\\");
  // files_written and legend_additions come only from borehole 0, the one converted;
  // dictionary_additions counts the distinct names gathered above, taken from every borehole, the
  // failed one included.
  EXPECT_EQ(report["totals"],
            json::parse(R"({"boreholes": 3, "converted": 1, "refused": 1, "failed": 1, "not_run": 0,
                            "files_written": )" + std::to_string(report["boreholes"][0]["files_written"].size()) +
                        R"(, "warnings": 0, "dictionary_additions": )" + std::to_string(added.size()) +
                        R"(, "legend_additions": )" +
                        std::to_string(report["boreholes"][0]["legend_additions"].size()) + "}"));

  // The terminal summary gives the totals and names the two boreholes.
  EXPECT_NE(out.str().find("ボーリング: 3 件 (変換 1 件, 変換できず 2 件, 未実行 0 件)"), std::string::npos) << out.str();
  // Each borehole that was not converted is listed by its source path with its status.
  EXPECT_NE(out.str().find("  C:\\ganban\\P01\\B-2 (失敗しました)"), std::string::npos);
  EXPECT_NE(out.str().find("  C:\\ganban\\P02\\B-1 (拒否されました)"), std::string::npos);
  EXPECT_EQ(out.str().find("変換が正常に終了しました。"), std::string::npos);
  // The failure is also reported on stderr as it happens.
  EXPECT_NE(err.str().find("k5vx: C:\\ganban\\P01\\B-2: 失敗しました"), std::string::npos) << err.str();
}

TEST_F(ConvertAllTest, ConvertWritesTheSameReportForOneBorehole) {
  const std::string report = (dir / "report.json").string();
  // A file already in the destination that was not written by this run must be left out of
  // files_written.
  WriteBytes(world.root / "d/OUT/mine.txt", "not the conversion's");
  ASSERT_EQ(Run(world.Args("convert", "C:\\ganban\\P01\\B-2", "D:\\OUT", {"--report", report})), kExitOk) << err.str();
  json r = Report();
  EXPECT_EQ(r["command"], "convert");
  ASSERT_EQ(r["boreholes"].size(), 1u);
  EXPECT_EQ(r["boreholes"][0]["status"], "converted");
  const std::vector<std::string> listed = r["boreholes"][0]["files_written"];
  std::set<std::string> made = NamesIn(world.root / "d/OUT");
  made.erase("mine.txt");
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), made);
  // The world is fresh, so all four rock names of P01/B-2 (共通岩1, 共通岩2, 岩1-1, 岩1-2) are new.
  EXPECT_EQ(r["boreholes"][0]["dictionary_additions"].size(), 4u);

  // Refused and failed runs are reported too.
  EXPECT_EQ(Run(world.Args("convert", "C:\\ganban\\P09", "D:\\OUT", {"--report", report})), kExitRefused);
  r = Report();
  EXPECT_EQ(r["boreholes"][0]["status"], "refused");
  EXPECT_EQ(r["boreholes"][0]["reason"], "データがありません。 C:\\ganban\\P09\\");
  WriteBytes(world.root / "c/ganban/P01/B-2/D20.TXT", "1,\x81\r\n");
  EXPECT_EQ(Run(world.Args("convert", "C:\\ganban\\P01\\B-2", "D:\\OUT", {"--report", report})), kExitError);
  r = Report();
  EXPECT_EQ(r["exit_code"], kExitError);
  EXPECT_EQ(r["boreholes"][0]["status"], "failed");
  // The first run already put these names in the dictionary, so this failing run adds none.
  EXPECT_TRUE(r["boreholes"][0]["dictionary_additions"].empty()) << "the names were added by the first run";
}

TEST_F(ConvertAllTest, ExitCodes) {
  fs::create_directories(world.root / "c/empty");
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"NoBorehole", world.Args("convert-all", "C:\\empty", "D:\\OUT"), kExitRefused},
      {"NoReferenceData", {"convert-all", "--drive", "C=" + (world.root / "c").string(), "C:\\ganban", "C:\\OUT"}, kExitRefused},
      {"OneFolder", {"convert-all", "C:\\ganban"}, kExitUsage},
      {"QuietIsForConvertAll", world.Args("convert", "C:\\ganban\\P01\\B-1", "D:\\OUT", {"--quiet"}), kExitUsage},
      {"ReportNeedsAFile", {"convert-all", "a", "b", "--report"}, kExitUsage},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << c.label << err.str();
    EXPECT_TRUE(NamesIn(world.root / "d").empty()) << c.label;
  }
  // Run clears err each time, so this checks the usage text of the last case alone.
  EXPECT_NE(err.str().find("使い方"), std::string::npos);
  // The first case is run again to check its exact stderr: the reference folder line, then the
  // refusal.
  Run(cases[0].args);
  EXPECT_EQ(err.str(), "参照データフォルダ: " + (world.root / "patdat").string() + "/ (--patdat で指定)\n" +
                           "データがありません。 C:\\empty\\\n");
}

TEST_F(ConvertAllTest, StopsBetweenBoreholesOnRequest) {
  int asked = 0;
  // The callback returns false twice and true on its third call; with three boreholes the test
  // expects two converted and the third not run.
  EXPECT_EQ(Run(world.Args("convert-all", "C:\\ganban", "D:\\VX\\DATA", {"--report", (dir / "report.json").string()}),
                false, [&] { return ++asked > 2; }),
            kExitInterrupted);
  EXPECT_TRUE(fs::exists(world.root / "d/VX/DATA/P01/B-2/X1.txt"));
  // Nothing of the borehole that was not run exists, not even its project folder.
  EXPECT_FALSE(fs::exists(world.root / "d/VX/DATA/P02"));
  const json report = Report();
  EXPECT_EQ(report["status"], "interrupted");
  EXPECT_EQ(report["totals"]["converted"], 2);
  EXPECT_EQ(report["totals"]["not_run"], 1);
  EXPECT_NE(out.str().find("Ctrl-C で中断しました。残りの 1 件は変換していません。"), std::string::npos) << out.str();
}

// Without a terminal each borehole gets one plain line "[n/3] ... -> ...", followed by the closing
// message.
TEST_F(ConvertAllTest, PlainLinesWithoutATerminal) {
  ASSERT_EQ(Run(world.Args("convert-all", "C:\\ganban", "D:\\VX\\DATA")), kExitOk) << err.str();
  const std::vector<std::string> lines = Split(out.str(), '\n');
  ASSERT_GE(lines.size(), 4u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(lines[i], "[" + std::to_string(i + 1) + "/3] 変換しました: C:\\ganban\\" + kBoreholes[i] +
                            " -> D:\\VX\\DATA\\" + kBoreholes[i]);
  EXPECT_EQ(lines[3], "変換が正常に終了しました。");
  // No carriage return and no escape sequence, so redirected output stays plain.
  EXPECT_EQ(out.str().find_first_of("\r\x1b"), std::string::npos);
}

TEST_F(ConvertAllTest, OneBarUpdatedInPlaceOnATerminal) {
  ASSERT_EQ(Run(world.Args("convert-all", "C:\\ganban", "D:\\VX\\DATA"), true), kExitOk) << err.str();
  const std::string text = out.str();
  const size_t summary = text.find("変換が正常に終了しました。");
  ASSERT_NE(summary, std::string::npos);
  const std::string progress = text.substr(0, summary);
  // On a terminal the bar is redrawn with a carriage return and never moves to a new line.
  EXPECT_EQ(progress.find('\n'), std::string::npos) << "the bar never moves to a new line";
  // The bar is 20 characters wide: all dashes at 0/3 and all hashes at 3/3.
  EXPECT_NE(progress.find("\r[--------------------] 0/3 P01\\B-1 経過 "), std::string::npos) << progress;
  EXPECT_NE(progress.find("\r[####################] 3/3 P02\\B-1 経過 "), std::string::npos) << progress;
  // The last four bytes are a carriage return followed by ESC [ K, which erases the bar before the
  // summary is printed.
  EXPECT_EQ(progress.substr(progress.size() - 4), "\r\x1b[K") << "cleared before the summary";
}

TEST_F(ConvertAllTest, QuietPrintsOnlyErrorsAndTheSummary) {
  WriteBytes(world.root / "c/ganban/P01/B-2/D20.TXT", "1,\x81\r\n");
  for (bool terminal : {false, true}) {
    // Each pass starts from an empty output, so the two runs fail in the same way.
    fs::remove_all(world.root / "d/VX");
    ASSERT_EQ(Run(world.Args("convert-all", "C:\\ganban", "D:\\VX\\DATA", {"--quiet"}), terminal), kExitError);
    // With --quiet, stdout starts directly with the summary and carries no progress.
    EXPECT_EQ(out.str().rfind("ボーリング: 3 件", 0), 0u) << out.str();
    EXPECT_NE(err.str().find("k5vx: C:\\ganban\\P01\\B-2: 失敗しました"), std::string::npos) << err.str();
  }
}

// With 0 done the time left is "--:--"; the other values fit elapsed / done × (total − done): 30 /
// 1 × 3 = 90 s, shown as 01:30.
TEST(ProgressLine, FitsTheTerminal) {
  EXPECT_EQ(ProgressLine(0, 4, "P01\\B-1", 0, 80), "[--------------------] 0/4 P01\\B-1 経過 00:00 残り --:--");
  EXPECT_EQ(ProgressLine(1, 4, "P01\\B-1", 30, 80), "[#####---------------] 1/4 P01\\B-1 経過 00:30 残り 01:30");
  // 3900 s elapsed is shown as 1:05:00 once it passes an hour; the time left is 3900 / 3 × 1 =
  // 1300 s, shown as 21:40; the bar has 20 × 3/4 = 15 hashes.
  EXPECT_EQ(ProgressLine(3, 4, "P01\\B-1", 3 * 1300, 80), "[###############-----] 3/4 P01\\B-1 経過 1:05:00 残り 21:40");
  // 23 + 4 + 22 columns around the name leave 10 of 59: the end of the name, marked as cut.
  EXPECT_EQ(ProgressLine(0, 4, "北地区\\ボーリング\\B-1", 0, 60), "[--------------------] 0/4 ..ング\\B-1 経過 00:00 残り --:--");
}

}  // namespace
}  // namespace k5vx::test
