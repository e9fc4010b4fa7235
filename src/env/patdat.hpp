// Finding the reference-data folder PATDAT and reading the settings file Patdat.ini.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/platform.hpp"
#include "common/ui.hpp"

namespace k5vx {

// How the reference-data folder in use was found, in the order of the search.
enum class PatdatOrigin { None, Option, Environment, ProgramFolder, DriveWalk };

struct PatdatChoice {
  std::string folder;  // ending in a separator; "" when none was found (origin None)
  PatdatOrigin origin = PatdatOrigin::None;
};

// Finds the reference-data folder, first hit wins: `optionFolder` (--patdat), `environmentFolder`
// (K5VX_PATDAT), a PATDAT folder beside the program, the drive walk. "" stands for not given. A
// folder given by option or environment must exist, be a folder and hold a non-empty kishitu.txt;
// otherwise RefusalError names the folder and where it was given, and nothing else is searched.
// Nothing found: origin None and an empty folder.
PatdatChoice LocatePatdat(Platform& platform, UserInterface& ui, const std::string& optionFolder,
                          const std::string& environmentFolder);

// How a folder was found, for the user ("環境変数 K5VX_PATDAT で指定", ...); "" for None.
std::string PatdatOriginText(PatdatOrigin origin);
// The same as an ASCII id for reports: "option", "environment", "program-folder", "drive-walk";
// "" for None.
std::string PatdatOriginId(PatdatOrigin origin);
// One line naming the folder in use and how it was found, such as
// "参照データフォルダ: C:\PATDAT\ (ドライブの探索で発見)".
std::string DescribePatdatChoice(const PatdatChoice& choice);

// A folder found by the drive walk may be anybody's copy: before it is extended the user is asked
// (kExtendWalkFoundPatdatText with the folder, Yes/No). True when the folder may be used: it was
// not found by the walk, or the answer was Yes.
bool ConfirmPatdatChoice(UserInterface& ui, const PatdatChoice& choice);

// The reference-data folder, ending in a separator, or "" when none is found. `explicitFolder`
// (from --patdat or K5VX_PATDAT; "" for none) is taken before any search and must hold a non-empty
// kishitu.txt (else ConversionError). Then beside the program, then the drive walk: the program's
// own drive first, then the drives from A to Z.
// Depth-first walk for the folder `path` names (a folder path without a trailing separator whose
// last component is the name sought, "C:\PATDAT"): tests that folder, then the same name under
// every subfolder of its parent, recursively. A folder qualifies when `fileName` ("\kishitu.txt")
// in it is a non-empty file; it is stored as hits[hitCount] (after raising hitCount) with a
// trailing separator. The walk stops at the first hit, lets pending events run at every folder,
// never follows symbolic links and skips /proc, /sys, /dev and /run. `hits` grows as needed;
// hits[0] is not used.
void SearchFolderTree(Platform& platform, UserInterface& ui, std::string_view path, int& hitCount,
                      std::vector<std::string>& hits, std::string_view fileName);

// The path up to and including its last ":" or separator ("\" or, for host paths, "/"); "" when it
// has none. PathHead("C:\A\PATDAT") == "C:\A\", PathHead("C:") == "C:", PathHead("PATDAT") == "".
std::string PathHead(std::string_view path);

// The folder named on line 2 of Patdat.ini in the system folder, ending in a separator, or "".
// A missing settings file is not created.
std::string ReadPatdatIni(Platform& platform);

// What Patdat.ini gives the steps that need its folder (X6.txt, X7.txt): the folder when it can be
// used, otherwise why not, so that a step with data to convert can say why it wrote nothing.
struct IniPatdatSetting {
  std::string settingsFile;  // the settings file on this machine
  std::string line;          // the folder as written on line 2; "" when there is none
  std::string folder;        // the usable folder, ending in a separator; "" when none
  // Why `folder` is empty: no settings file, line 2 blank, or the folder it names cannot be used
  // (a relative path, a drive that is not mapped, missing, not a folder). "" when `folder` is set.
  std::string problem;
};
IniPatdatSetting ReadIniPatdatSetting(Platform& platform);

}  // namespace k5vx
