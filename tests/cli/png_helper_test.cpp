// The PNG helper run as a separate process: what goes in comes out whole, whatever the helper does
// with its standard error, and every way it can fail is an error naming the reason.
#include "cli/png_helper.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/support.hpp"

namespace k5vx::test {
namespace {

using k5vx::cli::RenderPngThrough;

class PngHelper : public ::testing::Test {
 protected:
  fs::path Script(const std::string& body) {
    const fs::path file = dir / ("helper" + std::to_string(++count_));
    WriteBytes(file, "#!/bin/sh\n" + body + "\n");
    fs::permissions(file, fs::perms::owner_all);
    return file;
  }
  // The message of the error RenderPngThrough raises; fails the test when it returns.
  std::string ErrorOf(const fs::path& helper, const std::string& svg) {
    try {
      RenderPngThrough(helper, svg);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error from " << helper;
    return {};
  }

  TempDir dir;

 private:
  int count_ = 0;
};

TEST_F(PngHelper, OutputComesBackWholeAndStandardErrorIsDropped) {
  // Several times a pipe's buffer each way, so that neither side can wait on the other.
  std::string svg;
  for (int i = 0; svg.size() < 3'000'000; ++i) svg += "<text>" + std::to_string(i) + " 泥岩</text>\n";
  EXPECT_EQ(RenderPngThrough(Script("cat"), svg), svg);
  // Chatter on standard error, before and while reading: more than a pipe holds.
  EXPECT_EQ(RenderPngThrough(Script("head -c 300000 /dev/zero >&2; cat; head -c 300000 /dev/zero >&2"), svg),
            svg);
  // Output written before the input is read.
  EXPECT_EQ(RenderPngThrough(Script("head -c 300000 /dev/zero; cat >/dev/null"), "x"),
            std::string(300000, '\0'));
}

TEST_F(PngHelper, FailuresNameTheReason) {
  const std::string svg(1'000'000, 'x');
  struct Case {
    std::string body;
    std::string expected;
  };
  const Case cases[] = {
      {"cat >/dev/null; echo 'PNG の作成: SVG を読めません。' >&2; exit 1", "PNG の作成: SVG を読めません。"},
      {"exit 3", "終了コード 3"},  // stops before reading: no SIGPIPE ends the caller
      {"cat >/dev/null", "何も書きませんでした"},
      {"kill -9 $$", "シグナル 9"},
  };
  for (const Case& c : cases) {
    const std::string message = ErrorOf(Script(c.body), svg);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.body << ": " << message;
  }
  EXPECT_NE(ErrorOf(dir / "missing", svg).find("起動できません"), std::string::npos);
}

}  // namespace
}  // namespace k5vx::test
