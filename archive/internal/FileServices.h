#pragma once

// The engine's own header, not part of its interface: every operating-system
// call of the archive engine goes through here, so that the rest of the
// engine is plain standard C++. Paths and names are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace FileServices {

// A regular file opened for reading only. Reads name their position; there
// is no current file position.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens the file without waiting: a named pipe, a device, a socket or a
    // folder is refused (NotAFile), so that nothing blocks on a pipe that no
    // program writes.
    std::error_code Open(const std::string& path);
    void Close();

    bool IsOpen() const;

    // The file's size in bytes, taken when it was opened.
    std::int64_t Size() const { return m_size; }

    // The file's size in bytes now: another program may have cut it or made
    // it longer since it was opened.
    std::error_code CurrentSize(std::int64_t& size) const;

    // Reads exactly count bytes starting at pos; a file that ends first is
    // an error.
    std::error_code ReadAt(std::int64_t pos, void* buffer, std::size_t count) const;

private:
    friend class Folder;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    std::int64_t m_size = 0;
};

enum class PathKind { Missing, Directory, Other };

// An open folder. The levels below it are reached from it, one name at a
// time, never through a link: a link or another program's swap of a folder
// for a link cannot lead a write out of it.
class Folder {
public:
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // Opens the folder at path (which may end in a separator; "" is the
    // current folder) as it is, links included, first making it and every
    // missing level above it. On failure failedPath names the level that
    // could not be made or opened.
    std::error_code Open(const std::string& path, std::string& failedPath);

    // Goes down into the folder name of this one, making it when it is
    // missing (also when another program makes it at the same moment).
    // Fails with LinkNotFollowed() when a link stands at name, and with
    // FileInTheWay() when anything else that is not a folder does.
    std::error_code Enter(const std::string& name);

    // What stands at name in this folder: nothing, a directory, or anything
    // else (a file, a link of any kind, a device). A link is not followed. A
    // name that cannot be looked up counts as missing.
    PathKind Lookup(const std::string& name) const;

    // Writes count bytes of source, starting at its position pos, as the
    // whole content of the file name in this folder.
    // - replaceExisting false: nothing may stand at name (an error says
    //   "file exists" otherwise); a failed write removes the new file.
    // - replaceExisting true: a non-directory stands at name. The data goes
    //   to a new temporary file in this folder, which is renamed over name
    //   only once it is complete: a link at name is replaced itself, never
    //   written through, and a failure leaves name as it was.
    // The bytes go through one small buffer, or are copied by the system
    // itself where that is faster; memory use does not grow with count.
    // On failure sourceFailed tells whether reading the source was what
    // failed.
    std::error_code CopyToFile(const std::string& name, bool replaceExisting, const InputFile& source,
                               std::int64_t pos, std::size_t count, bool& sourceFailed) const;

private:
    void Close();
#ifdef _WIN32
    // Windows reaches a folder by its path. Every level from the opened
    // folder down is held open without delete sharing, so that no program
    // can rename or remove one (and put a link in its place) meanwhile.
    std::string m_path; // ends in a separator, or is "" for the current folder
    std::vector<void*> m_held;
#else
    int m_fd = -1;
#endif
};

// ENAMETOOLONG when the system takes no path as long as path; checked before
// any folder is made for it.
std::error_code CheckPathLength(const std::string& path);

// Errors that the engine tells in its own words.
std::error_code UnexpectedEndOfFile(); // a file ended before a read was complete
std::error_code LinkNotFollowed();     // a link stands where a folder was to be entered
std::error_code FileInTheWay();        // a file stands where a folder was to be made or entered

// What, other than a regular file, an archive path turned out to be.
enum class NotAFileKind { NamedPipe = 1, Device, Socket, Folder, Other };
std::error_code NotAFile(NotAFileKind kind);

// The system's reason for an error, as a sentence fragment.
std::string Describe(const std::error_code& ec);

} // namespace FileServices
