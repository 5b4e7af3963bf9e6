// Writing entries out of an archive as ordinary files.

#include "archive/ArchiveError.h"
#include "archive/EntryName.h"
#include "archive/ExtractHost.h"
#include "archive/FileServices.h"
#include "archive/clsArchive.h"
#include "archive/GetDirPart.h"

#include <memory>

void clsArchive::ExtractFile(const std::int32_t& lId, const std::string& sWhere, const std::string& sNewName)
{
    ExtractEntry(nullptr, lId, sWhere, sNewName);
}

void clsArchive::ExtractEntry(FileServices::InputFile* heldArchive, std::int32_t lId, const std::string& sWhere,
                              const std::string& sNewName)
{
    const auto files = aomFiles();
    if (lId < 1 || lId > files->Count())
        throw ArchiveError("There is no entry " + std::to_string(lId) + " in the archive " + Quoted(m_sFileName)
                           + ", which holds " + std::to_string(files->Count()) + ".");
    const auto entry = files->Item(lId);
    const std::string where = sWhere;
    const std::string newName = sNewName;
    const std::string name = entry->sFileName();
    const std::int32_t offset = entry->lOffset();
    const std::int32_t length = entry->lLen();

    FileServices::InputFile ownArchive;
    FileServices::InputFile& archive = heldArchive != nullptr ? *heldArchive : ownArchive;
    if (!archive.IsOpen()) {
        if (const std::error_code ec = archive.Open(m_sFileName))
            throw ArchiveError("Cannot open the archive " + Quoted(m_sFileName) + " to extract " + Quoted(name)
                               + ": " + FileServices::Describe(ec) + ".");
    }

    // The entry's data must lie inside the archive file; a damaged record is
    // refused before anything is created.
    if (length < 0 || offset < 0 || std::int64_t{offset} + length > archive.Size())
        throw ArchiveError(
            "The entry " + Quoted(name) + " cannot be extracted: the archive " + Quoted(m_sFileName) + " is damaged ("
            + (length < 0 ? "the entry's data length is negative, " + std::to_string(length)
                          : "the entry's " + std::to_string(length) + " bytes at position " + std::to_string(offset)
                                + " lie outside the file of " + std::to_string(archive.Size()) + " bytes")
            + ").");

    // The bytes move from the archive to the target file when it is written.
    const auto count = static_cast<std::size_t>(length);

    // An entry that would step out of the target folder is skipped.
    if (HasParentStep(name))
        return;
    if (name.find('\0') != std::string::npos)
        throw ArchiveError("The entry " + Quoted(name) + " of the archive " + Quoted(m_sFileName)
                           + " cannot be extracted: its name holds a zero character, which no file name may hold.");
#ifdef _WIN32
    // Windows would refuse such a name, or write to a device or to a file
    // of another name: nothing is created for it.
    for (const std::string* part : {&name, &newName})
        if (const std::string problem = WindowsNameProblem(*part); !problem.empty())
            throw ArchiveError("The entry " + Quoted(name) + " of the archive " + Quoted(m_sFileName)
                               + " cannot be extracted" + (part == &newName ? " as " + Quoted(newName) : std::string())
                               + ": Windows refuses the name, as " + problem + ".");
#endif

    const std::string entryPath = where + NativeEntryPath(name);
    const std::string directory = modMain::GetDirPart(entryPath);
    const std::string target = newName.empty() ? entryPath : where + newName;
    if (target.find('\0') != std::string::npos || directory.find('\0') != std::string::npos)
        throw ArchiveError("Cannot write the entry " + Quoted(name) + " to " + Quoted(target)
                           + ": the path holds a zero character, which no file name may hold.");
    if (!directory.empty()) {
        std::string failed;
        if (const std::error_code ec = FileServices::CreateDirectories(directory, failed)) {
            const std::string why = ec == std::errc::not_a_directory
                                            && FileServices::Lookup(failed) == FileServices::PathKind::Other
                                        ? "a file of that name is in the way"
                                        : FileServices::Describe(ec);
            throw ArchiveError("Cannot create the folder " + Quoted(failed) + " for the entry " + Quoted(name)
                               + ": " + why + ".");
        }
    }

    // Writes the entry at target: as a new file, or replacing what is there.
    auto write = [&](bool replaceExisting, bool& readFailed) {
        return FileServices::CopyToFile(target, replaceExisting, archive, offset, count, readFailed);
    };
    auto fail = [&](const std::error_code& ec, bool readFailed) {
        if (ec == std::errc::not_enough_memory)
            throw ArchiveError("Not enough memory to extract the entry " + Quoted(name) + " ("
                               + std::to_string(count) + " bytes) from the archive " + Quoted(m_sFileName) + ".");
        if (readFailed)
            throw ArchiveError("Cannot read the entry " + Quoted(name) + " from the archive " + Quoted(m_sFileName)
                               + ": " + FileServices::Describe(ec) + ".");
        throw ArchiveError("Cannot write the file " + Quoted(target) + " for the entry " + Quoted(name) + ": "
                           + FileServices::Describe(ec) + ".");
    };
    auto folderInTheWay = [&] {
        throw ArchiveError("Cannot write the entry " + Quoted(name) + ": a folder stands at " + Quoted(target) + ".");
    };

    bool readFailed = false;
    if (!newName.empty()) {
        const FileServices::PathKind existing = FileServices::Lookup(target);
        if (existing == FileServices::PathKind::Directory)
            folderInTheWay();
        if (const std::error_code ec = write(existing == FileServices::PathKind::Other, readFailed))
            fail(ec, readFailed);
        return;
    }

    // The file is made only when nothing stands at the target: the creation
    // itself is the test for an existing file, so a new file costs no
    // separate look-up.
    const std::error_code created = write(false, readFailed);
    if (!created)
        return;
    const FileServices::PathKind existing = readFailed ? FileServices::PathKind::Missing : FileServices::Lookup(target);
    if (existing == FileServices::PathKind::Missing)
        fail(created, readFailed);
    if (existing == FileServices::PathKind::Directory)
        folderInTheWay();

    switch (CurrentExtractHost().AskReplace(target)) {
    case OverwriteAnswer::Yes:
        break;
    case OverwriteAnswer::No:
        return;
    case OverwriteAnswer::Cancel:
        bCancel = -1;
        return;
    }
    if (const std::error_code ec = write(true, readFailed))
        fail(ec, readFailed);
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
    // The archive file is opened once, at the first entry, and read for
    // every entry: the data then always comes from the file whose directory
    // was read, even should that file be replaced on disk meanwhile.
    FileServices::InputFile archive;
    try {
        for (std::int64_t i = 1; i <= n; ++i) {
            if (bCancel != 0) {
                bCancel = 0;
                break;
            }
            const auto id = static_cast<std::int32_t>(i);
            ExtractEntry(&archive, id, sWhere, std::string());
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
