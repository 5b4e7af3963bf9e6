#pragma once

#include <cstddef>
#include <string>

// Entry names are stored in the archive as 8-bit Windows-1252 text, one
// character per byte. They are held as UTF-8.
std::string DecodeWindows1252(const char* bytes, std::size_t count);

// The entry name as a relative native path: both '\\' and '/' separate
// directories and become the native separator.
std::string NativeEntryPath(const std::string& sEntryName);

// True when a component of the name (separated by '\\' or '/') would step up
// to a parent directory.
bool HasParentStep(const std::string& sEntryName);
