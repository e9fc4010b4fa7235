// The stage context (destination D:\OUT\, reference data C:\PATDAT\) with CP932 fixture writers and a check that a run stops with an error naming a given file.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/context.hpp"
#include "common/errors.hpp"
#include "support/stage_test.hpp"
#include "support/support.hpp"

namespace k5vx::test {

class CodeListFixture : public StageTest {
 protected:
  void Dest(const std::string& name, const std::string& text) { WriteCp932(dest / name, text); }
  void List(const std::string& name, const std::string& text) { WriteCp932(patdat / name, text); }
  std::string Out(const std::string& name) { return ReadCp932(dest / name); }
  bool InDest(const std::string& name) { return fs::exists(dest / name); }

  // The error raised by `run`; fails the test when there is none.
  ConversionError ErrorOf(const std::function<void()>& run) {
    try {
      run();
    } catch (const ConversionError& e) {
      return e;
    }
    ADD_FAILURE() << "no error raised";
    return ConversionError("", "", "");
  }
};

}  // namespace k5vx::test
