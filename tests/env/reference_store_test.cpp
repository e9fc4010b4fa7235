// The reference store: links followed, only regular files read, working files of dead converters
// removed under the lock.
#include "env/reference_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/context.hpp"
#include "common/errors.hpp"
#include "geology/dictionary.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"
#include "titles/legend.hpp"

namespace k5vx {
namespace {

using test::Cp932;
using test::ReadBytes;
using test::ReadCp932;
using test::WriteBytes;
using test::WriteCp932;

class ReferenceStoreTest : public test::StageTest {
 protected:
  ReferenceStoreTest() { WriteCp932(patdat / "kishitu.txt", "0100,砂,,,,0\n"); }
};

// A process id that no process has any more.
pid_t DeadProcess() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Dictionary files linked into a folder shared by several installations: both are extended where
// they point, and both stay links.
TEST_F(ReferenceStoreTest, FilesThatAreLinksAreUpdatedWhereTheyPoint) {
  const fs::path shared = tp.root / "shared";
  fs::create_directories(shared);
  fs::remove(patdat / "kishitu.txt");
  WriteCp932(shared / "kishitu.txt", "0100,砂,,,,0\n");
  WriteCp932(shared / "XKISHITU.TXT", "1000,a,,,,0\n4000,g,,,,0\n");
  WriteCp932(shared / "L1.txt", "1,a\n");
  for (const char* name : {"kishitu.txt", "XKISHITU.TXT", "L1.txt"}) fs::create_symlink(shared / name, patdat / name);

  {
    ReferenceStore store(tp.platform, ui, ctx.PatdatPath);
    ctx.reference = &store;
    EXPECT_EQ(ResolveGeologyCode(ctx, "新土", 0), "1001");
    EXPECT_EQ(RegisterLegend(ctx, LegendList::L1, "b"), "2");
    store.Commit();
    ctx.reference = nullptr;
  }
  for (const char* name : {"kishitu.txt", "XKISHITU.TXT", "L1.txt"}) {
    EXPECT_TRUE(fs::is_symlink(patdat / name)) << name;
    EXPECT_EQ(fs::read_symlink(patdat / name), shared / name) << name;
  }
  EXPECT_EQ(ReadCp932(shared / "kishitu.txt"), "0100,砂,,,,0\n1001,新土,    ,    ,    ,0000\n");
  EXPECT_EQ(ReadCp932(shared / "XKISHITU.TXT"), "1000,a,,,,0\n1001,新土,    ,    ,    ,0000\n4000,g,,,,0\n");
  EXPECT_EQ(ReadCp932(shared / "L1.txt"), "1,a\n2,b\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 3);
}

// A list that is a pipe or a link to a device stops the run with an error naming it, at once.
TEST_F(ReferenceStoreTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkfifo((patdat / "L1.txt").c_str(), 0666), 0);
  fs::create_symlink("/dev/zero", patdat / "L2.txt");
  fs::create_directory(patdat / "L3.txt");
  for (LegendList list : {LegendList::L1, LegendList::L2, LegendList::L3}) {
    SCOPED_TRACE(RulesOf(list).fileName);
    std::string cell = "1";
    try {
      LookupLegendName(ctx, list, cell);
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(e.file().find(RulesOf(list).fileName), std::string::npos) << e.file();
    }
  }
  // The same for every file the platform reads or writes.
  EXPECT_THROW(tp.platform.ReadFile("C:\\PATDAT\\L1.txt"), FileError);
  EXPECT_THROW(tp.platform.AppendFile("C:\\PATDAT\\L1.txt", "x"), FileError);
  EXPECT_THROW(tp.platform.WriteFile("C:\\PATDAT\\L1.txt", "x"), FileError);
  EXPECT_THROW(tp.platform.ReplaceTail("C:\\PATDAT\\L2.txt", 0, "x"), FileError);
  EXPECT_THROW(tp.platform.CopyFile("C:\\PATDAT\\L2.txt", "D:\\OUT\\L2.txt"), FileError);
  struct stat st;
  ASSERT_EQ(lstat((patdat / "L1.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_symlink(patdat / "L2.txt"));
}

// Working files of converters that no longer run go when the next one takes the lock; those of a
// running process, and files of other names, stay.
TEST_F(ReferenceStoreTest, WorkingFilesOfConvertersThatAreGoneAreRemoved) {
  const std::string dead = std::to_string(DeadProcess());
  const std::string alive = std::to_string(getppid());
  const fs::path shared = tp.root / "shared";
  fs::create_directories(shared);
  WriteCp932(shared / "L3.txt", "1,a\n");
  fs::create_symlink(shared / "L3.txt", patdat / "L3.txt");
  const std::vector<fs::path> stale = {patdat / (".XKISHITU.TXT.k5vx-" + dead + "-0"),
                                       patdat / (".kishitu.txt.k5vx-" + dead + "-12"), patdat / "XKISHITU.TMP",
                                       shared / (".L3.txt.k5vx-" + dead + "-3")};
  const std::vector<fs::path> kept = {patdat / (".XKISHITU.TXT.k5vx-" + alive + "-0"),
                                      patdat / ".XKISHITU.TXT.k5vx-x-0", patdat / "notes.k5vx-1-1",
                                      shared / (".L3.txt.k5vx-" + alive + "-1")};
  for (const auto& f : stale) WriteBytes(f, std::string(1000, 'x'));
  for (const auto& f : kept) WriteBytes(f, "x");

  ReferenceStore store(tp.platform, ui, ctx.PatdatPath);
  store.File("L3.txt");
  for (const auto& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
  for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

// An interrupted rewrite of the supplement leaves either the old file or the new one, and its
// working file is gone with the failure.
TEST_F(ReferenceStoreTest, AFailedRewriteLeavesTheOldFileAndNoWorkingFile) {
  WriteBytes(patdat / "XKISHITU.TXT", Cp932("1000,a,,,,0\n4000,g,,,,0\n") + "\x1A");
  const std::string before = ReadBytes(patdat / "XKISHITU.TXT");
  ReferenceStore store(tp.platform, ui, ctx.PatdatPath);
  ReferenceFile& file = store.File("XKISHITU.TXT");
  file.Insert(1, Cp932("1001,b,,,,0\n"));
  tp.platform.InjectWriteFault({"XKISHITU.TXT", 10, ENOSPC});
  EXPECT_THROW(store.Commit(), FileError);
  EXPECT_EQ(ReadBytes(patdat / "XKISHITU.TXT"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(patdat), fs::directory_iterator()), 2);
  tp.platform.ClearWriteFault();
  store.Commit();
  EXPECT_EQ(ReadBytes(patdat / "XKISHITU.TXT"), Cp932("1000,a,,,,0\n1001,b,,,,0\n4000,g,,,,0\n") + "\x1A");
}

// Records added without splitting the file into lines (kept apart, spliced in at the commit) give
// the file and the lines that adding them line by line gives: mixed LF, CR and CR LF line ends,
// a last line without its line end and ending in a blank, a blank line, an end mark, and inserts
// and appends in any order, also when the lines are asked for between additions.
TEST_F(ReferenceStoreTest, RecordsKeptApartGiveTheSameFileAsLinesAddedOneByOne) {
  struct Op {
    size_t at;  // npos: appended
    const char* record;
  };
  const size_t end = std::string::npos;
  struct Case {
    std::string bytes;
    std::vector<Op> ops;
  };
  const std::vector<Case> cases = {
      {Cp932("1000,a\n1001,b\r4000,g\r\n5000,h ") + "\x1A",
       {{2, "1002,新"}, {3, "1003,c"}, {end, "1002,新"}, {0, "0999,z"}, {end, "0001,y"}, {4, "1004,d"}}},
      {Cp932("1000,a\r\n\r\n4000,g\r\n"), {{1, "1001,b"}, {2, "1002,c"}, {9, "9999,past the end"}}},
      {"", {{end, "0001,a"}, {0, "0000,b"}, {1, "0002,c"}}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    for (int askLines : {0, 1}) {
      std::string results[2];
      std::vector<std::string> lines[2];
      for (int kept : {0, 1}) {
        WriteBytes(patdat / "L9.txt", cases[c].bytes);
        ReferenceStore store(tp.platform, ui, ctx.PatdatPath);
        ReferenceFile& file = store.File("L9.txt");
        for (size_t i = 0; i < cases[c].ops.size(); ++i) {
          const Op& op = cases[c].ops[i];
          const std::string record = Cp932(std::string(op.record) + "\n");
          if (kept) {
            op.at == end ? file.AppendRecord(record) : file.InsertRecord(op.at, record);
          } else {
            op.at == end ? (void)file.Append(record) : (void)file.Insert(op.at, record);
          }
          if (askLines && i == 1) (void)file.lines().size();
        }
        store.Commit();
        results[kept] = ReadBytes(patdat / "L9.txt");
        for (const ReferenceLine& line : file.lines()) lines[kept].push_back(line.raw());
      }
      EXPECT_EQ(results[1], results[0]) << "case " << c << ", lines asked for " << askLines;
      EXPECT_EQ(lines[1], lines[0]) << "case " << c << ", lines asked for " << askLines;
    }
  }
}

}  // namespace
}  // namespace k5vx
