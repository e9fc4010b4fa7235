// The command line and the reference data: where the folder comes from (--patdat, K5VX_PATDAT,
// beside the program), what is said before and after the run, the question before a folder found
// by walking the drives is extended, the exit codes of refusals, and the files a run did not write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "cli/cli.hpp"
#include "support/support.hpp"

namespace k5vx::test {
namespace {

using namespace k5vx::cli;
using nlohmann::json;

// Sets an environment variable for the length of a test.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Reference : public ::testing::Test {
 protected:
  Reference() {
    WriteCp932(dir / "src/B-1/G10.TXT", "1,3.00,93,亀裂\n");
    WriteCp932(dir / "src/B-1/CNT.TXT", "a,b,c,d,25,1\n");
    for (const char* folder : {"opt", "env", "prog/PATDAT", "walk"}) MakePatdat(dir / folder);
    fs::create_directories(dir / "out/VX");
  }

  static void MakePatdat(const fs::path& folder) {
    WriteCp932(folder / "KONNYU.TXT", "1,玉石混り,,,0,0\n");
    WriteCp932(folder / "kishitu.txt", "0001,表土,,,,0000\n");
  }

  // `walk`: discovery stands in for a drive walk that finds dir/walk; otherwise the real one (which
  // never reaches the walk here: a folder is given, or one lies beside the program).
  int Run(std::vector<std::string> args, const std::string& environment = "", bool walk = false,
          const std::string& input = "", bool terminal = false) {
    out.str("");
    err.str("");
    std::istringstream in(input);
    const std::string walked = (dir / "walk").string() + "/";
    FindPatdat find = LocatePatdat;
    if (walk)
      find = [walked](Platform&, UserInterface&, const std::string&, const std::string&) {
        return PatdatChoice{walked, PatdatOrigin::DriveWalk};
      };
    Environment env{out, err, in, terminal, dir.path(), find};
    env.patdatVariable = environment;
    return Main(args, env);
  }

  // `convert` (or another command) with the drives and folders of the fixture and `extra` options.
  std::vector<std::string> Args(std::vector<std::string> extra = {}, const std::string& command = "convert",
                                const std::string& source = "C:\\B-1", const std::string& dest = "D:\\VX") {
    std::vector<std::string> args = {command,
                                     "--drive",
                                     "C=" + (dir / "src").string(),
                                     "--drive",
                                     "D=" + (dir / "out").string(),
                                     "--system-dir",
                                     (dir / "sys").string(),
                                     "--program-dir",
                                     (dir / "prog").string(),
                                     "--report",
                                     (dir / "report.json").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(source);
    args.push_back(dest);
    return args;
  }

  static std::string WindowsForm(std::string host) {
    for (char& ch : host)
      if (ch == '/') ch = '\\';
    return "Z:" + host;
  }

  std::string Dictionary(const char* folder) { return ReadCp932(dir / folder / "kishitu.txt"); }
  json Report() const { return json::parse(ReadBytes(dir / "report.json")); }
  std::string Folder(const char* name) const { return (dir / name).string() + "/"; }

  TempDir dir;
  std::ostringstream out, err;
};

TEST_F(Reference, SearchOrderOptionThenEnvironmentThenBesideTheProgram) {
  const std::string prog = Folder("prog/PATDAT");
  struct Case {
    const char* label;
    std::vector<std::string> options;
    std::string environment;
    std::string folder;  // as said
    std::string host;
    const char* foundBy;
    const char* how;
  } cases[] = {
      {"option before environment",
       {"--patdat", (dir / "opt").string()},
       (dir / "env").string(),
       Folder("opt"),
       Folder("opt"),
       "option",
       "--patdat で指定"},
      {"environment before the program folder",
       {},
       (dir / "env").string(),
       Folder("env"),
       Folder("env"),
       "environment",
       "環境変数 K5VX_PATDAT で指定"},
      // The program folder in the form of the drive that holds it (Z: is the host's root).
      {"beside the program",
       {},
       "",
       WindowsForm(prog),
       prog,
       "program-folder",
       "プログラムのフォルダにあるもの"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(Run(Args(c.options), c.environment), kExitOk) << err.str();
    const std::string line = "参照データフォルダ: " + c.folder + " (" + c.how + ")\n";
    EXPECT_EQ(err.str().rfind(line, 0), 0u) << err.str();             // before the run
    EXPECT_NE(out.str().find(line), std::string::npos) << out.str();  // and in the summary
    EXPECT_EQ(Report()["reference_data"]["found_by"], c.foundBy);
    EXPECT_EQ(Report()["reference_data"]["host"].get<std::string>() + "/", c.host);
  }
}

// A folder the user named that cannot be used is refused before anything is written; the search
// does not go on to the folder beside the program.
TEST_F(Reference, AnUnusableNamedFolderIsRefusedWithExitThree) {
  fs::create_directories(dir / "nodict");
  WriteBytes(dir / "emptydict/kishitu.txt", "");
  const std::string kishitu = Dictionary("prog/PATDAT");
  for (const char* bad : {"missing", "nodict", "emptydict"}) {
    for (const bool byOption : {true, false}) {
      SCOPED_TRACE(std::string(bad) + (byOption ? " by option" : " by environment"));
      const std::string folder = (dir / bad).string();
      const int code = byOption ? Run(Args({"--patdat", folder})) : Run(Args(), folder);
      EXPECT_EQ(code, kExitRefused) << err.str();
      EXPECT_NE(err.str().find(folder), std::string::npos) << err.str();
      EXPECT_NE(err.str().find(byOption ? "--patdat で指定された" : "環境変数 K5VX_PATDAT で指定された"),
                std::string::npos)
          << err.str();
      EXPECT_EQ(Report()["status"], "refused");
      EXPECT_EQ(Report()["exit_code"], kExitRefused);
    }
  }
  EXPECT_TRUE(fs::is_empty(dir / "out/VX"));
  EXPECT_EQ(Dictionary("prog/PATDAT"), kishitu);
}

TEST_F(Reference, AFolderFoundByTheWalkIsExtendedOnlyWhenTheUserAgrees) {
  const std::string question =
      "ドライブの探索で参照データフォルダが見つかりました。このﾌｫﾙﾀﾞの辞書とリストに追加しますか？\n" +
      Folder("walk");
  struct Case {
    const char* label;
    std::vector<std::string> options;
    std::string input;
    bool terminal;
    int code;
    const char* note;  // what stderr says after the question
  } cases[] = {
      {"yes on the terminal", {}, "y\n", true, kExitOk, "はい/いいえ [y/n]: "},
      {"no on the terminal", {}, "n\n", true, kExitRefused, "はい/いいえ [y/n]: "},
      {"no terminal", {}, "", false, kExitRefused, "(端末がないため「いいえ」と答えました。"},
      {"--yes", {"--yes"}, "", false, kExitOk, "(--yes: はい)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(dir / "out/VX");
    fs::create_directories(dir / "out/VX");
    EXPECT_EQ(Run(Args(c.options), "", true, c.input, c.terminal), c.code) << err.str();
    const std::string said = err.str();
    EXPECT_EQ(said.rfind("参照データフォルダ: " + Folder("walk") + " (ドライブの探索で発見)\n" + question +
                             "\n" + c.note,
                         0),
              0u)
        << said;
    EXPECT_EQ(Report()["reference_data"]["found_by"], "drive-walk");
    if (c.code == kExitOk) {
      EXPECT_TRUE(fs::exists(dir / "out/VX/X1.txt"));
      continue;
    }
    // Refused: nothing written, and the way out named.
    EXPECT_TRUE(fs::is_empty(dir / "out/VX"));
    EXPECT_NE(said.find("ドライブの探索で見つけた参照データフォルダは使いません: " + Folder("walk")),
              std::string::npos);
    EXPECT_NE(said.find("--patdat"), std::string::npos);
    EXPECT_EQ(Report()["status"], "refused");
  }
}

TEST_F(Reference, ConvertAllAsksOnceAboutAWalkFoundFolder) {
  WriteCp932(dir / "src/P/B-1/G10.TXT", "1,3.00,93,亀裂\n");
  WriteCp932(dir / "src/P/B-2/G10.TXT", "1,3.00,93,亀裂\n");
  fs::create_directories(dir / "out/ALL/B-1");
  fs::create_directories(dir / "out/ALL/B-2");
  const auto args = Args({}, "convert-all", "C:\\P", "D:\\ALL");
  EXPECT_EQ(Run(args, "", true, "y\n", true), kExitOk) << err.str();
  const std::string said = err.str();
  const std::string question = "ドライブの探索で参照データフォルダが見つかりました。";
  ASSERT_NE(said.find(question), std::string::npos) << said;
  EXPECT_EQ(said.find(question, said.find(question) + 1), std::string::npos) << said;
  EXPECT_NE(out.str().find("参照データフォルダ: " + Folder("walk") + " (ドライブの探索で発見)"),
            std::string::npos)
      << out.str();

  fs::remove_all(dir / "out/ALL");
  EXPECT_EQ(Run(args, "", true), kExitRefused);
  EXPECT_FALSE(fs::exists(dir / "out/ALL"));
  EXPECT_EQ(Report()["status"], "refused");
}

TEST_F(Reference, ExitCodes) {
  WriteCp932(dir / "dup/B-1/G10.TXT", "1,3.00,93,亀裂\n");
  WriteCp932(dir / "dup/B-1/cnt.txt", "x\n");
  WriteCp932(dir / "dup/B-1/CNT.TXT", "y\n");
  const std::string opt = (dir / "opt").string();
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int code;
    std::string said;  // stderr holds it
  } cases[] = {
      {"blank source", Args({"--patdat", opt}, "convert", " ", "D:\\VX"), kExitUsage,
       "k5vx: 変換元のフォルダが入力されていません。"},
      {"blank destination", Args({"--patdat", opt}, "convert", "C:\\B-1", ""), kExitUsage,
       "k5vx: 変換先のフォルダが入力されていません。"},
      {"blank root", Args({"--patdat", opt}, "convert-all", "", "D:\\VX"), kExitUsage,
       "k5vx: 変換元のフォルダが入力されていません。"},
      {"names that differ only in case",
       Args({"--patdat", opt}, "convert", (dir / "dup/B-1").string(), "D:\\VX"), kExitRefused,
       "大文字と小文字だけが異なる名前"},
      {"no data", Args({"--patdat", opt}, "convert", "C:\\NONE", "D:\\VX"), kExitRefused,
       "データがありません。 C:\\NONE\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Run(c.args), c.code) << err.str();
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    EXPECT_TRUE(fs::is_empty(dir / "out/VX"));
  }

  {
    ScopedVariable drives("K5VX_DRIVES", "E=relative/folder");
    EXPECT_EQ(Run(Args({"--patdat", opt})), kExitUsage);
    EXPECT_EQ(err.str().rfind("k5vx: 環境変数 K5VX_DRIVES を使えません: ", 0), 0u) << err.str();
  }
  // An error during the run: the lead byte of a double-byte character cut off by the line end.
  WriteBytes(dir / "src/B-1/TITL1.TXT", "\x81\n");
  EXPECT_EQ(Run(Args({"--patdat", opt})), kExitError);
  EXPECT_NE(err.str().find("変換を中止しました。"), std::string::npos) << err.str();
}

// An error in a copy that took an intermediate name names the source file the user has, then the copy.
TEST_F(Reference, AnErrorInARenamedCopyNamesTheSourceFile) {
  WriteBytes(dir / "src/B-1/G90.TXT", "1,2.00,\x82\n");
  EXPECT_EQ(Run(Args({"--patdat", (dir / "opt").string()})), kExitError);
  EXPECT_NE(err.str().find("C:\\B-1\\G90.TXT (変換先の写し D:\\VX\\N11.TXT)"), std::string::npos)
      << err.str();
}

TEST_F(Reference, ADestinationThatIsANamedPipeIsRefusedSayingSo) {
  fs::remove_all(dir / "out/VX");
  ASSERT_EQ(::mkfifo((dir / "out/VX").c_str(), 0600), 0);
  EXPECT_EQ(Run(Args({"--patdat", (dir / "opt").string()})), kExitRefused);
  EXPECT_NE(
      err.str().find("指定されたパスは正しくありません。\nD:\\VX はフォルダではなく名前付きパイプです。"),
      std::string::npos)
      << err.str();
}

// The lists for X6.txt and X7.txt come from the folder Patdat.ini names: when there is none to use,
// a run whose source has data for them says which file it did not write and why.
TEST_F(Reference, FilesNotWrittenForWantOfPatdatIniAreReported) {
  WriteCp932(dir / "src/B-1/D40.txt", "1,A,1,1.0,0,0,0,1\n");
  WriteCp932(dir / "src/B-1/G50.TXT", "1,T,10,1,2,a,b\n");
  fs::create_directories(dir / "lists");
  WriteBytes(dir / "afile", "x");
  const std::string settings = (dir / "sys/Patdat.ini").string();
  struct Case {
    const char* label;
    std::optional<std::string> content;  // none: no Patdat.ini
    std::string reason;
  } cases[] = {
      {"no Patdat.ini", std::nullopt, "設定ファイル " + settings + " がありません。"},
      {"line 2 blank", "[PATDAT]\n\n",
       "設定ファイル " + settings + " の 2 行目にフォルダが書かれていません。"},
      {"relative", "[PATDAT]\nLST\\\n",
       "設定ファイル " + settings + " の 2 行目 \"LST\\\" のフォルダは使えません: 相対パス"},
      {"unmapped drive", "[PATDAT]\nQ:\\LST\\\n",
       "設定ファイル " + settings +
           " の 2 行目 \"Q:\\LST\\\" のフォルダは使えません: ドライブ Q: は割り当てられていません"},
      {"not a folder", "[PATDAT]\n" + (dir / "afile").string() + "\n", "フォルダではありません。"},
      {"lists missing", "[PATDAT]\n" + (dir / "lists").string() + "\n", "にコードリスト "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(dir / "sys");
    if (c.content) WriteCp932(dir / "sys/Patdat.ini", *c.content);
    ASSERT_EQ(Run(Args({"--patdat", (dir / "opt").string()})), kExitOk) << err.str();
    for (const char* file : {"X6.txt", "X7.txt"}) {
      EXPECT_NE(out.str().find("  D:\\VX\\" + std::string(file) + ": ファイルを作成しませんでした。"),
                std::string::npos)
          << out.str();
    }
    EXPECT_NE(out.str().find(c.reason), std::string::npos) << out.str();
    EXPECT_EQ(err.str().find("変換を中止しました。"), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace k5vx::test
