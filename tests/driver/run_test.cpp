// The run as a whole: refusals and their order, the destination chain, the untouched source
// folder, what a successful run leaves in the destination, and errors during the run.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "common/errors.hpp"
#include "driver/run.hpp"
#include "env/reference_store.hpp"
#include "fixture.hpp"

namespace k5vx::test {
namespace {

const std::string kBadPath = "指定されたパスは正しくありません。";
const std::string kTrailing = "最後のﾌｫﾙﾀﾞに「￥」は要りません。";
const std::string kSame = "変換元と変換先に同じフォルダは指定できません。";
const std::string kNoData = "データがありません。";
const std::string kAsk = "ﾌｫﾙﾀﾞがありません。新規作成しますか？";
const std::string kBusy = "只今変換中！　しばらくお待ちください。";
const std::string kDone = "変換が正常に終了しました。";

struct RefusalCase {
  const char* label;
  std::function<void(DriverTest&)> setup;
  std::string source;
  std::string dest;
  std::string text;   // the last message shown
  std::string title;  // its title
  std::optional<FolderBox> focus;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class Refusals : public DriverTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, ShowTheirTextAndWriteNothing) {
  const RefusalCase& c = GetParam();
  WriteLayers();
  fs::create_directories(D("VX"));
  if (c.setup) c.setup(*this);
  const auto sourceBefore = Snapshot(C(""));
  const auto destBefore = Snapshot(D(""));

  RunOutcome outcome = Run(c.source, c.dest);

  EXPECT_EQ(outcome.status, RunStatus::Refused);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().text, c.text);
  EXPECT_EQ(ui.messages.back().title, c.title);
  EXPECT_EQ(ui.messages.back().icon, MsgIcon::Exclamation);
  EXPECT_EQ(ui.messages.back().buttons, MsgButtons::Ok);
  for (const ShownMessage& m : ui.messages) EXPECT_NE(m.buttons, MsgButtons::YesNo) << "nothing is asked";
  if (c.focus) {
    ASSERT_EQ(ui.focused.size(), 1u);
    EXPECT_EQ(ui.focused[0], *c.focus);
  } else {
    EXPECT_TRUE(ui.focused.empty());
  }
  ASSERT_GE(ui.statuses.size(), 2u);
  EXPECT_EQ(ui.statuses.front(), kBusy);
  EXPECT_EQ(ui.status, "");
  EXPECT_EQ(ui.eventsRun, 1);
  EXPECT_TRUE(ui.busyChanges.empty());
  EXPECT_EQ(Snapshot(C("")), sourceBefore) << "the source side is only read";
  EXPECT_EQ(Snapshot(D("")), destBefore) << "nothing is written on a refusal";
  EXPECT_TRUE(fs::is_directory(D("VX")));
  EXPECT_FALSE(fs::is_directory(D("VX/DATA")));
}

const std::string kSrc = "C:\\ganban\\P01\\B-1";

INSTANTIATE_TEST_SUITE_P(
    Driver, Refusals,
    ::testing::Values(
        // Blank boxes have their own texts, the source's first.
        RefusalCase{"BlankSource", nullptr, "   ", "", "変換元のフォルダが入力されていません。", "",
                    FolderBox::Source},
        RefusalCase{"BlankDestination", nullptr, kSrc, " ", "変換先のフォルダが入力されていません。", "",
                    FolderBox::Destination},
        RefusalCase{"SourceWithoutDrive", nullptr, "ganban", "D:\\VX\\B1", kBadPath, "ganban",
                    FolderBox::Source},
        RefusalCase{"SourceWildcard", nullptr, "C:\\gan*ban", "D:\\VX\\B1", kBadPath, "C:\\gan*ban",
                    FolderBox::Source},
        RefusalCase{"DestinationDoubledSeparator", nullptr, kSrc, "D:\\VX\\\\B1", kBadPath, "D:\\VX\\\\B1\\",
                    FolderBox::Destination},
        RefusalCase{"DestinationBadBeforeSourceData",
                    [](DriverTest& t) {
                      fs::remove(t.Src("D10A.TXT"));
                      fs::remove(t.Src("G10.TXT"));
                    },
                    kSrc, "D:\\a?b", kBadPath, "D:\\a?b", FolderBox::Destination},
        RefusalCase{"SourceBeforeDestination", nullptr, "C:\\a?b", "D:\\x*y", kBadPath, "C:\\a?b",
                    FolderBox::Source},
        RefusalCase{"TrailingSeparatorBeforeSameFolder", nullptr, kSrc, kSrc + "\\", kTrailing, kSrc + "\\",
                    std::nullopt},
        RefusalCase{"SourceDataBeforeKonnyu",
                    [](DriverTest& t) {
                      fs::remove(t.Src("G10.TXT"));
                      fs::remove(t.C("PATDAT/KONNYU.TXT"));
                    },
                    kSrc, "D:\\VX\\DATA\\B1", kNoData, kSrc + "\\", std::nullopt},
        RefusalCase{"TrailingSeparator", nullptr, kSrc, "  D:\\VX\\B1\\  ", kTrailing, "D:\\VX\\B1\\",
                    std::nullopt},
        RefusalCase{"DriveRootTyped", nullptr, kSrc, "D:", kTrailing, "D:\\", std::nullopt},
        RefusalCase{"DriveRootWithSeparator", nullptr, kSrc, "D:\\", kTrailing, "D:\\", std::nullopt},
        RefusalCase{"SameFolderOtherCase", nullptr, kSrc, "c:\\GANBAN\\p01\\b-1", kSame,
                    "c:\\GANBAN\\p01\\b-1\\", std::nullopt},
        RefusalCase{"SameFolderBeforeSourceDataCheck",
                    [](DriverTest& t) {
                      fs::remove(t.Src("D10A.TXT"));
                      fs::remove(t.Src("G10.TXT"));
                    },
                    kSrc, kSrc, kSame, kSrc + "\\", std::nullopt},
        RefusalCase{"NoLayerData",
                    [](DriverTest& t) {
                      fs::remove(t.Src("G10.TXT"));
                      WriteBytes(t.Src("D10B.TXT"), "");
                    },
                    kSrc, "D:\\VX\\DATA\\B1", kNoData, kSrc + "\\", std::nullopt},
        RefusalCase{"NoLayerDataSourceMissing", nullptr, "C:\\ganban\\P02", "D:\\VX\\DATA\\B1", kNoData,
                    "C:\\ganban\\P02\\", std::nullopt},
        RefusalCase{"KonnyuMissing", [](DriverTest& t) { fs::remove(t.C("PATDAT/KONNYU.TXT")); }, kSrc,
                    "D:\\VX\\DATA\\B1", "KONNYU.TXT がありません。 C:\\PATDAT\\KONNYU.TXT", "C:\\PATDAT\\",
                    std::nullopt},
        RefusalCase{"DestinationPrefixIsAFile", [](DriverTest& t) { WriteBytes(t.D("VX/DATA"), "x"); }, kSrc,
                    "D:\\VX\\DATA\\B1", kBadPath, "D:\\VX\\DATA\\B1\\", FolderBox::Destination}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// D10B.TXT alone carries the data check when G10.TXT is empty, and the other way round.
TEST_F(DriverTest, OneNonEmptyLayerFileIsEnough) {
  for (const char* name : {"D10B.TXT", "G10.TXT"}) {
    TestPlatform fresh;
    ScriptedUi freshUi;
    WriteCp932(fresh.root / "c/PATDAT/KONNYU.TXT", "1,玉石混り,,,0,0\n");
    WriteCp932(fresh.root / "c/PATDAT/kishitu.txt", "0001,表土,,,,0000\n");
    WriteCp932(fresh.root / "c/ganban/P01/B-1" / name, "1,2.00,,,,,,,,,300,,,,,,,,,\n");
    RunOutcome outcome = RunConversion(fresh.platform, freshUi, {kSrc, "D:\\OUT", "C:\\PATDAT\\"});
    EXPECT_EQ(outcome.status, RunStatus::Converted) << name;
  }
}

TEST_F(DriverTest, MissingChainAnsweredNoCreatesNothing) {
  WriteLayers();
  fs::create_directories(D("A"));
  ui.answers = {MsgAnswer::No};
  RunOutcome outcome = Run(kSrc, "D:\\A\\B");
  EXPECT_EQ(outcome.status, RunStatus::Refused);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kAsk);
  EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui.messages[0].title, "");
  EXPECT_EQ(ui.status, "");
  EXPECT_FALSE(fs::exists(D("A/B")));
}

TEST_F(DriverTest, MissingChainAnsweredYesIsCreatedTopDown) {
  WriteLayers();
  ui.answers = {MsgAnswer::Yes};
  RunOutcome outcome = Run(kSrc, "D:\\VX\\DATA\\SITE\\B1");
  EXPECT_EQ(outcome.status, RunStatus::Converted);
  ASSERT_EQ(ui.messages.size(), 1u) << "one question for the whole chain";
  EXPECT_EQ(ui.messages[0].text, kAsk);
  EXPECT_TRUE(fs::is_directory(D("VX/DATA/SITE/B1")));
  EXPECT_EQ(ui.status, kDone);
  EXPECT_EQ(ui.busyChanges, (std::vector<bool>{true, false}));
}

TEST_F(DriverTest, ExistingChainIsNotAskedAbout) {
  WriteLayers();
  fs::create_directories(D("OUT"));
  RunOutcome outcome = Run(kSrc, "d:\\out");
  EXPECT_EQ(outcome.status, RunStatus::Converted);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(fs::exists(D("OUT/D10B.TXT")));
}

TEST_F(DriverTest, HostPathsAreAccepted) {
  WriteLayers();
  RunOutcome outcome = Run(Src("").string(), (tp.root / "d" / "OUT").string());
  EXPECT_EQ(outcome.status, RunStatus::Converted);
  EXPECT_TRUE(fs::exists(D("OUT/D10B.TXT")));
}

// The source folder is only read (it may be read-only): no probe leaves a file there, and the
// copies carry every file, the hidden ones aside.
TEST_F(DriverTest, SourceIsUntouchedAndDestinationProbesLeaveEmptyFiles) {
  WriteLayers();
  WriteCp932(Src("D11.TXT"), "1,1.00,標準貫入試験\n");
  WriteCp932(Src("N2.TXT"), "old\n");
  WriteCp932(Src("NOTE.DAT"), "メモ\n");
  WriteBytes(Src(".hidden"), "x");
  // The soil-name tables folder is the source folder here; its files are missing.
  const auto before = Snapshot(C("ganban"));
  fs::permissions(Src(""), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec);

  RunOutcome outcome = Run();
  fs::permissions(Src(""), fs::perms::owner_all);

  ASSERT_EQ(outcome.status, RunStatus::Converted);
  EXPECT_EQ(Snapshot(C("ganban")), before);
  for (const char* name : {"D10B.TXT", "G10A.TXT", "D12A.TXT", "CNT.TXT", "D20.TXT"})
    EXPECT_FALSE(fs::exists(Src(name))) << name;

  const fs::path out = D("VX/DATA/SITE/B1");
  EXPECT_EQ(ReadCp932(out / "N2.TXT"), "1,1.00,標準貫入試験\n");
  EXPECT_FALSE(fs::exists(out / "D11.TXT"));
  EXPECT_EQ(ReadCp932(out / "NOTE.DAT"), "メモ\n");
  EXPECT_FALSE(fs::exists(out / ".hidden"));
  // Probes of the renames, the merge and the count file leave empty files in the destination;
  // the record stage then deletes the empty record files it opens (G31.TXT, G35.TXT, N4.TXT) and
  // the empty test record file N7.TXT.
  for (const char* name : {"D20.TXT", "D12.TXT", "D30.TXT", "G50.TXT", "D70.TXT", "D80.TXT", "G90.TXT",
                           "D60.TXT"}) {
    EXPECT_TRUE(fs::exists(out / name) && fs::file_size(out / name) == 0u) << name;
  }
  for (const char* name : {"G31.TXT", "G35.TXT", "N4.TXT", "N7.TXT"}) EXPECT_FALSE(fs::exists(out / name)) << name;
  const std::string layers = ReadBytes(out / "D10B.TXT");
  size_t lines = 0;
  for (size_t p = layers.find("\r\n"); p != std::string::npos; p = layers.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 60u) << "two upper records and one rock record, 20 lines each";
  EXPECT_EQ(outcome.result.warnings, std::vector<std::string>{});
  // Everything the run wrote is in the result.
  auto written = [&](const std::string& name) {
    for (const std::string& f : outcome.result.filesWritten)
      if (f == "D:\\VX\\DATA\\SITE\\B1\\" + name) return true;
    return false;
  };
  for (const char* name : {"D10A.TXT", "CNT.TXT", "N2.TXT", "D10B.TXT"}) EXPECT_TRUE(written(name)) << name;
}

TEST_F(DriverTest, JapaneseFolderNames) {
  WriteCp932(C("地盤/現場Ａ/孔１/G10.TXT"), "1,3.00,93,\n");
  RunOutcome outcome = Run("C:\\地盤\\現場Ａ\\孔１", "D:\\変換結果\\孔１");
  ASSERT_EQ(outcome.status, RunStatus::Converted);
  EXPECT_EQ(ReadCp932(D("変換結果/孔１/CNT.TXT")), "孔１\n\n\n\n\n\n\n\n\n\n");
}

// The soil-name tables come from the first four components of the source path. A deeper source
// folder's own G10A.TXT and D12A.TXT are then not read: the run says so instead of losing the
// names silently.
TEST_F(DriverTest, TablesOfADeeperSourceFolderAreReportedUnread) {
  WriteCp932(C("ganban/P01/B-1/sub/G10.TXT"), "1,3.00,950,\n");
  WriteCp932(C("ganban/P01/B-1/sub/G10A.TXT"), "950,Ms,泥岩,\n");
  WriteBytes(C("ganban/P01/B-1/sub/D12A.TXT"), "");  // empty: nothing is lost
  WriteCp932(C("ganban/P01/B-1/G10A.TXT"), "951,Ss,砂岩,\n");
  RunOutcome outcome = Run("C:\\ganban\\P01\\B-1\\sub", "D:\\OUT");
  ASSERT_EQ(outcome.status, RunStatus::Converted);
  ASSERT_EQ(outcome.result.warnings.size(), 1u);
  const std::string& w = outcome.result.warnings[0];
  EXPECT_EQ(w.rfind("C:\\ganban\\P01\\B-1\\sub\\G10A.TXT: ", 0), 0u) << w;
  EXPECT_NE(w.find("C:\\ganban\\P01\\B-1\\"), std::string::npos) << w;

  // The source folder itself (four components) gives no such warning.
  ScriptedUi again;
  WriteCp932(Src("G10.TXT"), "1,3.00,951,\n");
  fs::remove_all(D("OUT"));
  fs::create_directories(D("OUT"));
  RunOutcome plain = RunConversion(tp.platform, again, {kSrc, "D:\\OUT", "C:\\PATDAT\\"});
  ASSERT_EQ(plain.status, RunStatus::Converted);
  EXPECT_EQ(plain.result.warnings, std::vector<std::string>{});
}

TEST_F(DriverTest, CaseDuplicatesStopTheRunBeforeAnythingIsWritten) {
  WriteLayers();
  WriteCp932(Src("d11.txt"), "a\n");
  WriteCp932(Src("D11.TXT"), "b\n");
  try {
    Run();
    FAIL() << "expected an error";
  } catch (const ConversionError& e) {
    EXPECT_NE(e.reason().find("D11.TXT"), std::string::npos) << e.reason();
    EXPECT_NE(e.reason().find("d11.txt"), std::string::npos) << e.reason();
  }
  EXPECT_TRUE(EmptyFolder(D("")));
  EXPECT_EQ(ui.status, "");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DriverTest, FileErrorStopsTheRunAndRestoresTheWindow) {
  WriteLayers();
  fs::create_directories(D("OUT/X1.txt"));  // a folder where the record stage must put a file
  try {
    Run(kSrc, "D:\\OUT");
    FAIL() << "expected an error";
  } catch (const FileError& e) {
    EXPECT_NE(e.file().find("X1.txt"), std::string::npos) << e.file();
    EXPECT_FALSE(e.operation().empty());
    EXPECT_FALSE(e.reason().empty());
  }
  EXPECT_EQ(ui.status, "");
  EXPECT_FALSE(ui.busy);
}

TEST_F(DriverTest, SecondRunOverwritesTheFirst) {
  WriteLayers();
  fs::create_directories(D("OUT"));
  ASSERT_EQ(Run(kSrc, "D:\\OUT").status, RunStatus::Converted);
  const auto first = Snapshot(D("OUT"));
  ASSERT_EQ(Run(kSrc, "D:\\OUT").status, RunStatus::Converted);
  EXPECT_EQ(Snapshot(D("OUT")), first);
}

// A batch hands one store to every run: the lock is taken once (a second lock in the same process
// would wait for ever), and the destination and reference files are byte for byte those of
// converting the boreholes one at a time.
TEST_F(DriverTest, RunsSharingAStoreLeaveWhatSingleRunsLeave) {
  WriteLayers();
  const fs::path second = C("ganban/P01/B-2");
  fs::create_directories(second);
  WriteCp932(second / "D10A.TXT", "1,1.00,,,,,,,0,0,300,0,0,,,,,,,\n2,4.00,,,,,,,2,10,400,,,,,,,,,\n");
  WriteCp932(second / "G10.TXT", "3,4.00,94,\n");
  const auto patdatBefore = Snapshot(C("PATDAT"));
  auto convertBoth = [&](ReferenceStore* store) {
    for (const char* b : {"B-1", "B-2"}) {
      RunRequest request{std::string("C:\\ganban\\P01\\") + b, std::string("D:\\OUT\\") + b, "C:\\PATDAT\\", store};
      ASSERT_EQ(RunConversion(tp.platform, ui, request).status, RunStatus::Converted);
    }
  };

  convertBoth(nullptr);
  const auto singlePatdat = Snapshot(C("PATDAT"));
  const auto singleOut = Snapshot(D("OUT"));
  ASSERT_NE(singlePatdat, patdatBefore) << "the runs must add names";

  fs::remove_all(C("PATDAT"));
  fs::remove_all(D("OUT"));
  for (const auto& [name, bytes] : patdatBefore) WriteBytes(C("PATDAT") / name, bytes);
  {
    ReferenceStore store(tp.platform, ui, "C:\\PATDAT\\");
    convertBoth(&store);
  }
  EXPECT_EQ(Snapshot(C("PATDAT")), singlePatdat);
  EXPECT_EQ(Snapshot(D("OUT")), singleOut);
}

}  // namespace
}  // namespace k5vx::test
