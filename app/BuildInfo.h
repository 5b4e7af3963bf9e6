#pragma once

#include <QString>

// Settings fixed when the program is built (see the top-level CMakeLists.txt).
namespace BuildInfo {

// The program's name: the main window's caption and the start of its other
// titles, the splash window's caption, and the name of its settings store.
inline constexpr const char* kProgramTitle = "Quorvel";
inline QString ProgramTitle() { return QString::fromLatin1(kProgramTitle); }

// The web address shown by the link labels and opened when they are clicked.
inline constexpr const char* kWebAddress = QUORVEL_WEB_ADDRESS;

// The program's version, major.minor.revision.
inline constexpr int kVersionMajor = QUORVEL_VERSION_MAJOR;
inline constexpr int kVersionMinor = QUORVEL_VERSION_MINOR;
inline constexpr int kVersionRevision = QUORVEL_VERSION_PATCH;
// The same version as text, "major.minor.revision".
inline constexpr const char* kVersion = QUORVEL_VERSION;

// The base name of the program's desktop entry, which is also its id in its
// AppStream metadata.
inline constexpr const char* kDesktopFileName = QUORVEL_APP_ID;

} // namespace BuildInfo
