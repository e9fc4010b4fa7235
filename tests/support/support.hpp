// Helpers shared by the tests: a scripted user interface, scratch folders, CP932 fixture files.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "common/platform.hpp"
#include "common/ui.hpp"

namespace k5vx::test {

namespace fs = std::filesystem;

struct ShownMessage {
  std::string text;
  MsgIcon icon;
  MsgButtons buttons;
  std::string title;
};

// Records everything the core shows; answers Yes/No questions from a script (Yes when it runs out).
class ScriptedUi : public UserInterface {
 public:
  void SetStatus(const std::string& text) override { statuses.push_back(text); status = text; }
  MsgAnswer ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons,
                        const std::string& title) override;
  void SetBusy(bool b) override { busy = b; busyChanges.push_back(b); }
  void DoEvents() override { ++eventsRun; }
  void FocusBox(FolderBox box) override { focused.push_back(box); }
  void Notice(const std::string& text) override { notices.push_back(text); }

  std::deque<MsgAnswer> answers;  // answers to YesNo questions, in order
  std::vector<ShownMessage> messages;
  std::vector<std::string> statuses;
  std::string status;
  std::vector<bool> busyChanges;
  bool busy = false;
  int eventsRun = 0;
  std::vector<FolderBox> focused;
  std::vector<std::string> notices;
};

// A scratch folder removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A platform whose drive C: (and D:) are scratch folders, with system and program folders of its own.
struct TestPlatform {
  TestPlatform();
  TempDir root;        // holds c/, d/, sys/, prog/
  Platform platform;
};

// Writes UTF-8 text as CP932; every "\n" becomes CR LF. Creates parent folders.
void WriteCp932(const fs::path& file, const std::string& utf8Text);
// Writes bytes as they are. Creates parent folders.
void WriteBytes(const fs::path& file, const std::string& bytes);
std::string ReadBytes(const fs::path& file);
// Reads a CP932 file as UTF-8 with CR LF turned into "\n".
std::string ReadCp932(const fs::path& file);
// The UTF-8 text as CP932 bytes with "\n" turned into CR LF.
std::string Cp932(const std::string& utf8Text);
// The parts of the text between the separators; a separator at the end gives an empty last part,
// an empty text no parts.
std::vector<std::string> Split(const std::string& text, char sep);

}  // namespace k5vx::test
