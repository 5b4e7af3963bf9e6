#pragma once

#include "archive/Collection.h"
#include "archive/clsFile.h"
#include "archive/clsFileHeader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace FileServices {
class InputFile;
}
struct EntryFolderCache;

// One opened .bar archive: the header's entry count and directory position,
// the archive path, and one directory record and one entry per entry of the
// directory, in directory order. Every failure is an ArchiveError.
class clsArchive : public std::enable_shared_from_this<clsArchive> {
public:
    using Headers = Collection<clsFileHeader>;
    using Files = Collection<clsFile>;

    clsArchive() = default;
    clsArchive(const clsArchive&) = delete;
    clsArchive& operator=(const clsArchive&) = delete;
    ~clsArchive();

    // The collections are created empty on first use and never yield none.
    void aomHeaders(std::shared_ptr<Headers> vData);
    std::shared_ptr<Headers> aomHeaders();
    void aomFiles(std::shared_ptr<Files> vData);
    std::shared_ptr<Files> aomFiles();

    void lHeaderOffset(std::int32_t vData) { m_lHeaderOffset = vData; }
    std::int32_t lHeaderOffset() const { return m_lHeaderOffset; }
    void sFileName(const std::string& vData) { m_sFileName = vData; }
    std::string sFileName() const { return m_sFileName; }
    void lNbFile(std::int32_t vData) { m_lNbFile = vData; }
    std::int32_t lNbFile() const { return m_lNbFile; }

    // Reads the header and the directory of the archive file at sFileName.
    void OpenBAR(const std::string& sFileName);

    // A program that extracts must ignore SIGXFSZ (signal(SIGXFSZ, SIG_IGN))
    // from its start: a file-size limit then makes the write fail with EFBIG,
    // reported like a full disk, instead of the signal ending the program.

    // Writes entry lId (1-based) below the folder sWhere, which ends in the
    // native separator; sNewName, when not "", is the name to write it under
    // instead, without the overwrite question.
    void ExtractFile(const std::int32_t& lId, const std::string& sWhere, const std::string& sNewName);

    // Writes every entry below sWhere, telling the host after each one and
    // letting it process pending events (see ExtractHost.h). sWhere is read
    // anew for each entry, which matters only because Extract All passes a
    // reference to the global modMain::sDefaultPath: a default folder chosen
    // in the preferences while events are processed takes the entries that
    // follow. Extract All to... passes a string of its own, which nothing
    // changes meanwhile.
    void ExtractAll(const std::string& sWhere);

    // The id of the first entry named exactly sFileName, 0 when none is.
    std::int32_t GetFileId(const std::string& sFileName);

private:
    // ExtractFile on the archive file held open by the caller, or, when
    // heldArchive is null or not open, on the file opened anew. An
    // extraction of all entries passes folders, which keeps the last entry's
    // folder open for the next entry in the same folder.
    void ExtractEntry(FileServices::InputFile* heldArchive, EntryFolderCache* folders, std::int32_t lId,
                      const std::string& sWhere, const std::string& sNewName);

    std::int32_t m_lNbFile = 0;
    std::int32_t m_lHeaderOffset = 0;
    std::shared_ptr<Files> m_aomFiles;
    std::shared_ptr<Headers> m_aomHeaders;
    std::string m_sFileName;
    std::int16_t bCancel = 0; // True is -1
};

// The current archive. A read while none is held creates an empty one.
std::shared_ptr<clsArchive> oArchive();
void oArchive(std::shared_ptr<clsArchive> vData);
