#pragma once

// Builds .bar archive images in memory, for tests, fuzzing and benchmarks.
//
// Layout of a built image (all integers 32-bit signed little-endian):
//   0    header, 24 bytes: entry count at 12, directory position at 20
//   24   offset table, one entry per record, counted from the table's end
//        gap bytes (optional) between the table and the first record
//        records: data position, data length, 12 unused bytes, the name
//        bytes, a zero byte, then the entry's extra bytes (optional)
//        the entries' data, one after another
//
// After Build() the image can be damaged on purpose through its setters:
// wrong counts, table entries that overlap or descend, truncation.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bartest {

struct BarEntry {
    std::string name;  // raw name bytes, without the ending zero byte
    std::string data;  // the entry's bytes
    std::string extra; // bytes in the record after the name's zero byte
};

// A built archive, with where everything ended up.
class BarImage {
public:
    std::string bytes;
    std::int32_t directory = 0;               // position of the offset table
    std::vector<std::int32_t> recordPosition; // absolute position of each record
    std::vector<std::int32_t> recordLength;   // each record's length in bytes
    std::vector<std::int32_t> dataPosition;   // absolute position of each entry's data

    std::int32_t Int32At(std::size_t pos) const;
    void SetInt32At(std::size_t pos, std::int32_t value);

    void SetCount(std::int32_t n) { SetInt32At(12, n); }
    void SetDirectory(std::int32_t d) { SetInt32At(20, d); }
    // The i-th (0-based) entry of the offset table.
    void SetTableEntry(std::size_t i, std::int32_t t);
    std::int32_t TableEntry(std::size_t i) const;
    // Data position and length stored in record i.
    void SetDataPosition(std::size_t i, std::int32_t pos);
    void SetDataLength(std::size_t i, std::int32_t len);
    void Truncate(std::size_t size) { bytes.resize(size); }

    // Writes the image to a file; throws std::runtime_error on failure.
    void Write(const std::string& path) const;
};

class BarBuilder {
public:
    BarBuilder& Add(std::string name, std::string data, std::string extra = {});
    // Unread bytes between the end of the offset table and the first record.
    BarBuilder& Gap(std::size_t bytes);

    BarImage Build() const;

    std::size_t Count() const { return m_entries.size(); }

private:
    std::vector<BarEntry> m_entries;
    std::size_t m_gap = 0;
};

// The 94-byte archive of two entries, "a\b.txt" (5 bytes) and "c.dat" (3
// bytes): table at 24, records at 32 and 60, data at 86 and 91.
BarImage TwoEntryExample();

// An archive of count entries named "dirNNN\fileNNNNNN.dat" spread over
// folders of filesPerFolder entries, each entry dataSize bytes of varied
// content. Used by benchmarks and large tests.
BarImage ManyEntries(std::size_t count, std::size_t dataSize, std::size_t filesPerFolder = 200);

// The expected name of entry i (0-based) of ManyEntries.
std::string ManyEntriesName(std::size_t i, std::size_t filesPerFolder = 200);

} // namespace bartest
