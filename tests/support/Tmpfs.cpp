#include "tests/support/Tmpfs.h"

#ifdef __linux__
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#endif

namespace bartest {

#ifdef __linux__

Tmpfs::Tmpfs(const std::filesystem::path& at, const std::string& options) : m_at(at)
{
    std::filesystem::create_directories(m_at);
    m_mounted = ::mount("tmpfs", m_at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!m_mounted)
        m_why = std::strerror(errno);
}

Tmpfs::~Tmpfs()
{
    if (m_mounted)
        ::umount2(m_at.c_str(), MNT_DETACH);
}

bool Tmpfs::MakeReadOnly()
{
    // A remount sets the flags anew, so the original ones are repeated here.
    return ::mount("tmpfs", m_at.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

#else

Tmpfs::Tmpfs(const std::filesystem::path& at, const std::string&) : m_at(at), m_why("no tmpfs on this system") {}
Tmpfs::~Tmpfs() = default;
bool Tmpfs::MakeReadOnly() { return false; }

#endif

} // namespace bartest
