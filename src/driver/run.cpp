#include "driver/run.hpp"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.hpp"
#include "common/messages.hpp"
#include "common/path_validation.hpp"
#include "common/text.hpp"
#include "driver/source_stage.hpp"
#include "env/patdat.hpp"
#include "geology/dictionary.hpp"
#include "env/reference_store.hpp"
#include "geology/soil_names.hpp"
#include "records/record_stage.hpp"
#include "titles/titles.hpp"

namespace k5vx {

namespace {

// The prefixes of the destination chain below the drive: "D:\A", "D:\A\B", ...
std::vector<std::string> ChainPrefixes(const std::string& destPath) {
  std::vector<std::string> parts = SplitText(destPath, "\\");
  std::vector<std::string> prefixes;
  if (parts.empty()) return prefixes;
  std::string prefix = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;  // the trailing "\" stands for the folder itself
    prefix += "\\" + parts[i];
    prefixes.push_back(prefix);
  }
  return prefixes;
}

bool SameFolder(const Platform& platform, const std::string& a, const std::string& b) {
  std::optional<fs::path> ha = platform.TryResolve(a);
  std::optional<fs::path> hb = platform.TryResolve(b);
  if (!ha || !hb) return false;
  std::error_code ec;
  if (platform.IsDirectory(a) && platform.IsDirectory(b)) {
    bool same = fs::equivalent(*ha, *hb, ec);
    if (!ec) return same;
  }
  fs::path na = ha->lexically_normal();
  fs::path nb = hb->lexically_normal();
  if (!na.has_filename()) na = na.parent_path();
  if (!nb.has_filename()) nb = nb.parent_path();
  return na == nb;
}

class Run {
 public:
  Run(Platform& platform, UserInterface& ui, const RunRequest& request)
      : ctx_(platform, ui), ui_(ui), platform_(platform), request_(request) {
    ctx_.PatdatPath = request.patdatPath;
  }

  RunOutcome Execute() {
    ui_.SetStatus(kBusyText);
    ui_.DoEvents();

    // Blank boxes: say which one is empty rather than that its (absent) path is wrong.
    if (TrimBlanks(request_.sourceText).empty()) return Refuse(kBlankSourceText, "", FolderBox::Source);
    if (TrimBlanks(request_.destinationText).empty())
      return Refuse(kBlankDestinationText, "", FolderBox::Destination);
    std::string source = request_.sourceText;
    if (!ValidateFolderPath(source, platform_, ui_)) return Refuse(kBadPathText, source, FolderBox::Source);
    std::string dest = request_.destinationText;
    if (!ValidateFolderPath(dest, platform_, ui_)) return Refuse(kBadPathText, dest, FolderBox::Destination);

    // The last folder needs no separator; a drive root is no folder to convert into.
    const std::string typed = TrimBlanks(request_.destinationText);
    if ((!typed.empty() && (typed.back() == '\\' || typed.back() == '/')) || CharLength(dest) <= 3)
      return Refuse(kTrailingSeparatorText, dest);

    // Converting in place would rename and delete the user's own files.
    if (SameFolder(platform_, source, dest)) return Refuse(kSameFolderText, dest);

    // The source is only read: a missing file counts as empty and nothing is created there.
    if (platform_.LengthIfExists(source + "D10B.TXT") < 1 && platform_.LengthIfExists(source + "G10.TXT") < 1)
      return Refuse(kNoDataText, source);

    // The admixture list is needed by every run: refuse before anything is asked or written.
    if (ctx_.PatdatPath.empty() || !KonnyuTableExists(platform_, ctx_.PatdatPath))
      return Refuse(kNoKonnyuText +
                        (ctx_.PatdatPath.empty() ? std::string() : " " + KonnyuTablePath(ctx_.PatdatPath)),
                    ctx_.PatdatPath);

    // Names that differ only in case would be one file in the destination, and a name the
    // destination holds as a folder cannot be copied: stop before the destination is touched.
    {
      Platform::FolderIndexScope folderIndex(platform_);  // one listing of each folder, not one per name
      CheckCopyTargets(platform_, ListSourceFiles(platform_, source), dest);
    }

    if (!PrepareDestinationChain(dest)) return Cancel();

    const std::string tablesFolder = SoilTablesFolder(source);
    LoadSoilNameTables(ctx_, tablesFolder);
    WarnUnreadSourceTables(source, tablesFolder);
    // The dictionary and the legend lists are shared by every converter: hold the reference-data
    // folder from the first read of it to the end of the run, so no code is allocated twice. A
    // batch hands in its store, lock held.
    std::optional<ReferenceStore> own;
    ReferenceStore* store = request_.reference;
    if (!store) store = &own.emplace(platform_, ui_, ctx_.PatdatPath);
    ctx_.reference = store;
    LoadKonnyuTable(ctx_, ctx_.PatdatPath);
    // The folder of the lists for X6.txt and X7.txt; none (no Patdat.ini, a blank line 2, a folder
    // that cannot be used) skips those two files, with a warning when they had data.
    IniPatdatSetting ini = ReadIniPatdatSetting(platform_);
    ctx_.IniPatdatPath = ini.folder;
    ctx_.IniPatdatProblem = ini.problem;

    ui_.SetBusy(true);
    ctx_.DestDir = dest;
    try {
      ConvertDataset(ctx_, source);
    } catch (...) {
      // Additions made before the error stay in the files, on disk.
      try {
        store->Commit();
        platform_.SyncWritten();
      } catch (...) {
      }
      ctx_.reference = nullptr;
      throw;
    }
    store->Commit();
    ctx_.reference = nullptr;
    // Everything the run wrote goes to disk in one sync, while the reference data is still held.
    platform_.SyncWritten();
    ui_.SetBusy(false);
    ui_.SetStatus(kDoneText);
    return {RunStatus::Converted, std::move(ctx_.result)};
  }

  RunResult TakeResult() { return std::move(ctx_.result); }

 private:
  RunOutcome Refuse(const std::string& text, const std::string& title,
                    std::optional<FolderBox> focus = std::nullopt) {
    ui_.ShowMessage(text, MsgIcon::Exclamation, MsgButtons::Ok, title);
    if (focus) ui_.FocusBox(*focus);
    return Cancel();
  }

  // The soil-name tables are read from the first four components of the source path. When the
  // source folder lies deeper, its own G10A.TXT and D12A.TXT are copied but their names are not
  // used: say so rather than lose them silently.
  void WarnUnreadSourceTables(const std::string& source, const std::string& tablesFolder) {
    if (EqualsIgnoreCase(source, tablesFolder)) return;
    for (const char* name : {"G10A.TXT", "D12A.TXT"}) {
      if (platform_.LengthIfExists(source + name) > 0) {
        ctx_.Warn(source + name + ": 土質名の表は " + tablesFolder + " から読み込むため、" +
                  "変換元フォルダのこのファイルは読み込みませんでした。");
      }
    }
  }

  RunOutcome Cancel() {
    ui_.SetStatus("");
    return {RunStatus::Refused, {}};
  }

  // Walks the destination chain: a prefix that is a file is refused; at the first missing one
  // the user is asked, and on Yes every missing folder is created top down.
  bool PrepareDestinationChain(const std::string& dest) {
    const std::vector<std::string> prefixes = ChainPrefixes(dest);
    bool missing = false;
    for (const std::string& prefix : prefixes) {
      // A file, a named pipe, a device... where a folder must be: say what is there.
      const std::string kind = platform_.KindText(prefix);
      if (!kind.empty() && kind != "フォルダ") {
        const std::string detail =
            kind == "ファイル" ? "" : "\n" + prefix + " はフォルダではなく" + kind + "です。";
        Refuse(kBadPathText + detail, dest, FolderBox::Destination);
        return false;
      }
      if (kind.empty()) {
        missing = true;
        break;
      }
    }
    if (!missing) return true;
    if (ui_.ShowMessage(kCreateFolderText, MsgIcon::Question, MsgButtons::YesNo, "") != MsgAnswer::Yes)
      return false;
    for (const std::string& prefix : prefixes) {
      if (!platform_.IsDirectory(prefix)) platform_.MakeDirectory(prefix);
    }
    return true;
  }

  ConversionContext ctx_;
  UserInterface& ui_;
  Platform& platform_;
  const RunRequest& request_;
};

}  // namespace

RunOutcome RunConversion(Platform& platform, UserInterface& ui, const RunRequest& request) {
  Run run(platform, ui, request);
  try {
    RunOutcome outcome = run.Execute();
    platform.SyncWritten();  // a refused run may have created destination folders
    return outcome;
  } catch (...) {
    ui.SetStatus("");
    ui.SetBusy(false);
    if (request.resultOnError) *request.resultOnError = run.TakeResult();
    // What the run wrote before the error stays, and goes to disk like any other run's; the error
    // that stopped the run is the one reported.
    try {
      platform.SyncWritten();
    } catch (const std::exception&) {
    }
    throw;
  }
}

void ConvertDataset(ConversionContext& ctx, const std::string& sourcePath) {
  // The folders' names are looked up through an index for the length of the conversion.
  Platform::FolderIndexScope folderIndex(ctx.platform);
  // ctx.DestDir is the normalised destination folder, set by the caller; the count file carries
  // three of its components.
  const CountFileComponents components = DestinationComponents(ctx.DestDir);

  // The copy: every source file into the destination, where the later steps rewrite the copies.
  CopySourceFiles(ctx, sourcePath);

  // The count file: two values of the copied CNT.TXT, then its ten lines.
  const CountFileValues values = ReadCountFile(ctx);
  WriteCountFile(ctx, components, values);

  // The titles: titl01.txt and titl02.txt from TITL1.TXT and TITL2.TXT.
  ConvertTitles(ctx);

  // The source-stage rewrites that prepare the record files (the table in records/record_stage.cpp
  // says which family reads what): the intermediate names, the layer file, the test records,
  // the G3 column files, the interval records.
  const std::vector<RenamedCopy> renamed = RenameTable(ctx);
  // From here on the renamed copies are read and rewritten: what is said about one names the
  // source file the user knows, and the copy.
  auto nameCopies = [&] {
    WarnMarkerNotMade(ctx);
    for (std::string& warning : ctx.result.warnings)
      warning = NameAsTheUserKnowsIt(ctx, sourcePath, renamed, warning);
  };
  try {
    MergeLayerFiles(ctx, ctx.DestDir);
    RewriteN7(ctx);
    RenumberG3Files(ctx);
    RewriteN4(ctx);

    // The record stage: the record files of the target product, family by family.
    ConvertRecordFiles(ctx);
  } catch (const ConversionError& e) {
    nameCopies();
    const std::string file = NameAsTheUserKnowsIt(ctx, sourcePath, renamed, e.file());
    if (file != e.file()) RethrowNaming(e, file);
    throw;
  }
  nameCopies();
}

}  // namespace k5vx
