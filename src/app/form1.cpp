#include "app/form1.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cctype>

#include "app/folder_list.hpp"
#include "app/plot_viewer.hpp"
#include "app/startup.hpp"
#include "common/errors.hpp"
#include "common/text.hpp"
#include "driver/run.hpp"
#include "env/patdat.hpp"

namespace k5vx {

namespace {

// Positions and sizes are given in twips; 15 twips make a pixel.
QRect Twips(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// The first two characters of a drive list's text: the drive letter and the colon ("c:").
std::string DriveText(const QComboBox& list) { return list.currentText().left(2).toStdString(); }

char DriveLetter(const std::string& driveText) {
  return driveText.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(driveText[0])));
}

template <class W>
W* Place(QWidget* parent, const char* name, const QRect& geometry) {
  auto* widget = new W(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(geometry);
  return widget;
}

}  // namespace

Form1::Form1(Platform& platform, std::string optionPatdat, std::string environmentPatdat, QWidget* parent)
    : QWidget(parent),
      platform_(platform),
      optionPatdat_(std::move(optionPatdat)),
      environmentPatdat_(std::move(environmentPatdat)) {
  BuildControls();
}

Form1::~Form1() {
  if (busy_) QApplication::restoreOverrideCursor();
}

void Form1::BuildControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kFormTitleText));
  setFixedSize(9090 / 15, 6495 / 15);

  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(grey);
  setAutoFillBackground(true);

  Picture1 = Place<QWidget>(this, "Picture1", Twips(0, 0, 9075, 6495));
  Picture1->setAutoFillBackground(true);
  Picture1->setMouseTracking(true);
  Picture1->installEventFilter(this);

  Label2 = Place<QLabel>(Picture1, "Label2", Twips(240, 300, 2235, 315));
  Label2->setText(QString::fromUtf8("変換元ﾌｫﾙﾀﾞ名 ："));
  Text2 = Place<QLineEdit>(Picture1, "Text2", Twips(2400, 240, 6255, 405));
  Label1 = Place<QLabel>(Picture1, "Label1", Twips(240, 900, 2235, 315));
  Label1->setText(QString::fromUtf8("変換先ﾌｫﾙﾀﾞ名 ："));
  Text1 = Place<QLineEdit>(Picture1, "Text1", Twips(2400, 840, 6255, 405));

  Frame2 = Place<QGroupBox>(Picture1, "Frame2", Twips(1230, 1620, 3135, 2895));
  Frame2->setTitle(QString::fromUtf8("変換元ﾌｫﾙﾀﾞ名選択"));
  Drive2 = Place<QComboBox>(Frame2, "Drive2", Twips(240, 2220, 2595, 390));
  Dir2 = new FolderList(platform_, Frame2);
  Dir2->setObjectName(QStringLiteral("Dir2"));
  Dir2->setGeometry(Twips(240, 420, 2595, 1530));

  Frame1 = Place<QGroupBox>(Picture1, "Frame1", Twips(4980, 1620, 2895, 2895));
  Frame1->setTitle(QString::fromUtf8("変換先ﾌｫﾙﾀﾞ名選択"));
  Drive1 = Place<QComboBox>(Frame1, "Drive1", Twips(240, 2220, 2415, 390));
  Dir1 = new FolderList(platform_, Frame1);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->setGeometry(Twips(240, 420, 2415, 1530));
  // Right-click: the picture of a converted borehole.
  new PlotMenu(*Dir1, platform_, [this](const std::string& text) { ShowError(text); });

  Frame3 = Place<QGroupBox>(Picture1, "Frame3", Twips(240, 4740, 8475, 675));
  Frame3->setTitle(QString::fromUtf8("メッセージ"));
  Label3 = Place<QLabel>(Frame3, "Label3", Twips(180, 240, 8175, 315));

  Command1 = Place<QPushButton>(Picture1, "Command1", Twips(2520, 5565, 1935, 555));
  Command1->setText(QString::fromUtf8("実  行"));
  Command2 = Place<QPushButton>(Picture1, "Command2", Twips(5160, 5580, 2055, 555));
  Command2->setText(QString::fromUtf8("終  了"));

  // Only movements over the background itself clear the message line: the controls on it keep
  // their mouse movements to themselves.
  for (QObject* child : Picture1->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) widget->setAttribute(Qt::WA_NoMousePropagation);
  }

  // The drive lists: every drive of the drive map with its host folder, the current drive chosen.
  const char current = platform_.CurrentDrive();
  int currentIndex = 0;
  for (const auto& [letter, folder] : platform_.drives().drives()) {
    const QString text = QString(QChar(std::tolower(static_cast<unsigned char>(letter)))) +
                         QStringLiteral(": [") + QString::fromStdString(folder.string()) + QStringLiteral("]");
    if (letter == current) currentIndex = Drive1->count();
    for (QComboBox* list : {Drive1, Drive2}) {
      list->addItem(text);
      list->setItemData(list->count() - 1, text, Qt::ToolTipRole);
    }
  }
  for (QComboBox* list : {Drive1, Drive2}) list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + 24);
  Drive1->setCurrentIndex(currentIndex);
  Drive2->setCurrentIndex(currentIndex);
  drive1Remembered_ = currentIndex;

  // Both folder lists start at the current folder of the current drive; the text boxes stay empty.
  const std::string start = CurrentFolder(current);
  Dir1->SetPath(start);
  Dir2->SetPath(start);

  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
  connect(Dir1, &FolderList::Changed, this, &Form1::Dir1_Change);
  connect(Dir2, &FolderList::Changed, this, &Form1::Dir2_Change);
  connect(Drive1, &QComboBox::currentIndexChanged, this, &Form1::Drive1_Change);
  connect(Drive2, &QComboBox::currentIndexChanged, this, &Form1::Drive2_Change);
}

std::string Form1::CurrentFolder(char letter) const {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  auto it = currentFolders_.find(letter);
  if (it != currentFolders_.end()) return it->second;
  return std::string(1, letter) + ":\\";
}

bool Form1::PointDir(FolderList& list, const std::string& path) {
  if (path.size() == 2 && path[1] == ':') {
    // A bare drive stands for its current folder; one that has gone away gives the drive's root.
    const std::string folder = CurrentFolder(path[0]);
    if (list.SetPath(folder)) return true;
    return list.SetPath(std::string(1, DriveLetter(path)) + ":\\");
  }
  return list.SetPath(path);
}

bool Form1::Form_Load() {
  // 1. Centre the window on its screen.
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }

  // 2, 3. The reference-data folder; without one the program ends.
  try {
    patdat_ = LocatePatdat(platform_, *this, optionPatdat_, environmentPatdat_);
  } catch (const RefusalError& error) {
    // A folder named by --patdat or K5VX_PATDAT that cannot be used: say why rather than only that
    // none was found; it is never searched past.
    return EndAtStartup(DescribeError(error), MsgIcon::Critical, kGuiExitRefused);
  } catch (const ConversionError& error) {
    return EndAtStartup(DescribeError(error), MsgIcon::Critical, kGuiExitError);
  } catch (const std::exception& error) {
    // The search itself failed (the working folder gone, no memory): end with the reason shown.
    return EndAtStartup(kPatdatSearchFailedText + std::string(error.what()), MsgIcon::Critical,
                        kGuiExitError);
  }
  patdatPath_ = patdat_.folder;
  if (patdatPath_.empty()) {
    // Where it was looked for, and how to name it.
    std::string drives;
    for (const auto& [letter, folder] : platform_.drives().drives())
      drives += std::string(drives.empty() ? "" : " ") + letter + ":";
    return EndAtStartup(
        std::string(kNoPatdatText) + "\nプログラムのフォルダ " + platform_.Display(platform_.ProgramDir()) +
            " にも、ドライブ " + drives +
            " の探索でも見つかりませんでした。\n参照データフォルダは --patdat か環境変数 K5VX_PATDAT "
            "で指定できます。",
        MsgIcon::None, kGuiExitRefused);
  }

  // 4. The message line names the reference-data folder until the first run.
  msgShown_ = false;
  const std::string reference = DescribePatdatChoice(patdat_);
  SetStatus(reference);
  Label3->setToolTip(ToQt(reference));

  // 5. The source folder list starts at "\ganban" of the current drive when there is one.
  try {
    const std::string ganban = DriveText(*Drive2) + kGanbanFolder;
    if (platform_.IsDirectory(ganban)) Dir2->SetPath(ganban);
  } catch (const std::exception&) {
    // Start-up goes on without the default source folder.
  }
  return true;
}

void Form1::Command1_Click() {
  // One run at a time: the button stays disabled until the run has ended, so a click queued while
  // the run lets events through cannot start a second run over the same files.
  if (running_) return;
  running_ = true;
  // Turning the button off passes its focus on to the next control (the exit button); it comes
  // back after the run unless the run put it somewhere else (a refused folder box).
  const bool hadFocus = Command1->hasFocus();
  Command1->setEnabled(false);
  QWidget* focusWhileOff = focusWidget();

  RunRequest request;
  request.sourceText = Text2->text().toStdString();
  request.destinationText = Text1->text().toStdString();
  request.patdatPath = patdatPath_;
  Label3->setToolTip(QString());  // the hint of an earlier run
  const std::string reference = DescribePatdatChoice(patdat_);
  const bool blankSource = TrimBlanks(request.sourceText).empty();
  if (blankSource || TrimBlanks(request.destinationText).empty()) {
    // A folder box left blank gets its own message rather than one about the path's form.
    ShowMessage(blankSource ? kBlankSourceText : kBlankDestinationText, MsgIcon::Exclamation, MsgButtons::Ok,
                "");
    FocusBox(blankSource ? FolderBox::Source : FolderBox::Destination);
    SetStatus("");
  } else if (!PatdatAgreed()) {
    // No: nothing is written, as after any refusal.
    SetStatus("");
  } else {
    try {
      const RunOutcome outcome = RunConversion(platform_, *this, request);
      if (outcome.status == RunStatus::Converted) {
        msgShown_ = true;
        Label3->setToolTip(ToQt(std::string(kPlotHintText) + "\n" + reference));
        if (!outcome.result.warnings.empty()) ShowWarnings(outcome.result.warnings);
      }
    } catch (const ConversionError& error) {
      SetBusy(false);
      SetStatus("");
      ShowError(DescribeError(error) + "\n\n" + reference);
    } catch (const std::exception& error) {
      SetBusy(false);
      SetStatus("");
      ShowError(error.what() + std::string("\n\n") + reference);
    }
  }

  SetBusy(false);
  // Folders the run created show up in the lists.
  Dir1->SetPath(Dir1->Path());
  Dir2->SetPath(Dir2->Path());
  Command1->setEnabled(true);
  if (hadFocus && focusWidget() == focusWhileOff) Command1->setFocus(Qt::OtherFocusReason);
  running_ = false;
  if (closePending_) close();
}

void Form1::Command2_Click() { close(); }

void Form1::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run blocks the window; the window closes when it has ended.
    closePending_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void Form1::Dir1_Change() {
  Text1->setText(ToQt(Dir1->Path()));
  currentFolders_[DriveLetter(Dir1->Path())] = Dir1->Path();
}

void Form1::Dir2_Change() {
  Text2->setText(ToQt(Dir2->Path()));
  currentFolders_[DriveLetter(Dir2->Path())] = Dir2->Path();
}

void Form1::Drive1_Change() {
  const std::string drive = DriveText(*Drive1);
  auto fallBack = [this] {
    // A drive that cannot be read: the list goes back without a message.
    const QSignalBlocker block(Drive1);
    Drive1->setCurrentIndex(drive1Remembered_ >= 0 ? drive1Remembered_ : 0);
  };
  if (!PointDir(*Dir1, drive)) fallBack();
  drive1Remembered_ = Drive1->currentIndex();
  if (!platform_.SetCurrentDrive(DriveLetter(drive))) fallBack();
}

void Form1::Drive2_Change() {
  const std::string drive = DriveText(*Drive2);
  // The folder list and Text2 keep their folder when the drive has no "\ganban". The message names
  // the folder looked for on the drive picked.
  const std::string noGanban =
      std::string(kNoGanbanText) + "\n" + std::string(1, DriveLetter(drive)) + ":" + kGanbanFolder;
  if (!Dir2->SetPath(drive + kGanbanFolder)) ShowMessage(noGanban, MsgIcon::None, MsgButtons::Ok, "");
  if (!platform_.SetCurrentDrive(DriveLetter(drive)))
    ShowMessage(noGanban, MsgIcon::None, MsgButtons::Ok, "");
}

void Form1::Picture1_MouseMove() {
  if (!msgShown_) return;
  Label3->clear();
  Label3->setToolTip(QString());
  msgShown_ = false;
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Picture1 && event->type() == QEvent::MouseMove) Picture1_MouseMove();
  return QWidget::eventFilter(watched, event);
}

// ---- the user interface of a run --------------------------------------------------------------

void Form1::SetStatus(const std::string& text) { Label3->setText(ToQt(text)); }

MsgAnswer Form1::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons,
                             const std::string& title) {
  QMessageBox box(this);
  box.setWindowTitle(title.empty() ? windowTitle() : ToQt(title));
  box.setText(ToQt(text));
  box.setTextFormat(Qt::PlainText);
  switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
  }
  if (buttons == MsgButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
  }
  const QMessageBox::StandardButton pressed = ExecMessageBox(box);
  if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
  // A question closed without an answer counts as No: nothing is created unasked.
  return pressed == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

QMessageBox::StandardButton Form1::ExecMessageBox(QMessageBox& box) {
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void Form1::ShowWarnings(const std::vector<std::string>& warnings) {
  // What the run skipped or read in its own way, so that nothing is left out unnoticed.
  constexpr size_t kShown = 20;
  std::string text = kWarningsHeaderText;
  for (size_t i = 0; i < warnings.size() && i < kShown; ++i) text += "\n" + warnings[i];
  if (warnings.size() > kShown) text += "\n" + std::string("ほか ") + std::to_string(warnings.size() - kShown) + " 件";
  text += "\n\n" + DescribePatdatChoice(patdat_) + "\n" + kPlotHintText;
  ShowMessage(text, MsgIcon::Information, MsgButtons::Ok, "");
}

bool Form1::EndAtStartup(const std::string& text, MsgIcon icon, int exitCode) {
  ShowMessage(text, icon, MsgButtons::Ok, "");
  exitRequested_ = true;
  exitCode_ = exitCode;
  return false;
}

bool Form1::PatdatAgreed() {
  // Asked before the first run that would extend a folder the drive walk found; a Yes holds for
  // the rest of the session, a No is asked again at the next run. Nothing is kept after the window ends.
  if (!patdatAgreed_) patdatAgreed_ = ConfirmPatdatChoice(*this, patdat_);
  return patdatAgreed_;
}

void Form1::ShowError(const std::string& text) { ShowMessage(text, MsgIcon::Critical, MsgButtons::Ok, ""); }

void Form1::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void Form1::DoEvents() { QCoreApplication::processEvents(); }

void Form1::FocusBox(FolderBox box) {
  QLineEdit* edit = box == FolderBox::Destination ? Text1 : Text2;
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

void Form1::Notice(const std::string& text) {
  SetStatus(text);
  DoEvents();
}

}  // namespace k5vx
