// The main window driven through its controls on the offscreen platform. Message boxes are answered
// by the test instead of opening.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/folder_list.hpp"
#include "app/form1.hpp"
#include "app/japanese.hpp"
#include "app/startup.hpp"
#include "support/support.hpp"
#include "test_paths.hpp"

using namespace k5vx;
namespace fs = std::filesystem;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct Shown {
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QString title;
  bool runButtonEnabled;
  QStringList buttonTexts;  // in the order of the box's buttons
};

class TestForm : public Form1 {
 public:
  using Form1::Form1;

  std::vector<Shown> shown;
  std::deque<QMessageBox::StandardButton> answers;  // for questions; Yes when it runs out
  std::function<void()> whileShown;                  // runs while a box would be open
  QString screenshot;  // when set, the next box is shown and a picture of the window with it saved here
  std::vector<bool> busyCalls;                       // SetBusy as the run called it
  bool pointerWasBusy = false;                       // the hourglass was up after a SetBusy(true)

  void SetBusy(bool busy) override {
    Form1::SetBusy(busy);
    busyCalls.push_back(busy);
    if (busy && QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
      pointerWasBusy = true;
  }

  template <class T>
  T* Get(const char* name) {
    return findChild<T*>(QLatin1String(name));
  }

 protected:
  QMessageBox::StandardButton ExecMessageBox(QMessageBox& box) override {
    QStringList buttonTexts;
    for (QAbstractButton* button : box.buttons()) buttonTexts << button->text();
    shown.push_back({box.text(), box.icon(), box.standardButtons(), box.windowTitle(),
                     Get<QPushButton>("Command1")->isEnabled(), buttonTexts});
    if (whileShown) whileShown();
    if (!screenshot.isEmpty()) {
      box.show();
      if (QTest::qWaitForWindowExposed(&box)) {
        QTest::qWait(300);
        const QRect area = frameGeometry().united(box.frameGeometry());
        box.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(screenshot);
      }
      box.hide();
      screenshot.clear();
    }
    if (!(box.standardButtons() & QMessageBox::Yes)) return QMessageBox::Ok;
    if (answers.empty()) return QMessageBox::Yes;
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A scratch machine with drives C: and D: and, unless told otherwise, reference data beside the program.
struct Machine {
  explicit Machine(bool withPatdat = true) {
    if (withPatdat) {
      test::WriteCp932(Prog() / "PATDAT" / "kishitu.txt", "0001,表土,,,,0000\n");
      test::WriteCp932(Prog() / "PATDAT" / "KONNYU.TXT", "1,玉石混り,,,0,0\n");
    }
  }
  // The bundled sample borehole C:\ganban\P01\B-1 with its reference data (beside the program
  // unless told otherwise) and its Patdat.ini lists.
  void CopySample(std::optional<fs::path> patdat = std::nullopt) {
    const fs::path examples = fs::path(K5VX_SOURCE_DIR) / "examples";
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(examples / "c", C(), options);
    fs::copy(examples / "PATDAT", patdat.value_or(Prog() / "PATDAT"), options);
    fs::copy(examples / "INI", tp.root.path() / "INI", options);
    test::WriteCp932(tp.root.path() / "sys" / "Patdat.ini", "[PATDAT]\n" + (tp.root.path() / "INI").string() + "/\n");
  }
  fs::path Sample() const { return C() / "ganban" / "P01" / "B-1"; }
  fs::path C() const { return tp.root.path() / "c"; }
  fs::path D() const { return tp.root.path() / "d"; }
  fs::path Prog() const { return tp.root.path() / "prog"; }
  Platform& platform() { return tp.platform; }
  // A drive whose folder does not exist (a drive without a medium).
  void AddDeadDrive(char letter) { tp.platform.drives().Set(letter, tp.root.path() / "no-medium"); }

  test::TestPlatform tp;
};

int IndexOfDrive(QComboBox* list, char letter) {
  for (int i = 0; i < list->count(); ++i)
    if (list->itemText(i).startsWith(QString(QChar(letter)) + ':')) return i;
  return -1;
}

QListWidgetItem* ItemNamed(QListWidget* list, const QString& name) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().trimmed() == name) return list->item(i);
  return nullptr;
}

// Moves the pointer to a point of a widget through the window system, so that the event reaches
// whichever control lies there.
void MoveOver(QWidget* widget, QPoint at) {
  QWidget* window = widget->window();
  QTest::mouseMove(window->windowHandle(), widget->mapTo(window, at));
}

// Records the text a label showed each time it was painted.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QLabel* label) : label_(label) { label->installEventFilter(this); }
  QStringList painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint) painted << label_->text();
    return false;
  }

 private:
  QLabel* label_;
};

void DoubleClick(QListWidget* list, QListWidgetItem* item) {
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Sets an environment variable for the life of the guard ("unset" when `value` is null) and puts
// back what was there.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  }
  ~EnvGuard() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Every file below a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().string()] = test::ReadBytes(entry.path());
  return files;
}

}  // namespace

class Form1Tests : public QObject {
  Q_OBJECT

 private slots:
  void StartupWithoutReferenceDataEnds() {
    Machine m(/*withPatdat=*/false);
    TestForm form(m.platform());
    QVERIFY(!form.Form_Load());
    QVERIFY(form.ExitRequested());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.ExitCode(), kGuiExitRefused);
    QCOMPARE(form.shown.size(), size_t{1});
    // The design's text, then where the folder was looked for and how to name it.
    QVERIFY(form.shown[0].text.startsWith(U(" PATDAT の設定がありません.\n")));
    QVERIFY(form.shown[0].text.contains(QString::fromStdString(m.Prog().string())));
    QVERIFY(form.shown[0].text.contains("C: D:"));
    QVERIFY(form.shown[0].text.contains("K5VX_PATDAT"));
    QCOMPARE(form.shown[0].icon, QMessageBox::NoIcon);
    QCOMPARE(form.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(form.shown[0].title, U("BrenloK5 -> Vx 変換プログラム"));
  }

  void StartupWithNamedReferenceFolderThatDoesNotQualify() {
    // A folder named explicitly must hold kishitu.txt: the window says why and ends.
    Machine m;
    TestForm form(m.platform(), (m.C() / "nowhere").string());
    QVERIFY(!form.Form_Load());
    QVERIFY(form.ExitRequested());
    QCOMPARE(form.ExitCode(), kGuiExitRefused);
    QCOMPARE(form.shown.size(), size_t{1});
    QCOMPARE(form.shown[0].icon, QMessageBox::Critical);
  }

  void StartupWhenTheReferenceFolderCannotBeLookedUp() {
    // A relative folder name while the working folder has gone away: the window says so and ends
    // instead of breaking off.
    Machine m;
    const fs::path before = fs::current_path();
    const fs::path gone = m.tp.root.path() / "gone";
    fs::create_directories(gone);
    fs::current_path(gone);
    fs::remove(gone);
    TestForm form(m.platform(), "PATDAT");
    bool loaded = true;
    try {
      loaded = form.Form_Load();
    } catch (...) {
      fs::current_path(before);
      QFAIL("Form_Load let an exception through");
    }
    fs::current_path(before);
    QVERIFY(!loaded);
    QVERIFY(form.ExitRequested());
    QCOMPARE(form.ExitCode(), kGuiExitError);
    QCOMPARE(form.shown.size(), size_t{1});
    QCOMPARE(form.shown[0].icon, QMessageBox::Critical);
  }

  // --patdat, then K5VX_PATDAT, then beside the program, then the drive walk; the message line
  // names the folder in use and how it was found.
  void ReferenceFolderSearchOrder_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("environment");
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("folder");  // "<D>" stands for drive D:'s host folder, "<P>" for the program's
    QTest::addColumn<QString>("how");
    QTest::newRow("beside the program") << false << false << true << int(PatdatOrigin::ProgramFolder)
                                        << "<P>/PATDAT/" << U("プログラムのフォルダにあるもの");
    QTest::newRow("environment before the program folder")
        << false << true << true << int(PatdatOrigin::Environment) << "D:\\REF_ENV\\"
        << U("環境変数 K5VX_PATDAT で指定");
    QTest::newRow("option before the environment")
        << true << true << true << int(PatdatOrigin::Option) << "<D>/REF_OPT/" << U("--patdat で指定");
    QTest::newRow("drive walk") << false << false << false << int(PatdatOrigin::DriveWalk) << "C:\\PATDAT\\"
                                << U("ドライブの探索で発見");
  }
  void ReferenceFolderSearchOrder() {
    QFETCH(bool, option);
    QFETCH(bool, environment);
    QFETCH(bool, besideProgram);
    QFETCH(int, origin);
    QFETCH(QString, folder);
    QFETCH(QString, how);
    Machine m(besideProgram);
    for (const fs::path& dir : {m.D() / "REF_OPT", m.D() / "REF_ENV", m.C() / "PATDAT"})
      test::WriteCp932(dir / "kishitu.txt", "0001,表土,,,,0000\n");
    TestForm form(m.platform(), option ? (m.D() / "REF_OPT").string() : "", environment ? "D:\\REF_ENV" : "");
    QVERIFY(form.Form_Load());
    QVERIFY(form.shown.empty());  // nothing is asked before a run
    folder.replace("<D>", QString::fromStdString(m.D().string()))
        .replace("<P>", QString::fromStdString(m.Prog().string()));
    QCOMPARE(int(form.PatdatFoundBy()), origin);
    QCOMPARE(QString::fromStdString(form.PatdatPath()), folder);
    QCOMPARE(form.Get<QLabel>("Label3")->text(), U("参照データフォルダ: ") + folder + " (" + how + ")");
    QVERIFY(!form.MsgShown());
  }

  // A folder named by --patdat or K5VX_PATDAT that cannot be used ends the program with the reason
  // and the folder; the search never goes on past it (a good folder lies beside the program).
  void UnusableNamedReferenceFolder_data() {
    QTest::addColumn<bool>("byOption");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("option: no such folder") << true << "D:\\NONE" << U("フォルダがありません。");
    QTest::newRow("environment: no such folder") << false << "D:\\NONE" << U("フォルダがありません。");
    QTest::newRow("environment: a file") << false << "D:\\FILE" << U("フォルダではありません。");
    QTest::newRow("option: kishitu.txt empty") << true << "D:\\EMPTY" << U("kishitu.txt が空です。");
    QTest::newRow("environment: no kishitu.txt") << false << "D:\\BARE" << U("kishitu.txt がありません。");
  }
  void UnusableNamedReferenceFolder() {
    QFETCH(bool, byOption);
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    Machine m;
    test::WriteBytes(m.D() / "FILE", "x");
    test::WriteBytes(m.D() / "EMPTY" / "kishitu.txt", "");
    fs::create_directories(m.D() / "BARE");
    TestForm form(m.platform(), byOption ? folder.toStdString() : "", byOption ? "" : folder.toStdString());
    QVERIFY(!form.Form_Load());
    QVERIFY(form.ExitRequested());
    QCOMPARE(form.ExitCode(), kGuiExitRefused);
    QCOMPARE(form.shown.size(), size_t{1});
    QCOMPARE(form.shown[0].icon, QMessageBox::Critical);
    const QString& text = form.shown[0].text;
    QVERIFY2(text.contains(folder + "\\") && text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(byOption ? "--patdat" : "K5VX_PATDAT"), qPrintable(text));
    QVERIFY(form.PatdatPath().empty());
  }

  // A folder the drive walk found may be anybody's copy: before the first run extends it the window
  // asks. No writes nothing and is asked again next time; Yes holds for the rest of the session.
  void WalkFoundReferenceFolderIsExtendedOnlyWhenAgreed() {
    Machine m(/*withPatdat=*/false);
    m.CopySample(m.C() / "PATDAT");
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    QCOMPARE(form.PatdatFoundBy(), PatdatOrigin::DriveWalk);
    QVERIFY(form.shown.empty());
    form.Get<QLineEdit>("Text2")->setText("C:\\ganban\\P01\\B-1");
    form.Get<QLineEdit>("Text1")->setText("D:\\B1");
    const auto before = Snapshot(m.C() / "PATDAT");
    const QString question = U(kExtendWalkFoundPatdatText);

    form.answers = {QMessageBox::No};
    form.Command1_Click();
    QCOMPARE(form.shown.size(), size_t{1});
    QVERIFY(form.shown[0].text.startsWith(question));
    QVERIFY(form.shown[0].text.contains("C:\\PATDAT\\"));
    QCOMPARE(form.shown[0].icon, QMessageBox::Question);
    QCOMPARE(form.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    QVERIFY(!fs::exists(m.D() / "B1"));
    QVERIFY(Snapshot(m.C() / "PATDAT") == before);
    QCOMPARE(form.Get<QLabel>("Label3")->text(), QString());
    QVERIFY(!form.MsgShown());
    QVERIFY(form.Get<QPushButton>("Command1")->isEnabled());

    form.shown.clear();
    form.answers = {QMessageBox::Yes, QMessageBox::Yes};  // the reference folder, then the destination chain
    form.Command1_Click();
    QVERIFY(form.shown.size() >= 2);
    QVERIFY(form.shown[0].text.startsWith(question));
    QCOMPARE(form.shown[1].text, U(kCreateFolderText));
    QCOMPARE(form.Get<QLabel>("Label3")->text(), U(kDoneText));
    QVERIFY(fs::file_size(m.D() / "B1" / "X1.txt") > 0);
    QVERIFY(form.Get<QLabel>("Label3")->toolTip().contains(U("C:\\PATDAT\\ (ドライブの探索で発見)")));

    form.shown.clear();
    form.Command1_Click();
    for (const Shown& box : form.shown) QVERIFY(!box.text.startsWith(question));
    QCOMPARE(form.Get<QLabel>("Label3")->text(), U(kDoneText));
  }

  // k5vx-gui's arguments and environment: what cannot be used ends the program with exit 1 and a
  // box that names it; the command line gives the same code.
  void StartupArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("drives");  // K5VX_DRIVES, unset when empty
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("option");   // --patdat taken
    QTest::addColumn<QString>("message");  // part of the box's text
    QTest::newRow("no arguments") << QStringList() << QByteArray() << kGuiExitOk << ""
                                  << "";
    QTest::newRow("--patdat DIR") << QStringList({"--patdat", "D:\\REF"}) << QByteArray() << kGuiExitOk
                                  << "D:\\REF"
                                  << "";
    QTest::newRow("--patdat=DIR") << QStringList({"--patdat=/srv/ref"}) << QByteArray() << kGuiExitOk
                                  << "/srv/ref"
                                  << "";
    QTest::newRow("good K5VX_DRIVES")
        << QStringList() << QByteArray("D=/srv/vx; E=/srv/e") << kGuiExitOk << ""
        << "";
    QTest::newRow("unknown option") << QStringList({"--verbose"}) << QByteArray() << kGuiExitUsage << ""
                                    << U("不明な引数: --verbose");
    QTest::newRow("a stray folder") << QStringList({"C:\\ganban"}) << QByteArray() << kGuiExitUsage << ""
                                    << U("不明な引数: C:\\ganban");
    QTest::newRow("--patdat without a folder") << QStringList({"--patdat"}) << QByteArray() << kGuiExitUsage
                                               << "" << U("--patdat にはフォルダが要ります。");
    QTest::newRow("--patdat= blank") << QStringList({"--patdat= "}) << QByteArray() << kGuiExitUsage << ""
                                     << U("--patdat にはフォルダが要ります。");
    QTest::newRow("--patdat twice") << QStringList({"--patdat", "D:\\A", "--patdat=D:\\B"}) << QByteArray()
                                    << kGuiExitUsage << "" << U("--patdat は一度だけ");
    QTest::newRow("malformed K5VX_DRIVES") << QStringList() << QByteArray("D:/srv/vx") << kGuiExitUsage << ""
                                           << U("環境変数 K5VX_DRIVES を使えません");
    QTest::newRow("K5VX_DRIVES with a relative folder")
        << QStringList() << QByteArray("D=srv") << kGuiExitUsage << ""
        << "K5VX_DRIVES";
  }
  void StartupArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, drives);
    QFETCH(int, exitCode);
    QFETCH(QString, option);
    QFETCH(QString, message);
    EnvGuard drivesVariable("K5VX_DRIVES", drives.isEmpty() ? nullptr : drives.constData());
    EnvGuard patdatVariable("K5VX_PATDAT", "/srv/from-env");
    const GuiStart start = PrepareGui(arguments, "/srv/prog");
    QCOMPARE(start.exitCode, exitCode);
    if (exitCode == kGuiExitOk) {
      QVERIFY(start.platform.has_value());
      QCOMPARE(QString::fromStdString(start.optionPatdat), option);
      QCOMPARE(start.environmentPatdat, std::string("/srv/from-env"));
      QVERIFY(start.message.empty());
      if (!drives.isEmpty()) QCOMPARE(start.platform->drives().Get('E'), std::optional<fs::path>("/srv/e"));
    } else {
      QVERIFY2(QString::fromStdString(start.message).contains(message), start.message.c_str());
      // An argument error shows how the program is started.
      if (!message.contains("K5VX_DRIVES")) QVERIFY(start.message.ends_with(GuiUsageText()));
    }
  }

  void WindowLayout() {
    Machine m;
    TestForm form(m.platform());
    QCOMPARE(form.windowTitle(), U("BrenloK5 -> Vx 変換プログラム"));
    QCOMPARE(form.size(), QSize(606, 433));
    struct Expect {
      const char* name;
      QRect geometry;
    } expected[] = {
        {"Picture1", {0, 0, 605, 433}},    {"Label2", {16, 20, 149, 21}},   {"Text2", {160, 16, 417, 27}},
        {"Label1", {16, 60, 149, 21}},     {"Text1", {160, 56, 417, 27}},   {"Frame2", {82, 108, 209, 193}},
        {"Drive2", {16, 148, 173, 26}},    {"Dir2", {16, 28, 173, 102}},    {"Frame1", {332, 108, 193, 193}},
        {"Drive1", {16, 148, 161, 26}},    {"Dir1", {16, 28, 161, 102}},    {"Frame3", {16, 316, 565, 45}},
        {"Label3", {12, 16, 545, 21}},     {"Command1", {168, 371, 129, 37}}, {"Command2", {344, 372, 137, 37}},
    };
    for (const auto& e : expected) {
      auto* widget = form.Get<QWidget>(e.name);
      QVERIFY2(widget != nullptr, e.name);
      QCOMPARE(widget->geometry(), e.geometry);
    }
    QCOMPARE(form.Get<QWidget>("Drive2")->parentWidget()->objectName(), QString("Frame2"));
    QCOMPARE(form.Get<QWidget>("Dir1")->parentWidget()->objectName(), QString("Frame1"));
    QCOMPARE(form.Get<QWidget>("Label3")->parentWidget()->objectName(), QString("Frame3"));
    QCOMPARE(form.Get<QWidget>("Picture1")->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(form.Get<QPushButton>("Command1")->text(), U("実  行"));
    QCOMPARE(form.Get<QPushButton>("Command2")->text(), U("終  了"));
    QCOMPARE(form.Get<QGroupBox>("Frame2")->title(), U("変換元ﾌｫﾙﾀﾞ名選択"));
    QCOMPARE(form.Get<QGroupBox>("Frame1")->title(), U("変換先ﾌｫﾙﾀﾞ名選択"));
    QCOMPARE(form.Get<QGroupBox>("Frame3")->title(), U("メッセージ"));
    QCOMPARE(form.Get<QLabel>("Label2")->text(), U("変換元ﾌｫﾙﾀﾞ名 ："));
    QCOMPARE(form.Get<QLabel>("Label1")->text(), U("変換先ﾌｫﾙﾀﾞ名 ："));
    // The drive lists name each drive with its host folder.
    auto* drives = form.Get<QComboBox>("Drive1");
    QCOMPARE(drives->count(), 2);
    QCOMPARE(drives->itemText(0), "c: [" + QString::fromStdString(m.C().string()) + "]");
    QCOMPARE(drives->itemText(1), "d: [" + QString::fromStdString(m.D().string()) + "]");
  }

  void DefaultSourceFolder_data() {
    QTest::addColumn<char>("drive");
    QTest::addColumn<QString>("folder");   // created on that drive, "" for none
    QTest::addColumn<QString>("expected");  // Text2 after start-up
    QTest::newRow("ganban on C:") << 'C' << "ganban" << "C:\\ganban";
    QTest::newRow("spelt in capitals on disk") << 'C' << "GANBAN" << "C:\\GANBAN";
    QTest::newRow("current drive D:") << 'D' << "ganban" << "D:\\ganban";
    QTest::newRow("only on the other drive") << 'C' << "" << "";
  }
  void DefaultSourceFolder() {
    QFETCH(char, drive);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    Machine m;
    if (!folder.isEmpty()) fs::create_directories((drive == 'C' ? m.C() : m.D()) / folder.toStdString());
    else fs::create_directories(m.D() / "ganban");
    QVERIFY(m.platform().SetCurrentDrive(drive));
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    QVERIFY(form.shown.empty());
    const QRect screen = form.screen()->geometry();  // centred on it
    QCOMPARE(form.pos(), QPoint(screen.left() + (screen.width() - 606) / 2, screen.top() + (screen.height() - 433) / 2));
    QCOMPARE(form.Get<QLineEdit>("Text2")->text(), expected);
    QCOMPARE(form.Get<QLineEdit>("Text1")->text(), QString());
    // The message line names the reference folder and how it was found.
    QCOMPARE(form.Get<QLabel>("Label3")->text(), U("参照データフォルダ: ") +
                                                     QString::fromStdString((m.Prog() / "PATDAT").string()) +
                                                     U("/ (プログラムのフォルダにあるもの)"));
    QVERIFY(!form.MsgShown());
    QVERIFY(QString::fromStdString(form.PatdatPath()).contains("PATDAT"));
    if (!expected.isEmpty()) QCOMPARE(QString::fromStdString(form.CurrentFolder(drive)), expected);
    QCOMPARE(form.Get<QComboBox>("Drive2")->currentText().left(2), QString(QChar(drive)).toLower() + ':');
  }

  void SourceDriveChange_data() {
    QTest::addColumn<char>("pick");
    QTest::addColumn<bool>("hasGanban");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<char>("currentDrive");
    QTest::newRow("drive with ganban") << 'd' << true << 0 << "D:\\ganban" << 'D';
    QTest::newRow("drive without ganban") << 'd' << false << 1 << "C:\\ganban" << 'D';
    QTest::newRow("drive without a medium") << 'e' << false << 2 << "C:\\ganban" << 'C';
  }
  void SourceDriveChange() {
    QFETCH(char, pick);
    QFETCH(bool, hasGanban);
    QFETCH(int, messages);
    QFETCH(QString, text2);
    QFETCH(char, currentDrive);
    Machine m;
    m.AddDeadDrive('E');
    fs::create_directories(m.C() / "ganban");
    if (hasGanban) fs::create_directories(m.D() / "ganban");
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    auto* drive2 = form.Get<QComboBox>("Drive2");
    drive2->setCurrentIndex(IndexOfDrive(drive2, pick));

    QCOMPARE(int(form.shown.size()), messages);
    for (const auto& s : form.shown) {
      // The design's text, then the folder looked for.
      QCOMPARE(s.text, U(" ＢｒｅｎｌｏＫ５のﾌｫﾙﾀﾞ（\\GANBAN）がありません.\n") + QChar(pick).toUpper() +
                           ":\\ganban");
      QCOMPARE(s.icon, QMessageBox::NoIcon);
      QCOMPARE(s.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QCOMPARE(form.Get<QLineEdit>("Text2")->text(), text2);
    QCOMPARE(QString::fromStdString(form.Get<FolderList>("Dir2")->Path()), text2);
    QCOMPARE(drive2->currentText().left(2), QString(QChar(pick)) + ':');  // the list shows the pick
    QCOMPARE(m.platform().CurrentDrive(), currentDrive);
  }

  void DestinationDriveFallsBackSilently() {
    Machine m;
    m.AddDeadDrive('E');
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    auto* drive1 = form.Get<QComboBox>("Drive1");
    auto* text1 = form.Get<QLineEdit>("Text1");
    auto* dir1 = form.Get<FolderList>("Dir1");

    drive1->setCurrentIndex(IndexOfDrive(drive1, 'e'));
    QVERIFY(form.shown.empty());
    QCOMPARE(drive1->currentIndex(), 0);  // back to the first entry
    QCOMPARE(text1->text(), QString());
    QCOMPARE(dir1->Path(), std::string("C:\\"));
    QCOMPARE(m.platform().CurrentDrive(), 'C');

    // After a good change the list goes back to that drive instead.
    drive1->setCurrentIndex(IndexOfDrive(drive1, 'd'));
    QCOMPARE(text1->text(), QString("D:\\"));
    QCOMPARE(m.platform().CurrentDrive(), 'D');
    drive1->setCurrentIndex(IndexOfDrive(drive1, 'e'));
    QVERIFY(form.shown.empty());
    QCOMPARE(drive1->currentIndex(), IndexOfDrive(drive1, 'd'));
    QCOMPARE(text1->text(), QString("D:\\"));
    QCOMPARE(m.platform().CurrentDrive(), 'D');
  }

  void FolderListOpensFoldersAndKeepsEachDrivesFolder() {
    Machine m;
    fs::create_directories(m.C() / "work" / "地層");
    fs::create_directories(m.C() / "work" / ".hidden");
    fs::create_directories(m.C() / "ganban");
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* dir1 = form.Get<FolderList>("Dir1");
    auto* text1 = form.Get<QLineEdit>("Text1");
    auto* text2 = form.Get<QLineEdit>("Text2");

    // The root, then its subfolders.
    QCOMPARE(dir1->count(), 3);
    QCOMPARE(dir1->item(0)->text().trimmed(), QString("c:\\"));
    QVERIFY(ItemNamed(dir1, "ganban") && ItemNamed(dir1, "work"));

    DoubleClick(dir1, ItemNamed(dir1, "work"));
    QCOMPARE(text1->text(), QString("C:\\work"));
    QCOMPARE(dir1->count(), 3);  // c:\, work, 地層 (hidden folders left out)
    QCOMPARE(dir1->currentItem()->text().trimmed(), QString("work"));
    DoubleClick(dir1, ItemNamed(dir1, U("地層")));
    QCOMPARE(text1->text(), U("C:\\work\\地層"));
    QCOMPARE(QString::fromStdString(form.CurrentFolder('C')), U("C:\\work\\地層"));
    QCOMPARE(text2->text(), QString("C:\\ganban"));  // the other list is untouched

    // Changing drives and back returns to the folder kept for the drive.
    auto* drive1 = form.Get<QComboBox>("Drive1");
    drive1->setCurrentIndex(IndexOfDrive(drive1, 'd'));
    QCOMPARE(text1->text(), QString("D:\\"));
    drive1->setCurrentIndex(IndexOfDrive(drive1, 'c'));
    QCOMPARE(text1->text(), U("C:\\work\\地層"));

    // An ancestor opens too.
    DoubleClick(dir1, dir1->item(0));
    QCOMPARE(text1->text(), QString("C:\\"));
  }

  // Folder names in raw CP932 bytes (from archives made on Windows) and names holding "\" are
  // shown decoded; those a program path cannot carry do not open, and nothing crashes.
  void FolderListShowsNamesThatAreNotUtf8() {
    Machine m;
    fs::create_directories(m.C() / "work" / "\x95\x5C");          // 表: trail byte "\"
    fs::create_directories(m.C() / "work" / "\x82\xA0\x82\xA2");  // あい
    fs::create_directories(m.C() / "work" / "a\\b");
    fs::create_directories(m.C() / "work" / "z\x81");  // no CP932 either
    fs::create_directories(m.C() / "work" / "ok");
    fs::create_directories(m.C() / "ganban");
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* dir1 = form.Get<FolderList>("Dir1");
    auto* text1 = form.Get<QLineEdit>("Text1");
    DoubleClick(dir1, ItemNamed(dir1, "work"));
    QCOMPARE(text1->text(), QString("C:\\work"));
    for (const QString& name : {U("表"), U("あい"), QString("a\\b"), QString("z\\x81")}) {
      QListWidgetItem* item = ItemNamed(dir1, name);
      QVERIFY2(item, qPrintable(name));
      QVERIFY(!(item->flags() & Qt::ItemIsEnabled));
      emit dir1->itemActivated(item);
      QCOMPARE(text1->text(), QString("C:\\work"));
    }
    DoubleClick(dir1, ItemNamed(dir1, "ok"));
    QCOMPARE(text1->text(), QString("C:\\work\\ok"));
  }

  void MessageBoxes_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("expectedIcon");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<int>("expectedAnswer");
    const QString program = U("BrenloK5 -> Vx 変換プログラム");
    QTest::newRow("plain") << int(MsgIcon::None) << int(MsgButtons::Ok) << "" << int(QMessageBox::Ok)
                           << int(QMessageBox::NoIcon) << program << int(MsgAnswer::Ok);
    QTest::newRow("exclamation with title") << int(MsgIcon::Exclamation) << int(MsgButtons::Ok) << "C:\\a*b"
                                            << int(QMessageBox::Ok) << int(QMessageBox::Warning) << "C:\\a*b"
                                            << int(MsgAnswer::Ok);
    QTest::newRow("information") << int(MsgIcon::Information) << int(MsgButtons::Ok) << "" << int(QMessageBox::Ok)
                                 << int(QMessageBox::Information) << program << int(MsgAnswer::Ok);
    QTest::newRow("question yes") << int(MsgIcon::Question) << int(MsgButtons::YesNo) << ""
                                  << int(QMessageBox::Yes) << int(QMessageBox::Question) << program
                                  << int(MsgAnswer::Yes);
    QTest::newRow("question no") << int(MsgIcon::Question) << int(MsgButtons::YesNo) << "" << int(QMessageBox::No)
                                 << int(QMessageBox::Question) << program << int(MsgAnswer::No);
    QTest::newRow("question closed") << int(MsgIcon::Question) << int(MsgButtons::YesNo) << ""
                                     << int(QMessageBox::NoButton) << int(QMessageBox::Question) << program
                                     << int(MsgAnswer::No);
    QTest::newRow("critical") << int(MsgIcon::Critical) << int(MsgButtons::Ok) << "" << int(QMessageBox::Ok)
                              << int(QMessageBox::Critical) << program << int(MsgAnswer::Ok);
  }
  void MessageBoxes() {
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(QString, title);
    QFETCH(int, press);
    QFETCH(int, expectedIcon);
    QFETCH(QString, expectedTitle);
    QFETCH(int, expectedAnswer);
    Machine m;
    TestForm form(m.platform());
    form.answers.push_back(static_cast<QMessageBox::StandardButton>(press));
    const MsgAnswer answer = form.ShowMessage("本文", static_cast<MsgIcon>(icon), static_cast<MsgButtons>(buttons),
                                              title.toStdString());
    QCOMPARE(int(answer), expectedAnswer);
    QCOMPARE(form.shown.size(), size_t{1});
    QCOMPARE(form.shown[0].text, U("本文"));
    QCOMPARE(int(form.shown[0].icon), expectedIcon);
    QCOMPARE(form.shown[0].title, expectedTitle);
    const auto expectedButtons = buttons == int(MsgButtons::YesNo)
                                     ? QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
                                     : QMessageBox::StandardButtons(QMessageBox::Ok);
    QCOMPARE(form.shown[0].buttons, expectedButtons);
  }

  // The users are Japanese: the boxes' buttons and Qt's own dialogs read as in every Japanese
  // program, whatever the host's locale.
  void ButtonsAreJapanese() {
    Machine m;
    TestForm form(m.platform());
    // K5VX_QUESTION_SCREENSHOT=FILE keeps a picture of the window with the question (run under
    // Xvfb for a real one).
    if (qEnvironmentVariableIsSet("K5VX_QUESTION_SCREENSHOT")) {
      QVERIFY(form.Form_Load());
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      form.screenshot = qEnvironmentVariable("K5VX_QUESTION_SCREENSHOT");
    }
    form.answers.push_back(QMessageBox::No);
    QCOMPARE(form.ShowMessage(kCreateFolderText, MsgIcon::Question, MsgButtons::YesNo, ""), MsgAnswer::No);
    form.ShowMessage(kNoDataText, MsgIcon::Exclamation, MsgButtons::Ok, "");
    QCOMPARE(form.shown.size(), size_t{2});
    // As on Japanese Windows: はい(Y) and いいえ(N), the letter being the key that presses the button.
    QCOMPARE(form.shown[0].buttonTexts, QStringList({U("はい(&Y)"), U("いいえ(&N)")}));
    QCOMPARE(form.shown[1].buttonTexts, QStringList({U("OK")}));

    QFileDialog dialog(&form);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons != nullptr);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), U("キャンセル"));
  }

  void BusyPointer() {
    Machine m;
    TestForm form(m.platform());
    form.SetBusy(true);
    form.SetBusy(true);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    form.SetBusy(false);
    QCOMPARE(QApplication::overrideCursor(), nullptr);  // one restore undoes it however often it was set
    form.SetBusy(false);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void Refusal_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("box");  // the text box that gets the focus
    QTest::newRow("source with a wildcard") << "C:\\a*b" << "D:\\out" << "Text2";
    QTest::newRow("destination with a doubled separator") << "C:\\ganban" << "D:\\work\\\\out" << "Text1";
  }
  void Refusal() {
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, box);
    Machine m;
    fs::create_directories(m.C() / "ganban");
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Get<QLineEdit>("Text2")->setText(source);
    form.Get<QLineEdit>("Text1")->setText(destination);
    auto* run = form.Get<QPushButton>("Command1");
    auto* status = form.Get<QLabel>("Label3");
    QString statusWhileShown;
    form.whileShown = [&] {
      statusWhileShown = status->text();
      // A click queued while the run waits, and a direct call, start nothing.
      QTest::mouseClick(run, Qt::LeftButton);
      form.Command1_Click();
    };

    QTest::mouseClick(run, Qt::LeftButton);

    QCOMPARE(form.shown.size(), size_t{1});
    QCOMPARE(form.shown[0].text, U("指定されたパスは正しくありません。"));
    QCOMPARE(form.shown[0].icon, QMessageBox::Warning);
    QVERIFY(!form.shown[0].runButtonEnabled);
    QCOMPARE(statusWhileShown, U("只今変換中！　しばらくお待ちください。"));
    QCOMPARE(status->text(), QString());
    QVERIFY(run->isEnabled());
    QVERIFY(!form.Running());
    auto* focused = form.Get<QLineEdit>(box.toLatin1().constData());
    QCOMPARE(form.focusWidget(), focused);
    QCOMPARE(focused->selectedText(), focused->text());
    QVERIFY(!focused->text().isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(form.isVisible());

    // The exit button ends the program by closing the window.
    QTest::mouseClick(form.Get<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
  }

  // A blank folder box has its own message (not the one for a path ending in "\"), before anything
  // else is asked: the reference folder here was found by the drive walk and is not asked about.
  void BlankFolderBoxes_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("box");
    QTest::newRow("both blank") << ""
                                << "" << U(kBlankSourceText) << "Text2";
    QTest::newRow("source of blanks only") << "   "
                                           << "D:\\OUT" << U(kBlankSourceText) << "Text2";
    QTest::newRow("destination blank") << "C:\\ganban"
                                       << "" << U(kBlankDestinationText) << "Text1";
    QTest::newRow("destination of blanks only") << "C:\\ganban"
                                                << "  " << U(kBlankDestinationText) << "Text1";
  }
  void BlankFolderBoxes() {
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, message);
    QFETCH(QString, box);
    Machine m(/*withPatdat=*/false);
    test::WriteCp932(m.C() / "PATDAT" / "kishitu.txt", "0001,表土,,,,0000\n");
    fs::create_directories(m.C() / "ganban");
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Get<QLineEdit>("Text2")->setText(source);
    form.Get<QLineEdit>("Text1")->setText(destination);
    form.Command1_Click();
    QCOMPARE(form.shown.size(), size_t{1});
    QCOMPARE(form.shown[0].text, message);
    QCOMPARE(form.shown[0].icon, QMessageBox::Warning);
    QCOMPARE(form.focusWidget(), form.Get<QWidget>(box.toLatin1().constData()));
    QCOMPARE(form.Get<QLabel>("Label3")->text(), QString());
    QVERIFY(form.Get<QPushButton>("Command1")->isEnabled());
    QVERIFY(!fs::exists(m.D() / "OUT"));
  }

  void SuccessfulRunAndMessageLine() {
    Machine m;
    m.CopySample();
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* text1 = form.Get<QLineEdit>("Text1");
    auto* status = form.Get<QLabel>("Label3");
    auto* drive1 = form.Get<QComboBox>("Drive1");
    drive1->setCurrentIndex(IndexOfDrive(drive1, 'd'));
    form.Get<QLineEdit>("Text2")->setText("C:\\ganban\\P01\\B-1");
    text1->setText("D:\\VX\\DATA\\SITE\\B1");
    bool busyWhileAsked = false;
    PaintLog paints(status);
    QStringList paintedBeforeQuestion;
    form.whileShown = [&] {
      busyWhileAsked = QApplication::overrideCursor() != nullptr;
      if (paintedBeforeQuestion.isEmpty()) paintedBeforeQuestion = paints.painted;
    };

    QTest::mouseClick(form.Get<QPushButton>("Command1"), Qt::LeftButton);

    // The progress text reached the screen before the run went on; the run button stayed off and
    // the hourglass was up while the dataset was converted.
    QVERIFY2(paintedBeforeQuestion.contains(U("只今変換中！　しばらくお待ちください。")),
             qPrintable(paintedBeforeQuestion.join('|')));
    QVERIFY(!form.shown[0].runButtonEnabled);
    QVERIFY(form.pointerWasBusy);
    QVERIFY(!form.busyCalls.empty() && !form.busyCalls.back());

    // The whole conversion ran: every target file is in the destination, the count file is rewritten.
    const fs::path out = m.D() / "VX" / "DATA" / "SITE" / "B1";
    for (const char* name : {"titl01.txt", "titl02.txt", "X1.txt", "X3.txt", "X4.txt", "X5.txt", "X6.txt",
                             "X7.txt", "X11.txt", "X12.TXT", "R13.txt", "R30.txt", "R31.txt", "R32.txt",
                             "R33.txt", "R34.txt", "R35.txt", "R41.txt", "R72.txt"}) {
      QVERIFY2(fs::exists(out / name), name);
    }
    for (const char* name : {"titl01.txt", "X1.txt", "X4.txt", "X7.txt", "X11.txt"})
      QVERIFY2(fs::file_size(out / name) > 0, name);
    QVERIFY(test::ReadBytes(out / "CNT.TXT").starts_with("DA\r\nSITE\r\nB1\r\n\r\n"));

    // One question (the destination chain is created on Yes), then the message line; any later
    // box only lists the run's warnings.
    QVERIFY(!form.shown.empty());
    for (size_t i = 1; i < form.shown.size(); ++i) QCOMPARE(form.shown[i].icon, QMessageBox::Information);
    QCOMPARE(form.shown[0].text, U("ﾌｫﾙﾀﾞがありません。新規作成しますか？"));
    QCOMPARE(form.shown[0].icon, QMessageBox::Question);
    QVERIFY(!busyWhileAsked);
    QCOMPARE(status->text(), U("変換が正常に終了しました。"));
    // How to look at the converted borehole, and the reference folder the run extended.
    QCOMPARE(status->toolTip(), U(kPlotHintText) + "\n" + U("参照データフォルダ: ") +
                                    QString::fromStdString((m.Prog() / "PATDAT").string()) +
                                    U("/ (プログラムのフォルダにあるもの)"));
    QVERIFY(form.MsgShown());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(form.Get<QPushButton>("Command1")->isEnabled());
    // The focus is back on the run button, not left on the exit button it moved to while the run
    // button was off.
    QCOMPARE(form.focusWidget(), form.Get<QWidget>("Command1"));
    QVERIFY(ItemNamed(form.Get<FolderList>("Dir1"), "VX"));  // the folder the run created is listed

    // Movements over the controls on the background leave the message line alone, also over
    // controls that follow the mouse themselves and pass on what they do not use.
    auto* frame3 = form.Get<QWidget>("Frame3");
    text1->setMouseTracking(true);
    frame3->setMouseTracking(true);
    MoveOver(text1, text1->rect().center());
    MoveOver(form.Get<QWidget>("Command2"), QPoint(5, 5));
    MoveOver(frame3, QPoint(4, frame3->height() - 4));
    MoveOver(status, QPoint(10, 5));
    MoveOver(form.Get<QWidget>("Dir1"), QPoint(10, 10));
    QCOMPARE(status->text(), U("変換が正常に終了しました。"));
    QVERIFY(form.MsgShown());

    // The first movement over the background clears it; later ones change nothing.
    auto* picture = form.Get<QWidget>("Picture1");
    MoveOver(picture, QPoint(5, 5));
    QCOMPARE(status->text(), QString());
    QVERIFY(!form.MsgShown());
    status->setText("x");
    MoveOver(picture, QPoint(8, 200));
    QCOMPARE(status->text(), QString("x"));
  }

  void WarningsOfARunAreShown() {
    Machine m;
    m.CopySample();
    // A rock name whose code is not a number is left out, with a warning naming the file.
    test::WriteBytes(m.Sample() / "G10A.TXT", test::ReadBytes(m.Sample() / "G10A.TXT") + test::Cp932("abc,Xx,砂岩,不明\n"));
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    form.Get<QLineEdit>("Text2")->setText("C:\\ganban\\P01\\B-1");
    form.Get<QLineEdit>("Text1")->setText("D:\\B1");
    form.Command1_Click();
    QCOMPARE(form.shown.size(), size_t{2});  // the question, then the warnings
    QCOMPARE(form.shown[1].icon, QMessageBox::Information);
    QVERIFY(form.shown[1].text.startsWith(U("変換は終了しましたが、次の点に注意してください。\n")));
    QVERIFY2(form.shown[1].text.contains("G10A.TXT"), qPrintable(form.shown[1].text));
    QVERIFY(form.shown[1].text.contains(U("参照データフォルダ: ") +
                                        QString::fromStdString((m.Prog() / "PATDAT").string())));
    QCOMPARE(form.Get<QLabel>("Label3")->text(), U("変換が正常に終了しました。"));
    QVERIFY(form.MsgShown());
  }

  void DeclinedDestinationChain() {
    Machine m;
    m.CopySample();
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    form.Get<QLineEdit>("Text2")->setText("C:\\ganban\\P01\\B-1");
    form.Get<QLineEdit>("Text1")->setText("D:\\VX\\B1");
    form.answers.push_back(QMessageBox::No);
    form.Command1_Click();
    QCOMPARE(form.shown.size(), size_t{1});
    QCOMPARE(form.Get<QLabel>("Label3")->text(), QString());
    QVERIFY(!form.MsgShown());
    QVERIFY(!fs::exists(m.D() / "VX"));
  }

  void ErrorDuringRunIsShownAndTheWindowStays() {
    Machine m;
    m.CopySample();
    // A folder in the destination where a source file must be copied to.
    fs::create_directories(m.D() / "OUT" / "D10A.TXT");
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Get<QLineEdit>("Text2")->setText("C:\\ganban\\P01\\B-1");
    form.Get<QLineEdit>("Text1")->setText("D:\\OUT");

    QTest::mouseClick(form.Get<QPushButton>("Command1"), Qt::LeftButton);

    QCOMPARE(form.shown.size(), size_t{1});
    QCOMPARE(form.shown[0].icon, QMessageBox::Critical);
    QVERIFY2(form.shown[0].text.contains("D10A.TXT"), qPrintable(form.shown[0].text));
    QVERIFY(form.shown[0].text.contains(U("参照データフォルダ: ") +
                                        QString::fromStdString((m.Prog() / "PATDAT").string())));
    QCOMPARE(form.shown[0].title, U("BrenloK5 -> Vx 変換プログラム"));
    QCOMPARE(form.Get<QLabel>("Label3")->text(), QString());
    QVERIFY(!form.MsgShown());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(form.Get<QPushButton>("Command1")->isEnabled());
    QVERIFY(form.isVisible());
  }

  void CloseDuringRunWaitsForItsEnd() {
    Machine m;
    TestForm form(m.platform());
    QVERIFY(form.Form_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Get<QLineEdit>("Text2")->setText("C:\\a*b");
    bool visibleAfterClose = false;
    form.whileShown = [&] {
      QTest::mouseClick(form.Get<QPushButton>("Command2"), Qt::LeftButton);
      visibleAfterClose = form.isVisible();
    };
    form.Command1_Click();
    QVERIFY(visibleAfterClose);
    QVERIFY(!form.isVisible());
  }
};

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // As the program does: Qt's Japanese translations whatever the host's locale.
  if (!LoadJapaneseTranslations(app)) qWarning("Qt's Japanese translations (qtbase_ja) are not installed");
  Form1Tests tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "form1_tests.moc"
