#pragma once

// The engine's own header: the parts of the file services that are the same
// on every system.

#include <cstddef>
#include <mutex>
#include <string>

namespace FileServices {

// A name for a new temporary file, unlikely to be taken in any folder.
std::string TemporaryName();

// Entries are copied through one buffer of this size: larger ones in pieces,
// smaller ones with one read and one write. Measured on Linux, a loop of
// pread and write with 128 KiB copies as fast as the kernel's own copy from
// a page-aligned position, and faster than it from any other position.
inline constexpr std::size_t kCopyBufferSize = std::size_t{128} << 10;

// The one copy buffer, kCopyBufferSize bytes, lent to one copy at a time
// (a copy never waits for a user, so a second one waits only that long). It
// is static storage: no copy allocates memory.
class CopyBuffer {
public:
    CopyBuffer();
    char* Data() const;

private:
    std::unique_lock<std::mutex> m_lent;
};

} // namespace FileServices
