/*
 * Converts every borehole folder found below a source root into the folder at the same relative
 * path below a destination root. RunBatch checks both roots and the PATDAT table, asks about
 * missing folders at most once, walks the source tree and then calls ConvertBorehole for each
 * found folder in order, all sharing one ReferenceStore. Each borehole goes through RunConversion
 * with a BoreholeUi that turns message boxes into a reason text. A DestinationGuard puts its
 * destination folder back unless the run converted. The observer hears of the start and of each
 * borehole, and can stop the batch between two boreholes.
 */
#include "driver/batch.hpp"

#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "common/errors.hpp"
#include "common/messages.hpp"
#include "common/path_validation.hpp"
#include "common/text.hpp"
#include "driver/destination_guard.hpp"
#include "driver/run.hpp"
#include "env/reference_store.hpp"
#include "geology/dictionary.hpp"

namespace k5vx {

namespace {

// The lexical normal form without a final separator, so "C:\a\" and "C:\a" compare equal; a root,
// whose parent path is itself, is kept as it is.
fs::path Normal(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.parent_path())
    normal = normal.parent_path();
  return normal;
}

// fs::equivalent compares the folders on disk; when it fails, for instance because one of them
// does not exist yet, the normal forms are compared instead.
bool SameHostFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  if (!ec) return same;
  return Normal(a) == Normal(b);
}

// Depth first, the folder before its subfolders. The root has relative "" and each child's
// relative path joins names with a backslash. A folder that is the skipped one is not entered, so
// nothing below it is found either.
void Walk(const Platform& platform, const std::string& folder, const std::string& relative,
          const fs::path& skipped, std::vector<std::string>& found) {
  if (!skipped.empty()) {
    std::optional<fs::path> host = platform.TryResolve(folder);
    if (host && SameHostFolder(*host, skipped)) return;
  }
  if (IsBoreholeFolder(platform, folder)) found.push_back(relative);
  for (const std::string& name : platform.ListDirs(folder))
    Walk(platform, Platform::Join(folder, name) + "\\", relative.empty() ? name : relative + "\\" + name,
         skipped, found);
}

// The single conversion's way of speaking to the user, inside a batch: its refusal becomes the
// borehole's reason instead of a message box, and the folder question was already answered for the
// whole batch.
class BoreholeUi : public UserInterface {
 public:
  explicit BoreholeUi(UserInterface& outer) : outer_(outer) {}
  void SetStatus(const std::string&) override {}
  // Yes to every question, since the batch already asked about folders; any other message is
  // appended to messages_, one per line, followed by its title when it has one.
  MsgAnswer ShowMessage(const std::string& text, MsgIcon, MsgButtons buttons, const std::string& title) override {
    if (buttons == MsgButtons::YesNo) return MsgAnswer::Yes;
    if (!messages_.empty()) messages_ += "\n";
    messages_ += title.empty() ? text : text + " " + title;
    return MsgAnswer::Ok;
  }
  void SetBusy(bool) override {}
  // Pending events and notices still reach the outer front end, so the window keeps running during
  // a long borehole.
  void DoEvents() override { outer_.DoEvents(); }
  void FocusBox(FolderBox) override {}
  void Notice(const std::string& text) override { outer_.Notice(text); }

  const std::string& messages() const { return messages_; }

 private:
  UserInterface& outer_;
  std::string messages_;
};

// Folder texts for the runs: the normalised root ("C:\ganban\") and the relative path, without a
// final separator (the single conversion refuses a destination typed with one).
std::string Below(const std::string& root, const std::string& relative) {
  // With root "C:\ganban\": relative "" gives "C:\ganban" and relative "a\b" gives
  // "C:\ganban\a\b". A bare drive root "C:\" with relative "" is only 3 characters long and keeps
  // its separator.
  std::string folder = root + relative;
  if (!relative.empty() || folder.size() > 3) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  }
  return folder;
}

BoreholeOutcome ConvertBorehole(Platform& platform, UserInterface& ui, ReferenceStore& reference,
                                const std::string& patdat,
                                const std::string& sourceRoot, const std::string& destinationRoot,
                                const std::string& relative) {
  BoreholeOutcome outcome;
  outcome.relative = relative;
  const std::string source = Below(sourceRoot, relative);
  const std::string destination = Below(destinationRoot, relative);
  outcome.source = FormsOf(platform, source);
  outcome.destination = FormsOf(platform, destination);

  BoreholeUi boreholeUi(ui);
  // The listing from before the run lets FilesLeft tell which names this run left behind.
  const std::vector<std::string> before = platform.ListFiles(destination);
  std::optional<DestinationGuard> guard;
  RunResult partial;
  try {
    // The guard exists only when the destination resolves to a host path; it is made inside the
    // try, so a failure here ends as Failed.
    if (std::optional<fs::path> host = platform.TryResolve(destination)) guard.emplace(*host);
    RunRequest run{source, destination, patdat};
    run.reference = &reference;
    // Each catch branch moves partial into the outcome, so the result of a run that ended by an
    // exception is kept.
    run.resultOnError = &partial;
    RunOutcome done = RunConversion(platform, boreholeUi, run);
    outcome.result = std::move(done.result);
    if (done.status == RunStatus::Converted) {
      outcome.status = BoreholeStatus::Converted;
      // The early return skips Restore, so a converted borehole keeps its files.
      if (guard) guard->Keep();
      outcome.files = FilesLeft(platform, destination, outcome.result, before);
      return outcome;
    }
    // Any status other than Converted is a refusal; its reason is the text of the message boxes
    // collected on the way.
    outcome.status = BoreholeStatus::Refused;
    outcome.reason = boreholeUi.messages();
  } catch (const RefusalError& e) {
    // Refused before its destination was touched (source names that differ only in case, ...).
    outcome.status = BoreholeStatus::Refused;
    outcome.reason = DescribeError(e);
    outcome.result = std::move(partial);
  } catch (const ConversionError& e) {
    outcome.status = BoreholeStatus::Failed;
    outcome.reason = DescribeError(e);
    outcome.result = std::move(partial);
  } catch (const std::exception& e) {
    outcome.status = BoreholeStatus::Failed;
    outcome.reason = e.what();
    outcome.result = std::move(partial);
  }
  // Put back as it was, the folder holds nothing of this run; otherwise say what is left.
  const std::string notRestored = guard ? guard->Restore() : std::string();
  if (!notRestored.empty()) {
    outcome.reason += std::string("\n") + kNotRestoredText + "\n" + notRestored;
    outcome.files = FilesLeft(platform, destination, outcome.result, before);
  }
  return outcome;
}

}  // namespace

FolderForms FormsOf(const Platform& platform, const std::string& folder) {
  std::optional<fs::path> host = platform.TryResolve(folder);
  // An unresolvable folder keeps its typed text, and its host form is empty.
  if (!host) return {folder, ""};
  return {platform.Display(*host), host->string()};
}

std::vector<std::string> FilesLeft(const Platform& platform, const std::string& destination,
                                   const RunResult& result, const std::vector<std::string>& before) {
  // Names compare with ASCII case folded. For example, before {A.TXT, B.TXT}, written {b.txt} and
  // now {A.TXT, B.TXT, C.TXT}: old becomes {A.TXT} and the result is B.TXT, C.TXT.
  std::set<std::string> old;
  for (const std::string& name : before) old.insert(AsciiUpper(name));
  for (const std::string& name : WrittenNames(result)) old.erase(AsciiUpper(name));
  std::vector<std::string> names;
  for (std::string& name : platform.ListFiles(destination))
    if (old.count(AsciiUpper(name)) == 0) names.push_back(std::move(name));
  return names;
}

std::vector<std::string> WrittenNames(const RunResult& result) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string& path : result.filesWritten) {
    // The name after the last backslash or slash; repeated names, compared case-sensitively, are
    // listed once, in their first order.
    const size_t cut = path.find_last_of("\\/");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (seen.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

bool IsBoreholeFolder(const Platform& platform, const std::string& folder) {
  // A folder counts as a borehole when it holds a D10B.TXT or a G10.TXT of at least one byte.
  return platform.LengthIfExists(Platform::Join(folder, "D10B.TXT")) >= 1 ||
         platform.LengthIfExists(Platform::Join(folder, "G10.TXT")) >= 1;
}

std::vector<std::string> FindBoreholeFolders(const Platform& platform, const std::string& root,
                                             const fs::path& skipped) {
  std::vector<std::string> found;
  Walk(platform, root, "", skipped, found);
  return found;
}

BatchOutcome RunBatch(Platform& platform, UserInterface& ui, const BatchRequest& request,
                      BatchObserver& observer) {
  BatchOutcome outcome;
  // Shows the message with the folder as its title, marks the batch Refused and returns a copy of
  // the outcome as it stands.
  auto refuse = [&](const std::string& text, const std::string& folder) {
    const std::string message = folder.empty() ? text : text + " " + folder;
    ui.ShowMessage(message, MsgIcon::Exclamation, MsgButtons::Ok, folder);
    outcome.status = BatchStatus::Refused;
    outcome.refusal = message;
    return outcome;
  };

  if (TrimBlanks(request.sourceRoot).empty()) return refuse(kBlankSourceText, "");
  if (TrimBlanks(request.destinationRoot).empty()) return refuse(kBlankDestinationText, "");
  std::string source = request.sourceRoot;
  if (!ValidateFolderPath(source, platform, ui)) return refuse(kBadPathText, request.sourceRoot);
  std::string destination = request.destinationRoot;
  if (!ValidateFolderPath(destination, platform, ui)) return refuse(kBadPathText, request.destinationRoot);
  outcome.sourceRoot = FormsOf(platform, source);
  outcome.destinationRoot = FormsOf(platform, destination);

  const std::optional<fs::path> sourceHost = platform.TryResolve(source);
  const std::optional<fs::path> destinationHost = platform.TryResolve(destination);
  // The source root must resolve and exist; the destination root may still be missing.
  if (!sourceHost || !platform.IsDirectory(source)) return refuse(kBadPathText, source);
  if (destinationHost && SameHostFolder(*sourceHost, *destinationHost)) return refuse(kSameFolderText, destination);
  if (request.patdatPath.empty() || !KonnyuTableExists(platform, request.patdatPath))
    return refuse(kNoKonnyuText, KonnyuTablePath(request.patdatPath));

  // A destination root below the source root holds converted boreholes, not source ones.
  outcome.boreholes = FindBoreholeFolders(platform, source, destinationHost.value_or(fs::path()));
  if (outcome.boreholes.empty()) return refuse(kNoDataText, source);

  // One question for every destination folder that is missing.
  for (const std::string& relative : outcome.boreholes) {
    if (platform.IsDirectory(Below(destination, relative))) continue;
    if (ui.ShowMessage(kCreateFolderText, MsgIcon::Question, MsgButtons::YesNo, "") != MsgAnswer::Yes) {
      outcome.status = BatchStatus::Refused;
      outcome.refusal = kCreateFolderText;
      return outcome;
    }
    break;
  }

  // The dictionary and the legend lists are extended by the boreholes in turn: no other converter
  // may come between two of them, and the reference files are read once for all of them.
  ReferenceStore reference(platform, ui, request.patdatPath);
  observer.Started(outcome.boreholes);
  outcome.status = BatchStatus::Completed;
  // Stop is checked only before each borehole, so a running one always finishes; outcomes then
  // hold only the boreholes that were converted or ended.
  for (size_t i = 0; i < outcome.boreholes.size(); ++i) {
    if (observer.StopRequested()) {
      outcome.status = BatchStatus::Interrupted;
      break;
    }
    observer.BoreholeStarting(i, outcome.boreholes[i]);
    outcome.outcomes.push_back(
        ConvertBorehole(platform, ui, reference, request.patdatPath, source, destination, outcome.boreholes[i]));
    observer.BoreholeFinished(i, outcome.outcomes.back());
  }
  return outcome;
}

}  // namespace k5vx
