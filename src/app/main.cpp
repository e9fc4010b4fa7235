// k5vx-gui: starts the window Form1.
//   k5vx-gui [--patdat DIR]
// The reference-data folder may also be named in K5VX_PATDAT; the drives come from K5VX_DRIVES.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <stdexcept>

#include "app/form1.hpp"
#include "app/japanese.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("k5vx-gui"));
  // The users are Japanese: Qt's own buttons and dialogs speak Japanese whatever the host's locale.
  if (!k5vx::LoadJapaneseTranslations(app))
    qWarning("k5vx-gui: Qt's Japanese translations (qtbase_ja.qm) are not installed; Qt's own buttons stay English");

  std::string patdat;
  if (const char* env = std::getenv("K5VX_PATDAT")) patdat = env;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--patdat") && i + 1 < args.size()) {
      patdat = args[++i].toStdString();
    } else if (args[i].startsWith(QLatin1String("--patdat="))) {
      patdat = args[i].mid(9).toStdString();
    } else {
      QMessageBox::critical(nullptr, QString::fromUtf8(k5vx::kFormTitleText),
                            QStringLiteral("使い方: k5vx-gui [--patdat フォルダ]\n不明な引数: ") + args[i]);
      return 2;
    }
  }

  std::optional<k5vx::Platform> platform;
  try {
    platform.emplace(k5vx::Platform::FromEnvironment(QApplication::applicationDirPath().toStdString()));
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, QString::fromUtf8(k5vx::kFormTitleText),
                          QStringLiteral("K5VX_DRIVES: ") + QString::fromStdString(error.what()));
    return 2;
  }

  k5vx::Form1 form(*platform, patdat);
  if (!form.Form_Load()) return 1;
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
