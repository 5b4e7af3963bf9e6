#pragma once

#include <functional>
#include <string>

class QWidget;

// The desktop's folder picker and open-file dialog. Texts are UTF-8; paths
// come back with native separators. "" means that nothing was chosen: the
// user cancelled, or the dialog could not be shown.
namespace modBrowseDir {

// A modal folder picker over oOwner that offers only folders, with sPrompt
// shown to the user. The chosen folder has no trailing separator, except for
// a root ("/", or "C:\" on Windows).
std::string BrowseFolder(const std::string& sPrompt, QWidget* oOwner);

// A modal open-file dialog over oOwner, titled sTitle, offering the one file
// type "(" + sFilter + ")" that matches the pattern sFilter, starting in
// OpenDialogFolder of the folder that holds the program. The chosen file
// need not exist. The path is passed through CleanPath.
std::string OpenDialog(const std::string& sTitle, const std::string& sFilter, QWidget* oOwner);

// The folder the open-file dialog starts in: programFolder when the user can
// write to it (a copy of the program kept among the user's own files), else
// the user's home folder (an installed program's folder holds no archives).
std::string OpenDialogFolder(const std::string& programFolder);

// sPath without its characters of code 0 or 16.
std::string CleanPath(const std::string& sPath);

// Test seams: while one is set, the operation returns what the seam returns
// instead of showing its dialog (OpenDialog still applies CleanPath). An
// empty function restores the real dialog. The program never sets them.
using BrowseFolderSeam = std::function<std::string(const std::string& sPrompt, QWidget* oOwner)>;
using OpenDialogSeam =
    std::function<std::string(const std::string& sTitle, const std::string& sFilter, QWidget* oOwner)>;
void SetBrowseFolderSeam(BrowseFolderSeam seam);
void SetOpenDialogSeam(OpenDialogSeam seam);

} // namespace modBrowseDir
