/*
 * Runs the command line. Main sends 'plot' elsewhere and parses the rest, then builds the Platform
 * from the environment and applies the folder options. It finds and confirms the reference folder
 * before any conversion. convert-all goes to ConvertAll; a single convert runs RunConversion
 * through a RecordingUi that remembers the last Ok-box text. Once the Platform exists, the exit
 * paths can write the JSON report named by --report. ConsoleUi turns message boxes into stderr
 * lines, and Summary formats the success account.
 */
#include "cli/cli.hpp"

#include <cctype>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>

#include "cli/convert_all.hpp"
#include "cli/plot_command.hpp"
#include "cli/report.hpp"
#include "common/errors.hpp"
#include "common/messages.hpp"
#include "common/text.hpp"
#include "driver/batch.hpp"
#include "driver/run.hpp"

namespace k5vx::cli {

namespace {

constexpr const char* kVersion = "k5vx 0.1.0";

// These options need a value: ParseArguments takes the next argument when no '=' is given, and
// refuses '=' on any other option.
bool TakesValue(const std::string& name) {
  return name == "--patdat" || name == "--system-dir" || name == "--program-dir" || name == "--drive" ||
         name == "--report";
}

// The single conversion's own report of what it did, kept for --report: it passes every message on
// and remembers the last one that was no question.
class RecordingUi : public UserInterface {
 public:
  explicit RecordingUi(UserInterface& ui) : ui_(ui) {}
  void SetStatus(const std::string& text) override { ui_.SetStatus(text); }
  MsgAnswer ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons, const std::string& title) override {
    // Only Ok boxes are remembered, not Yes/No questions, with the title appended. The last such
    // text becomes a refused borehole's reason.
    if (buttons == MsgButtons::Ok) message = title.empty() ? text : text + " " + title;
    return ui_.ShowMessage(text, icon, buttons, title);
  }
  void SetBusy(bool busy) override { ui_.SetBusy(busy); }
  void DoEvents() override { ui_.DoEvents(); }
  void FocusBox(FolderBox box) override { ui_.FocusBox(box); }
  void Notice(const std::string& text) override { ui_.Notice(text); }

  std::string message;

 private:
  UserInterface& ui_;
};

// A host path given relative to the working folder becomes absolute; Windows-form paths and
// absolute paths stay as typed (the trailing "\" test looks at them).
std::string HostAbsolute(const std::string& path) {
  if (path.empty() || IsWindowsForm(path)) return path;
  std::filesystem::path p(path);
  if (p.is_absolute()) return path;
  // Resolved against the working folder at the time of the call.
  return std::filesystem::absolute(p).string();
}

}  // namespace

int ExitCodeFor(const std::exception& error) {
  return dynamic_cast<const RefusalError*>(&error) ? kExitRefused : kExitError;
}

std::string UsageText() {
  return "使い方: k5vx convert [オプション] 変換元 変換先\n"
         "        k5vx convert-all [オプション] 変換元の最上位 変換先の最上位\n"
         "        k5vx plot [-o FILE] [--png] 変換先   (柱状図。k5vx plot --help)\n"
         "  変換元、変換先はフォルダ ('C:\\ganban\\P01\\B-1' の形、またはこの計算機のパス)\n"
         "  convert-all は変換元の最上位とその下のボーリングのフォルダ (D10B.TXT か G10.TXT にデータが\n"
         "  あるフォルダ) をすべて、変換先の最上位の下の同じ位置へ変換します\n"
         "オプション:\n"
         "  --patdat DIR       参照データのフォルダ (PATDAT)。省略すると環境変数 K5VX_PATDAT、\n"
         "                     プログラムのフォルダの PATDAT、ドライブの探索の順に探します\n"
         "  --system-dir DIR   Patdat.ini を読むフォルダ\n"
         "  --program-dir DIR  PATADD.txt を置くフォルダ\n"
         "  --drive X=DIR      ドライブ X: を DIR に割り当てます (繰り返し可)\n"
         "  --yes              変換先フォルダの作成と、ドライブの探索で見つけた参照データ\n"
         "                     フォルダへの追加の問い合わせに「はい」と答えます\n"
         "  --report FILE      結果を JSON で FILE に書きます\n"
         "  --quiet            convert-all: エラーと最後のまとめだけを表示します\n"
         "  --help             この説明を表示します\n"
         "  --version          版を表示します\n"
         "終了コード: 0 正常終了, 1 引数か環境変数 (K5VX_DRIVES) の誤り, 2 変換中のエラー,\n"
         "            3 変換の拒否 (何も書き込む前)\n"
         "  convert-all: 0 すべて変換, 2 変換できないボーリングがあった, 3 一括変換の拒否,\n"
         "               130 Ctrl-C で中断\n";
}

std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Options o;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasValue = false;
    // Only '--' followed by a name is an option. A bare '--' and single-dash words other than -h
    // are kept as positional arguments.
    if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
      // Split at the first '=', so '--drive=D=/mnt/d' gives the name '--drive' and the value
      // 'D=/mnt/d'.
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
      else if (arg == "--quiet") o.quiet = true;
      else if (arg == "--report") o.report = value;
      else if (arg == "--patdat") o.patdat = value;
      else if (arg == "--system-dir") o.systemDir = value;
      else if (arg == "--program-dir") o.programDir = value;
      else if (arg == "--drive") {
        // 'D=/mnt/d' maps D to /mnt/d; 'D=' (shorter than 3) and '1=x' are refused. Repeated
        // --drive options add up, while the other value options keep their last value.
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
  // --help or --version ends the checks, so 'k5vx --help anything' still prints the help.
  if (o.help || o.version) return o;
  if (positional.empty()) {
    error = "コマンドがありません。";
    return std::nullopt;
  }
  o.command = positional[0];
  if (o.command != "convert" && o.command != "convert-all") {
    error = "不明なコマンドです: " + o.command;
    return std::nullopt;
  }
  // The command word plus exactly two folders: 'convert A' and 'convert A B C' are both refused.
  if (positional.size() != 3) {
    error = o.command + " には変換元と変換先の二つのフォルダを指定してください。";
    return std::nullopt;
  }
  if (o.quiet && o.command != "convert-all") {
    error = "--quiet は convert-all のオプションです。";
    return std::nullopt;
  }
  o.source = positional[1];
  o.dest = positional[2];
  // A folder of blanks only is refused; when both are blank, the source's text is the one given.
  if (TrimBlanks(o.source).empty() || TrimBlanks(o.dest).empty()) {
    error = TrimBlanks(o.source).empty() ? kBlankSourceText : kBlankDestinationText;
    return std::nullopt;
  }
  return o;
}

MsgAnswer ConsoleUi::ShowMessage(const std::string& text, MsgIcon, MsgButtons buttons,
                                 const std::string& title) {
  err_ << text;
  // The title, the folder or file concerned, is added only when the text does not already contain
  // it.
  if (!title.empty() && text.find(title) == std::string::npos) err_ << " " << title;
  err_ << "\n";
  // An Ok box never reads input and is flushed at once.
  if (buttons == MsgButtons::Ok) {
    err_.flush();
    return MsgAnswer::Ok;
  }
  // --yes wins over a terminal, and without a terminal the answer is No rather than a wait on
  // stdin.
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
    // End of input answers No, and so does an empty line; any other word not listed asks again.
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

std::string Summary(const RunResult& result, const std::string& reference) {
  std::ostringstream s;
  if (!reference.empty()) s << reference << "\n";
  // A file may be written more than once (copied, then rewritten); it is named once.
  const std::vector<std::string> names = WrittenNames(result);
  s << "書き込んだファイル: " << names.size() << " 件\n";
  // Names are wrapped into lines of at most 78 characters, each starting with two blanks. A line
  // already holding 70 characters takes a 9-character name only on a new line, since 70+9+1 = 80
  // exceeds 78.
  std::string line = " ";
  for (const std::string& name : names) {
    if (line.size() + name.size() + 1 > 78) {
      s << line << "\n";
      line = " ";
    }
    line += " " + name;
  }
  // The last, unfinished line is printed only when there was at least one name.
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
  // 'plot' is split off first, since ParseArguments would refuse its --png option as unknown.
  if (std::vector<std::string> rest; SplitPlotCommand(args, rest)) return PlotMain(rest, env);
  std::string error;
  std::optional<Options> parsed = ParseArguments(args, error);
  if (!parsed) {
    env.err << "k5vx: " << error << "\n" << UsageText();
    // Argument errors print the reason and the usage text, and exit 1 before the environment is
    // read.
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

  // The drive map comes from K5VX_DRIVES: one that cannot be read is an unusable environment.
  std::optional<Platform> made;
  try {
    made.emplace(Platform::FromEnvironment(env.executableDir));
  } catch (const std::exception& e) {
    env.err << "k5vx: 環境変数 K5VX_DRIVES を使えません: " << e.what() << "\n";
    return kExitUsage;
  }
  Platform& platform = *made;

  ConsoleUi ui(env.err, env.in, env.stdinIsTerminal, o.yes);
  Report report;
  report.command = o.command;
  // A refusal before anything was written: the message on stderr, the report, exit 3.
  // `own`: a text of the command line, after "k5vx: "; a message box's text is written as it is.
  auto refuse = [&](const std::string& message, bool own = true) {
    env.err << (own ? "k5vx: " : "") << message << "\n";
    report.status = "refused";
    report.message = message;
    report.exitCode = kExitRefused;
    // The report is written only when --report was given, its path made absolute against the
    // working folder.
    if (!o.report.empty()) WriteReport(platform, HostAbsolute(o.report), report);
    return kExitRefused;
  };
  try {
    // The drive, system and program folders are made absolute and applied before the reference
    // folder is looked for, so the search sees them.
    for (const auto& [letter, dir] : o.drives) platform.drives().Set(letter, std::filesystem::absolute(dir));
    if (!o.systemDir.empty()) platform.SetSysDir(std::filesystem::absolute(o.systemDir));
    if (!o.programDir.empty()) platform.SetProgramDir(std::filesystem::absolute(o.programDir));

    PatdatChoice choice;
    try {
      choice = env.findPatdat(platform, ui, o.patdat, env.patdatVariable);
    } catch (const RefusalError& e) {
      return refuse(DescribeError(e));
    }
    const std::string patdat = choice.folder;
    // The reference and how it was found go into the report before the empty check, so a refusal's
    // report carries them too.
    report.reference = FormsOf(platform, patdat);
    report.referenceFoundBy = PatdatOriginId(choice.origin);
    if (patdat.empty()) {
      return refuse(std::string(kNoPatdatText) + " (--patdat、環境変数 K5VX_PATDAT、プログラムのフォルダ " +
                        platform.Display(platform.ProgramDir()) +
                        " の PATDAT、ドライブの探索のどれでも見つかりません)",
                    false);
    }
    // The folder about to be extended is named before the run; one found by walking the drives
    // may be anybody's copy and is used only when the user agrees.
    const std::string reference = DescribePatdatChoice(choice);
    // --quiet silences this line; the same text opens the success summary.
    if (!o.quiet) env.err << reference << "\n";
    if (!ConfirmPatdatChoice(ui, choice)) {
      return refuse("ドライブの探索で見つけた参照データフォルダは使いません: " + patdat +
                    "\n参照データフォルダは --patdat か環境変数 K5VX_PATDAT で指定してください。");
    }
    if (o.command == "convert-all") {
      Options absolute = o;
      // A copy of the options with host-absolute paths. An empty --report stays empty because
      // HostAbsolute returns '' unchanged.
      for (std::string* path : {&absolute.source, &absolute.dest, &absolute.report}) *path = HostAbsolute(*path);
      return ConvertAll(absolute, env, platform, ui, choice, report);
    }

    const RunRequest request{HostAbsolute(o.source), HostAbsolute(o.dest), patdat};
    report.boreholesFound = 1;
    BoreholeOutcome& borehole = report.boreholes.emplace_back();
    borehole.source = FormsOf(platform, request.sourceText);
    borehole.destination = FormsOf(platform, request.destinationText);
    RecordingUi recording(ui);
    // The destination's file list before the run, passed to FilesLeft together with the result.
    const std::vector<std::string> before = platform.ListFiles(request.destinationText);
    RunOutcome outcome;
    RunResult partial;
    try {
      RunRequest reporting = request;
      // With resultOnError, a failing run leaves what it had done in partial, which the catch
      // below puts into the report.
      reporting.resultOnError = &partial;
      outcome = RunConversion(platform, recording, reporting);
    } catch (const std::exception& e) {
      if (!o.report.empty()) {
        const auto* conversionError = dynamic_cast<const ConversionError*>(&e);
        const bool refused = ExitCodeFor(e) == kExitRefused;
        borehole.status = refused ? BoreholeStatus::Refused : BoreholeStatus::Failed;
        borehole.reason = conversionError ? DescribeError(*conversionError) : e.what();
        borehole.result = std::move(partial);
        borehole.files = FilesLeft(platform, request.destinationText, borehole.result, before);
        // A failed run still gives the command status 'completed'. The borehole's status tells
        // refused from failed, and the exit code is that of the error.
        report.status = "completed";
        report.exitCode = ExitCodeFor(e);
        WriteReport(platform, HostAbsolute(o.report), report);
      }
      // Rethrown so the handlers below print the error and choose the exit code.
      throw;
    }
    borehole.result = outcome.result;
    borehole.files = FilesLeft(platform, request.destinationText, outcome.result, before);
    // Any status other than Converted is recorded as refused; only RunStatus::Refused also takes
    // the remembered Ok-box text as its reason.
    borehole.status = outcome.status == RunStatus::Converted ? BoreholeStatus::Converted : BoreholeStatus::Refused;
    if (outcome.status == RunStatus::Refused) borehole.reason = recording.message;
    report.status = "completed";
    report.exitCode = ExitCodeOf(borehole.status);
    // The report is written before the summary, and a refused run exits 3 without printing one.
    if (!o.report.empty()) WriteReport(platform, HostAbsolute(o.report), report);
    if (outcome.status == RunStatus::Refused) return kExitRefused;
    env.out << kDoneText << "\n" << Summary(outcome.result, reference);
    return kExitOk;
  } catch (const RefusalError& e) {
    // Refused before anything was written (names that differ only in case, ...).
    env.err << "k5vx: " << DescribeError(e) << "\n";
    return kExitRefused;
  } catch (const ConversionError& e) {
    // Other errors print the abort text before the description and exit 2. These handlers write no
    // report; the run's own catch above has already written it when --report was given.
    env.err << "k5vx: " << kAbortedText << "\n" << DescribeError(e) << "\n";
    return kExitError;
  } catch (const std::exception& e) {
    env.err << "k5vx: " << kAbortedText << "\n" << e.what() << "\n";
    return kExitError;
  }
}

}  // namespace k5vx::cli
