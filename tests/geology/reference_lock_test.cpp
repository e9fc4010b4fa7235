#include "env/reference_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "common/text.hpp"
#include "common/textfile.hpp"
#include "driver/run.hpp"
#include "geology/dictionary.hpp"
#include "support/support.hpp"
#include "test_paths.hpp"

namespace k5vx {
namespace {

using test::ReadBytes;
using test::WriteCp932;

// Runs `body` in a child process; the child ends with _exit(0) when it returns true, else 1.
template <typename Body>
pid_t Spawn(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
      ok = false;
    }
    _exit(ok ? 0 : 1);
  }
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// code -> names, and name -> number of records, of a dictionary file.
struct Census {
  std::map<std::string, int> names;
  std::map<std::string, std::set<std::string>> codes;
};

Census Count(const fs::path& file) {
  Census census;
  TextReader reader(ReadBytes(file), file.string());
  while (!reader.AtEnd()) {
    std::string line = reader.ReadLine();
    if (TrimBlanks(line).empty()) continue;
    TextReader fields(EncodeCp932(line), file.string());
    std::string code = fields.ReadField();
    std::string name = fields.ReadField();
    ++census.names[name];
    census.codes[code].insert(name);
  }
  return census;
}

class ReferenceLockTest : public ::testing::Test {
 protected:
  ReferenceLockTest() {
    WriteCp932(tp.root / "c" / "PATDAT" / "kishitu.txt", "0100,砂,    ,    ,    ,0000\n");
    WriteCp932(tp.root / "c" / "PATDAT" / "XKISHITU.TXT", "0100,砂,,,,0\n1000,a,,,,0\n4000,g,,,,0\n");
  }
  const std::string patdat = "C:\\PATDAT\\";
  test::TestPlatform tp;
};

TEST_F(ReferenceLockTest, TwoConvertersNeverGiveTheSameCode) {
  // Each process adds names new to the folder, pausing between them; one name is new to both.
  auto convert = [&](const std::string& prefix) {
    return [&, prefix] {
      test::ScriptedUi ui;
      ConversionContext ctx(tp.platform, ui);
      ctx.PatdatPath = patdat;
      ReferenceLock lock(tp.platform, ui, patdat);
      for (int i = 1; i <= 6; ++i) {
        if (ResolveGeologyCode(ctx, prefix + std::to_string(i), 0).size() != 4) return false;
        if (ResolveGeologyCode(ctx, "共通土", 0).size() != 4) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return true;
    };
  };
  pid_t first = Spawn(convert("甲土"));
  pid_t second = Spawn(convert("乙土"));
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_EQ(ExitCode(first), 0);
  EXPECT_EQ(ExitCode(second), 0);

  for (const fs::path& file : {tp.root / "c" / "PATDAT" / "kishitu.txt", tp.root / "c" / "PATDAT" / "XKISHITU.TXT"}) {
    SCOPED_TRACE(file.filename().string());
    Census census = Count(file);
    for (const char* prefix : {"甲土", "乙土"})
      for (int i = 1; i <= 6; ++i) EXPECT_EQ(census.names[prefix + std::to_string(i)], 1) << prefix << i;
    EXPECT_EQ(census.names["共通土"], 1);
    for (const auto& [code, names] : census.codes) EXPECT_EQ(names.size(), 1u) << "code " << code;
  }
  EXPECT_EQ(Count(tp.root / "c" / "PATDAT" / "XKISHITU.TXT").codes.size(), 3u + 13u);
}

// Two whole conversions of the sample borehole at once, as two processes, against one reference
// folder to which every layer name of the sample is new.
TEST(ReferenceLockRuns, TwoConversionsAtOnceAddEveryNameOnce) {
  test::TestPlatform tp;
  const fs::path examples = fs::path(K5VX_SOURCE_DIR) / "examples";
  fs::copy(examples / "c", tp.root / "c", fs::copy_options::recursive);
  const fs::path ref = tp.root / "prog" / "PATDAT";
  fs::copy(examples / "PATDAT", ref, fs::copy_options::recursive);
  WriteCp932(ref / "kishitu.txt", "0001,表土,    ,    ,    ,0000\n");
  WriteCp932(ref / "XKISHITU.TXT", "0001,表土,,,,0\n4001,軟岩,,,,0\n");
  const std::string patdat = tp.platform.Display(ref) + "/";

  // Exit code of a run: 10 when it added names, 11 when it added none, 1 on failure.
  auto convert = [&](const std::string& dest) {
    pid_t pid = fork();
    if (pid == 0) {
      int code = 1;
      try {
        test::ScriptedUi ui;
        RunOutcome outcome = RunConversion(tp.platform, ui, {"C:\\ganban\\P01\\B-1", dest, patdat});
        if (outcome.status == RunStatus::Converted) code = outcome.result.dictionaryAdditions.empty() ? 11 : 10;
      } catch (...) {
      }
      _exit(code);
    }
    return pid;
  };
  pid_t first = convert("D:\\OUT1");
  pid_t second = convert("D:\\OUT2");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  // Whichever run takes the folder second finds every name already added.
  std::multiset<int> exits = {ExitCode(first), ExitCode(second)};
  EXPECT_EQ(exits, (std::multiset<int>{10, 11}));

  const Census kishitu = Count(ref / "kishitu.txt");
  const Census supplement = Count(ref / "XKISHITU.TXT");
  EXPECT_GT(kishitu.names.size(), 3u);
  for (const Census* census : {&kishitu, &supplement}) {
    for (const auto& [name, count] : census->names) EXPECT_EQ(count, 1) << name;
    for (const auto& [code, names] : census->codes) EXPECT_EQ(names.size(), 1u) << "code " << code;
  }
  for (const auto& [name, count] : kishitu.names) EXPECT_EQ(supplement.names.count(name), 1u) << name;
  EXPECT_EQ(ReadBytes(tp.root / "d" / "OUT1" / "X1.txt"), ReadBytes(tp.root / "d" / "OUT2" / "X1.txt"));
}

// However a second converter reaches the folder (another spelling, a link to it, another drive
// letter mapped onto it), it waits for the first: the lock belongs to the file, not to its name.
TEST_F(ReferenceLockTest, EveryRouteToTheFolderWaitsForTheHolder) {
  fs::create_directory_symlink(tp.root / "c" / "PATDAT", tp.root / "c" / "LINKED");
  tp.platform.drives().Set('E', tp.root / "c");
  const std::vector<std::string> routes = {"c:\\patdat\\", "C:\\LINKED\\", "E:\\PATDAT\\",
                                           (tp.root / "c" / "PATDAT").string() + "/"};
  for (const std::string& route : routes) {
    SCOPED_TRACE(route);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = Spawn([&] {
      test::ScriptedUi ui;
      ReferenceLock lock(tp.platform, ui, patdat);
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return true;
    });
    ASSERT_GT(holder, 0);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    test::ScriptedUi ui;
    {
      ReferenceLock lock(tp.platform, ui, route);
      EXPECT_TRUE(lock.waited());
    }
    EXPECT_EQ(ExitCode(holder), 0);
    close(ready[0]);
    close(ready[1]);
  }
}

TEST_F(ReferenceLockTest, ASecondConverterSaysItWaitsAndThenGoesOn) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = Spawn([&] {
    test::ScriptedUi ui;
    ReferenceLock lock(tp.platform, ui, patdat);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return !lock.waited();
  });
  ASSERT_GT(holder, 0);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);

  test::ScriptedUi ui;
  auto start = std::chrono::steady_clock::now();
  {
    ReferenceLock lock(tp.platform, ui, patdat);
    EXPECT_TRUE(lock.waited());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  }
  ASSERT_EQ(ui.notices.size(), 1u);
  EXPECT_EQ(ui.notices[0], kReferenceLockWaitNotice);
  EXPECT_EQ(ExitCode(holder), 0);
  close(ready[0]);
  close(ready[1]);

  // Free again: no notice, no wait.
  test::ScriptedUi calm;
  ReferenceLock again(tp.platform, calm, patdat);
  EXPECT_FALSE(again.waited());
  EXPECT_TRUE(calm.notices.empty());
}

}  // namespace
}  // namespace k5vx
