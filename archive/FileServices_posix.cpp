// POSIX file services of the archive engine.

#include "archive/internal/FileServices.h"
#include "archive/internal/FileServicesShared.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileServices {
namespace {

std::error_code Error(int err) { return {err, std::generic_category()}; }
std::error_code LastError() { return Error(errno); }

// A folder handle needs no right to read the folder where the system offers
// handles that only name a place.
#ifdef O_PATH
constexpr int kFolderHandle = O_PATH | O_DIRECTORY;
#else
constexpr int kFolderHandle = O_RDONLY | O_DIRECTORY;
#endif

// Repeats a system call that a signal interrupted.
template <class Call>
auto Retrying(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

int OpenAt(int dir, const std::string& name, int flags, mode_t mode = 0)
{
    return Retrying([&] { return ::openat(dir, name.c_str(), flags | O_CLOEXEC, mode); });
}

std::error_code WriteAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = Retrying([&] { return ::write(fd, data, count); });
        if (n < 0)
            return LastError();
        if (n == 0)
            return Error(ENOSPC);
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return {};
}

std::error_code CloseChecked(int fd)
{
    // close() is not retried on EINTR: on Linux the descriptor is gone either way.
    if (::close(fd) != 0 && errno != EINTR)
        return LastError();
    return {};
}

NotAFileKind KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return NotAFileKind::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return NotAFileKind::Device;
    if (S_ISSOCK(mode))
        return NotAFileKind::Socket;
    if (S_ISDIR(mode))
        return NotAFileKind::Folder;
    return NotAFileKind::Other;
}

} // namespace

InputFile::~InputFile() { Close(); }

std::error_code InputFile::Open(const std::string& path)
{
    Close();
    // Without O_NONBLOCK the opening of a named pipe would wait for a writer.
    // For a regular file the flag changes nothing, so it is left on.
    const int fd = OpenAt(AT_FDCWD, path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return LastError();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const std::error_code ec = LastError();
        ::close(fd);
        return ec;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return NotAFile(KindOf(st.st_mode));
    }
    m_fd = fd;
    m_size = static_cast<std::int64_t>(st.st_size);
    return {};
}

bool InputFile::IsOpen() const { return m_fd >= 0; }

void InputFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

std::error_code InputFile::CurrentSize(std::int64_t& size) const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return LastError();
    size = static_cast<std::int64_t>(st.st_size);
    return {};
}

std::error_code InputFile::ReadAt(std::int64_t pos, void* buffer, std::size_t count) const
{
    if (m_fd < 0)
        return Error(EBADF);
    if (pos < 0)
        return Error(EINVAL);
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        const ssize_t n = Retrying([&] { return ::pread(m_fd, out, count, static_cast<off_t>(pos)); });
        if (n < 0)
            return LastError();
        if (n == 0)
            return UnexpectedEndOfFile();
        out += n;
        pos += n;
        count -= static_cast<std::size_t>(n);
    }
    return {};
}

namespace {

// Makes the folder path and every missing level above it, following links
// as the system does: this is the folder that the user named.
std::error_code CreateDirectories(const std::string& path, std::string& failedPath)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return {};
        failedPath = path;
        return FileInTheWay();
    }

    // Find the deepest level that exists, then make each one below it.
    std::vector<std::size_t> missing{path.size()};
    for (std::size_t end = path.rfind('/', path.size() - 1); end != std::string::npos && end > 0;
         end = path.rfind('/', end - 1)) {
        if (path[end - 1] == '/')
            continue; // a doubled separator
        const std::string level = path.substr(0, end);
        if (::stat(level.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                failedPath = level;
                return FileInTheWay();
            }
            break;
        }
        missing.push_back(end);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const std::string level = path.substr(0, *it);
        if (::mkdir(level.c_str(), 0777) != 0) {
            const int err = errno;
            // Another program may have made it meanwhile.
            if (err != EEXIST || ::stat(level.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                failedPath = level;
                return err == EEXIST ? FileInTheWay() : Error(err);
            }
        }
    }
    return {};
}

} // namespace

Folder::~Folder() { Close(); }

void Folder::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::error_code Folder::Open(const std::string& path, std::string& failedPath)
{
    Close();
    std::size_t size = path.size();
    while (size > 1 && path[size - 1] == '/')
        --size; // the trailing separators, but not the root
    const std::string dir = size == 0 ? std::string(".") : path.substr(0, size);
    int fd = OpenAt(AT_FDCWD, dir, kFolderHandle);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        if (const std::error_code ec = CreateDirectories(dir, failedPath))
            return ec;
        fd = OpenAt(AT_FDCWD, dir, kFolderHandle);
    }
    if (fd < 0) {
        failedPath = dir;
        return LastError();
    }
    m_fd = fd;
    return {};
}

std::error_code Folder::Enter(const std::string& name)
{
    constexpr int kLevel = kFolderHandle | O_NOFOLLOW;
    int fd = OpenAt(m_fd, name, kLevel);
    if (fd < 0 && errno == ENOENT) {
        // EEXIST: another program made it first, which is as good when it
        // is a folder; the opening below tells.
        if (::mkdirat(m_fd, name.c_str(), 0777) != 0 && errno != EEXIST)
            return LastError();
        fd = OpenAt(m_fd, name, kLevel);
    }
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        if ((err == ELOOP || err == ENOTDIR) && ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode))
                return LinkNotFollowed();
            if (!S_ISDIR(st.st_mode))
                return FileInTheWay();
        }
        return Error(err);
    }
    Close();
    m_fd = fd;
    return {};
}

PathKind Folder::Lookup(const std::string& name) const
{
    struct stat st {};
    if (::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return PathKind::Missing;
    return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::Other;
}

namespace {

// Ranges at least this long, starting on a page boundary of the source, are
// copied by the kernel (copy_file_range), which is then faster than the
// program's loop; shorter ones are copied as fast through the buffer, and
// the kernel is slower from a position off a page boundary.
constexpr std::size_t kKernelCopyFrom = std::size_t{1} << 20;

std::size_t PageSize()
{
    static const std::size_t size = [] {
        const long n = ::sysconf(_SC_PAGESIZE);
        return n > 0 ? static_cast<std::size_t>(n) : std::size_t{4096};
    }();
    return size;
}

bool KernelCopyRefused(int err)
{
    // No such call, or not between these two files (file systems of
    // different types, special files).
    return err == ENOSYS || err == EXDEV || err == EOPNOTSUPP || err == EINVAL || err == EBADF || err == ETXTBSY;
}

// Copies count bytes at pos of the file in to the end of out through the
// copy buffer.
std::error_code CopyThroughBuffer(int in, std::int64_t pos, int out, std::size_t count, bool& sourceFailed)
{
    const CopyBuffer lent;
    char* buffer = lent.Data();
    while (count > 0) {
        const std::size_t piece = std::min(count, kCopyBufferSize);
        const ssize_t n = Retrying([&] { return ::pread(in, buffer, piece, static_cast<off_t>(pos)); });
        if (n <= 0) {
            sourceFailed = true;
            return n == 0 ? UnexpectedEndOfFile() : LastError();
        }
        if (const std::error_code ec = WriteAll(out, buffer, static_cast<std::size_t>(n)))
            return ec;
        pos += n;
        count -= static_cast<std::size_t>(n);
    }
    return {};
}

// Copies count bytes at pos of the file in into out, which is empty.
std::error_code CopyRange(int in, std::int64_t pos, int out, std::size_t count, bool& sourceFailed)
{
    if (count < kKernelCopyFrom || static_cast<std::uint64_t>(pos) % PageSize() != 0)
        return CopyThroughBuffer(in, pos, out, count, sourceFailed);

    auto offset = static_cast<off_t>(pos);
    for (std::size_t left = count; left > 0;) {
        const ssize_t n = ::copy_file_range(in, &offset, out, nullptr, std::min<std::size_t>(left, 1u << 30), 0);
        if (n > 0) {
            left -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Refused before the first byte, or 0 then, which some file systems
        // give for a copy that they do not do: the buffer's way does it.
        if (left == count && (n == 0 || KernelCopyRefused(errno)))
            return CopyThroughBuffer(in, pos, out, count, sourceFailed);
        if (n == 0) {
            sourceFailed = true;
            return UnexpectedEndOfFile();
        }
        return LastError();
    }
    return {};
}

// Fills the file fd just created as name in dir and closes it; on any
// failure the file is removed again.
std::error_code FillNewFile(int dir, int fd, const std::string& name, int in, std::int64_t pos, std::size_t count,
                            bool& sourceFailed)
{
    std::error_code ec = CopyRange(in, pos, fd, count, sourceFailed);
    const std::error_code closeEc = CloseChecked(fd);
    if (!ec)
        ec = closeEc;
    if (ec)
        ::unlinkat(dir, name.c_str(), 0);
    return ec;
}

constexpr int kNewFile = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;

} // namespace

std::error_code Folder::CopyToFile(const std::string& name, bool replaceExisting, const InputFile& source,
                                   std::int64_t pos, std::size_t count, bool& sourceFailed) const
{
    sourceFailed = false;
    if (source.m_fd < 0 || pos < 0) {
        sourceFailed = true;
        return Error(source.m_fd < 0 ? EBADF : EINVAL);
    }
    if (!replaceExisting) {
        const int fd = OpenAt(m_fd, name, kNewFile, 0666);
        if (fd < 0)
            return LastError();
        return FillNewFile(m_fd, fd, name, source.m_fd, pos, count, sourceFailed);
    }

    struct stat old {};
    if (::fstatat(m_fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    if (S_ISDIR(old.st_mode))
        return Error(EISDIR);
    // A file that could not be opened for writing is not replaced either.
    if (S_ISREG(old.st_mode) && ::faccessat(m_fd, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = TemporaryName();
        fd = OpenAt(m_fd, temp, kNewFile, 0666);
        if (fd < 0 && errno != EEXIST)
            return LastError();
    }
    if (fd < 0)
        return Error(EEXIST);
    if (S_ISREG(old.st_mode))
        (void)::fchmod(fd, old.st_mode & 0777);

    if (std::error_code ec = FillNewFile(m_fd, fd, temp, source.m_fd, pos, count, sourceFailed))
        return ec;
    if (::renameat(m_fd, temp.c_str(), m_fd, name.c_str()) != 0) {
        const std::error_code ec = LastError();
        ::unlinkat(m_fd, temp.c_str(), 0);
        return ec;
    }
    return {};
}

std::error_code CheckPathLength(const std::string& path)
{
    // PATH_MAX counts the ending zero byte.
    return path.size() >= PATH_MAX ? Error(ENAMETOOLONG) : std::error_code();
}

std::string Describe(const std::error_code& ec)
{
    // Only the system's own texts are lowered, as in "Permission denied"; the end-of-file message
    // is passed on as it stands.
    std::string text = ec.message();
    if (!text.empty() && ec.category() == std::generic_category())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace FileServices
