#pragma once

// Parts of the file services that are the same on every system.

#include <string>

namespace FileServices {

// A name for a new temporary file in the folder dir (which ends in a
// separator, or is "" for the current folder), unlikely to be taken.
std::string TemporaryName(const std::string& dir);

} // namespace FileServices
