// Windows file services of the archive engine. Paths arrive as UTF-8 and go
// to the wide-character calls of the Windows API, so every character of a
// name reaches the file system as it is, never through an 8-bit code page.
// A path too long for the classic 260-character limit is handed over in its
// extended form (\\?\C:\... or \\?\UNC\server\share\...).

#include "archive/internal/FileServices.h"
#include "archive/internal/FileServicesShared.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>

namespace FileServices {
namespace {

// The common failures become the portable error codes, so that the engine
// can test for them and tells them in the same words as on other systems;
// the rest keep the Windows code and its own text.
std::error_code SystemError(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return {ENOENT, std::generic_category()};
    case ERROR_ACCESS_DENIED:
        return {EACCES, std::generic_category()};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return {EEXIST, std::generic_category()};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return {ENOSPC, std::generic_category()};
    case ERROR_FILENAME_EXCED_RANGE:
        return {ENAMETOOLONG, std::generic_category()};
    case ERROR_WRITE_PROTECT:
        return {EROFS, std::generic_category()};
    case ERROR_DIRECTORY:
        return {ENOTDIR, std::generic_category()};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return {ENOMEM, std::generic_category()};
    default:
        // Describe casts this value back to DWORD to find the Windows text for it.
        return {static_cast<int>(code), std::system_category()};
    }
}
// Call this before any other API call, which may replace the thread's last error.
std::error_code LastError() { return SystemError(::GetLastError()); }

// The C library's texts differ from one system to the next; these are the
// words of the other builds.
const char* PortableText(int code)
{
    switch (code) {
    case ENOENT: return "no such file or directory";
    case EACCES: return "permission denied";
    case EEXIST: return "file exists";
    case ENOSPC: return "no space left on device";
    case ENAMETOOLONG: return "file name too long";
    case EROFS: return "read-only file system";
    case ENOTDIR: return "not a directory";
    case EISDIR: return "is a directory";
    case ENOMEM: return "cannot allocate memory";
    case EINVAL: return "invalid argument";
    // A null result makes Describe fall back on the message of the error code itself.
    default: return nullptr;
    }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Largest piece handed to one ReadFile or WriteFile call, whose counts are
// 32-bit.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// Below this length every call takes a path as it is (CreateDirectoryW has
// the lowest limit, MAX_PATH - 12).
constexpr std::size_t kPlainPathLimit = MAX_PATH - 12;

// Converts UTF-8 to UTF-16 in two calls: the first only measures, the second fills. For "é.txt"
// the measure is 5 wide characters from 6 bytes. MB_ERR_INVALID_CHARS makes malformed UTF-8 an
// error, where otherwise a different name could reach the file system. On an error the content of
// out is not to be used.
std::error_code Widen(const std::string& text, std::wstring& out)
{
    out.clear();
    // MultiByteToWideChar rejects a length of 0, so empty text is answered before it is called.
    if (text.empty())
        return {};
    // A zero character would silently cut the name short.
    if (text.find('\0') != std::string::npos)
        return SystemError(ERROR_INVALID_NAME);
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return SystemError(ERROR_FILENAME_EXCED_RANGE);
    const int length = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (n <= 0)
        return LastError();
    out.resize(static_cast<std::size_t>(n));
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, out.data(), n) != n)
        return LastError();
    return {};
}

// Goes from UTF-16 to UTF-8 by the same measure-then-fill steps as Widen, but has no error to
// return: a failure gives "", which Describe replaces with the error number.
std::string Narrow(const wchar_t* text, std::size_t count)
{
    if (count == 0 || count > static_cast<std::size_t>(INT_MAX))
        return {};
    const int length = static_cast<int>(count);
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

// The path as the wide-character calls take it.
std::error_code NativePath(const std::string& path, std::wstring& out)
{
    if (std::error_code ec = Widen(path, out))
        return ec;
    if (out.size() < kPlainPathLimit || out.starts_with(L"\\\\?\\") || out.starts_with(L"\\\\.\\"))
        return {};
    // The extended form switches off the handling of relative paths, "." and ".." and forward
    // slashes, so the path is made absolute and normal first. Without a buffer the call returns
    // the size needed, including the terminating zero.
    DWORD n = ::GetFullPathNameW(out.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return LastError();
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(out.c_str(), n, full.data(), nullptr);
    if (n == 0)
        return LastError();
    // On success the second call returns the length without the terminating zero, which is less
    // than the buffer size. A larger value means the path no longer fits, for instance after a
    // change of current directory.
    if (n >= full.size())
        return SystemError(ERROR_FILENAME_EXCED_RANGE);
    full.resize(n);
    // A network path swaps its two leading backslashes for the UNC prefix: \\server\share\f
    // becomes \\?\UNC\server\share\f. A drive path is only prefixed.
    if (full.starts_with(L"\\\\"))
        out = L"\\\\?\\UNC\\" + full.substr(2);
    else
        out = L"\\\\?\\" + full;
    return {};
}

DWORD Attributes(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

bool IsDirectory(DWORD attributes)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, including the directory bit, so without the first
    // test a missing path would pass for a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::error_code WriteAll(HANDLE file, const char* data, std::size_t count)
{
    while (count > 0) {
        // The count is cut to kMaxTransfer before the cast, because a DWORD would drop the upper
        // bits of a larger one. 3 GiB go out as three pieces of 1 GiB if each is written in full.
        const auto piece = static_cast<DWORD>(std::min(count, kMaxTransfer));
        DWORD written = 0;
        if (!::WriteFile(file, data, piece, &written, nullptr))
            return LastError();
        // A successful call that wrote nothing would keep the loop going forever, so it is
        // reported as a full disk.
        if (written == 0)
            return SystemError(ERROR_DISK_FULL);
        data += written;
        count -= written;
    }
    return {};
}

// CREATE_NEW fails if the name is taken, so an existing file is never opened or emptied. The share
// mode of 0 keeps other programs out until the file is complete and closed.
HANDLE CreateNew(const std::wstring& path)
{
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Length of the part of path that names a root and is never created: "C:\",
// "\\server\share\", a leading "\", or nothing for a relative path.
std::size_t RootLength(const std::string& path)
{
    const auto separatorAt = [&](std::size_t i) { return i < path.size() && IsSeparator(path[i]); };
    // "C:\a" gives 3 and "C:a" gives 2, because the second is relative to the current directory of
    // the drive.
    if (path.size() >= 2 && path[1] == ':')
        return separatorAt(2) ? 3 : 2;
    if (separatorAt(0) && separatorAt(1)) {
        // For \\srv\share\dir the first round moves end from 2 past "srv" and its separator to 6,
        // the second past "share" to 12. A path that stops after the server or share gives its
        // whole length.
        std::size_t end = 2;
        for (int part = 0; part < 2; ++part) { // server, then share
            while (end < path.size() && !IsSeparator(path[end]))
                ++end;
            if (end < path.size())
                ++end;
        }
        return end;
    }
    return separatorAt(0) ? 1 : 0;
}

bool IsLink(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Makes the folder path (without a trailing separator, below its root) and
// every missing level above it, following links as the system does: this is
// the folder that the user named.
std::error_code CreateDirectories(const std::string& path, std::size_t root, std::string& failedPath)
{
    std::wstring wide;
    if (std::error_code ec = NativePath(path, wide)) {
        failedPath = path;
        return ec;
    }
    const DWORD attributes = Attributes(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (IsDirectory(attributes))
            return {};
        failedPath = path;
        return FileInTheWay();
    }

    // Walk down from the first level below the root, making each one that
    // is missing.
    for (std::size_t end = root;; ++end) {
        end = std::min(path.find_first_of("\\/", end), path.size());
        const std::string level = path.substr(0, end);
        if (level.size() > root && !IsSeparator(level.back())) {
            if (std::error_code ec = NativePath(level, wide)) {
                failedPath = level;
                return ec;
            }
            if (!IsDirectory(Attributes(wide)) && !::CreateDirectoryW(wide.c_str(), nullptr)) {
                const DWORD err = ::GetLastError();
                if (!IsDirectory(Attributes(wide))) {
                    failedPath = level;
                    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)
                        return FileInTheWay();
                    return SystemError(err);
                }
            }
        }
        if (end >= path.size())
            break;
    }
    return {};
}

// Opens what stands at path for holding it: only its attributes are read,
// and it is shared for reading and writing but not for deleting, so that no
// program can rename or remove it while it is held. A link at path is held
// itself unless followLink.
HANDLE Hold(const std::wstring& path, bool followLink)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, flags, nullptr);
}

DWORD HeldAttributes(HANDLE held)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(held, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

// Copies count bytes of source at pos into file through the copy
// buffer.
std::error_code CopyThroughBuffer(const InputFile& source, std::int64_t pos, HANDLE file, std::size_t count,
                                  bool& sourceFailed)
{
    const CopyBuffer lent;
    char* buffer = lent.Data();
    while (count > 0) {
        const std::size_t piece = std::min(count, kCopyBufferSize);
        if (std::error_code ec = source.ReadAt(pos, buffer, piece)) {
            sourceFailed = true;
            return ec;
        }
        if (std::error_code ec = WriteAll(file, buffer, piece))
            return ec;
        pos += static_cast<std::int64_t>(piece);
        count -= piece;
    }
    return {};
}

// Fills a file just created at path and closes it; on any failure the file
// is removed again.
std::error_code FillNewFile(HANDLE file, const std::wstring& path, const InputFile& source, std::int64_t pos,
                            std::size_t count, bool& sourceFailed)
{
    std::error_code ec = CopyThroughBuffer(source, pos, file, count, sourceFailed);
    if (!::CloseHandle(file) && !ec)
        ec = LastError();
    if (ec)
        ::DeleteFileW(path.c_str());
    return ec;
}

NotAFileKind KindOf(DWORD fileType)
{
    switch (fileType) {
    case FILE_TYPE_CHAR: return NotAFileKind::Device;
    case FILE_TYPE_PIPE: return NotAFileKind::NamedPipe;
    default: return NotAFileKind::Other;
    }
}

} // namespace

InputFile::~InputFile() { Close(); }

std::error_code InputFile::Open(const std::string& path)
{
    Close();
    std::wstring wide;
    if (std::error_code ec = NativePath(path, wide))
        return ec;
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const std::error_code ec = LastError();
        if (IsDirectory(Attributes(wide)))
            return NotAFile(NotAFileKind::Folder);
        return ec;
    }
    // Devices (NUL, CON, COM1) and pipes are no archives.
    if (const DWORD type = ::GetFileType(file); type != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return NotAFile(KindOf(type));
    }
    m_handle = file;
    std::int64_t size = 0;
    if (std::error_code ec = CurrentSize(size)) {
        Close();
        return ec;
    }
    m_size = size;
    return {};
}

bool InputFile::IsOpen() const { return m_handle != nullptr; }

void InputFile::Close()
{
    if (m_handle != nullptr)
        ::CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    m_size = 0;
}

std::error_code InputFile::CurrentSize(std::int64_t& size) const
{
    LARGE_INTEGER now{};
    if (!::GetFileSizeEx(static_cast<HANDLE>(m_handle), &now))
        return LastError();
    size = now.QuadPart;
    return {};
}

std::error_code InputFile::ReadAt(std::int64_t pos, void* buffer, std::size_t count) const
{
    if (m_handle == nullptr)
        return SystemError(ERROR_INVALID_HANDLE);
    if (pos < 0)
        return {EINVAL, std::generic_category()};
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(pos) & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(pos) >> 32);
        const auto piece = static_cast<DWORD>(std::min(count, kMaxTransfer));
        DWORD got = 0;
        if (!::ReadFile(static_cast<HANDLE>(m_handle), out, piece, &got, &at)) {
            const DWORD err = ::GetLastError();
            if (err == ERROR_HANDLE_EOF)
                return UnexpectedEndOfFile();
            return SystemError(err);
        }
        if (got == 0)
            return UnexpectedEndOfFile();
        out += got;
        pos += got;
        count -= got;
    }
    return {};
}

Folder::~Folder() { Close(); }

void Folder::Close()
{
    for (void* held : m_held)
        ::CloseHandle(static_cast<HANDLE>(held));
    m_held.clear();
    m_path.clear();
}

std::error_code Folder::Open(const std::string& path, std::string& failedPath)
{
    Close();
    const std::size_t root = RootLength(path);
    std::string dir = path;
    while (dir.size() > root && IsSeparator(dir.back()))
        dir.pop_back();
    if (dir.size() <= root) {
        // A drive's root or the current folder: there is nothing to make.
        m_path = dir;
        if (!m_path.empty() && !IsSeparator(m_path.back()))
            m_path += '\\';
        return {};
    }
    if (std::error_code ec = CreateDirectories(dir, root, failedPath))
        return ec;
    std::wstring wide;
    if (std::error_code ec = NativePath(dir, wide)) {
        failedPath = dir;
        return ec;
    }
    HANDLE held = Hold(wide, true);
    if (held == INVALID_HANDLE_VALUE) {
        failedPath = dir;
        return LastError();
    }
    m_held.push_back(held);
    m_path = dir + '\\';
    return {};
}

std::error_code Folder::Enter(const std::string& name)
{
    const std::string path = m_path + name;
    std::wstring wide;
    if (std::error_code ec = NativePath(path, wide))
        return ec;
    if (Attributes(wide) == INVALID_FILE_ATTRIBUTES && !::CreateDirectoryW(wide.c_str(), nullptr)
        && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return LastError();
    // The level is held before it is trusted: what is checked below is what
    // stays there until this folder is closed.
    HANDLE held = Hold(wide, false);
    if (held == INVALID_HANDLE_VALUE)
        return LastError();
    const DWORD attributes = HeldAttributes(held);
    if (IsLink(attributes) || !IsDirectory(attributes)) {
        ::CloseHandle(held);
        return IsLink(attributes) ? LinkNotFollowed() : FileInTheWay();
    }
    m_held.push_back(held);
    m_path = path + '\\';
    return {};
}

PathKind Folder::Lookup(const std::string& name) const
{
    std::wstring wide;
    if (NativePath(m_path + name, wide))
        return PathKind::Missing;
    const DWORD attributes = Attributes(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    // A link to a folder is a link, not the folder.
    return IsDirectory(attributes) && !IsLink(attributes) ? PathKind::Directory : PathKind::Other;
}

std::error_code Folder::CopyToFile(const std::string& name, bool replaceExisting, const InputFile& source,
                                   std::int64_t pos, std::size_t count, bool& sourceFailed) const
{
    sourceFailed = false;
    if (!source.IsOpen()) {
        sourceFailed = true;
        return SystemError(ERROR_INVALID_HANDLE);
    }
    std::wstring wideTarget;
    if (std::error_code ec = NativePath(m_path + name, wideTarget))
        return ec;

    if (!replaceExisting) {
        HANDLE file = CreateNew(wideTarget);
        if (file == INVALID_HANDLE_VALUE)
            return LastError();
        return FillNewFile(file, wideTarget, source, pos, count, sourceFailed);
    }

    const DWORD old = Attributes(wideTarget);
    if (old == INVALID_FILE_ATTRIBUTES)
        return LastError();
    const bool link = IsLink(old);
    if (IsDirectory(old) && !link)
        return {EISDIR, std::generic_category()};
    // A read-only file is not replaced, as it could not be opened for writing.
    if (!link && (old & FILE_ATTRIBUTE_READONLY))
        return SystemError(ERROR_ACCESS_DENIED);

    std::wstring wideTemp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        if (std::error_code ec = NativePath(m_path + TemporaryName(), wideTemp))
            return ec;
        file = CreateNew(wideTemp);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD err = ::GetLastError();
            if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS)
                return SystemError(err);
        }
    }
    if (file == INVALID_HANDLE_VALUE)
        return {EEXIST, std::generic_category()};

    if (std::error_code ec = FillNewFile(file, wideTemp, source, pos, count, sourceFailed))
        return ec;
    // The new file keeps the hidden and system marks of the one it replaces.
    const DWORD keep = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (keep != 0 && !link)
        ::SetFileAttributesW(wideTemp.c_str(), keep | FILE_ATTRIBUTE_ARCHIVE);
    // A rename does not replace a link to a folder: the link itself goes
    // first (RemoveDirectoryW removes the link, never what it points to).
    if (link && IsDirectory(old) && !::RemoveDirectoryW(wideTarget.c_str())) {
        const std::error_code ec = LastError();
        ::DeleteFileW(wideTemp.c_str());
        return ec;
    }
    if (!::MoveFileExW(wideTemp.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const std::error_code ec = LastError();
        ::DeleteFileW(wideTemp.c_str());
        return ec;
    }
    return {};
}

std::error_code CheckPathLength(const std::string& path)
{
    // The longest path that Windows takes, in its extended form, is 32,767
    // UTF-16 units; a UTF-8 byte is at most one unit.
    constexpr std::size_t kMaxUnits = 32767 - 4; // less the "\\?\" in front
    if (path.size() <= kMaxUnits)
        return {};
    std::wstring wide;
    if (path.size() > 3 * kMaxUnits || Widen(path, wide) || wide.size() > kMaxUnits)
        return SystemError(ERROR_FILENAME_EXCED_RANGE);
    return {};
}

std::string Describe(const std::error_code& ec)
{
    std::string text;
    if (ec.category() == std::system_category()) {
        wchar_t* buffer = nullptr;
        // The system allocates the buffer, which is why LocalFree must release it. IGNORE_INSERTS
        // leaves placeholders such as %1 in the text, as no arguments are passed for them.
        const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                             | FORMAT_MESSAGE_IGNORE_INSERTS,
                                         nullptr, static_cast<DWORD>(ec.value()), 0,
                                         reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (n > 0 && buffer != nullptr)
            text = Narrow(buffer, n);
        ::LocalFree(buffer);
        // System messages usually end in a full stop and a line break, which would break the
        // sentence the text is put into.
        while (!text.empty() && (text.back() == '.' || std::isspace(static_cast<unsigned char>(text.back()))))
            text.pop_back();
        if (text.empty())
            text = "system error " + std::to_string(ec.value());
    } else if (const char* portable = ec.category() == std::generic_category() ? PortableText(ec.value()) : nullptr) {
        text = portable;
    } else {
        text = ec.message();
    }
    // Only the letters A to Z are lowered, so the bytes of a UTF-8 character at the start stay
    // intact.
    if (ec.category() != UnexpectedEndOfFile().category() && !text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

} // namespace FileServices
