#pragma once

// Builds small .bar archives in code, so that each test shows what its
// archive holds.

#include <string>
#include <vector>

namespace testing_bar {

struct Entry {
    std::string name; // as stored: one byte per character, Windows-1252
    std::string data;
};

// The bytes of an archive holding the entries, in this order.
std::string Archive(const std::vector<Entry>& entries);

// Writes bytes to a file at path (UTF-8), replacing it; false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);

// The whole content of the file at path; "" when it cannot be read.
std::string ReadFile(const std::string& path);

bool Exists(const std::string& path);

} // namespace testing_bar
