#pragma once

// The engine's own header: the parts of the file services that are the same
// on every system.

#include <cstddef>
#include <string>

namespace FileServices {

// A name for a new temporary file, unlikely to be taken in any folder.
std::string TemporaryName();

// Entries are copied through one buffer of this size: larger ones in pieces,
// smaller ones with one read and one write. Measured on Linux, a loop of
// pread and write with 128 KiB copies as fast as the kernel's own copy from
// a page-aligned position, and faster than it from any other position.
inline constexpr std::size_t kCopyBufferSize = std::size_t{128} << 10;

// The copy buffer of the calling thread, kCopyBufferSize bytes, made at its
// first use and kept for the thread's lifetime; nullptr when no memory is
// left for it.
char* CopyBuffer();

} // namespace FileServices
