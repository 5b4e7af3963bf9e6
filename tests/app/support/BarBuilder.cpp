#include "BarBuilder.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <filesystem>

namespace testing_bar {

namespace {

void Put32(std::string& out, std::size_t at, std::int64_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void Append32(std::string& out, std::int64_t value)
{
    out.append(4, '\0');
    Put32(out, out.size() - 4, value);
}

} // namespace

// Header of 24 bytes (entry count at 12, directory position at 20), then the
// entries' data, then the directory: one offset per entry, relative to the
// end of that table, and the records: data position, data length, 12 unused
// bytes, the name and a zero byte.
std::string Archive(const std::vector<Entry>& entries)
{
    std::string out(24, '\0');
    std::vector<std::int64_t> positions;
    for (const Entry& entry : entries) {
        positions.push_back(static_cast<std::int64_t>(out.size()));
        out += entry.data;
    }
    const auto directory = static_cast<std::int64_t>(out.size());
    Put32(out, 12, static_cast<std::int64_t>(entries.size()));
    Put32(out, 20, directory);

    std::string records;
    std::vector<std::int64_t> offsets;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        offsets.push_back(static_cast<std::int64_t>(records.size()));
        Append32(records, positions[i]);
        Append32(records, static_cast<std::int64_t>(entries[i].data.size()));
        records.append(12, '\0');
        records += entries[i].name;
        records.push_back('\0');
    }
    for (const std::int64_t offset : offsets)
        Append32(out, offset);
    return out + records;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}

} // namespace testing_bar
