// The batch of boreholes: which folders it finds and in what order, a borehole that is refused or
// fails among good ones, stopping between boreholes, the refusals of the whole batch, and the
// guard that puts a destination folder back as it was.
#include <gtest/gtest.h>

#include <functional>

#include "driver/batch.hpp"
#include "driver/destination_guard.hpp"
#include "fixture.hpp"

namespace k5vx::test {
namespace {

class BatchTest : public DriverTest {
 public:
  BatchTest() { fs::create_directories(D("")); }

  void Borehole(const std::string& rel) {
    WriteCp932(C("ganban/" + rel + "/D10A.TXT"), "1,2.00,,,,,,,0,0,300,0,0,,,,,,,\n");
    WriteCp932(C("ganban/" + rel + "/G10.TXT"), "2,8.50,93,風化\n");
  }

  BatchOutcome Batch(const std::string& source = "C:\\ganban", const std::string& dest = "D:\\OUT") {
    return RunBatch(tp.platform, ui, BatchRequest{source, dest, "C:\\PATDAT\\"}, observer);
  }

  struct Observer : BatchObserver {
    void Started(const std::vector<std::string>& b) override { events.push_back("start " + std::to_string(b.size())); }
    void BoreholeStarting(size_t i, const std::string& rel) override { events.push_back(std::to_string(i) + " " + rel); }
    void BoreholeFinished(size_t i, const BoreholeOutcome&) override { events.push_back(std::to_string(i) + " done"); }
    bool StopRequested() override { return stop && stop(); }
    std::function<bool()> stop;
    std::vector<std::string> events;
  } observer;
};

TEST_F(BatchTest, FindsBoreholeFoldersInPathOrder) {
  Borehole("P02/B-1");
  Borehole("P01/b-2");
  Borehole("P01/B-10");
  Borehole("P01/B-1");
  Borehole("P01/B-1/sub");           // a borehole below a borehole is one too
  Borehole("P01/.hidden/B-1");       // hidden folders are not entered
  WriteCp932(C("ganban/P03/B-1/G10.TXT"), "");  // no layer data
  Borehole("OUT/B-9");                // the skipped destination root
  fs::create_directory_symlink(C("ganban/P02"), C("ganban/P04"));  // links are not followed

  const std::vector<std::string> expected = {"P01\\B-1", "P01\\B-1\\sub", "P01\\B-10", "P01\\b-2", "P02\\B-1"};
  EXPECT_EQ(FindBoreholeFolders(tp.platform, "C:\\ganban\\", C("ganban/OUT")), expected);
  EXPECT_EQ(FindBoreholeFolders(tp.platform, "C:\\ganban\\P01\\B-1\\"), (std::vector<std::string>{"", "sub"}));
  EXPECT_TRUE(FindBoreholeFolders(tp.platform, "C:\\ganban\\P03\\").empty());
  EXPECT_FALSE(fs::exists(C("ganban/P03/B-1/D10B.TXT"))) << "looking creates nothing";
}

TEST_F(BatchTest, GoesOnPastARefusedAndAFailingBoreholeAndPutsTheirFoldersBack) {
  Borehole("P01/B-1");
  Borehole("P01/B-2");
  WriteBytes(C("ganban/P01/B-2/D20.TXT"), "1,\x81\r\n");  // not CP932: the run stops half-way
  Borehole("P01/B-3");
  Borehole("P01/B-4");
  // B-2's destination holds an earlier conversion; B-3's destination is a file.
  WriteBytes(D("OUT/P01/B-2/X1.txt"), "old X1\r\n");
  WriteBytes(D("OUT/P01/B-2/notes.txt"), "mine\r\n");
  fs::create_symlink("notes.txt", D("OUT/P01/B-2/D10B.TXT"));
  WriteBytes(D("OUT/P01/B-3"), "a file\r\n");
  const auto b2Before = Snapshot(D("OUT/P01/B-2"));

  BatchOutcome outcome = Batch();

  ASSERT_EQ(outcome.status, BatchStatus::Completed);
  ASSERT_EQ(outcome.outcomes.size(), 4u);
  EXPECT_EQ(outcome.outcomes[0].status, BoreholeStatus::Converted);
  EXPECT_EQ(outcome.outcomes[1].status, BoreholeStatus::Failed);
  EXPECT_NE(outcome.outcomes[1].reason.find("N3.TXT"), std::string::npos) << outcome.outcomes[1].reason;
  EXPECT_EQ(outcome.outcomes[2].status, BoreholeStatus::Refused);
  EXPECT_EQ(outcome.outcomes[2].reason, "指定されたパスは正しくありません。 D:\\OUT\\P01\\B-3\\");
  EXPECT_EQ(outcome.outcomes[3].status, BoreholeStatus::Converted);

  EXPECT_TRUE(fs::is_regular_file(D("OUT/P01/B-1/X1.txt")));
  EXPECT_TRUE(fs::is_regular_file(D("OUT/P01/B-4/X1.txt")));
  EXPECT_EQ(Snapshot(D("OUT/P01/B-2")), b2Before);
  EXPECT_TRUE(fs::is_symlink(D("OUT/P01/B-2/D10B.TXT")));
  EXPECT_FALSE(fs::exists(D("OUT/P01/B-2") / DestinationGuard::kWorkFolderName));
  EXPECT_TRUE(outcome.outcomes[1].files.empty());
  EXPECT_EQ(ReadBytes(D("OUT/P01/B-3")), "a file\r\n");

  EXPECT_EQ(outcome.outcomes[0].source.program, "C:\\ganban\\P01\\B-1");
  EXPECT_EQ(outcome.outcomes[0].destination.host, D("OUT/P01/B-1").string());
  EXPECT_EQ(outcome.outcomes[0].files, tp.platform.ListFiles("D:\\OUT\\P01\\B-1"));
  EXPECT_EQ(ui.messages.size(), 1u) << "the folder question, once; the borehole refusal is no message box";
}

TEST_F(BatchTest, AFailingBoreholeRemovesTheFoldersItCreated) {
  Borehole("P01/B-1");
  WriteBytes(C("ganban/P01/B-1/D20.TXT"), "1,\x81\r\n");
  Borehole("P02/B-1");

  BatchOutcome outcome = Batch("C:\\ganban", "D:\\OUT\\NEW");

  ASSERT_EQ(outcome.outcomes.size(), 2u);
  EXPECT_EQ(outcome.outcomes[0].status, BoreholeStatus::Failed);
  EXPECT_FALSE(fs::exists(D("OUT/NEW/P01")));
  EXPECT_TRUE(fs::is_regular_file(D("OUT/NEW/P02/B-1/X1.txt")));
  EXPECT_FALSE(outcome.outcomes[0].result.filesWritten.empty()) << "what the run did stays recorded";
}

TEST_F(BatchTest, TheRootItselfMayBeTheBorehole) {
  Borehole("P01/B-1");
  BatchOutcome outcome = Batch("C:\\ganban\\P01\\B-1", "D:\\OUT\\B-1");
  ASSERT_EQ(outcome.outcomes.size(), 1u);
  EXPECT_EQ(outcome.outcomes[0].status, BoreholeStatus::Converted);
  EXPECT_EQ(outcome.outcomes[0].relative, "");
  EXPECT_EQ(outcome.outcomes[0].destination.program, "D:\\OUT\\B-1");
  EXPECT_EQ(Split(ReadCp932(D("OUT/B-1/CNT.TXT")), '\n')[0], "B-") << "the count file's line 1 is from B-1";
}

TEST_F(BatchTest, StopsBetweenBoreholesWhenAsked) {
  Borehole("P01/B-1");
  Borehole("P01/B-2");
  Borehole("P01/B-3");
  int asked = 0;
  observer.stop = [&] { return ++asked == 2; };

  BatchOutcome outcome = Batch();

  EXPECT_EQ(outcome.status, BatchStatus::Interrupted);
  EXPECT_EQ(outcome.boreholes.size(), 3u);
  ASSERT_EQ(outcome.outcomes.size(), 1u);
  EXPECT_TRUE(fs::exists(D("OUT/P01/B-1/X1.txt")));
  EXPECT_FALSE(fs::exists(D("OUT/P01/B-2")));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"start 3", "0 P01\\B-1", "0 done"}));
}

struct BatchRefusal {
  const char* label;
  std::function<void(BatchTest&)> setup;
  std::string source, dest;
  std::string refusal;
};

class BatchRefusals : public BatchTest, public ::testing::WithParamInterface<BatchRefusal> {};

TEST_P(BatchRefusals, WriteNothing) {
  Borehole("P01/B-1");
  ui.answers = {MsgAnswer::No};
  if (GetParam().setup) GetParam().setup(*this);
  const auto before = Snapshot(tp.root.path());

  BatchOutcome outcome = Batch(GetParam().source, GetParam().dest);

  EXPECT_EQ(outcome.status, BatchStatus::Refused);
  EXPECT_EQ(outcome.refusal, GetParam().refusal);
  EXPECT_TRUE(outcome.outcomes.empty());
  EXPECT_EQ(Snapshot(tp.root.path()), before);
  EXPECT_FALSE(fs::exists(D("OUT")));
  EXPECT_TRUE(observer.events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Batch, BatchRefusals,
    ::testing::Values(
        BatchRefusal{"NoBorehole", nullptr, "C:\\ganban\\P02", "D:\\OUT", "指定されたパスは正しくありません。 C:\\ganban\\P02\\"},
        BatchRefusal{"EmptyRoot", [](BatchTest& t) { fs::create_directories(t.C("empty")); }, "C:\\empty", "D:\\OUT",
                     "データがありません。 C:\\empty\\"},
        BatchRefusal{"SameRoots", nullptr, "C:\\ganban", "C:\\ganban", "変換元と変換先に同じフォルダは指定できません。 C:\\ganban\\"},
        BatchRefusal{"NoAdmixtureList", [](BatchTest& t) { fs::remove(t.C("PATDAT/KONNYU.TXT")); }, "C:\\ganban",
                     "D:\\OUT", "KONNYU.TXT がありません。 C:\\PATDAT\\KONNYU.TXT"},
        BatchRefusal{"FoldersNotCreated", nullptr, "C:\\ganban", "D:\\OUT", "ﾌｫﾙﾀﾞがありません。新規作成しますか？"}),
    [](const ::testing::TestParamInfo<BatchRefusal>& info) { return std::string(info.param.label); });

// ---- the guard -------------------------------------------------------------------------------

TEST(DestinationGuard, RestoreUndoesEveryKindOfChange) {
  TempDir dir;
  const fs::path folder = dir / "B-1";
  WriteBytes(folder / "changed.txt", "before");
  WriteBytes(folder / "removed.txt", "gone later");
  WriteBytes(folder / "target.txt", "t");
  fs::create_symlink("target.txt", folder / "link.txt");
  fs::create_directory(folder / "sub");
  WriteBytes(folder / "sub/inner.txt", "inner");
  const auto before = DriverTest::Snapshot(folder);

  DestinationGuard guard(folder);
  WriteBytes(folder / "changed.txt", "after");
  fs::remove(folder / "removed.txt");
  WriteBytes(folder / "added.txt", "new");
  fs::remove(folder / "link.txt");
  WriteBytes(folder / "link.txt", "a file now");
  EXPECT_EQ(guard.Restore(), "");

  EXPECT_EQ(DriverTest::Snapshot(folder), before);
  EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
  EXPECT_EQ(fs::read_symlink(folder / "link.txt"), "target.txt");
  EXPECT_FALSE(fs::exists(folder / DestinationGuard::kWorkFolderName));
}

TEST(DestinationGuard, RestoreRemovesTheCreatedChainAndKeepKeepsTheRun) {
  TempDir dir;
  {
    DestinationGuard guard(dir / "A/B/C");
    WriteBytes(dir / "A/B/C/X1.txt", "x");
  }  // not kept: put back
  EXPECT_TRUE(fs::is_empty(dir.path()));

  WriteBytes(dir / "E/old.txt", "old");
  DestinationGuard guard(dir / "E");
  WriteBytes(dir / "E/old.txt", "new");
  guard.Keep();
  EXPECT_EQ(ReadBytes(dir / "E/old.txt"), "new");
  EXPECT_FALSE(fs::exists(dir / "E" / DestinationGuard::kWorkFolderName));
}

}  // namespace
}  // namespace k5vx::test
