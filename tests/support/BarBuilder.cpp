/*
 * Lays out archive images in one zero-filled string and lets tests patch the integers inside.
 * Build() computes every size first, then fills the table, records and data in a single pass,
 * noting in the image where each part landed. The setters rely on those noted positions, not on
 * what the bytes currently say, so they still find their target after other fields have been
 * damaged. Reads and writes of integers are bounds-checked and throw std::out_of_range.
 */
#include "tests/support/BarBuilder.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace bartest {
namespace {

constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kNameStart = 20;

void PutInt32(std::string& bytes, std::size_t pos, std::int32_t value)
{
    if (pos + 4 > bytes.size())
        throw std::out_of_range("BarImage: position " + std::to_string(pos) + " is outside the image");
    // Going through unsigned keeps the shifts simple for negative values: -1 is stored as FF FF FF
    // FF, and 258 as 02 01 00 00.
    const auto u = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k)
        bytes[pos + static_cast<std::size_t>(k)] = static_cast<char>((u >> (8 * k)) & 0xFF);
}

std::int32_t ToInt32(std::size_t value)
{
    if (value > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("BarBuilder: the archive would pass 2 GiB");
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t BarImage::Int32At(std::size_t pos) const
{
    if (pos + 4 > bytes.size())
        throw std::out_of_range("BarImage: position " + std::to_string(pos) + " is outside the image");
    std::uint32_t u = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one. The unsigned
    // char cast matters: a plain char of 0xFF may be -1, and its sign bits would overwrite the
    // bytes already gathered.
    for (int k = 3; k >= 0; --k)
        u = u << 8 | static_cast<unsigned char>(bytes[pos + static_cast<std::size_t>(k)]);
    return static_cast<std::int32_t>(u);
}

void BarImage::SetInt32At(std::size_t pos, std::int32_t value) { PutInt32(bytes, pos, value); }

void BarImage::SetTableEntry(std::size_t i, std::int32_t t)
{
    // Uses the directory member, which SetDirectory leaves alone, so the table that was built is
    // still the one patched after the header has been pointed elsewhere.
    SetInt32At(static_cast<std::size_t>(directory) + 4 * i, t);
}

std::int32_t BarImage::TableEntry(std::size_t i) const
{
    return Int32At(static_cast<std::size_t>(directory) + 4 * i);
}

void BarImage::SetDataPosition(std::size_t i, std::int32_t pos)
{
    // at() throws std::out_of_range when i is not a built entry.
    SetInt32At(static_cast<std::size_t>(recordPosition.at(i)), pos);
}

void BarImage::SetDataLength(std::size_t i, std::int32_t len)
{
    SetInt32At(static_cast<std::size_t>(recordPosition.at(i)) + 4, len);
}

void BarImage::Write(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only at that point is still seen by the
    // check below.
    out.close();
    if (!out)
        throw std::runtime_error("BarImage: cannot write " + path);
}

BarBuilder& BarBuilder::Add(std::string name, std::string data, std::string extra)
{
    m_entries.push_back({std::move(name), std::move(data), std::move(extra)});
    return *this;
}

BarBuilder& BarBuilder::Gap(std::size_t bytes)
{
    m_gap = bytes;
    return *this;
}

BarImage BarBuilder::Build() const
{
    BarImage image;
    const std::size_t n = m_entries.size();
    const std::size_t tableEnd = kHeaderSize + 4 * n;

    std::size_t recordsSize = 0;
    for (const auto& e : m_entries)
        recordsSize += kNameStart + e.name.size() + 1 + e.extra.size();
    std::size_t dataSize = 0;
    for (const auto& e : m_entries)
        dataSize += e.data.size();
    const std::size_t total = tableEnd + m_gap + recordsSize + dataSize;
    // Called only for its check: an image too large for 32-bit positions throws here, before the
    // memory is allocated. Every position computed below is at most total.
    ToInt32(total);

    // The zeros also serve as the gap, the unused record bytes and the zero byte after each name,
    // none of which are written later.
    image.bytes.assign(total, '\0');
    image.directory = static_cast<std::int32_t>(kHeaderSize);
    PutInt32(image.bytes, 12, ToInt32(n));
    PutInt32(image.bytes, 20, image.directory);

    std::size_t record = tableEnd + m_gap;
    std::size_t data = tableEnd + m_gap + recordsSize;
    for (std::size_t i = 0; i < n; ++i) {
        const BarEntry& e = m_entries[i];
        const std::size_t length = kNameStart + e.name.size() + 1 + e.extra.size();
        // Counted from the table's end. In TwoEntryExample the table ends at 24 + 4 * 2 = 32 and
        // the first record takes 20 + 7 + 1 = 28 bytes, so the entries are 0 and 28.
        PutInt32(image.bytes, kHeaderSize + 4 * i, ToInt32(record - tableEnd));
        PutInt32(image.bytes, record, ToInt32(data));
        PutInt32(image.bytes, record + 4, ToInt32(e.data.size()));
        // Each replace swaps equal lengths, so the image keeps its size and later positions stay
        // valid.
        image.bytes.replace(record + kNameStart, e.name.size(), e.name);
        image.bytes.replace(record + kNameStart + e.name.size() + 1, e.extra.size(), e.extra);
        image.bytes.replace(data, e.data.size(), e.data);
        image.recordPosition.push_back(ToInt32(record));
        image.recordLength.push_back(ToInt32(length));
        image.dataPosition.push_back(ToInt32(data));
        record += length;
        data += e.data.size();
    }
    return image;
}

BarImage TwoEntryExample()
{
    return BarBuilder().Add("a\\b.txt", "hello").Add("c.dat", "xyz").Build();
}

// With 200 files per folder, entry 450 becomes "dir002\file000450.dat". filesPerFolder must not be
// 0, as it is the divisor.
std::string ManyEntriesName(std::size_t i, std::size_t filesPerFolder)
{
    char name[64];
    std::snprintf(name, sizeof name, "dir%03zu\\file%06zu.dat", i / filesPerFolder, i);
    return name;
}

BarImage ManyEntries(std::size_t count, std::size_t dataSize, std::size_t filesPerFolder)
{
    BarBuilder builder;
    std::string data(dataSize, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        // The content depends only on i and k, so runs are repeatable: entry 1 starts with the
        // bytes 31, 38, 45.
        for (std::size_t k = 0; k < dataSize; ++k)
            data[k] = static_cast<char>((i * 31 + k * 7) & 0xFF);
        builder.Add(ManyEntriesName(i, filesPerFolder), data);
    }
    return builder.Build();
}

} // namespace bartest
