/*
 * Checks ValidateFolderPath on folder paths in Windows form and in host form. Each case records
 * whether the path is accepted, the text left behind, the current drive afterwards, and whether
 * the drive-letter message box appeared. Accepted paths come back trimmed, in Windows form with
 * backslashes and one closing backslash.
 */
#include "common/path_validation.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/support.hpp"

namespace k5vx {
namespace {

using test::ScriptedUi;
using test::TestPlatform;

const char* const kDriveMessage =
    "規定値のドライブ名が正しくありません。ドライブ名は１文字のアルファベットと \":\" でなければいけません。  例 \"C:\", \"D:\"...";

struct Case {
  std::string input;
  bool accepted;
  std::string output;  // the text afterwards
  bool message;        // the drive-letter message box was shown
  char drive;          // the current drive afterwards (the test starts on C)
};

// The drive is reset to C before each case because an accepted path moves it, and so does a
// rejected one such as the doubled backslash below. A fresh ScriptedUi holds at most the one
// expected message.
void Check(const Case& c, TestPlatform& tp) {
  SCOPED_TRACE("input: \"" + c.input + "\"");
  ScriptedUi ui;
  ASSERT_TRUE(tp.platform.SetCurrentDrive('C'));
  std::string path = c.input;
  EXPECT_EQ(ValidateFolderPath(path, tp.platform, ui), c.accepted);
  EXPECT_EQ(path, c.output);
  EXPECT_EQ(tp.platform.CurrentDrive(), c.drive);
  if (c.message) {
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kDriveMessage);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.messages[0].title, "");
  } else {
    EXPECT_TRUE(ui.messages.empty());
  }
}

// Wildcards and unmapped drives are refused with no message and no drive change, while empty,
// relative or non-letter drive text brings the message. A doubled backslash is refused only after
// the drive has changed and the closing backslash has been added.
TEST(ValidateFolderPath, WindowsFormPaths) {
  TestPlatform tp;
  const Case cases[] = {
      {"", false, "", true, 'C'},
      {"   ", false, "", true, 'C'},
      {"c:data", true, "c:\\data\\", false, 'C'},
      {"D:\\work\\out\\", true, "D:\\work\\out\\", false, 'D'},
      {"  d:\\work\\out  ", true, "d:\\work\\out\\", false, 'D'},
      {"D:\\work\\\\out", false, "D:\\work\\\\out\\", false, 'D'},
      {"D:\\a*b", false, "D:\\a*b", false, 'C'},
      {"D:\\a?b", false, "D:\\a?b", false, 'C'},
      {"Q:\\data", false, "Q:\\data", false, 'C'},   // no such drive
      {"Ｃ:\\data", false, "Ｃ:\\data", true, 'C'},  // full-width letter: two bytes
      {"ｶ:\\data", false, "ｶ:\\data", false, 'C'},  // half-width katakana: one byte, not a drive
      {"D:", true, "D:\\", false, 'D'},
      {"d:\\", true, "d:\\", false, 'D'},
      {"D:/work/out", true, "D:\\work\\out\\", false, 'D'},
      {"work\\out", false, "work\\out", true, 'C'},
      {"C", false, "C", true, 'C'},
  };
  for (const auto& c : cases) Check(c, tp);
}

// A host path under a mapped drive's folder is turned into Windows form. A host path outside every
// drive is refused without a message, and a relative one with it.
TEST(ValidateFolderPath, HostPathsGoThroughTheDriveMap) {
  TestPlatform tp;
  const std::string d = (tp.root.path() / "d").string();
  const Case cases[] = {
      {d + "/work/out", true, "D:\\work\\out\\", false, 'D'},
      {" " + d + "/", true, "D:\\", false, 'D'},
      {(tp.root.path() / "c" / "a b").string(), true, "C:\\a b\\", false, 'C'},
      {"/etc", false, "/etc", false, 'C'},           // no drive holds it
      {"data/out", false, "data/out", true, 'C'},    // relative
      {"./data", false, "./data", true, 'C'},
  };
  for (const auto& c : cases) Check(c, tp);
}

}  // namespace
}  // namespace k5vx
