// A small borehole dataset in C:\ganban\P01\B-1, a reference-data folder C:\PATDAT and a fresh
// drive D: for the destination.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/context.hpp"
#include "driver/run.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"

namespace k5vx::test {

class DriverTest : public ::testing::Test {
 public:
  DriverTest() {
    WriteCp932(C("PATDAT/kishitu.txt"), "0001,表土,,,,0000\n");
    WriteCp932(C("PATDAT/KONNYU.TXT"), "1,玉石混り,,,0,0\n");
  }

  fs::path C(const std::string& rel) const { return tp.root / "c" / rel; }
  fs::path D(const std::string& rel) const { return tp.root / "d" / rel; }
  fs::path Src(const std::string& name) const { return C("ganban/P01/B-1/" + name); }

  // The minimal dataset the run accepts: upper and rock layers.
  void WriteLayers() {
    WriteCp932(Src("D10A.TXT"),
               "1,2.00,,,,,,,0,0,300,0,0,,,,,,,\n"
               "2,5.00,,,,,,,2,10,500,,,,,,,,,\n"
               "3,8.50,,,,,,,0,0,600,,,,,,,,,\n");
    WriteCp932(Src("G10.TXT"), "4,8.50,93,風化\n");
  }

  RunOutcome Run(const std::string& source = "C:\\ganban\\P01\\B-1",
                 const std::string& dest = "D:\\VX\\DATA\\SITE\\B1") {
    RunRequest request{source, dest, "C:\\PATDAT\\"};
    return RunConversion(tp.platform, ui, request);
  }

  // Every file below a host folder with its bytes.
  static std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    }
    return files;
  }

  static bool EmptyFolder(const fs::path& folder) { return fs::is_empty(folder); }

  TestPlatform tp;
  ScriptedUi ui;
};

// A context whose destination folder D:\OUT\ exists, for the single steps.
class StepTest : public StageTest {
 protected:
  fs::path Out(const std::string& name) const { return dest / name; }
};

}  // namespace k5vx::test
