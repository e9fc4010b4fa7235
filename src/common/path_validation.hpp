// Checks a folder path typed or picked by the user and brings it into the one form the program
// relies on: no surrounding blanks, drive letter and colon, "\" after the colon, "\" at the end.
#pragma once

#include <string>

#include "common/platform.hpp"
#include "common/ui.hpp"

namespace k5vx {

// Returns true (accepted) or false (refused), rewriting `path` in place. A host absolute path is
// first turned into Windows form through the drive map; a relative host path is refused. Shows the
// drive-letter message box when the second byte is not ":". Makes the path's drive the current one.
bool ValidateFolderPath(std::string& path, Platform& platform, UserInterface& ui);

}  // namespace k5vx
