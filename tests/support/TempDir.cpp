/*
 * Gives tests a private folder that lives as long as its object, helpers that read or write a file
 * in one go, and a way to capture a folder tree as a map. Snapshot reads file contents through
 * ReadWholeFile, so an unreadable file makes it throw instead of being left out.
 */
#include "tests/support/TempDir.h"

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace bartest {

TempDir::TempDir()
{
    std::random_device device;
    // The clock is mixed in because random_device may be deterministic on some platforms.
    std::mt19937_64 rng(device() ^ static_cast<std::uint64_t>(
                                        std::chrono::steady_clock::now().time_since_epoch().count()));
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("quorvel-test-" + std::to_string(rng()));
        std::error_code ec;
        // Returns false when the folder already exists, so a folder belonging to another run is
        // never adopted and later deleted; another name is tried instead.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("TempDir: cannot create a folder under " + base.string());
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload reports failure without throwing a filesystem_error from the
    // destructor; whatever cannot be removed stays behind.
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Where() const
{
    std::string s = m_path.string();
    s += static_cast<char>(std::filesystem::path::preferred_separator);
    return s;
}

std::string TempDir::File(const std::string& name) const
{
    return (m_path / std::filesystem::path(name).make_preferred()).string();
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& root, const std::filesystem::path& skip)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // Paths are compared as written, so skip must be spelled with the same root prefix as root
        // itself.
        if (!skip.empty() && it->path() == skip) {
            // continue alone would leave out the folder's own entry but still descend into it.
            it.disable_recursion_pending();
            continue;
        }
        const std::string relative = it->path().lexically_relative(root).generic_string();
        // Must come before is_directory, which follows links and would report a link to a folder
        // as a folder.
        if (it->is_symlink())
            seen[relative] = "<link to " + fs::read_symlink(it->path()).generic_string() + ">";
        else if (it->is_directory())
            seen[relative] = "<folder>";
        else
            seen[relative] = ReadWholeFile(it->path());
    }
    return seen;
}

} // namespace bartest
