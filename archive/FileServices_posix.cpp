// POSIX file services of the archive engine.

#include "archive/FileServices.h"
#include "archive/FileServicesShared.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileServices {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

int OpenRetrying(const char* path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::error_code WriteAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (n == 0)
            return {ENOSPC, std::generic_category()};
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

// Fills a file just created at path and closes it; on any failure the file
// is removed again.
template <class Fill>
std::error_code FillNewFile(int fd, const std::string& path, Fill& fill)
{
    std::error_code ec = fill(fd);
    const std::error_code closeEc = CloseChecked(fd);
    if (!ec)
        ec = closeEc;
    if (ec)
        ::unlink(path.c_str());
    return ec;
}

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

InputFile::~InputFile() { Close(); }

std::error_code InputFile::Open(const std::string& path)
{
    Close();
    const int fd = OpenRetrying(path.c_str(), O_RDONLY);
    if (fd < 0)
        return LastError();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const std::error_code ec = LastError();
        ::close(fd);
        return ec;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {EISDIR, std::generic_category()};
    }
    fd_ = fd;
    size_ = static_cast<std::int64_t>(st.st_size);
    return {};
}

bool InputFile::IsOpen() const { return fd_ >= 0; }

void InputFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

std::error_code InputFile::ReadAt(std::int64_t pos, void* buffer, std::size_t count) const
{
    if (fd_ < 0)
        return {EBADF, std::generic_category()};
    if (pos < 0)
        return {EINVAL, std::generic_category()};
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        const ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(pos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (n == 0)
            return UnexpectedEndOfFile();
        out += n;
        pos += n;
        count -= static_cast<std::size_t>(n);
    }
    return {};
}

PathKind Lookup(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return PathKind::Missing;
    return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::Other;
}

std::error_code CreateDirectories(const std::string& dir, std::string& failedPath)
{
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return {};

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return {};
        failedPath = path;
        return {ENOTDIR, std::generic_category()};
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
                return {ENOTDIR, std::generic_category()};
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
                return {err == EEXIST ? ENOTDIR : err, std::generic_category()};
            }
        }
    }
    return {};
}

namespace {

bool KernelCopyNotOffered(int err)
{
    // No such call, or not between these two files (other file systems,
    // special files): the bytes are then copied by the program.
    return err == ENOSYS || err == EXDEV || err == EOPNOTSUPP || err == EINVAL || err == EBADF || err == ETXTBSY;
}

// Copies count bytes at pos of the file in into out, which is empty.
std::error_code CopyRange(int in, std::int64_t pos, int out, std::size_t count, bool& sourceFailed)
{
    auto offset = static_cast<off_t>(pos);
    std::size_t left = count;
    while (left > 0) {
        const ssize_t n = ::copy_file_range(in, &offset, out, nullptr, std::min<std::size_t>(left, 1u << 30), 0);
        if (n > 0) {
            left -= static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            sourceFailed = true;
            return UnexpectedEndOfFile();
        }
        if (errno == EINTR)
            continue;
        if (left == count && KernelCopyNotOffered(errno))
            break;
        return LastError();
    }
    if (left == 0)
        return {};

    // One read and one write of the whole range.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[left]);
    if (!buffer)
        return std::make_error_code(std::errc::not_enough_memory);
    char* p = buffer.get();
    for (std::size_t done = 0; done < left;) {
        const ssize_t n = ::pread(in, p + done, left - done, static_cast<off_t>(pos) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            sourceFailed = true;
            return n == 0 ? UnexpectedEndOfFile() : LastError();
        }
        done += static_cast<std::size_t>(n);
    }
    return WriteAll(out, p, left);
}

// Creates target, or a temporary file that replaces it, and fills it.
template <class Fill>
std::error_code WriteWith(const std::string& target, bool replaceExisting, Fill fill)
{
    if (!replaceExisting) {
        const int fd = OpenRetrying(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0)
            return LastError();
        return FillNewFile(fd, target, fill);
    }

    struct stat old {};
    if (::lstat(target.c_str(), &old) != 0)
        return LastError();
    if (S_ISDIR(old.st_mode))
        return {EISDIR, std::generic_category()};
    // A file that could not be opened for writing is not replaced either.
    if (S_ISREG(old.st_mode) && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return LastError();

    const std::string dir = DirectoryOf(target);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = TemporaryName(dir);
        fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST)
            return LastError();
    }
    if (fd < 0)
        return {EEXIST, std::generic_category()};
    if (S_ISREG(old.st_mode))
        (void)::fchmod(fd, old.st_mode & 0777);

    if (std::error_code ec = FillNewFile(fd, temp, fill))
        return ec;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const std::error_code ec = LastError();
        ::unlink(temp.c_str());
        return ec;
    }
    return {};
}

} // namespace

std::error_code WriteFile(const std::string& target, bool replaceExisting, const char* data, std::size_t count)
{
    return WriteWith(target, replaceExisting, [&](int fd) { return WriteAll(fd, data, count); });
}

std::error_code CopyToFile(const std::string& target, bool replaceExisting, const InputFile& source,
                           std::int64_t pos, std::size_t count, bool& sourceFailed)
{
    sourceFailed = false;
    if (source.fd_ < 0) {
        sourceFailed = true;
        return {EBADF, std::generic_category()};
    }
    if (pos < 0) {
        sourceFailed = true;
        return {EINVAL, std::generic_category()};
    }
    return WriteWith(target, replaceExisting,
                     [&](int fd) { return CopyRange(source.fd_, pos, fd, count, sourceFailed); });
}

std::string Describe(const std::error_code& ec)
{
    std::string text = ec.message();
    if (!text.empty() && ec.category() == std::generic_category())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace FileServices
