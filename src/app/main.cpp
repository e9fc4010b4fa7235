// k5vx-gui: starts the window Form1.
//   k5vx-gui [--patdat DIR]
// The reference-data folder may also be named in K5VX_PATDAT; the drives come from K5VX_DRIVES.
// Exit codes as src/app/startup.hpp gives them.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "app/form1.hpp"
#include "app/japanese.hpp"
#include "app/startup.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("k5vx-gui"));
  // The users are Japanese: Qt's own buttons and dialogs speak Japanese whatever the host's locale.
  if (!k5vx::LoadJapaneseTranslations(app))
    qWarning(
        "k5vx-gui: Qt's Japanese translations (qtbase_ja.qm) are not installed; Qt's own buttons stay English");

  k5vx::GuiStart start =
      k5vx::PrepareGui(QApplication::arguments().mid(1), QApplication::applicationDirPath().toStdString());
  if (start.exitCode != k5vx::kGuiExitOk) {
    QMessageBox::critical(nullptr, QString::fromUtf8(k5vx::kFormTitleText),
                          QString::fromStdString(start.message));
    return start.exitCode;
  }

  k5vx::Form1 form(*start.platform, start.optionPatdat, start.environmentPatdat);
  if (!form.Form_Load()) return form.ExitCode();
  form.show();

  // K5VX_GUI_SCREENSHOT=FILE: saves a picture of the screen shortly after start and ends.
  if (const char* shot = std::getenv("K5VX_GUI_SCREENSHOT")) {
    const QString file = QString::fromLocal8Bit(shot);
    QTimer::singleShot(1000, &form, [&form, file] {
      form.screen()->grabWindow(0).save(file);
      QApplication::quit();
    });
  }
  return QApplication::exec();
}
