/*
 * Turns the GUI's arguments and environment into a GuiStart. It takes --patdat once, as '--patdat
 * DIR' or '--patdat=DIR', copies K5VX_PATDAT as set, and builds a Platform from the environment.
 */
#include "app/startup.hpp"

#include <cstdlib>
#include <exception>

namespace k5vx {

std::string GuiUsageText() { return "使い方: k5vx-gui [--patdat フォルダ]"; }

GuiStart PrepareGui(const QStringList& arguments, const std::filesystem::path& executableDir) {
  GuiStart start;
  // Each refusal sets exit code 1 and appends the usage text to the reason.
  auto refuse = [&start](const std::string& reason) {
    start.exitCode = kGuiExitUsage;
    start.message = reason + "\n" + GuiUsageText();
    return start;
  };
  bool patdatGiven = false;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    QString value;
    if (arg == QLatin1String("--patdat")) {
      if (i + 1 >= arguments.size()) return refuse("--patdat にはフォルダが要ります。");
      value = arguments[++i];
    } else if (arg.startsWith(QLatin1String("--patdat="))) {
      // 9 is the length of '--patdat=', so '--patdat=' alone yields '' and is refused below as
      // blank.
      value = arg.mid(9);
    } else {
      return refuse("不明な引数: " + arg.toStdString());
    }
    if (value.trimmed().isEmpty()) return refuse("--patdat にはフォルダが要ります。");
    if (patdatGiven) return refuse("--patdat は一度だけ指定できます。");
    patdatGiven = true;
    start.optionPatdat = value.toStdString();
  }
  if (const char* env = std::getenv("K5VX_PATDAT")) start.environmentPatdat = env;

  try {
    // A failure leaves platform empty with exit code 1; main then shows the message and ends.
    start.platform.emplace(Platform::FromEnvironment(executableDir));
  } catch (const std::exception& error) {
    start.exitCode = kGuiExitUsage;
    start.message = std::string("環境変数 K5VX_DRIVES を使えません: ") + error.what();
  }
  return start;
}

}  // namespace k5vx
