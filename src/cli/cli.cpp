#include "cli/cli.hpp"

#include <cctype>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>

#include "cli/plot_command.hpp"
#include "common/errors.hpp"
#include "common/messages.hpp"
#include "driver/run.hpp"

namespace k5vx::cli {

namespace {

constexpr const char* kVersion = "k5vx 0.1.0";

bool TakesValue(const std::string& name) {
  return name == "--patdat" || name == "--system-dir" || name == "--program-dir" || name == "--drive";
}

// A host path given relative to the working folder becomes absolute; Windows-form paths and
// absolute paths stay as typed (the trailing "\" test looks at them).
std::string HostAbsolute(const std::string& path) {
  if (path.empty() || IsWindowsForm(path)) return path;
  std::filesystem::path p(path);
  if (p.is_absolute()) return path;
  return std::filesystem::absolute(p).string();
}

}  // namespace

std::string UsageText() {
  return "使い方: k5vx convert [オプション] 変換元 変換先\n"
         "        k5vx plot [-o FILE] [--png] 変換先   (柱状図。k5vx plot --help)\n"
         "  変換元、変換先はフォルダ ('C:\\ganban\\P01\\B-1' の形、またはこの計算機のパス)\n"
         "オプション:\n"
         "  --patdat DIR       参照データのフォルダ (PATDAT)。省略すると探索します\n"
         "  --system-dir DIR   Patdat.ini を読むフォルダ\n"
         "  --program-dir DIR  PATADD.txt を置くフォルダ\n"
         "  --drive X=DIR      ドライブ X: を DIR に割り当てます (繰り返し可)\n"
         "  --yes              変換先フォルダの作成の問い合わせに「はい」と答えます\n"
         "  --help             この説明を表示します\n"
         "  --version          版を表示します\n"
         "終了コード: 0 正常終了, 1 引数の誤り, 2 変換中のエラー, 3 変換の拒否\n";
}

std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Options o;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasValue = true;
      }
      if (TakesValue(arg) && !hasValue) {
        if (i + 1 >= args.size()) {
          error = arg + " には値が必要です。";
          return std::nullopt;
        }
        value = args[++i];
        hasValue = true;
      } else if (!TakesValue(arg) && hasValue) {
        error = arg + " は値を取りません。";
        return std::nullopt;
      }
      if (arg == "--help") o.help = true;
      else if (arg == "--version") o.version = true;
      else if (arg == "--yes") o.yes = true;
      else if (arg == "--patdat") o.patdat = value;
      else if (arg == "--system-dir") o.systemDir = value;
      else if (arg == "--program-dir") o.programDir = value;
      else if (arg == "--drive") {
        if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
          error = "--drive は X=DIR の形で指定してください: " + value;
          return std::nullopt;
        }
        o.drives.emplace_back(value[0], value.substr(2));
      } else {
        error = "不明なオプションです: " + arg;
        return std::nullopt;
      }
    } else if (arg == "-h") {
      o.help = true;
    } else {
      positional.push_back(arg);
    }
  }
  if (o.help || o.version) return o;
  if (positional.empty()) {
    error = "コマンドがありません。";
    return std::nullopt;
  }
  o.command = positional[0];
  if (o.command != "convert") {
    error = "不明なコマンドです: " + o.command;
    return std::nullopt;
  }
  if (positional.size() != 3) {
    error = "convert には変換元と変換先の二つのフォルダを指定してください。";
    return std::nullopt;
  }
  o.source = positional[1];
  o.dest = positional[2];
  return o;
}

MsgAnswer ConsoleUi::ShowMessage(const std::string& text, MsgIcon, MsgButtons buttons, const std::string&) {
  err_ << text << "\n";
  if (buttons == MsgButtons::Ok) {
    err_.flush();
    return MsgAnswer::Ok;
  }
  if (assumeYes_) {
    err_ << "(--yes: はい)\n";
    return MsgAnswer::Yes;
  }
  if (!interactive_) {
    err_ << "(端末がないため「いいえ」と答えました。--yes で「はい」と答えます)\n";
    return MsgAnswer::No;
  }
  for (;;) {
    err_ << "はい/いいえ [y/n]: ";
    err_.flush();
    std::string line;
    if (!std::getline(in_, line)) {
      err_ << "\n";
      return MsgAnswer::No;
    }
    if (line == "y" || line == "Y" || line == "yes" || line == "はい") return MsgAnswer::Yes;
    if (line == "n" || line == "N" || line == "no" || line == "いいえ" || line.empty()) return MsgAnswer::No;
  }
}

void ConsoleUi::Notice(const std::string& text) {
  err_ << text << "\n";
  err_.flush();
}

std::string Summary(const RunResult& result) {
  std::ostringstream s;
  // A file may be written more than once (copied, then rewritten); it is named once.
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string& path : result.filesWritten) {
    const size_t cut = path.find_last_of("\\/");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (seen.insert(name).second) names.push_back(name);
  }
  s << "書き込んだファイル: " << names.size() << " 件\n";
  std::string line = " ";
  for (const std::string& name : names) {
    if (line.size() + name.size() + 1 > 78) {
      s << line << "\n";
      line = " ";
    }
    line += " " + name;
  }
  if (!names.empty()) s << line << "\n";
  if (!result.dictionaryAdditions.empty()) {
    s << "地質辞書に追加した名称: " << result.dictionaryAdditions.size() << " 件\n";
    for (const DictionaryAddition& a : result.dictionaryAdditions)
      s << "  " << a.code << " " << a.name << (a.fromSupplement ? " (XKISHITU.TXT から)" : " (新規)") << "\n";
  }
  if (!result.legendAdditions.empty()) {
    s << "凡例リストに追加した名称: " << result.legendAdditions.size() << " 件\n";
    for (const LegendAddition& a : result.legendAdditions) s << "  " << a.list << " " << a.code << " " << a.name << "\n";
  }
  s << "警告: " << result.warnings.size() << " 件\n";
  for (const std::string& w : result.warnings) s << "  " << w << "\n";
  return s.str();
}

int Main(const std::vector<std::string>& args, Environment& env) {
  if (std::vector<std::string> rest; SplitPlotCommand(args, rest)) return PlotMain(rest, env);
  std::string error;
  std::optional<Options> parsed = ParseArguments(args, error);
  if (!parsed) {
    env.err << "k5vx: " << error << "\n" << UsageText();
    return kExitUsage;
  }
  const Options& o = *parsed;
  if (o.help) {
    env.out << UsageText();
    return kExitOk;
  }
  if (o.version) {
    env.out << kVersion << "\n";
    return kExitOk;
  }

  ConsoleUi ui(env.err, env.in, env.stdinIsTerminal, o.yes);
  try {
    Platform platform = Platform::FromEnvironment(env.executableDir);
    for (const auto& [letter, dir] : o.drives) platform.drives().Set(letter, std::filesystem::absolute(dir));
    if (!o.systemDir.empty()) platform.SetSysDir(std::filesystem::absolute(o.systemDir));
    if (!o.programDir.empty()) platform.SetProgramDir(std::filesystem::absolute(o.programDir));

    const std::string patdat = env.findPatdat(platform, ui, HostAbsolute(o.patdat));
    if (patdat.empty()) {
      env.err << kNoPatdatText << "\n";
      return kExitRefused;
    }
    RunOutcome outcome =
        RunConversion(platform, ui, RunRequest{HostAbsolute(o.source), HostAbsolute(o.dest), patdat});
    if (outcome.status == RunStatus::Refused) return kExitRefused;
    env.out << kDoneText << "\n" << Summary(outcome.result);
    return kExitOk;
  } catch (const ConversionError& e) {
    env.err << "k5vx: " << kAbortedText << "\n" << DescribeError(e) << "\n";
    return kExitError;
  } catch (const std::exception& e) {
    env.err << "k5vx: " << kAbortedText << "\n" << e.what() << "\n";
    return kExitError;
  }
}

}  // namespace k5vx::cli
