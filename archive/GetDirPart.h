#pragma once

#include <string>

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
