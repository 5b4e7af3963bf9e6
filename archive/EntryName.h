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
// to a parent directory. On Windows that is also a component of dots and
// spaces that begins with two dots (".. ", "..."), which Windows trims to "..".
bool HasParentStep(const std::string& sEntryName);

// Why Windows refuses the name, or would take it for another file than the
// one it says: a component holding a control character or one of : * ? " < >
// |, a component ending in a dot or a space (Windows drops them), or a
// reserved device name such as CON, NUL, COM1 or LPT1, with or without an
// extension. "" when Windows takes the name as it is. Components are
// separated by '\\' or '/'; "." and ".." are left to the caller.
std::string WindowsNameProblem(const std::string& sEntryName);
