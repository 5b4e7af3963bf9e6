#pragma once

#include "archive/GetDirPart.h"

#include <cstdint>
#include <string>

// The front end's part of the module modMain: the program's globals. Its
// path helpers (kSeparator, GetDirPart) are the engine's, which extracts
// with them and cannot see app/; they are declared in archive/GetDirPart.h,
// included above, so this header gives the whole module.
namespace modMain {

// The default extract folder; "" when none is set. A folder chosen in the
// preferences dialog ends in the native separator; a value read from the
// settings store is taken as it stands.
extern std::string sDefaultPath;

// Raised by a click on the splash window's web link; the main window's next
// activation clears it and opens the web address. True is -1.
extern std::int16_t bHyperLinkClicked;

} // namespace modMain
