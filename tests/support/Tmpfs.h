#pragma once

#include <filesystem>
#include <string>

namespace bartest {

// A small tmpfs mounted at a folder for the object's lifetime (Linux only);
// needs the right to mount, root on a machine that lets it. Elsewhere, or
// without that right, Mounted() is false and Why() says why.
class Tmpfs {
public:
    Tmpfs(const std::filesystem::path& at, const std::string& options);
    ~Tmpfs();
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }

    // Remounts it read-only; false when that fails.
    bool MakeReadOnly();

private:
    std::filesystem::path m_at;
    bool m_mounted = false;
    std::string m_why;
};

} // namespace bartest

// Skips the test when the tmpfs could not be mounted.
#define MOUNT_OR_SKIP(tmpfs)                                                                                     \
    if (!(tmpfs).Mounted())                                                                                      \
    GTEST_SKIP() << "cannot mount a tmpfs here (" << (tmpfs).Why() << ")"
