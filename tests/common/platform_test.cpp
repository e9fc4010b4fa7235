/*
 * Exercises DriveMap, which translates between Windows-form paths and host paths by drive letter,
 * and Platform, which does each file operation through that map while matching path components to
 * their on-disk spelling without regard to case. The PlatformFiles and PlatformNames fixtures run
 * on a TestPlatform whose drives C and D are folders under a temporary root, and C() and D() name
 * host paths inside them so results can be checked on disk with RawNames and ReadBytes. Failures
 * are FileError values, taken by CatchFileError, whose operation label, given path, host path and
 * reason are checked. ScopedEnv pins environment variables for the environment-driven
 * constructors.
 */
#include "common/platform.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.hpp"
#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ReadBytes;
using test::TestPlatform;
using test::WriteBytes;

// Names in a host folder as they are on disk, hidden ones included, sorted.
std::vector<std::string> RawNames(const fs::path& folder) {
  // Reads the folder straight from the file system rather than through Platform, so dot names and
  // every spelling show up. The sort is by byte, which puts upper case first ("D.txt" before
  // "a.txt").
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets an environment variable for the life of the object, restoring the previous value after.
class ScopedEnv {
 public:
  // The old value is saved before any change, and a null value unsets the variable. The name
  // pointer is kept, so it must outlive the object, as string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs `action` and returns the FileError it raised (fails the test when it raised none).
template <typename F>
FileError CatchFileError(F action) {
  // Other exception types pass through. When nothing is thrown, the failure is recorded and a
  // blank FileError is returned, so the caller's field checks still run.
  try {
    action();
  } catch (const FileError& e) {
    return e;
  }
  ADD_FAILURE() << "no FileError";
  return FileError("", "", "", "");
}

// ---- drive map -----------------------------------------------------------------------------------

TEST(DriveMap, WindowsFormToHost) {
  // Set takes the letter in either case and drops a trailing slash from the root.
  DriveMap map;
  map.Set('c', "/srv/k5");
  map.Set('D', "/srv/vx/");
  struct Case {
    const char* windows;
    std::optional<std::string> host;
  } cases[] = {
      {"C:\\ganban\\P01\\D10A.TXT", "/srv/k5/ganban/P01/D10A.TXT"},
      {"c:\\ganban\\", "/srv/k5/ganban"},
      {"C:\\OUT\\\\X1.txt", "/srv/k5/OUT/X1.txt"},  // folder ending in "\" + "\X1.txt"
      {"d:/work//out", "/srv/vx/work/out"},
      {"C:data", "/srv/k5/data"},
      {"C:\\", "/srv/k5"},
      {"C:\\a\\..\\..\\..\\b", "/srv/k5/b"},  // ".." never leaves the drive
      {"Q:\\x", std::nullopt},                // not mapped
      {"/srv/k5/x", std::nullopt},            // not Windows form
      {"ganban", std::nullopt},
  };
  // Doubled separators of either kind collapse, "C:data" maps below the root, and ".." stops at
  // the drive root, so C:\a\..\..\..\b gives /srv/k5/b. An unmapped letter, a host path or a
  // relative name gives nothing.
  for (const auto& c : cases) {
    auto host = map.ToHost(c.windows);
    if (c.host) {
      ASSERT_TRUE(host.has_value()) << c.windows;
      EXPECT_EQ(host->string(), *c.host) << c.windows;
    } else {
      EXPECT_FALSE(host.has_value()) << c.windows;
    }
  }
}

TEST(DriveMap, HostToWindowsThroughLongestPrefix) {
  DriveMap map;
  // AddSpec splits on semicolons, trims each entry and skips empty ones, which gives three drives
  // here; lookups then take either case.
  map.AddSpec("c=/srv/k5; D=/srv/k5/vx ;;Z=/");
  EXPECT_EQ(map.drives().size(), 3u);
  EXPECT_EQ(map.Get('d')->string(), "/srv/k5/vx");
  struct Case {
    const char* host;
    std::optional<std::string> windows;
  } cases[] = {
      {"/srv/k5/vx/a/B.txt", "D:\\a\\B.txt"},
      {"/srv/k5/vxx/a", "C:\\vxx\\a"},  // components, not characters, make a prefix
      {"/srv/k5/ganban/out/", "C:\\ganban\\out\\"},
      {"/srv/k5", "C:\\"},
      {"/srv//k5/./x", "C:\\x"},
      {"/etc/hosts", "Z:\\etc\\hosts"},
      {"relative/x", std::nullopt},
  };
  // The drive whose root is the longest whole-component prefix wins. /srv/k5/vx/a/B.txt lies under
  // both C and D and goes to D, while /srv/k5/vxx/a stays on C. Z=/ takes any other absolute path.
  for (const auto& c : cases) EXPECT_EQ(map.ToWindows(c.host), c.windows) << c.host;

  DriveMap noRoot;
  noRoot.Set('C', "/srv/k5");
  EXPECT_EQ(noRoot.ToWindows("/etc"), std::nullopt);
}

TEST(DriveMap, MalformedSpecIsRefused) {
  // Each spec breaks one rule: no '=', an empty root, a two-letter or digit drive, a relative
  // root, or ':' instead of '='.
  for (const char* spec : {"C", "C=", "CC=/x", "1=/x", "C=relative", "C:/x"}) {
    DriveMap map;
    EXPECT_THROW(map.AddSpec(spec), std::invalid_argument) << spec;
  }
}

// HOME is pinned so the defaults are known: drive C is HOME and Z is / unless K5VX_DRIVES adds
// drives, and Z stays / even then. SysDir and ProgramDir fall back to HOME/.config/k5vx and the
// argument unless their variables are set.
TEST(DriveMap, EnvironmentDefaultsAndOverrides) {
  ScopedEnv home("HOME", "/home/tester");
  {
    ScopedEnv drives("K5VX_DRIVES", nullptr);
    DriveMap map = DriveMap::FromEnvironment();
    EXPECT_EQ(map.Get('C')->string(), "/home/tester");
    EXPECT_EQ(map.Get('z')->string(), "/");
    EXPECT_FALSE(map.Get('D'));
  }
  {
    ScopedEnv drives("K5VX_DRIVES", "C=/srv/k5;d=/srv/vx");
    DriveMap map = DriveMap::FromEnvironment();
    EXPECT_EQ(map.Get('C')->string(), "/srv/k5");
    EXPECT_EQ(map.Get('D')->string(), "/srv/vx");
    EXPECT_EQ(map.Get('Z')->string(), "/");
  }
  {
    ScopedEnv sys("K5VX_SYSTEM_DIR", nullptr);
    ScopedEnv prog("K5VX_PROGRAM_DIR", nullptr);
    Platform p = Platform::FromEnvironment("/opt/k5vx/bin");
    EXPECT_EQ(p.SysDir(), fs::path("/home/tester/.config/k5vx"));
    EXPECT_EQ(p.ProgramDir(), fs::path("/opt/k5vx/bin"));
  }
  {
    ScopedEnv sys("K5VX_SYSTEM_DIR", "/etc/k5vx");
    ScopedEnv prog("K5VX_PROGRAM_DIR", "/srv/prog");
    Platform p = Platform::FromEnvironment("/opt/k5vx/bin");
    EXPECT_EQ(p.SysDir(), fs::path("/etc/k5vx"));
    EXPECT_EQ(p.ProgramDir(), fs::path("/srv/prog"));
  }
}

// Join puts exactly one separator between folder and name, in the folder's style, and drops the
// name's leading one. IsWindowsForm needs a letter and a colon at the very start.
TEST(PlatformPaths, JoinAndWindowsForm) {
  EXPECT_EQ(Platform::Join("C:\\OUT\\", "\\X1.txt"), "C:\\OUT\\X1.txt");
  EXPECT_EQ(Platform::Join("C:\\OUT", "X1.txt"), "C:\\OUT\\X1.txt");
  EXPECT_EQ(Platform::Join("C:", "X1.txt"), "C:\\X1.txt");
  EXPECT_EQ(Platform::Join("/srv/k5/", "/X1.txt"), "/srv/k5/X1.txt");
  EXPECT_EQ(Platform::Join("/", "etc"), "/etc");
  // No folder (an unset reference-data folder, say) never turns the name into a file at the root.
  EXPECT_EQ(Platform::Join("", "\\KISHITU.TXT"), "KISHITU.TXT");
  EXPECT_EQ(Platform::Join("", "X1.txt"), "X1.txt");
  EXPECT_TRUE(IsWindowsForm("c:"));
  EXPECT_TRUE(IsWindowsForm("D:\\x"));
  EXPECT_FALSE(IsWindowsForm("/c:"));
  EXPECT_FALSE(IsWindowsForm("1:\\x"));
  EXPECT_FALSE(IsWindowsForm("C"));
}

// ---- resolving names without regard to case ------------------------------------------------------

class PlatformFiles : public ::testing::Test {
 protected:
  fs::path C(const std::string& rel) const { return tp.root.path() / "c" / rel; }
  fs::path D(const std::string& rel) const { return tp.root.path() / "d" / rel; }
  TestPlatform tp;
  Platform& p = tp.platform;
};

// Each existing component is replaced by its on-disk spelling; separators may be mixed or doubled,
// and host form is matched the same way.
TEST_F(PlatformFiles, ResolvesEveryComponentWithoutRegardToCase) {
  WriteBytes(C("Ganban/P01/d10a.TXT"), "x");
  const fs::path expected = C("Ganban/P01/d10a.TXT");
  EXPECT_EQ(p.Resolve("C:\\GANBAN\\p01\\D10A.txt"), expected);
  EXPECT_EQ(p.Resolve("c:/ganban//P01\\d10a.txt"), expected);
  EXPECT_EQ(p.Resolve(C("GANBAN/p01/D10A.TXT").string()), expected);  // host form
  // Below the first missing component the given spelling is kept.
  EXPECT_EQ(p.Resolve("C:\\ganban\\New\\X1.txt"), C("Ganban/New/X1.txt"));
  // The exact spelling wins when both exist.
  WriteBytes(C("Ganban/P01/D10A.TXT"), "y");
  EXPECT_EQ(p.Resolve("C:\\ganban\\p01\\D10A.TXT"), C("Ganban/P01/D10A.TXT"));
  EXPECT_EQ(p.Resolve("C:\\ganban\\p01\\d10a.TXT"), C("Ganban/P01/d10a.TXT"));
}

// Resolve throws with the path-resolution label and the text as given, while TryResolve and Exists
// answer nothing and false.
TEST_F(PlatformFiles, RelativePathsAndUnmappedDrivesAreRefused) {
  for (const char* bad : {"ganban\\X1.txt", "./x", "", "Q:\\x"}) {
    FileError e = CatchFileError([&] { p.Resolve(bad); });
    EXPECT_EQ(e.operation(), "パスの解決") << bad;
    EXPECT_EQ(e.file(), bad);
    EXPECT_FALSE(e.reason().empty());
    EXPECT_FALSE(p.TryResolve(bad).has_value());
    EXPECT_FALSE(p.Exists(bad));
  }
}

// hostPath() spells existing components as on disk (Work) and the missing name as written; reading
// a folder fails too.
TEST_F(PlatformFiles, ReadsThroughBothFormsAndReportsMissingFiles) {
  WriteBytes(D("Work/CNT.TXT"), "1,2\r\n");
  EXPECT_EQ(p.ReadFile("D:\\work\\cnt.txt"), "1,2\r\n");
  EXPECT_EQ(p.ReadFile(D("WORK/Cnt.Txt").string()), "1,2\r\n");
  EXPECT_TRUE(p.IsFile("d:\\WORK\\CNT.txt"));
  EXPECT_TRUE(p.IsDirectory("D:\\WORK"));
  EXPECT_FALSE(p.IsFile("D:\\WORK"));

  FileError e = CatchFileError([&] { p.ReadFile("D:\\work\\none.txt"); });
  EXPECT_EQ(e.operation(), "読み込み");
  EXPECT_EQ(e.file(), "D:\\work\\none.txt");
  EXPECT_EQ(e.hostPath(), D("Work/none.txt").string());
  EXPECT_FALSE(e.reason().empty());
  EXPECT_EQ(CatchFileError([&] { p.ReadFile("D:\\work"); }).operation(), "読み込み");
}

// ProbeLength creates a missing file empty under the existing spelling, and fails when the folder
// is missing or the path is a folder. LengthIfExists and FileSize answer 0 for a missing file
// without creating it.
TEST_F(PlatformFiles, ProbeLengthCreatesMissingFilesEmpty) {
  WriteBytes(C("out/CNT.TXT"), "12345");
  EXPECT_EQ(p.ProbeLength("C:\\OUT\\cnt.txt"), 5);
  EXPECT_EQ(RawNames(C("out")), std::vector<std::string>{"CNT.TXT"});  // no second spelling

  EXPECT_EQ(p.ProbeLength("C:\\OUT\\\\G10.TXT"), 0);
  EXPECT_TRUE(fs::is_regular_file(C("out/G10.TXT")));
  EXPECT_EQ(fs::file_size(C("out/G10.TXT")), 0u);

  EXPECT_EQ(CatchFileError([&] { p.ProbeLength("C:\\missing\\G10.TXT"); }).operation(), "作成");
  EXPECT_THROW(p.ProbeLength("C:\\out"), FileError);  // a folder has no length

  // LengthIfExists and FileSize only look.
  EXPECT_EQ(p.LengthIfExists("C:\\out\\X9.txt"), 0);
  EXPECT_EQ(p.FileSize("C:\\out\\X9.txt"), 0);
  EXPECT_EQ(p.FileSize("C:\\out\\cnt.TXT"), 5);
  EXPECT_EQ(p.LengthIfExists("C:\\out\\cnt.TXT"), 5);
  EXPECT_EQ(p.FileSize("relative.txt"), 0);
  EXPECT_FALSE(fs::exists(C("out/X9.txt")));
}

// ---- writing, replacing, renaming ----------------------------------------------------------------

TEST_F(PlatformFiles, WriteFileReplacesAnySpellingAtomically) {
  WriteBytes(C("patdat/kishitu.txt"), "old");
  fs::permissions(C("patdat/kishitu.txt"), fs::perms::owner_read | fs::perms::owner_write);
  p.WriteFile("C:\\PATDAT\\KISHITU.TXT", "new contents");
  // One spelling remains, the one given; no working file is left behind; the mode is kept.
  EXPECT_EQ(RawNames(C("patdat")), std::vector<std::string>{"KISHITU.TXT"});
  EXPECT_EQ(ReadBytes(C("patdat/KISHITU.TXT")), "new contents");
  EXPECT_EQ(fs::status(C("patdat/KISHITU.TXT")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A missing folder fails with the write label and is not created; a folder holding the name in
  // another spelling makes the write fail and is left in place.
  p.WriteFile("C:\\patdat\\New.txt", "");
  EXPECT_EQ(RawNames(C("patdat")), (std::vector<std::string>{"KISHITU.TXT", "New.txt"}));
  EXPECT_EQ(ReadBytes(C("patdat/New.txt")), "");

  FileError e = CatchFileError([&] { p.WriteFile("C:\\nowhere\\X1.txt", "x"); });
  EXPECT_EQ(e.operation(), "書き込み");
  EXPECT_EQ(e.file(), "C:\\nowhere\\X1.txt");
  EXPECT_FALSE(fs::exists(C("nowhere")));

  fs::create_directories(C("patdat/Dir.txt"));
  EXPECT_THROW(p.WriteFile("C:\\patdat\\DIR.TXT", "x"), FileError);
  EXPECT_EQ(RawNames(C("patdat")), (std::vector<std::string>{"Dir.txt", "KISHITU.TXT", "New.txt"}));
}

// A host path given by the program is named in its Windows form too, so the message shows both.
TEST_F(PlatformFiles, ErrorsOnHostPathsNameTheWindowsFormToo) {
  // A host path under drive D is reported with file() in Windows form and hostPath() as given, and
  // DescribeError shows both.
  const std::string host = D("work/none.txt").string();
  FileError e = CatchFileError([&] { p.ReadFile(host); });
  EXPECT_EQ(e.file(), "D:\\work\\none.txt");
  EXPECT_EQ(e.hostPath(), host);
  const std::string shown = DescribeError(e);
  EXPECT_NE(shown.find("D:\\work\\none.txt"), std::string::npos) << shown;
  EXPECT_NE(shown.find(host), std::string::npos) << shown;
  EXPECT_EQ(CatchFileError([&] { p.WriteFile(D("nowhere/X1.txt").string(), "x"); }).file(),
            "D:\\nowhere\\X1.txt");
  EXPECT_EQ(CatchFileError([&] { p.DeleteFile(C("none.txt").string()); }).file(), "C:\\none.txt");
}

// Where the host file system itself ignores case, the "other spelling" a listing shows can be the
// very file just written or renamed; it must not be removed as a stale copy. A hard link stands in
// for such a second name of the same file.
TEST_F(PlatformFiles, ASecondNameOfTheSameFileIsNotRemoved) {
  // n2.txt and x1.TXT are one file, so after the rename x1.TXT still holds the same record beside
  // X1.txt.
  WriteBytes(C("out/n2.txt"), "record");
  fs::create_hard_link(C("out/n2.txt"), C("out/x1.TXT"));
  p.RenameFile("C:\\out\\n2.txt", "C:\\out\\X1.txt");
  EXPECT_EQ(ReadBytes(C("out/X1.txt")), "record");
  EXPECT_TRUE(fs::exists(C("out/x1.TXT")));
  // A stale copy that is a different file still goes.
  WriteBytes(C("out/X5.TXT"), "stale");
  p.WriteFile("C:\\out\\x5.txt", "new");
  EXPECT_EQ(RawNames(C("out")), (std::vector<std::string>{"X1.txt", "x1.TXT", "x5.txt"}));
}

TEST_F(PlatformFiles, AppendAndCreateEmpty) {
  // Appending under another spelling adds to the existing file, which keeps its first spelling;
  // CreateEmpty then empties it in place.
  p.AppendFile("C:\\L1.txt", "a\r\n");
  p.AppendFile("C:\\l1.TXT", "b\r\n");
  EXPECT_EQ(RawNames(C("")), std::vector<std::string>{"L1.txt"});
  EXPECT_EQ(ReadBytes(C("L1.txt")), "a\r\nb\r\n");
  p.CreateEmpty("c:\\L1.TXT");
  EXPECT_EQ(RawNames(C("")), std::vector<std::string>{"L1.txt"});
  EXPECT_EQ(ReadBytes(C("L1.txt")), "");
  EXPECT_THROW(p.AppendFile("C:\\none\\L1.txt", "a"), FileError);

  // Emptying a file that was left in two spellings leaves one, and it is empty.
  WriteBytes(C("w/x6.TXT"), "stale");
  WriteBytes(C("w/X6.txt"), "old");
  p.CreateEmpty("C:\\w\\X6.TXT");
  EXPECT_EQ(RawNames(C("w")).size(), 1u);
  EXPECT_EQ(p.ReadFile("C:\\w\\x6.txt"), "");
}

TEST_F(PlatformFiles, RenameReplacesTargetInAnySpellingAndTakesTheGivenOne) {
  // The stale x1.TXT goes, and the record takes exactly the spelling given.
  WriteBytes(C("out/n2.txt"), "record");
  WriteBytes(C("out/x1.TXT"), "stale");
  p.RenameFile("C:\\out\\N2.TXT", "C:\\OUT\\X1.txt");
  EXPECT_EQ(RawNames(C("out")), std::vector<std::string>{"X1.txt"});
  EXPECT_EQ(ReadBytes(C("out/X1.txt")), "record");

  // A change of case only.
  p.RenameFile("C:\\out\\x1.txt", "C:\\out\\x1.TXT");
  EXPECT_EQ(RawNames(C("out")), std::vector<std::string>{"x1.TXT"});
  // The same spelling: nothing happens.
  p.RenameFile("C:\\out\\x1.TXT", "C:\\out\\x1.TXT");
  EXPECT_EQ(ReadBytes(C("out/x1.TXT")), "record");

  FileError e = CatchFileError([&] { p.RenameFile("C:\\out\\N9.TXT", "C:\\out\\X9.txt"); });
  EXPECT_EQ(e.operation(), "名前の変更");
  EXPECT_EQ(e.file(), "C:\\out\\N9.TXT");
  EXPECT_FALSE(fs::exists(C("out/X9.txt")));
}

TEST_F(PlatformFiles, CopyAndDeleteWithoutRegardToCase) {
  // The bytes are copied unchanged, line ends and the final control byte included, and the older
  // target spelling gives way to the given one.
  WriteBytes(C("src/D10A.TXT"), std::string("\x82\xa0\r\n\x1a", 5));
  WriteBytes(D("dst/d10a.txt"), "older");
  p.CopyFile("c:\\SRC\\d10a.txt", "D:\\DST\\D10A.TXT");
  EXPECT_EQ(RawNames(D("dst")), std::vector<std::string>{"D10A.TXT"});
  EXPECT_EQ(ReadBytes(D("dst/D10A.TXT")), std::string("\x82\xa0\r\n\x1a", 5));  // bytes as they are
  EXPECT_EQ(CatchFileError([&] { p.CopyFile("C:\\src\\none", "D:\\dst\\none"); }).operation(), "コピー");

  // Deletion matches any spelling; DeleteIfExists returns whether it removed something, and
  // DeleteFile on a missing file fails.
  p.DeleteFile("D:\\dst\\d10a.TXT");
  EXPECT_TRUE(RawNames(D("dst")).empty());
  EXPECT_FALSE(p.DeleteIfExists("D:\\dst\\d10a.TXT"));
  EXPECT_EQ(CatchFileError([&] { p.DeleteFile("D:\\dst\\d10a.TXT"); }).operation(), "削除");
  WriteBytes(D("dst/G10.txt"), "");
  EXPECT_TRUE(p.DeleteIfExists("D:\\DST\\G10.TXT"));
  EXPECT_FALSE(fs::exists(D("dst/G10.txt")));
}

TEST_F(PlatformFiles, MakeDirectory) {
  // Only one level is created: an existing folder in any spelling is reused, but a missing parent,
  // or a file with that name, makes the call fail.
  p.MakeDirectory("C:\\work");
  p.MakeDirectory("C:\\WORK");  // already there in another spelling: nothing to do
  EXPECT_EQ(RawNames(C("")), std::vector<std::string>{"work"});
  p.MakeDirectory("C:\\Work\\out\\");
  EXPECT_TRUE(fs::is_directory(C("work/out")));
  EXPECT_EQ(CatchFileError([&] { p.MakeDirectory("C:\\a\\b"); }).operation(), "フォルダの作成");
  WriteBytes(C("file"), "");
  EXPECT_THROW(p.MakeDirectory("C:\\FILE"), FileError);
}

// The end-of-run sync covers what was written, renamed and removed since the last one; a folder the
// run itself removed again is no error, and a sync with nothing written does nothing.
TEST_F(PlatformFiles, SyncWrittenAfterWritesRenamesAndRemovals) {
  // The run removes a folder it wrote into behind Platform's back. The sync must skip that folder,
  // and the calls before any write and after the sync have nothing to do.
  p.SyncWritten();
  p.MakeDirectory("C:\\out");
  p.WriteFile("C:\\out\\X1.txt", "x");
  p.RenameFile("C:\\out\\X1.txt", "C:\\out\\X2.txt");
  p.MakeDirectory("C:\\gone");
  p.WriteFile("C:\\gone\\a.txt", "a");
  fs::remove_all(C("gone"));
  EXPECT_NO_THROW(p.SyncWritten());
  EXPECT_EQ(RawNames(C("out")), std::vector<std::string>{"X2.txt"});
  EXPECT_NO_THROW(p.SyncWritten());
}

// ---- listings and drives -------------------------------------------------------------------------

TEST_F(PlatformFiles, ListingsAreSortedAndHideDotNames) {
  // Dot names are left out, and a link to a folder appears in neither list. Names sort without
  // regard to case (A.TXT before b-link.txt). A missing folder or a relative path gives an empty
  // list.
  for (const char* name : {"b.txt", "A.TXT", "c.txt", ".hidden", "sub/x.txt", ".git/x", "Zed/y"})
    WriteBytes(C(std::string("ds/") + name), "");
  fs::create_directory_symlink(C("ds/sub"), C("ds/link"));
  fs::create_symlink(C("ds/b.txt"), C("ds/b-link.txt"));

  EXPECT_EQ(p.ListFiles("C:\\DS\\"), (std::vector<std::string>{"A.TXT", "b-link.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(p.FCount("c:\\ds"), 4);
  EXPECT_EQ(p.ListDirs(C("ds").string()), (std::vector<std::string>{"sub", "Zed"}));
  EXPECT_EQ(p.DCount("C:\\ds\\"), 2);
  EXPECT_TRUE(p.ListFiles("C:\\nowhere\\").empty());
  EXPECT_EQ(p.FCount("relative"), 0);

  // The checked listing, used to copy a dataset, never passes a folder it cannot read off as empty.
  EXPECT_EQ(p.ListFilesChecked("C:\\DS\\"), p.ListFiles("C:\\DS\\"));
  // The checked listing fails with the listing label for a missing folder and for a file path,
  // naming the Windows form.
  for (const char* folder : {"C:\\nowhere\\", "C:\\ds\\b.txt\\"}) {
    try {
      p.ListFilesChecked(folder);
      ADD_FAILURE() << folder;
    } catch (const FileError& e) {
      EXPECT_EQ(e.operation(), "一覧の取得") << folder;
      EXPECT_NE(e.file().find("C:\\"), std::string::npos) << e.file();
    }
  }
}

TEST_F(PlatformFiles, DrivesAndDisplay) {
  // A drive is good only when it is mapped and its root exists. SetCurrentDrive stores upper case,
  // and for a bad drive it refuses and keeps the current one.
  EXPECT_TRUE(p.GoodDrive('c'));
  EXPECT_TRUE(p.GoodDrive('D'));
  EXPECT_FALSE(p.GoodDrive('Q'));
  p.drives().Set('E', tp.root.path() / "missing");
  EXPECT_FALSE(p.GoodDrive('E'));

  EXPECT_TRUE(p.SetCurrentDrive('d'));
  EXPECT_EQ(p.CurrentDrive(), 'D');
  EXPECT_FALSE(p.SetCurrentDrive('E'));
  EXPECT_EQ(p.CurrentDrive(), 'D');

  EXPECT_EQ(p.Display(D("work/X1.txt")), "D:\\work\\X1.txt");
  EXPECT_EQ(p.Display("/etc/hosts"), "/etc/hosts");
}

}  // namespace
}  // namespace k5vx

namespace k5vx::test {
namespace {

// ---- names as names, and the folder-name index ------------------------------------------------

class PlatformNames : public ::testing::Test {
 protected:
  fs::path C(const std::string& rel) const { return tp.root.path() / "c" / rel; }
  TestPlatform tp;
  Platform& p = tp.platform;
};

TEST_F(PlatformNames, CopyFileIntoTakesTheNameAsOneComponent) {
  // Each name is one component, so backslashes and dots never climb out: x.TXT beside src and dst
  // stays untouched, and p keeps its three entries.
  const std::vector<std::string> names = {"a\\..\\..\\x.TXT", "\x95\x5C.TXT", "\x82\xA0", "..x", "x.."};
  WriteBytes(C("p/x.TXT"), "outside");
  fs::create_directories(C("p/src"));
  fs::create_directories(C("p/dst"));
  for (const std::string& name : names) WriteBytes(C("p/src") / name, "in " + name);
  // This differs from a copied name only in the case of its extension, so the copy replaces it.
  WriteBytes(C("p/dst/\x95\x5C.txt"), "older");  // another spelling of a name: replaced
  for (const std::string& name : names) p.CopyFileInto("C:\\p\\src\\", name, "C:\\p\\dst\\");
  for (const std::string& name : names) EXPECT_EQ(ReadBytes(C("p/dst") / name), "in " + name) << DisplayName(name);
  EXPECT_FALSE(fs::exists(C("p/dst/\x95\x5C.txt")));
  EXPECT_EQ(ReadBytes(C("p/x.TXT")), "outside");
  EXPECT_EQ(std::distance(fs::directory_iterator(C("p")), fs::directory_iterator()), 3);

  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", std::string("a\0b", 3)}) {
    FileError e = CatchFileError([&] { p.CopyFileInto("C:\\p\\src\\", bad, "C:\\p\\dst\\"); });
    EXPECT_EQ(e.operation(), "コピー") << bad;
  }
}

TEST_F(PlatformNames, SpecialFilesAreNeverOpenedForReading) {
  // The check comes before opening, since opening a FIFO for reading waits for a writer; no target
  // is made.
  fs::create_directories(C("p/src"));
  ASSERT_EQ(::mkfifo(C("p/src/PIPE").c_str(), 0644), 0);
  fs::create_directories(C("p/dst"));
  FileError e = CatchFileError([&] { p.CopyFileInto("C:\\p\\src\\", "PIPE", "C:\\p\\dst\\"); });
  EXPECT_NE(e.reason().find("通常のファイルではありません"), std::string::npos) << e.reason();
  EXPECT_EQ(CatchFileError([&] { p.ReadFile("C:\\p\\src\\pipe"); }).reason(), e.reason());
  EXPECT_FALSE(fs::exists(C("p/dst/PIPE")));

  WriteBytes(C("p/src/real.TXT"), "r");
  fs::create_symlink(C("p/src/real.TXT"), C("p/src/LINK.TXT"));
  fs::create_directories(C("p/src/SUB"));
  std::vector<std::pair<std::string, EntryKind>> kinds;
  // Sorted without regard to case: a link to a file is a File, the FIFO is Other.
  for (const FolderEntry& entry : p.ListEntriesChecked("C:\\p\\src")) kinds.emplace_back(entry.name, entry.kind);
  EXPECT_EQ(kinds, (std::vector<std::pair<std::string, EntryKind>>{{"LINK.TXT", EntryKind::File},
                                                                   {"PIPE", EntryKind::Other},
                                                                   {"real.TXT", EntryKind::File},
                                                                   {"SUB", EntryKind::Folder}}));
}

// Inside a scope the index follows our own creates, renames and deletes, and rebuilds when the
// folder changed otherwise (here made visible by a new modification time).
TEST_F(PlatformNames, FolderIndexFollowsOurChangesAndNoticesOthers) {
  WriteBytes(C("out/a.txt"), "a");
  // While the scope lives, lookups come from the index, which Platform's own writes, renames,
  // probes and deletes keep current.
  Platform::FolderIndexScope scope(p);
  EXPECT_EQ(p.Resolve("C:\\OUT\\A.TXT"), C("out/a.txt"));
  p.WriteFile("C:\\out\\B.TXT", "b");
  EXPECT_EQ(p.Resolve("C:\\out\\b.txt"), C("out/B.TXT"));
  p.RenameFile("C:\\out\\b.txt", "C:\\out\\C.txt");
  EXPECT_EQ(p.SpellingsIn("C:\\out", "c.TXT"), std::vector<std::string>{"C.txt"});
  EXPECT_TRUE(p.SpellingsIn("C:\\out", "B.TXT").empty());
  p.ProbeLength("C:\\out\\d.TXT");
  p.WriteFile("C:\\out\\D.txt", "d");  // the new spelling replaces the probe's
  EXPECT_EQ(p.SpellingsIn("C:\\out", "D.TXT"), std::vector<std::string>{"D.txt"});
  p.DeleteFile("C:\\out\\c.TXT");
  EXPECT_TRUE(p.SpellingsIn("C:\\out", "C.txt").empty());
  EXPECT_EQ(RawNames(C("out")), (std::vector<std::string>{"D.txt", "a.txt"}));

  // After changes made outside Platform and a later modification time, the index rebuilds; with
  // a.txt gone, A.TXT keeps the given spelling.
  WriteBytes(C("out/Ext.TXT"), "e");
  fs::remove(C("out/a.txt"));
  fs::last_write_time(C("out"), fs::last_write_time(C("out")) + std::chrono::seconds(10));
  EXPECT_EQ(p.SpellingsIn("C:\\out", "EXT.txt"), std::vector<std::string>{"Ext.TXT"});
  EXPECT_EQ(p.Resolve("C:\\out\\A.TXT"), C("out/A.TXT"));
}

}  // namespace
}  // namespace k5vx::test
