#pragma once

#include <filesystem>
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

    const std::filesystem::path& Path() const { return path_; }
    // The folder as the engine takes it: ending in the native separator.
    std::string Where() const;
    // The path of name (relative, '/'-separated) inside the folder.
    std::string File(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Writes content as the whole file; throws std::runtime_error on failure.
void WriteWholeFile(const std::filesystem::path& path, const std::string& content);

} // namespace bartest
