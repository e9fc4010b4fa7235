// A conversion context on the test platform for the tests of single stages: the destination folder
// D:\OUT\ and the reference-data folder C:\PATDAT\ exist and are set in the context.
#pragma once

#include <gtest/gtest.h>

#include "common/context.hpp"
#include "support/support.hpp"

namespace k5vx::test {

class StageTest : public ::testing::Test {
 protected:
  StageTest() {
    ctx.DestDir = "D:\\OUT\\";
    ctx.PatdatPath = "C:\\PATDAT\\";
    fs::create_directories(dest);
    fs::create_directories(patdat);
  }

  TestPlatform tp;
  ScriptedUi ui;
  ConversionContext ctx{tp.platform, ui};
  const fs::path dest = tp.root / "d" / "OUT";       // ctx.DestDir on the host
  const fs::path patdat = tp.root / "c" / "PATDAT";  // ctx.PatdatPath on the host
};

}  // namespace k5vx::test
