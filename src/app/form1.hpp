// The main window Form1: the source and destination folder boxes with their drive and folder lists,
// the message line, the run and exit buttons. It is the user interface the core reports through
// during a run. Event procedures are named after their control and event.
#pragma once

#include <QMessageBox>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "common/messages.hpp"
#include "common/platform.hpp"
#include "common/ui.hpp"
#include "env/patdat.hpp"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace k5vx {

class FolderList;

// The folder of the source product on a drive.
inline constexpr const char* kGanbanFolder = "\\ganban";

class Form1 : public QWidget, public UserInterface {
  Q_OBJECT

 public:
  // `optionPatdat`, `environmentPatdat`: the reference-data folder given by --patdat and in
  // K5VX_PATDAT, "" for none. The drive lists show the drives of the platform's drive map as it is now.
  explicit Form1(Platform& platform, std::string optionPatdat = {}, std::string environmentPatdat = {},
                 QWidget* parent = nullptr);
  ~Form1() override;

  // Start-up before the window is shown: centring, the reference-data folder (named then in the
  // message line), the default source folder. False when the program must end (no reference-data
  // folder, or a named one that cannot be used); the window is not shown then and ExitCode() says
  // how the program ends.
  bool Form_Load();
  // The run button: converts the source folder of Text2 into the destination folder of Text1.
  void Command1_Click();
  // The exit button: closes the window, which ends the program.
  void Command2_Click();
  void Dir1_Change();
  void Dir2_Change();
  void Drive1_Change();
  void Drive2_Change();
  void Picture1_MouseMove();

  const std::string& PatdatPath() const { return patdatPath_; }
  // How the reference-data folder was found.
  PatdatOrigin PatdatFoundBy() const { return patdat_.origin; }
  // The program's exit code when Form_Load ended it (src/app/startup.hpp), else 0.
  int ExitCode() const { return exitCode_; }
  bool MsgShown() const { return msgShown_; }
  bool ExitRequested() const { return exitRequested_; }
  bool Running() const { return running_; }
  // The folder the program keeps as current for a drive ("C:\" when none was chosen yet).
  std::string CurrentFolder(char letter) const;

  // ---- the user interface of a run ------------------------------------------------------------
  void SetStatus(const std::string& text) override;
  MsgAnswer ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons,
                        const std::string& title) override;
  void SetBusy(bool busy) override;
  void DoEvents() override;
  void FocusBox(FolderBox box) override;
  void Notice(const std::string& text) override;

 protected:
  // Runs a prepared message box modally and returns the button pressed. Tests answer it instead.
  virtual QMessageBox::StandardButton ExecMessageBox(QMessageBox& box);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // Points a folder list at a path; a bare drive ("c:") stands for that drive's current folder.
  bool PointDir(FolderList& list, const std::string& path);
  void ShowError(const std::string& text);
  void ShowWarnings(const std::vector<std::string>& warnings);
  // Ends start-up: the box, then the program ends with `exitCode`.
  bool EndAtStartup(const std::string& text, MsgIcon icon, int exitCode);
  // A folder found by the drive walk is extended only after the user agreed, once per session.
  bool PatdatAgreed();

  Platform& platform_;
  std::string optionPatdat_;
  std::string environmentPatdat_;
  PatdatChoice patdat_;      // the reference-data folder and how it was found
  std::string patdatPath_;   // PatdatPath: the reference-data folder, ending in a separator
  bool patdatAgreed_ = false;  // Yes to the question about a folder the drive walk found, this session
  int exitCode_ = 0;
  bool msgShown_ = false;    // MsgShown: the next mouse movement over Picture1 clears the message line
  bool exitRequested_ = false;
  bool running_ = false;
  bool closePending_ = false;
  bool busy_ = false;
  int drive1Remembered_ = -1;  // Drive1's index after its last change
  std::map<char, std::string> currentFolders_;

  QWidget* Picture1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QGroupBox* Frame3 = nullptr;
  QComboBox* Drive1 = nullptr;
  QComboBox* Drive2 = nullptr;
  FolderList* Dir1 = nullptr;
  FolderList* Dir2 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
};

}  // namespace k5vx
