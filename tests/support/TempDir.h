#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace bartest {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder as the engine takes it: ending in the native separator.
    std::string Where() const;
    // The path of name (relative, '/'-separated) inside the folder.
    std::string File(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// The whole content of a file; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Writes content as the whole file; throws std::runtime_error on failure.
void WriteWholeFile(const std::filesystem::path& path, const std::string& content);

// Everything below root except the folder skip (and all it holds), without
// following a link: each path relative to root, '/'-separated, with the
// content of a file, "<folder>" for a folder, and "<link to TARGET>" for a
// link. Two snapshots taken before and after an operation tell whether it
// touched anything there.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root,
                                            const std::filesystem::path& skip = {});

} // namespace bartest
