// The directory reader: the header and directory of a .bar archive.
//
// Layout, all integers 32-bit signed little-endian, positions 0-based:
//   header    byte 12: entry count N; byte 20: directory position D
//   table     at D, N entries T(i); record i starts at R(i) = D + 4N + T(i)
//   record    bytes 0-3 data position, 4-7 data length, 8-19 unused,
//             from 20 the name, one byte per character, ended by a zero byte
// Records follow each other, so a record's length is T(i+1) - T(i); the last
// record's length is found by its zero byte. Every value of the arithmetic
// must fit in 32 bits, and a read may only begin at 0 to 2^31 - 2.

#include "ArchiveError.h"
#include "EntryName.h"
#include "FileServices.h"
#include "clsArchive.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr std::int64_t kMaxReadStart = 2147483646; // 2^31 - 2
constexpr std::int64_t kMinRecordLength = 22;
constexpr std::int64_t kWindowSize = std::int64_t{1} << 20;

std::int32_t LittleEndian32(const unsigned char* p)
{
    const std::uint32_t u = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16
                            | std::uint32_t{p[3]} << 24;
    return static_cast<std::int32_t>(u);
}

// Bounded reads of one archive file. Every read is checked against the
// file's size and the positions a .bar archive can address; record bytes are
// served from a window of the file so that a directory costs few reads.
class DirectoryReader {
public:
    DirectoryReader(const FileServices::InputFile& file, const std::string& path)
        : file_(file), path_(path), size_(file.Size())
    {
    }

    [[noreturn]] void Damaged(const std::string& why) const
    {
        throw ArchiveError("The archive \"" + path_ + "\" is damaged: " + why + ".");
    }

    std::int32_t Fit(std::int64_t value, const std::string& what) const
    {
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            Damaged(what + " (" + std::to_string(value) + ") does not fit in 32 bits");
        return static_cast<std::int32_t>(value);
    }

    void CheckStart(std::int64_t pos, const std::string& what) const
    {
        if (pos < 0 || pos > kMaxReadStart)
            Damaged(what + " would be read at position " + std::to_string(pos)
                    + ", outside the positions 0 to 2147483646 that an archive can address");
    }

    void CheckInside(std::int64_t pos, std::int64_t count, const std::string& what) const
    {
        CheckStart(pos, what);
        if (count > size_ - pos)
            Damaged(what + " at position " + std::to_string(pos) + " runs past the end of the file ("
                    + std::to_string(size_) + " bytes)");
    }

    // count bytes at pos, read straight into out.
    void ReadInto(std::int64_t pos, std::size_t count, void* out, const std::string& what) const
    {
        CheckInside(pos, static_cast<std::int64_t>(count), what);
        if (const std::error_code ec = file_.ReadAt(pos, out, count))
            throw ArchiveError("Cannot read the archive \"" + path_ + "\": " + FileServices::Describe(ec) + ".");
    }

    std::int32_t Int32(std::int64_t pos, const std::string& what)
    {
        return LittleEndian32(Bytes(pos, 4, what));
    }

    // count bytes at pos, through the window.
    const unsigned char* Bytes(std::int64_t pos, std::int64_t count, const std::string& what)
    {
        CheckInside(pos, count, what);
        if (pos < windowStart_ || pos + count > windowStart_ + static_cast<std::int64_t>(window_.size())) {
            const std::int64_t length = std::min(std::max(count, kWindowSize), size_ - pos);
            window_.resize(static_cast<std::size_t>(length));
            windowStart_ = pos;
            ReadInto(pos, window_.size(), window_.data(), what);
        }
        return window_.data() + (pos - windowStart_);
    }

    // Position of the first zero byte at or after from.
    std::int64_t FindZero(std::int64_t from, const std::string& what)
    {
        const std::int64_t limit = std::min(size_, kMaxReadStart + 1);
        for (std::int64_t pos = from; pos < limit;) {
            const std::int64_t chunk = std::min(kWindowSize, limit - pos);
            const unsigned char* p = Bytes(pos, chunk, what);
            if (const void* zero = std::memchr(p, 0, static_cast<std::size_t>(chunk)))
                return pos + (static_cast<const unsigned char*>(zero) - p);
            pos += chunk;
        }
        CheckStart(std::max(from, limit), what);
        Damaged(what + " is not ended by a zero byte before the end of the file");
    }

private:
    const FileServices::InputFile& file_;
    const std::string& path_;
    const std::int64_t size_;
    std::vector<unsigned char> window_;
    std::int64_t windowStart_ = 0;
};

std::string Ordinal(std::int64_t i) { return std::to_string(i + 1); }

} // namespace

void clsArchive::OpenBAR(const std::string& sFileName)
{
    const std::string path = sFileName;
    m_sFileName = path;

    FileServices::InputFile file;
    if (const std::error_code ec = file.Open(path))
        throw ArchiveError("Cannot open the archive \"" + path + "\": " + FileServices::Describe(ec) + ".");
    DirectoryReader reader(file, path);

    const std::int32_t n = reader.Int32(12, "the entry count");
    m_lNbFile = n;
    const std::int32_t d = reader.Int32(20, "the directory position");
    m_lHeaderOffset = d;

    const std::int64_t last = reader.Fit(std::int64_t{n} - 1, "the last entry index");
    if (n <= 0)
        return;

    const std::int64_t tableBytes = reader.Fit(std::int64_t{4} * n, "the size of the offset table");
    reader.CheckStart(d, "the offset table");
    reader.CheckStart(reader.Fit(std::int64_t{d} + 4 * last, "the position of the last offset"), "the offset table");
    reader.CheckInside(d, tableBytes, "the offset table");
    std::vector<unsigned char> table(static_cast<std::size_t>(tableBytes));
    reader.ReadInto(d, table.size(), table.data(), "the offset table");
    const std::int64_t recordsBase = reader.Fit(std::int64_t{d} + tableBytes, "the end of the offset table");

    struct Data {
        std::int32_t position;
        std::int32_t length;
    };
    // Records are at least 22 bytes apart, so a file holds no more than this
    // many of them; reserving more would let a damaged count allocate freely.
    const auto expected = static_cast<std::size_t>(
        std::min<std::int64_t>(n, file.Size() / kMinRecordLength + 1));
    std::vector<Data> data;
    data.reserve(expected);
    const auto headers = aomHeaders();
    const std::int32_t firstNew = headers->Count() + 1;
    headers->Reserve(static_cast<std::size_t>(firstNew - 1) + expected);

    for (std::int64_t i = 0; i < n; ++i) {
        const std::string which = "directory record " + Ordinal(i);
        const std::int32_t t = LittleEndian32(&table[static_cast<std::size_t>(4 * i)]);
        const std::int32_t r = reader.Fit(recordsBase + t, "the position of " + which);
        const std::int64_t nameStart = std::int64_t{r} + 20;

        std::int32_t length;
        if (i < last) {
            const std::int32_t next = LittleEndian32(&table[static_cast<std::size_t>(4 * (i + 1))]);
            length = reader.Fit(std::int64_t{next} - t, "the length of " + which);
            if (length < kMinRecordLength)
                reader.Damaged(which + " is " + std::to_string(length)
                               + " bytes long, too short to hold a name (at least 22)");
        } else {
            const std::int64_t zero = reader.FindZero(nameStart, "the name of the last entry");
            length = reader.Fit(zero - nameStart + 1 + 20, "the length of " + which);
            if (length < kMinRecordLength)
                reader.Damaged("the name of the last entry is empty");
        }

        // The name: record bytes 20 to length - 2; the record's last byte is dropped.
        const std::int64_t nameLength = length - 21;
        const unsigned char* name = reader.Bytes(nameStart, nameLength, "the name in " + which);
        auto header = std::make_shared<clsFileHeader>();
        header->lOffset(r);
        header->lLen(length);
        header->sKey(DecodeWindows1252(reinterpret_cast<const char*>(name), static_cast<std::size_t>(nameLength)));

        const std::int32_t position = reader.Int32(r, "the data position in " + which);
        const std::int32_t size = reader.Int32(std::int64_t{r} + 4, "the data length in " + which);
        data.push_back({position, size});
        headers->Add(std::move(header));
    }

    // Second pass: one entry per record, in the same order.
    const auto files = aomFiles();
    files->Reserve(static_cast<std::size_t>(files->Count()) + data.size());
    for (std::size_t k = 0; k < data.size(); ++k) {
        const auto& header = headers->Item(firstNew + static_cast<std::int32_t>(k));
        auto entry = std::make_shared<clsFile>();
        entry->sFileName(header->sKeyRef());
        entry->lOffset(data[k].position);
        entry->lLen(data[k].length);
        files->Add(std::move(entry));
    }
}
