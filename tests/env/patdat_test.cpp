/*
 * Tests how the reference-data folder is found and how Patdat.ini is read. LocatePatdat tries, in
 * this order, a folder given by option, one given by the environment, a PATDAT folder beside the
 * program, and a depth-first walk of the drives starting with the program's own drive. A folder
 * qualifies only when it holds a non-empty kishitu.txt. Named folders that fail are refused rather
 * than searched past, and only a walked result is put to the user through ConfirmPatdatChoice.
 * TestPlatform maps folders under its root to drive letters, and ScriptedUi counts event runs and
 * plays back scripted answers.
 */
#include "env/patdat.hpp"

#include <gtest/gtest.h>

#include "common/errors.hpp"
#include "common/messages.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ScriptedUi;
using test::TestPlatform;
using test::WriteBytes;

class PatdatSearch : public ::testing::Test {
 protected:
  // The expected results show c and d under the test root standing for drives C: and D:.
  fs::path C(const std::string& rel) { return tp.root / "c" / rel; }
  fs::path D(const std::string& rel) { return tp.root / "d" / rel; }
  // The default text makes a dictionary that qualifies; passing "" makes an empty one that does
  // not.
  void Dictionary(const fs::path& folder, const std::string& bytes = "1000,砂\r\n") {
    WriteBytes(folder / "kishitu.txt", bytes);
  }
  // With no option and no environment value, only the program's folder and the walk can give a
  // result.
  std::string Find() { return LocatePatdat(tp.platform, ui, "", "").folder; }

  TestPlatform tp;
  // eventsRun grows as the walk goes, so a count of zero proves no drive was walked.
  ScriptedUi ui;
};

TEST_F(PatdatSearch, BesideTheProgramComesFirstAndNothingIsWalked) {
  Dictionary(tp.platform.ProgramDir() / "PATDAT");
  Dictionary(C("PATDAT"));
  const std::string base = tp.platform.Display(tp.platform.ProgramDir());
  // A result beside the program comes back in the platform's display form with "/PATDAT/" added,
  // not in drive-letter form.
  EXPECT_EQ(Find(), base + "/PATDAT/");
  EXPECT_EQ(ui.eventsRun, 0);
}

TEST_F(PatdatSearch, OwnDriveFirstThenTheDrivesInLetterOrder) {
  // The program lives on D: with an empty dictionary beside it, which does not qualify.
  tp.platform.SetProgramDir(D("bin"));
  Dictionary(D("bin/PATDAT"), "");
  Dictionary(C("PATDAT"));
  // The empty dictionary beside the program does not qualify, so the search goes on to the walk
  // and finds C:.
  EXPECT_EQ(Find(), "C:\\PATDAT\\");

  // A qualifying folder on the program's own drive wins over C:, though C: comes first in order.
  Dictionary(D("work/PATDAT"));
  EXPECT_EQ(Find(), "D:\\work\\PATDAT\\");
}

TEST_F(PatdatSearch, AProgramAtADriveRootLooksForPatdatInThatRoot) {
  tp.platform.SetProgramDir(D(""));
  Dictionary(C("PATDAT"));
  Dictionary(D("PATDAT"));
  EXPECT_EQ(Find(), "D:\\PATDAT\\");
  EXPECT_EQ(ui.eventsRun, 0);  // found beside the program: no drive is walked
}

TEST_F(PatdatSearch, TheRootsFolderComesBeforeADeeperOne) {
  // The root's own PATDAT is checked before any subfolder is entered, so it wins even though A
  // sorts first.
  Dictionary(C("A/PATDAT"));  // "A" is listed before "PATDAT"
  Dictionary(C("PATDAT"));
  EXPECT_EQ(Find(), "C:\\PATDAT\\");
}

TEST_F(PatdatSearch, DeeperFoldersAreFoundDepthFirstWithoutRegardToCase) {
  Dictionary(C("b/x/PATDAT"), "");  // empty: does not qualify
  Dictionary(C("b/y/patdat"));
  Dictionary(C("c/PATDAT"));
  // b/x is entered before b/y and c, and its empty dictionary is passed over. The folder found as
  // patdat is reported as PATDAT.
  EXPECT_EQ(Find(), "C:\\b\\y\\PATDAT\\");
  EXPECT_GT(ui.eventsRun, 3);  // pending events run at every folder
}

TEST_F(PatdatSearch, NothingFoundGivesEmptyText) { EXPECT_EQ(Find(), ""); }

TEST_F(PatdatSearch, ASymbolicLinkLoopDoesNotHang) {
  fs::create_directories(C("a/b"));
  // Both links point back up the tree: following either one would walk the same folders again
  // forever.
  fs::create_directory_symlink(C(""), C("a/b/up"));
  fs::create_directory_symlink(C("a"), C("a/self"));
  EXPECT_EQ(Find(), "");
  // A folder reachable only through a link is not followed either.
  Dictionary(tp.root / "outside" / "PATDAT");
  fs::create_directory_symlink(tp.root / "outside", C("link"));
  EXPECT_EQ(Find(), "");
  Dictionary(C("a/b/PATDAT"));
  EXPECT_EQ(Find(), "C:\\a\\b\\PATDAT\\");
}

TEST_F(PatdatSearch, AnExplicitFolderIsTakenBeforeAnySearch) {
  Dictionary(C("PATDAT"));
  Dictionary(tp.root / "ref");
  const std::string ref = (tp.root / "ref").string();
  // A host path gets "/" added, and a drive path gets "\" added. Neither starts a walk.
  EXPECT_EQ(LocatePatdat(tp.platform, ui, ref, "").folder, ref + "/");
  EXPECT_EQ(LocatePatdat(tp.platform, ui, "C:\\PATDAT", "").folder, "C:\\PATDAT\\");
  EXPECT_EQ(ui.eventsRun, 0);

  Dictionary(tp.root / "empty", "");
  fs::create_directories(tp.root / "none");
  for (const fs::path& bad : {tp.root / "empty", tp.root / "none", tp.root / "missing"}) {
    try {
      LocatePatdat(tp.platform, ui, bad.string(), "");
      ADD_FAILURE() << bad << " was accepted";
    } catch (const ConversionError& e) {
      // file() carries the refused folder, so the message can name it.
      EXPECT_NE(e.file().find(bad.filename().string()), std::string::npos) << e.file();
    }
  }
}

TEST_F(PatdatSearch, OptionThenEnvironmentThenBesideTheProgramThenTheWalk) {
  Dictionary(tp.root / "opt");
  Dictionary(tp.root / "env");
  Dictionary(tp.platform.ProgramDir() / "PATDAT");
  Dictionary(C("PATDAT"));
  const std::string opt = (tp.root / "opt").string(), env = (tp.root / "env").string();
  const std::string beside = tp.platform.Display(tp.platform.ProgramDir()) + "/PATDAT/";
  struct Case {
    std::string option, environment, folder;
    PatdatOrigin origin;
    const char* id;
  } cases[] = {
      {opt, env, opt + "/", PatdatOrigin::Option, "option"},
      {"", env, env + "/", PatdatOrigin::Environment, "environment"},
      {"", "", beside, PatdatOrigin::ProgramFolder, "program-folder"},
  };
  // Each case removes one source from the option, environment, beside-program order, so each
  // origin is shown winning over the sources after it.
  for (const Case& c : cases) {
    const PatdatChoice choice = LocatePatdat(tp.platform, ui, c.option, c.environment);
    EXPECT_EQ(choice.folder, c.folder);
    EXPECT_EQ(choice.origin, c.origin);
    EXPECT_EQ(PatdatOriginId(choice.origin), c.id);
  }
  EXPECT_EQ(ui.eventsRun, 0);

  fs::remove_all(tp.platform.ProgramDir() / "PATDAT");
  // With the beside-program folder removed, the walk is the only source left and finds C:.
  PatdatChoice walked = LocatePatdat(tp.platform, ui, "", "");
  EXPECT_EQ(walked.folder, "C:\\PATDAT\\");
  EXPECT_EQ(PatdatOriginId(walked.origin), "drive-walk");
  EXPECT_EQ(DescribePatdatChoice(walked), "参照データフォルダ: C:\\PATDAT\\ (ドライブの探索で発見)");

  fs::remove_all(C("PATDAT"));
  // With nothing left anywhere, the origin is None, the folder is empty, and the id is empty text.
  walked = LocatePatdat(tp.platform, ui, "", "");
  EXPECT_EQ(walked.origin, PatdatOrigin::None);
  EXPECT_EQ(walked.folder, "");
  EXPECT_EQ(PatdatOriginId(walked.origin), "");
}

// A folder the user named that cannot be used is refused with its name and where it was given; the
// search never goes on to a folder the user did not name.
TEST_F(PatdatSearch, AnUnusableNamedFolderIsRefusedAndNothingIsWalked) {
  Dictionary(tp.platform.ProgramDir() / "PATDAT");
  Dictionary(C("PATDAT"));
  Dictionary(tp.root / "good");
  Dictionary(tp.root / "empty", "");
  fs::create_directories(tp.root / "nodict");
  WriteBytes(tp.root / "plainfile", "x");
  // A folder named kishitu.txt is treated the same as no dictionary.
  fs::create_directories(tp.root / "dictdir" / "kishitu.txt");
  const std::string good = (tp.root / "good").string();
  struct Case {
    std::string folder;
    const char* reason;
  } cases[] = {
      {(tp.root / "missing").string(), "フォルダがありません。"},
      {(tp.root / "plainfile").string(), "フォルダではありません。"},
      {(tp.root / "nodict").string(), "地質辞書 kishitu.txt がありません。"},
      {(tp.root / "dictdir").string(), "地質辞書 kishitu.txt がありません。"},
      {(tp.root / "empty").string(), "地質辞書 kishitu.txt が空です。"},
      {"Q:\\PATDAT", "フォルダがありません。"},  // a drive that is not mapped
  };
  for (const Case& c : cases) {
    for (const bool byOption : {true, false}) {
      try {
        // A good folder in the environment does not rescue a bad option.
        if (byOption)
          LocatePatdat(tp.platform, ui, c.folder, good);
        else
          LocatePatdat(tp.platform, ui, "", c.folder);
        ADD_FAILURE() << c.folder << " was accepted";
      } catch (const RefusalError& e) {
        // Only the start of file() and reason() is pinned. The reason must also say where the
        // folder came from, the option or the environment variable.
        EXPECT_EQ(e.file().substr(0, c.folder.size()), c.folder);
        EXPECT_EQ(e.reason().substr(0, std::string(c.reason).size()), c.reason) << e.reason();
        EXPECT_NE(e.reason().find(byOption ? "--patdat" : "環境変数 K5VX_PATDAT"), std::string::npos)
            << e.reason();
      }
    }
  }
  EXPECT_EQ(ui.eventsRun, 0);
}

TEST_F(PatdatSearch, OnlyAFolderFoundByTheWalkIsAskedFor) {
  for (PatdatOrigin origin : {PatdatOrigin::Option, PatdatOrigin::Environment, PatdatOrigin::ProgramFolder})
    EXPECT_TRUE(ConfirmPatdatChoice(ui, {"C:\\PATDAT\\", origin}));
  EXPECT_TRUE(ui.messages.empty());

  ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
  // A walked folder asks a Yes/No question and returns the scripted answer: Yes first, then No.
  EXPECT_TRUE(ConfirmPatdatChoice(ui, {"C:\\PATDAT\\", PatdatOrigin::DriveWalk}));
  EXPECT_FALSE(ConfirmPatdatChoice(ui, {"C:\\PATDAT\\", PatdatOrigin::DriveWalk}));
  ASSERT_EQ(ui.messages.size(), 2U);
  EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui.messages[0].text, std::string(kExtendWalkFoundPatdatText) + "\nC:\\PATDAT\\");
}

TEST(PathHead, CutsAfterTheLastColonOrSeparator) {
  struct Case {
    const char* path;
    const char* head;
  } cases[] = {
      {"C:\\A\\PATDAT", "C:\\A\\"}, {"C:\\PATDAT", "C:\\"}, {"C:", "C:"},
      {"PATDAT", ""},               {"", ""},               {"/srv/k5/PATDAT", "/srv/k5/"},
  };
  // The cut falls after the last ":", "\" or "/"; a path with none of these gives empty text.
  for (const Case& c : cases) EXPECT_EQ(PathHead(c.path), c.head) << c.path;
}

class PatdatIni : public ::testing::Test {
 protected:
  // The settings file sits in the platform's system folder.
  fs::path Settings() { return tp.platform.SysDir() / "Patdat.ini"; }
  TestPlatform tp;
};

TEST_F(PatdatIni, LineTwoGivesTheFolder) {
  struct Case {
    const char* content;  // "\n" becomes CR LF
    const char* expected;
  } cases[] = {
      {"[PATDAT]\nD:\\DATA\\PATDAT\\\n", "D:\\DATA\\PATDAT\\"},
      {"[PATDAT]\n   D:\\DATA\\PATDAT\\   \n", "D:\\DATA\\PATDAT\\"},
      {"[PATDAT]\n\"D:\\DATA\\PATDAT\\\"\n", "D:\\DATA\\PATDAT\\"},
      {"[PATDAT]\nD:\\DATA\\PATDAT\\,E:\\OTHER\\\n", "D:\\DATA\\PATDAT\\"},
      {"C:\\FIRST\\\nD:\\DATA\\PATDAT\\\nE:\\THIRD\\\n", "D:\\DATA\\PATDAT\\"},
      {"[PATDAT]\nD:\\DATA\\PATDAT", "D:\\DATA\\PATDAT\\"},          // separator added
      {"[PATDAT]\n/srv/data/patdat\n", "/srv/data/patdat/"},          // host form
      {"[PATDAT]\n/srv/data/patdat/\n", "/srv/data/patdat/"},
      {"[PATDAT]\n", ""},                                           // no line 2
      {"[PATDAT]", ""},
      {"[PATDAT]\n\nD:\\DATA\\\n", ""},                              // line 2 blank
      {"[PATDAT]\n   \nD:\\DATA\\\n", ""},                           // line 2 all blanks
      {"[PATDAT]\n\"  D:\\DATA\\  \"\n", "D:\\DATA\\"},                // blanks inside quotes
  };
  for (const Case& c : cases) {
    test::WriteCp932(Settings(), c.content);
    EXPECT_EQ(ReadPatdatIni(tp.platform), c.expected) << c.content;
  }
}

TEST_F(PatdatIni, AMissingOrEmptyFileGivesEmptyTextAndNothingIsCreated) {
  EXPECT_EQ(ReadPatdatIni(tp.platform), "");
  // Reading never creates the settings file.
  EXPECT_FALSE(fs::exists(Settings()));
  WriteBytes(Settings(), "");
  EXPECT_EQ(ReadPatdatIni(tp.platform), "");
}

TEST_F(PatdatIni, TheFileNameMatchesWithoutRegardToCase) {
  test::WriteCp932(tp.platform.SysDir() / "PATDAT.INI", "x\nD:\\DATA\\\n");
  EXPECT_EQ(ReadPatdatIni(tp.platform), "D:\\DATA\\");
}

// Each way Patdat.ini can fail to give a folder, with the reason a step will report.
TEST_F(PatdatIni, TheSettingSaysWhyNoFolderCanBeUsed) {
  const std::string settings = Settings().string();
  fs::create_directories(tp.root / "d" / "LISTS");
  WriteBytes(tp.root / "d" / "afile", "x");
  struct Case {
    const char* label;
    const char* content;  // nullptr: no file; "DIR": a folder in its place
    const char* folder;
    std::string problem;
  } cases[] = {
      {"missing", nullptr, "", "設定ファイル " + settings + " がありません。"},
      {"folder", "DIR", "", "設定ファイル " + settings + " はファイルではありません。"},
      {"empty", "", "", "設定ファイル " + settings + " の 2 行目にフォルダが書かれていません。"},
      {"blank line 2", "[PATDAT]\n  \n", "",
       "設定ファイル " + settings + " の 2 行目にフォルダが書かれていません。"},
      {"relative", "[PATDAT]\nLST\\\n", "",
       "設定ファイル " + settings + " の 2 行目 \"LST\\\" のフォルダは使えません: 相対パスは使えません"},
      {"unmapped drive", "[PATDAT]\nQ:\\LST\\\n", "",
       "設定ファイル " + settings +
           " の 2 行目 \"Q:\\LST\\\" のフォルダは使えません: ドライブ Q: は割り当てられていません"},
      {"missing folder", "[PATDAT]\nD:\\NONE\\\n", "",
       "設定ファイル " + settings +
           " の 2 行目 \"D:\\NONE\\\" のフォルダは使えません: フォルダがありません。"},
      {"not a folder", "[PATDAT]\nD:\\afile\n", "",
       "設定ファイル " + settings +
           " の 2 行目 \"D:\\afile\\\" のフォルダは使えません: フォルダではありません。"},
      {"usable", "[PATDAT]\nD:\\lists\\\n", "D:\\lists\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from no settings file, because the "folder" case leaves a directory in its
    // place.
    fs::remove_all(Settings());
    if (c.content && std::string(c.content) == "DIR")
      fs::create_directories(Settings());
    else if (c.content)
      test::WriteCp932(Settings(), c.content);
    const IniPatdatSetting setting = ReadIniPatdatSetting(tp.platform);
    EXPECT_EQ(setting.folder, c.folder);
    // The problem is matched by its start, and its emptiness must match too, so a usable setting
    // must give no problem at all.
    EXPECT_EQ(setting.problem.substr(0, c.problem.size()), c.problem) << setting.problem;
    EXPECT_EQ(setting.problem.empty(), c.problem.empty());
  }
}

}  // namespace
}  // namespace k5vx
