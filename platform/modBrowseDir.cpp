#include "platform/modBrowseDir.h"
#include "platform/Utf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>

namespace modBrowseDir {

namespace {

BrowseFolderSeam g_browseFolderSeam;
OpenDialogSeam g_openDialogSeam;

// A chosen path in native form; a folder loses a trailing separator unless
// it is a root.
std::string NativePath(const QString& path)
{
    if (path.isEmpty())
        return std::string();
    // Qt's path functions work on forward slashes, so the native separators come last:
    // "/tmp/a/../b/" is first cleaned to "/tmp/b".
    return ToUtf8(QDir::toNativeSeparators(QDir::cleanPath(path)));
}

// Shows dialog modal over its owner and releases it; the one path chosen,
// or "" when the user cancelled or the owner went away meanwhile (which
// takes the dialog with it).
QString Chosen(QFileDialog* dialog)
{
    const QPointer<QFileDialog> alive(dialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    const bool chosen = dialog->exec() == QDialog::Accepted;
    if (!alive)
        return QString();
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    return chosen && !files.isEmpty() ? files.front() : QString();
}

} // namespace

std::string BrowseFolder(const std::string& sPrompt, QWidget* oOwner)
{
    if (g_browseFolderSeam)
        return g_browseFolderSeam(sPrompt, oOwner);

    auto* dialog = new QFileDialog(oOwner, FromUtf8(sPrompt), QDir::homePath());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    return NativePath(Chosen(dialog));
}

std::string OpenDialog(const std::string& sTitle, const std::string& sFilter, QWidget* oOwner)
{
    if (g_openDialogSeam)
        return CleanPath(g_openDialogSeam(sTitle, sFilter, oOwner));

    const QString folder = FromUtf8(OpenDialogFolder(ToUtf8(QCoreApplication::applicationDirPath())));
    auto* dialog = new QFileDialog(oOwner, FromUtf8(sTitle), folder);
    // The one file type: the pattern in parentheses, matching the pattern.
    dialog->setNameFilter("(" + FromUtf8(sFilter) + ")");
    dialog->setFileMode(QFileDialog::AnyFile);
    return CleanPath(ToUtf8(QDir::toNativeSeparators(Chosen(dialog))));
}

std::string OpenDialogFolder(const std::string& programFolder)
{
    const QFileInfo folder(FromUtf8(programFolder));
    if (!programFolder.empty() && folder.isDir() && folder.isWritable())
        return programFolder;
    return ToUtf8(QDir::toNativeSeparators(QDir::homePath()));
}

std::string CleanPath(const std::string& sPath)
{
    // In UTF-8 the bytes 0 and 16 stand only for the characters of those codes.
    std::string result;
    result.reserve(sPath.size());
    for (const char c : sPath) {
        if (c != '\0' && c != '\x10')
            result.push_back(c);
    }
    return result;
}

void SetBrowseFolderSeam(BrowseFolderSeam seam) { g_browseFolderSeam = std::move(seam); }

void SetOpenDialogSeam(OpenDialogSeam seam) { g_openDialogSeam = std::move(seam); }

} // namespace modBrowseDir
