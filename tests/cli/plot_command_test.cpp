// `k5vx plot`: where the picture goes, PNG through the helper program or an installed renderer, and the
// exit codes.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.hpp"
#include "cli/plot_command.hpp"
#include "support/support.hpp"
#include "test_paths.hpp"

namespace k5vx::test {
namespace {

using namespace k5vx::cli;

PatdatChoice NoPatdat(Platform&, UserInterface&, const std::string&, const std::string&) { return {}; }

class PlotCommand : public ::testing::Test {
 protected:
  PlotCommand() {
    // The converted sample borehole.
    const fs::path sample = fs::path(K5VX_SOURCE_DIR) / "tests/e2e/sample/expected/c/VX/DATA/P01/B-1";
    fs::create_directories(dir / "out/P01");
    fs::copy(sample, dir / "out/P01/B-1");
  }
  ~PlotCommand() override { SetPngRenderer(nullptr); }

  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    std::istringstream in;
    Environment env{out, err, in, false, dir.path(), NoPatdat};
    return Main(args, env);
  }

  TempDir dir;
  std::ostringstream out, err;
};

TEST_F(PlotCommand, WritesTheSvgBesideTheFolderOrWhereAsked) {
  ASSERT_EQ(Run({"plot", (dir / "out/P01/B-1/").string()}), kExitOk) << err.str();
  const std::string svg = ReadBytes(dir / "out/P01/B-1.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find(">貝殻混り有機質粘性土<"), std::string::npos);
  EXPECT_NE(out.str().find("地層 8 層, N値 7 点, 注意 0 件"), std::string::npos) << out.str();

  // A Windows-form folder through --drive (also before the command word), the output named with -o.
  ASSERT_EQ(Run({"--drive", "D=" + (dir / "out").string(), "plot", "D:\\P01\\B-1", "-o",
                 (dir / "pic.svg").string()}),
            kExitOk)
      << err.str();
  EXPECT_EQ(ReadBytes(dir / "pic.svg"), svg);

  // "-" is standard output (the account goes to stderr then); a symbolic link is written through,
  // not replaced.
  ASSERT_EQ(Run({"plot", (dir / "out/P01/B-1").string(), "-o", "-"}), kExitOk) << err.str();
  EXPECT_EQ(out.str(), svg);
  EXPECT_NE(err.str().find("柱状図を書き込みました: -"), std::string::npos);
  WriteBytes(dir / "target.svg", "old");
  fs::create_symlink(dir / "target.svg", dir / "link.svg");
  ASSERT_EQ(Run({"plot", (dir / "out/P01/B-1").string(), "-o", (dir / "link.svg").string()}), kExitOk) << err.str();
  EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
  EXPECT_EQ(ReadBytes(dir / "target.svg"), svg);

  // "." and ".." name the folder itself: its name with .svg beside it.
  ASSERT_EQ(Run({"plot", (dir / "out/P01/B-1/sub/..").string()}), kExitOk) << err.str();
  EXPECT_FALSE(fs::exists(dir / "out/P01/B-1/sub/...svg"));
  EXPECT_EQ(ReadBytes(dir / "out/P01/B-1.svg"), svg);
}

TEST_F(PlotCommand, PngThroughTheHelperBesideTheProgramOrTheInstalledRenderer) {
  // No k5vx-png beside the program (the test's executableDir): PNG is refused, nothing written.
  const std::string folder = (dir / "out/P01/B-1").string();
  EXPECT_EQ(Run({"plot", "--png", folder}), kExitUsage);
  EXPECT_NE(err.str().find("k5vx-png が k5vx と同じフォルダにありません: " + (dir / "k5vx-png").string()),
            std::string::npos)
      << err.str();
  EXPECT_FALSE(fs::exists(dir / "out/P01/B-1.png"));
  // One that cannot be run counts as missing.
  WriteBytes(dir / "k5vx-png", "#!/bin/sh\ncat\n");
  EXPECT_EQ(Run({"plot", "--png", folder}), kExitUsage);
  EXPECT_FALSE(fs::exists(dir / "out/P01/B-1.png"));

  // Present: it gets the SVG on its standard input, its output is the file.
  fs::permissions(dir / "k5vx-png", fs::perms::owner_exec, fs::perm_options::add);
  ASSERT_EQ(Run({"plot", "--png", folder}), kExitOk) << err.str();
  ASSERT_EQ(Run({"plot", folder, "-o", (dir / "a.svg").string()}), kExitOk) << err.str();
  EXPECT_EQ(ReadBytes(dir / "out/P01/B-1.png"), ReadBytes(dir / "a.svg"));
  // Failing, it stops the command with its reason; nothing is written.
  WriteBytes(dir / "k5vx-png", "#!/bin/sh\necho 'PNG の作成: SVG を読めません。' >&2\nexit 1\n");
  EXPECT_EQ(Run({"plot", "--png", folder, "-o", (dir / "d.png").string()}), kExitError);
  EXPECT_NE(err.str().find("PNG の作成: SVG を読めません。"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir / "d.png"));

  // A renderer installed in the process comes first.

  std::string seen;
  SetPngRenderer([&seen](const std::string& svg) {
    seen = svg;
    return std::string("\x89PNG fake");
  });
  ASSERT_EQ(Run({"plot", "--png", folder}), kExitOk) << err.str();
  EXPECT_EQ(ReadBytes(dir / "out/P01/B-1.png"), "\x89PNG fake");
  EXPECT_NE(seen.find(">泥岩<"), std::string::npos);
  // A name ending in .png asks for PNG too.
  ASSERT_EQ(Run({"plot", folder, "-o", (dir / "b.PNG").string()}), kExitOk);
  EXPECT_EQ(ReadBytes(dir / "b.PNG"), "\x89PNG fake");

  SetPngRenderer([](const std::string&) -> std::string { throw std::runtime_error("描けません"); });
  EXPECT_EQ(Run({"plot", "--png", folder, "-o", (dir / "c.png").string()}), kExitError);
  EXPECT_NE(err.str().find("描けません"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "c.png"));
}

TEST_F(PlotCommand, ExitCodes) {
  EXPECT_EQ(Run({"plot"}), kExitUsage);
  EXPECT_EQ(Run({"plot", "a", "b"}), kExitUsage);
  EXPECT_EQ(Run({"plot", "a", "--frobnicate"}), kExitUsage);
  EXPECT_EQ(Run({"plot", "a", "-o"}), kExitUsage);
  EXPECT_EQ(Run({"plot", "--help"}), kExitOk);
  EXPECT_NE(out.str().find("k5vx plot"), std::string::npos);

  EXPECT_EQ(Run({"plot", (dir / "missing").string()}), kExitRefused);
  EXPECT_NE(err.str().find("フォルダがありません。"), std::string::npos) << err.str();
  fs::create_directories(dir / "empty");
  EXPECT_EQ(Run({"plot", (dir / "empty").string()}), kExitRefused);
  EXPECT_NE(err.str().find("地層がありません。"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir / "empty.svg"));

  // A layer file that is not CP932 is an error of the run.
  WriteBytes(dir / "bad/X1.txt", "  1,   1.00,0001,\x81\n");
  EXPECT_EQ(Run({"plot", (dir / "bad").string()}), kExitError);
  EXPECT_NE(err.str().find("X1.txt"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace k5vx::test
