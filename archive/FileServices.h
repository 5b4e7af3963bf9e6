#pragma once

// Every operating-system call of the archive engine goes through here, so
// that the rest of the engine is plain standard C++. Paths are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace FileServices {

// A file opened for reading only. Reads name their position; there is no
// current file position.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    std::error_code Open(const std::string& path);
    void Close();

    bool IsOpen() const;

    // The file's size in bytes, taken when it was opened.
    std::int64_t Size() const { return size_; }

    // Reads exactly count bytes starting at pos; a file that ends first is
    // an error.
    std::error_code ReadAt(std::int64_t pos, void* buffer, std::size_t count) const;

private:
    friend std::error_code CopyToFile(const std::string&, bool, const InputFile&, std::int64_t, std::size_t, bool&);
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::int64_t size_ = 0;
};

enum class PathKind { Missing, Directory, Other };

// What stands at path: nothing, a directory, or anything else (a file, a
// link, a device). A link is not followed. A path that cannot be looked up
// counts as missing.
PathKind Lookup(const std::string& path);

// Creates the directory dir (which may end in a separator) and every missing
// level above it. On failure failedPath names the level that could not be
// made.
std::error_code CreateDirectories(const std::string& dir, std::string& failedPath);

// Writes count bytes as the whole content of the file at target.
// - replaceExisting false: target must not exist; a failed write removes
//   what was created.
// - replaceExisting true: a non-directory stands at target. The data goes to
//   a new temporary file in the same directory which is renamed over target
//   only once it is complete; a failure leaves target as it was.
std::error_code WriteFile(const std::string& target, bool replaceExisting, const char* data, std::size_t count);

// Writes count bytes of source, starting at its position pos, as the whole
// content of the file at target, under the same rules as WriteFile. Where
// the system can copy from file to file itself (copy_file_range on Linux)
// the bytes never pass through the program; elsewhere, or where that copy is
// not offered between the two files, they are read whole and written with
// one write. On failure sourceFailed tells whether reading the source was
// what failed.
std::error_code CopyToFile(const std::string& target, bool replaceExisting, const InputFile& source,
                           std::int64_t pos, std::size_t count, bool& sourceFailed);

// The error for a file that ended before a read was complete.
std::error_code UnexpectedEndOfFile();

// The system's reason for an error, as a sentence fragment.
std::string Describe(const std::error_code& ec);

} // namespace FileServices
