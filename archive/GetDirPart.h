#pragma once

#include <string>

// The module modMain has two parts, one per layer: its path helpers here
// (GetDirPart, used by the extraction, and the native separator it splits
// at), and the program's globals (the default extract folder, the splash
// window's link flag) in app/modMain.h, which includes this header so that
// the front end gets the whole module from one include. The engine sees only
// this part: it never depends on app/.
namespace modMain {

// The native directory separator: '\\' on Windows, '/' elsewhere.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// The part of sPath up to and including its last native separator; "" when
// it holds none.
std::string GetDirPart(const std::string& sPath);

} // namespace modMain
