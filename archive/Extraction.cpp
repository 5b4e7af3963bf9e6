// Writing entries out of an archive as ordinary files.

#include "archive/ArchiveError.h"
#include "archive/EntryName.h"
#include "archive/ExtractHost.h"
#include "archive/clsArchive.h"
#include "archive/internal/FileServices.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using FileServices::Folder;
using FileServices::InputFile;
using FileServices::PathKind;

// Asks whether the existing file at target is to be replaced.
OverwriteAnswer AskBeforeReplacing(const std::string& target) { return CurrentExtractHost().AskReplace(target); }

// A name or a path in a message, quoted. Only a damaged archive holds a name
// of many thousand characters: of such a name the message shows the start.
std::string Shown(std::string_view text)
{
    constexpr std::size_t kWhole = 8192;
    constexpr std::size_t kStart = 1024;
    if (text.size() <= kWhole)
        return Quoted(text);
    std::size_t cut = kStart;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    return Quoted(std::string(text.substr(0, cut)) + "\xE2\x80\xA6") + " (" + std::to_string(text.size())
           + " bytes in all)";
}

bool IsSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// Where the bytes of one entry come from.
struct EntrySource {
    const InputFile& archive;
    const std::string& archivePath;
    std::string name; // the entry name as stored, with its backslashes
    std::int64_t offset;
    std::size_t count;
};

// A folder level that comes from the entry name.
struct Level {
    std::string name;
    std::size_t end; // where the level's own path ends in Target::path
};

// Where an entry's file goes.
struct Target {
    std::string path;          // sWhere followed by the entry name, in native separators
    std::string folder;        // the caller's folder: sWhere up to its last separator
    std::vector<Level> levels; // the folders below it that the entry name gives ("" and "." left out)
    std::string fileName;      // the file's name in the last level; "" when the entry name ends in a separator
};

// The entry with the id lId.
std::shared_ptr<clsFile> EntryAt(const clsArchive::Files& files, std::int32_t lId, const std::string& archivePath)
{
    if (lId < 1 || lId > files.Count())
        throw ArchiveError("There is no entry " + std::to_string(lId) + " in the archive " + Quoted(archivePath)
                           + ", which holds " + std::to_string(files.Count()) + ".");
    return files.Item(lId);
}

// The archive file, unless the caller holds it open already.
void OpenArchive(InputFile& archive, const std::string& archivePath, const std::string& name)
{
    if (archive.IsOpen())
        return;
    if (const std::error_code ec = archive.Open(archivePath))
        throw ArchiveError("Cannot open the archive " + Quoted(archivePath) + " to extract " + Shown(name) + ": "
                           + FileServices::Describe(ec) + ".");
}

// The entry's data must lie inside the archive file as it is now (it
// may have been cut since it was opened). A damaged record is refused before
// anything is created.
EntrySource DataOf(const InputFile& archive, const std::string& archivePath, const clsFile& entry)
{
    std::string name = entry.sFileName();
    const std::int32_t offset = entry.lOffset();
    const std::int32_t length = entry.lLen();
    std::int64_t size = 0;
    if (const std::error_code ec = archive.CurrentSize(size))
        throw ArchiveError("Cannot read the entry " + Shown(name) + " from the archive " + Quoted(archivePath) + ": "
                           + FileServices::Describe(ec) + ".");
    if (length < 0 || offset < 0 || std::int64_t{offset} + length > size)
        throw ArchiveError(
            "The entry " + Shown(name) + " cannot be extracted: the archive " + Quoted(archivePath) + " is damaged ("
            + (length < 0 ? "the entry's data length is negative, " + std::to_string(length)
                          : "the entry's " + std::to_string(length) + " bytes at position " + std::to_string(offset)
                                + " lie outside the file of " + std::to_string(size) + " bytes")
            + ").");
    return {archive, archivePath, std::move(name), offset, static_cast<std::size_t>(length)};
}

// A name that no file may bear fails before anything is created.
void CheckNames(const EntrySource& source, const std::string& where, const std::string& newName)
{
    const std::string& name = source.name;
    if (name.find('\0') != std::string::npos)
        throw ArchiveError("The entry " + Shown(name) + " of the archive " + Quoted(source.archivePath)
                           + " cannot be extracted: its name holds a zero character, which no file name may hold.");
#ifdef _WIN32
    // Windows would refuse such a name, or write to a device or to a file
    // of another name.
    for (const std::string* part : {&name, &newName})
        if (const std::string problem = WindowsNameProblem(*part); !problem.empty())
            throw ArchiveError("The entry " + Shown(name) + " of the archive " + Quoted(source.archivePath)
                               + " cannot be extracted" + (part == &newName ? " as " + Shown(newName) : std::string())
                               + ": Windows refuses the name, as " + problem + ".");
#endif
    if (where.find('\0') != std::string::npos || newName.find('\0') != std::string::npos)
        throw ArchiveError("Cannot write the entry " + Shown(name) + " to " + Shown(where + newName)
                           + ": the path holds a zero character, which no file name may hold.");
    if (std::any_of(newName.begin(), newName.end(), IsSeparator))
        throw ArchiveError("The entry " + Shown(name) + " cannot be extracted as " + Shown(newName)
                           + ": a new name names a file in the target folder itself, not in a folder below it.");
}

void CheckPathLength(const std::string& path, const EntrySource& source)
{
    if (const std::error_code ec = FileServices::CheckPathLength(path))
        throw ArchiveError("Cannot write the file " + Shown(path) + " for the entry " + Shown(source.name) + ": "
                           + FileServices::Describe(ec) + ".");
}

// The path of the entry's file, as the question and the messages show it,
// and the same path cut into the caller's folder and the levels below it.
// A path longer than the system takes fails here, before any folder is made.
Target TargetOf(const std::string& where, const EntrySource& source, const std::string& shownTarget)
{
    Target target{where + NativeEntryPath(source.name), {}, {}, {}};
    CheckPathLength(target.path, source);
    CheckPathLength(shownTarget, source);

    std::size_t begin = where.size();
    while (begin > 0 && !IsSeparator(where[begin - 1]))
        --begin;
    target.folder = where.substr(0, begin);
    const std::string& path = target.path;
    for (;;) {
        std::size_t end = begin;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string_view part = std::string_view(path).substr(begin, end - begin);
        if (end == path.size()) {
            target.fileName = part;
            return target;
        }
        if (!part.empty() && part != ".")
            target.levels.push_back({std::string(part), end});
        begin = end + 1;
    }
}

// Opens the caller's folder, making it when it is missing. It is taken as it
// is: the user chose it, and it may be, or lie below, a link.
void OpenCallersFolder(Folder& folder, const Target& target, const std::string& name)
{
    std::string failed;
    if (const std::error_code ec = folder.Open(target.folder, failed))
        throw ArchiveError("Cannot create the folder " + Shown(failed) + " for the entry " + Shown(name) + ": "
                           + FileServices::Describe(ec) + ".");
}

// The entry's own folder, each missing level made. Every level from
// the entry name is entered from the one above it and never through a link.
void OpenEntryFolder(Folder& folder, const Target& target, const std::string& name)
{
    OpenCallersFolder(folder, target, name);
    for (const Level& level : target.levels) {
        const std::error_code ec = folder.Enter(level.name);
        if (!ec)
            continue;
        const std::string_view levelPath = std::string_view(target.path).substr(0, level.end);
        if (ec == FileServices::LinkNotFollowed())
            throw ArchiveError("Cannot extract the entry " + Shown(name) + ": " + Shown(levelPath)
                               + " is a link, and no link below the target folder is followed.");
        throw ArchiveError("Cannot create the folder " + Shown(levelPath) + " for the entry " + Shown(name) + ": "
                           + FileServices::Describe(ec) + ".");
    }
}

} // namespace

// The folder of the last entry that an extraction of all entries wrote, held
// open: the next entry in the same folder goes there without walking down to
// it again. The folder was entered from the target folder through no link;
// a link put in its place afterwards does not lead the next entries
// anywhere else, since they go into the folder that was entered.
struct EntryFolderCache {
    std::string callersFolder;
    std::vector<std::string> levels;
    std::unique_ptr<Folder> folder;

    bool Holds(const Target& target) const
    {
        return folder != nullptr && callersFolder == target.folder && levels.size() == target.levels.size()
               && std::equal(levels.begin(), levels.end(), target.levels.begin(),
                             [](const std::string& kept, const Level& level) { return kept == level.name; });
    }

    void Keep(const Target& target, std::unique_ptr<Folder> opened)
    {
        callersFolder = target.folder;
        levels.clear();
        for (const Level& level : target.levels)
            levels.push_back(level.name);
        folder = std::move(opened);
    }
};

namespace {

// The entry's own folder: the one that folders holds when it is the same,
// else the folder walked down to, which folders then keeps.
const Folder& EntryFolder(EntryFolderCache* folders, std::unique_ptr<Folder>& own, const Target& target,
                          const std::string& name)
{
    if (folders != nullptr && folders->Holds(target))
        return *folders->folder;
    own = std::make_unique<Folder>();
    OpenEntryFolder(*own, target, name);
    if (folders == nullptr)
        return *own;
    folders->Keep(target, std::move(own));
    return *folders->folder;
}

[[noreturn]] void FailFolderInTheWay(const std::string& shownTarget, const EntrySource& source)
{
    throw ArchiveError("Cannot write the entry " + Shown(source.name) + ": a folder stands at " + Shown(shownTarget)
                       + ".");
}

[[noreturn]] void FailToWrite(const std::error_code& ec, bool readFailed, const std::string& shownTarget,
                              const EntrySource& source)
{
    if (readFailed)
        throw ArchiveError("Cannot read the entry " + Shown(source.name) + " from the archive "
                           + Quoted(source.archivePath) + ": " + FileServices::Describe(ec) + ".");
    throw ArchiveError("Cannot write the file " + Shown(shownTarget) + " for the entry " + Shown(source.name) + ": "
                       + FileServices::Describe(ec) + ".");
}

// Writes the entry's file where none is yet. The creation itself is the test
// for an existing file, so a new file costs no separate look-up: false, with
// nothing written, when a file (or a link) already stands at fileName.
bool WriteNewFile(const Folder& folder, const std::string& fileName, const std::string& shownTarget,
                  const EntrySource& source)
{
    if (fileName.empty())
        FailFolderInTheWay(shownTarget, source); // the entry name ends in a separator
    bool readFailed = false;
    const std::error_code ec =
        folder.CopyToFile(fileName, false, source.archive, source.offset, source.count, readFailed);
    if (!ec)
        return true;
    const PathKind there = readFailed ? PathKind::Missing : folder.Lookup(fileName);
    if (there == PathKind::Missing)
        FailToWrite(ec, readFailed, shownTarget, source);
    if (there == PathKind::Directory)
        FailFolderInTheWay(shownTarget, source);
    return false;
}

// Writes the entry's file over the one that is there, which is replaced
// whole, or kept whole when the write fails.
void ReplaceFile(const Folder& folder, const std::string& fileName, const std::string& shownTarget,
                 const EntrySource& source)
{
    bool readFailed = false;
    if (const std::error_code ec =
            folder.CopyToFile(fileName, true, source.archive, source.offset, source.count, readFailed))
        FailToWrite(ec, readFailed, shownTarget, source);
}

} // namespace

void clsArchive::ExtractFile(const std::int32_t& lId, const std::string& sWhere, const std::string& sNewName)
{
    ExtractEntry(nullptr, nullptr, lId, sWhere, sNewName);
}

void clsArchive::ExtractEntry(FileServices::InputFile* heldArchive, EntryFolderCache* folders, std::int32_t lId,
                              const std::string& sWhere, const std::string& sNewName)
{
    // Copies, so that the whole entry goes to one place: ExtractAll passes a
    // reference to the program's default extract folder, which a command
    // that runs while window messages are processed (the overwrite question
    // processes them too) may change.
    const std::string where = sWhere;
    const std::string newName = sNewName;

    const auto entry = EntryAt(*aomFiles(), lId, m_sFileName);
    InputFile ownArchive;
    InputFile& archive = heldArchive != nullptr ? *heldArchive : ownArchive;
    OpenArchive(archive, m_sFileName, entry->sFileName());
    const EntrySource source = DataOf(archive, m_sFileName, *entry);

    // An entry that would step out of the target folder is skipped.
    if (HasParentStep(source.name))
        return;
    CheckNames(source, where, newName);
    const std::string shownTarget = newName.empty() ? where + NativeEntryPath(source.name) : where + newName;
    const Target target = TargetOf(where, source, shownTarget);

    // The entry's own folder is made also when it is written under a new
    // name, which lies in the caller's folder itself and replaces any file
    // there without a question.
    std::unique_ptr<Folder> ownFolder;
    const Folder& folder = EntryFolder(newName.empty() ? folders : nullptr, ownFolder, target, source.name);
    if (!newName.empty()) {
        Folder callersFolder;
        OpenCallersFolder(callersFolder, target, source.name);
        if (!WriteNewFile(callersFolder, newName, shownTarget, source))
            ReplaceFile(callersFolder, newName, shownTarget, source);
        return;
    }

    if (WriteNewFile(folder, target.fileName, shownTarget, source))
        return;
    switch (AskBeforeReplacing(shownTarget)) {
    case OverwriteAnswer::Yes:
        ReplaceFile(folder, target.fileName, shownTarget, source);
        return;
    case OverwriteAnswer::No:
        return;
    case OverwriteAnswer::Cancel:
        bCancel = -1;
        return;
    }
}

void clsArchive::ExtractAll(const std::string& sWhere)
{
    // Hold this archive until the extraction returns, even when the open
    // command replaces the current archive meanwhile. Count and names come
    // from this archive too.
    const auto keepAlive = weak_from_this().lock();
    const auto files = aomFiles();
    ExtractHost& host = CurrentExtractHost();

    const std::int64_t n = files->Count();
    bCancel = 0;
    // The archive file is opened once, at the first entry, and every entry
    // is read from that open file. A file put in its place on disk after
    // the first entry is not seen; one put there between the reading of the
    // directory and this extraction is what is read. Each entry's data is
    // checked against the file's size at that entry.
    FileServices::InputFile archive;
    EntryFolderCache folders;
    try {
        for (std::int64_t i = 1; i <= n; ++i) {
            if (bCancel != 0) {
                bCancel = 0;
                break;
            }
            const auto id = static_cast<std::int32_t>(i);
            ExtractEntry(&archive, &folders, id, sWhere, std::string());
            host.ShowProgress(id, files->Count(), files->Item(id)->sFileName());
            if (!host.ProcessEvents())
                return; // the program is ending
        }
    } catch (...) {
        host.ShowFinished(false);
        throw;
    }
    host.ShowFinished(true);
}
