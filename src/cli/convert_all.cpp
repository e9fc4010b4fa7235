/*
 * Runs the convert-all batch and turns its outcome into terminal output, a summary and an exit
 * code. ConvertAll hands a Progress observer to RunBatch. Progress redraws a one-line bar on a
 * terminal, or prints one line per borehole elsewhere. It also prints refusals and failures to
 * stderr as they arrive, and answers stop requests from env.stopRequested or from a SIGINT flag it
 * installs through InterruptFlag. After the batch, BatchSummary tallies the outcomes. Every
 * return, including the rethrow of a batch exception, goes through finish, which records the exit
 * code and writes the report when a path was given.
 */
#include "cli/convert_all.hpp"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

#include "common/errors.hpp"
#include "common/messages.hpp"
#include "driver/batch.hpp"

namespace k5vx::cli {

namespace {

// Only OnInterrupt sets this and only Install clears it. A volatile sig_atomic_t is the type a
// signal handler may write and ordinary code may read.
volatile std::sig_atomic_t g_interrupted = 0;

// Runs in signal context, so it only sets the flag and writes the note with write(2), using no
// stream and no allocation. The leading newline moves the note off a progress bar line. The
// results of write are deliberately discarded.
extern "C" void OnInterrupt(int) {
  g_interrupted = 1;
  ssize_t ignored = ::write(STDERR_FILENO, "\n", 1);
  ignored = ::write(STDERR_FILENO, kInterruptNoteText, std::strlen(kInterruptNoteText));
  ignored = ::write(STDERR_FILENO, "\n", 1);
  (void)ignored;
}

// Ctrl-C sets a flag that the batch reads between two boreholes; the previous handling comes back
// when the batch ends.
class InterruptFlag {
 public:
  // Puts back the SIGINT disposition saved by Install, but only when installing succeeded.
  ~InterruptFlag() {
    if (installed_) ::sigaction(SIGINT, &previous_, nullptr);
  }
  // A second call returns early, since it would otherwise overwrite previous_ with this very
  // handler. The flag is cleared before the handler goes in, so a raise left from an earlier batch
  // does not stop this one. SA_RESTART lets interrupted blocking calls resume instead of failing
  // with EINTR.
  void Install() {
    if (installed_) return;
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = ::sigaction(SIGINT, &action, &previous_) == 0;
  }
  bool Raised() const { return g_interrupted != 0; }

 private:
  bool installed_ = false;
  struct sigaction previous_ {};
};

// Display columns of a text on a terminal: half-width characters take one, the others two.
int Columns(const std::string& text) {
  // Decodes UTF-8 by hand. The lead byte gives the length n, and 0x7F >> n keeps its 5, 4 or 3
  // payload bits; each continuation byte then adds six bits. Example: E3 82 A2 gives n=3, cp=0x03,
  // then 0xC2, then 0x30A2, which is not half-width, so it counts 2. A sequence cut short at the
  // end of the string stops there without reading past it.
  int columns = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // Only ASCII and the half-width katakana block U+FF61 to U+FF9F count as one column; every
    // other code point counts two.
    columns += cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) ? 1 : 2;
    i += n;
  }
  return columns;
}

// The end of a text that fits `columns`, with ".." in front when it was cut.
std::string FitFromRight(const std::string& text, int columns) {
  // Drops leading characters one at a time until the rest fits in columns - 2, leaving room for
  // the "..". Continuation bytes are skipped, so a cut never splits a UTF-8 sequence. Example:
  // "abcdef" into 5 needs a tail of 3, so start reaches 3 and the result is "..def". Below 3
  // columns nothing fits beside the dots, and the text is dropped entirely.
  if (Columns(text) <= columns) return text;
  if (columns < 3) return "";
  size_t start = 0;
  while (start < text.size() && Columns(text.substr(start)) > columns - 2) {
    ++start;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
  }
  return ".." + text.substr(start);
}

// Rounds to the nearest second. Under an hour it prints MM:SS, and from an hour on H:MM:SS.
// Examples: 59.6 s gives "01:00", and 3725 s gives "1:02:05".
std::string Clock(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(text, sizeof text, "%02ld:%02ld", s / 60, s % 60);
  return text;
}

const char* StatusWord(BoreholeStatus status) {
  switch (status) {
    case BoreholeStatus::Converted: return kBoreholeConvertedText;
    case BoreholeStatus::Refused: return kBoreholeRefusedText;
    case BoreholeStatus::Failed: return kBoreholeFailedText;
  }
  // Reached only for a value outside the enumerators handled by the switch.
  return "";
}

// Indents the first line and every line that follows a newline: "a\nb" with "  " gives "  a\n  b".
// A trailing newline leaves a lone indent at the end.
std::string Indented(const std::string& text, const std::string& indent) {
  std::string out = indent;
  for (char ch : text) {
    out += ch;
    if (ch == '\n') out += indent;
  }
  return out;
}

std::string Name(const BoreholeOutcome& outcome) { return outcome.source.program; }

// bar_ is decided once: a bar is drawn only on a terminal and when not quiet. shown_ records
// whether a bar line is on screen, so any other output erases it first with ClearBar, and Draw
// puts it back afterwards. The destructor erases a leftover bar so the summary starts on a clean
// line.
class Progress : public BatchObserver {
 public:
  Progress(Environment& env, bool quiet) : env_(env), quiet_(quiet), bar_(env.stdoutIsTerminal && !quiet) {}
  ~Progress() override { ClearBar(); }

  // Records the total and the start time for the remaining-time estimate. The SIGINT handler is
  // installed only when the environment supplies no stopRequested callback; StopRequested reads
  // that callback instead when it is present.
  void Started(const std::vector<std::string>& boreholes) override {
    total_ = boreholes.size();
    start_ = std::chrono::steady_clock::now();
    if (!env_.stopRequested) interrupt_.Install();
    Draw();
  }

  void BoreholeStarting(size_t, const std::string& relative) override {
    // An empty relative path is the source root itself, shown as ".".
    current_ = relative.empty() ? "." : relative;
    Draw();
  }

  // Refusals and failures go to stderr even when quiet, after wiping the bar so they do not land
  // on its line. In bar mode the per-borehole line is skipped, but warnings still print. index is
  // zero-based, so the first borehole reads [1/N].
  void BoreholeFinished(size_t index, const BoreholeOutcome& outcome) override {
    ++done_;
    if (outcome.status != BoreholeStatus::Converted) {
      ClearBar();
      env_.err << "k5vx: " << Name(outcome) << ": " << StatusWord(outcome.status) << "\n"
               << Indented(outcome.reason, "  ") << "\n";
      env_.err.flush();
    }
    if (!quiet_) {
      ClearBar();
      if (!bar_) {
        env_.out << "[" << index + 1 << "/" << total_ << "] " << StatusWord(outcome.status) << ": "
                 << outcome.source.program << " -> " << outcome.destination.program << "\n";
      }
      for (const std::string& warning : outcome.result.warnings) env_.out << "  警告: " << warning << "\n";
    }
    Draw();
  }

  bool StopRequested() override {
    return env_.stopRequested ? env_.stopRequested() : interrupt_.Raised();
  }

  // A carriage return followed by ESC[K blanks the bar's line in place. It does nothing when no
  // bar is showing, so it is cheap to call before any other output.
  void ClearBar() {
    if (!shown_) return;
    env_.out << "\r\033[K";
    env_.out.flush();
    shown_ = false;
  }

 private:
  // Without a bar, this only flushes, so the plain lines appear promptly. The ESC[K after the line
  // wipes any tail left by a longer previous line.
  void Draw() {
    if (!bar_) {
      env_.out.flush();
      return;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    env_.out << "\r" << ProgressLine(done_, total_, current_, elapsed, env_.terminalColumns) << "\033[K";
    env_.out.flush();
    shown_ = true;
  }

  Environment& env_;
  bool quiet_;
  bool bar_;
  bool shown_ = false;
  size_t total_ = 0;
  size_t done_ = 0;
  std::string current_;
  std::chrono::steady_clock::time_point start_;
  InterruptFlag interrupt_;
};

// Counts converted boreholes and collects every other one as failed. It also sums files and
// warnings, and gathers dictionary and legend additions, over the outcomes that ran. notRun is the
// number of boreholes found minus the outcomes: 10 found with 7 outcomes gives 3. The done line
// appears only when every found borehole converted.
std::string BatchSummary(const BatchOutcome& outcome, const PatdatChoice& reference) {
  size_t converted = 0, files = 0, warnings = 0;
  std::vector<const BoreholeOutcome*> failed;
  std::vector<DictionaryAddition> dictionary;
  std::vector<LegendAddition> legend;
  for (const BoreholeOutcome& b : outcome.outcomes) {
    if (b.status == BoreholeStatus::Converted) ++converted;
    else failed.push_back(&b);
    files += b.files.size();
    warnings += b.result.warnings.size();
    dictionary.insert(dictionary.end(), b.result.dictionaryAdditions.begin(), b.result.dictionaryAdditions.end());
    legend.insert(legend.end(), b.result.legendAdditions.begin(), b.result.legendAdditions.end());
  }
  const size_t notRun = outcome.boreholes.size() - outcome.outcomes.size();
  std::ostringstream s;
  if (converted == outcome.boreholes.size()) s << kDoneText << "\n";
  s << "ボーリング: " << outcome.boreholes.size() << " 件 (変換 " << converted << " 件, 変換できず "
    << failed.size() << " 件, 未実行 " << notRun << " 件)\n";
  s << DescribePatdatChoice(reference) << "\n";
  s << "書き込んだファイル: " << files << " 件\n";
  if (!dictionary.empty()) {
    s << "地質辞書に追加した名称: " << dictionary.size() << " 件\n";
    for (const DictionaryAddition& a : dictionary)
      s << "  " << a.code << " " << a.name << (a.fromSupplement ? " (XKISHITU.TXT から)" : " (新規)") << "\n";
  }
  if (!legend.empty()) {
    s << "凡例リストに追加した名称: " << legend.size() << " 件\n";
    for (const LegendAddition& a : legend) s << "  " << a.list << " " << a.code << " " << a.name << "\n";
  }
  s << "警告: " << warnings << " 件\n";
  if (!failed.empty()) {
    s << "変換できなかったボーリング: " << failed.size() << " 件\n";
    for (const BoreholeOutcome* b : failed)
      s << "  " << Name(*b) << " (" << StatusWord(b->status) << ")\n" << Indented(b->reason, "      ") << "\n";
  }
  if (outcome.status == BatchStatus::Interrupted)
    s << "Ctrl-C で中断しました。残りの " << notRun << " 件は変換していません。\n";
  return s.str();
}

}  // namespace

// The bar has 20 cells, filled by integer division: 3 of 8 done gives 60/8 = 7 cells. Remaining
// time extrapolates the mean time per borehole: 40 s for 4 of 10 gives 60 s, shown as "01:00".
// With nothing done, it shows --:--. The borehole name gets what is left of columns - 1 after the
// bar, count and times are measured; a room below 3 drops the name.
std::string ProgressLine(size_t done, size_t total, const std::string& current, double elapsedSeconds,
                         int columns) {
  constexpr size_t kBarWidth = 20;
  const size_t filled = total == 0 ? 0 : done * kBarWidth / total;
  std::string bar = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
  const std::string count = std::to_string(done) + "/" + std::to_string(total) + " ";
  const std::string remaining =
      done == 0 ? "--:--" : Clock(elapsedSeconds / static_cast<double>(done) * static_cast<double>(total - done));
  const std::string times = " 経過 " + Clock(elapsedSeconds) + " 残り " + remaining;
  const int room = columns - 1 - Columns(bar) - Columns(count) - Columns(times);
  return bar + count + FitFromRight(current, room) + times;
}

// finish stores the exit code and writes the report file when a path was set. Progress lives in
// its own scope, so its destructor clears the bar and restores SIGINT handling before the summary
// is printed.
int ConvertAll(const Options& options, Environment& env, Platform& platform, UserInterface& ui,
               const PatdatChoice& reference, Report& report) {
  auto finish = [&](int code) {
    report.exitCode = code;
    if (!options.report.empty()) WriteReport(platform, options.report, report);
    return code;
  };

  BatchOutcome outcome;
  {
    Progress progress(env, options.quiet);
    // An exception from the batch is recorded as failed, with kExitError, in the report that
    // finish writes. It is then rethrown for the caller.
    try {
      outcome =
          RunBatch(platform, ui, BatchRequest{options.source, options.dest, reference.folder}, progress);
    } catch (const std::exception& e) {
      progress.ClearBar();
      // A ConversionError gets its own description; any other exception is reported by its what()
      // text.
      const auto* conversionError = dynamic_cast<const ConversionError*>(&e);
      report.status = "failed";
      report.message = conversionError ? DescribeError(*conversionError) : e.what();
      finish(kExitError);
      throw;
    }
  }
  report.sourceRoot = outcome.sourceRoot;
  report.destinationRoot = outcome.destinationRoot;
  report.boreholesFound = outcome.boreholes.size();
  report.boreholes = outcome.outcomes;
  // A refused batch prints no summary here; its refusal text is put in the report.
  if (outcome.status == BatchStatus::Refused) {
    report.status = "refused";
    report.message = outcome.refusal;
    return finish(kExitRefused);
  }
  report.status = outcome.status == BatchStatus::Interrupted ? "interrupted" : "completed";

  env.out << BatchSummary(outcome, reference);
  env.out.flush();
  // Interruption takes precedence: a stopped batch exits with kExitInterrupted even if some
  // finished boreholes failed. Otherwise any unconverted borehole gives kExitError.
  if (outcome.status == BatchStatus::Interrupted) return finish(kExitInterrupted);
  for (const BoreholeOutcome& b : outcome.outcomes)
    if (b.status != BoreholeStatus::Converted) return finish(kExitError);
  return finish(kExitOk);
}

}  // namespace k5vx::cli
