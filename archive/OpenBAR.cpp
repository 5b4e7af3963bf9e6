// The directory reader: the header and directory of a .bar archive.
//
// Layout, all integers 32-bit signed little-endian, positions 0-based:
//   header    byte 12: entry count N; byte 20: directory position D
//   table     at D, N entries T(i); record i starts at R(i) = D + 4N + T(i)
//   record    bytes 0-3 data position, 4-7 data length, 8-19 unused,
//             from 20 the name, one byte per character, ended by a zero byte
// Records follow each other, so a record's length is T(i+1) - T(i); the last
// record's length is found by its zero byte. The name of every record but the
// last is its bytes from 20 up to, not including, the record's last byte.
// Every value of the arithmetic must fit in 32 bits, and a read may only
// begin at 0 to 2^31 - 2.

#include "archive/ArchiveError.h"
#include "archive/EntryName.h"
#include "archive/internal/FileServices.h"
#include "archive/clsArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr std::int64_t kMaxReadStart = 2147483646; // 2^31 - 2
constexpr std::int64_t kMinRecordLength = 22;
constexpr std::int64_t kNameOffset = 20;
constexpr std::int64_t kWindowSize = std::int64_t{1} << 20;

std::int32_t LittleEndian32(const unsigned char* p)
{
    const std::uint32_t u = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16
                            | std::uint32_t{p[3]} << 24;
    return static_cast<std::int32_t>(u);
}

// What a read or a value is about, for the message of a failure; put into
// words only when something fails.
struct Subject {
    const char* what;         // "" names the record itself
    std::int64_t record = -1; // 0-based directory record, -1 for none

    std::string Words() const
    {
        std::string s = what;
        if (record >= 0)
            s += (s.empty() ? "directory record " : " of directory record ") + std::to_string(record + 1);
        return s;
    }
};

// Bounded reads of one archive file. Every read is checked against the
// file's size and the positions a .bar archive can address; record bytes are
// served from a window of the file so that a directory costs few reads.
class DirectoryReader {
public:
    DirectoryReader(const FileServices::InputFile& file, const std::string& path)
        : m_file(file), m_path(path), m_size(file.Size())
    {
    }

    [[noreturn]] void Damaged(const std::string& why) const
    {
        throw ArchiveError("The archive " + Quoted(m_path) + " is damaged: " + why + ".");
    }

    std::int32_t Fit(std::int64_t value, Subject s) const
    {
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            Damaged(s.Words() + " (" + std::to_string(value) + ") does not fit in 32 bits");
        return static_cast<std::int32_t>(value);
    }

    void CheckStart(std::int64_t pos, Subject s) const
    {
        if (pos < 0 || pos > kMaxReadStart)
            Damaged(s.Words() + " would be read at position " + std::to_string(pos)
                    + ", outside the positions 0 to 2147483646 that an archive can address");
    }

    void CheckInside(std::int64_t pos, std::int64_t count, Subject s) const
    {
        CheckStart(pos, s);
        if (count > m_size - pos)
            Damaged(s.Words() + " at position " + std::to_string(pos) + " runs past the end of the file ("
                    + std::to_string(m_size) + " bytes)");
    }

    // count bytes at pos, read straight into out.
    void ReadInto(std::int64_t pos, std::size_t count, void* out, Subject s) const
    {
        CheckInside(pos, static_cast<std::int64_t>(count), s);
        if (const std::error_code ec = m_file.ReadAt(pos, out, count))
            throw ArchiveError("Cannot read the archive " + Quoted(m_path) + ": " + FileServices::Describe(ec) + ".");
    }

    // count bytes at pos, through the window.
    const unsigned char* Bytes(std::int64_t pos, std::int64_t count, Subject s)
    {
        CheckInside(pos, count, s);
        if (pos < m_windowStart || pos + count > m_windowStart + static_cast<std::int64_t>(m_window.size())) {
            const std::int64_t length = std::min(std::max(count, kWindowSize), m_size - pos);
            m_window.resize(static_cast<std::size_t>(length));
            m_windowStart = pos;
            ReadInto(pos, m_window.size(), m_window.data(), s);
        }
        return m_window.data() + (pos - m_windowStart);
    }

    std::int32_t Int32(std::int64_t pos, Subject s) { return LittleEndian32(Bytes(pos, 4, s)); }

    // Position of the first zero byte at or after from. The scan never reads
    // past the end of the file nor at a position an archive cannot address.
    std::int64_t FindZero(std::int64_t from, Subject s)
    {
        const std::int64_t limit = std::min(m_size, kMaxReadStart + 1);
        for (std::int64_t pos = from; pos < limit;) {
            const std::int64_t chunk = std::min(kWindowSize, limit - pos);
            const unsigned char* p = Bytes(pos, chunk, s);
            if (const void* zero = std::memchr(p, 0, static_cast<std::size_t>(chunk)))
                return pos + (static_cast<const unsigned char*>(zero) - p);
            pos += chunk;
        }
        CheckStart(std::max(from, limit), s);
        Damaged(s.Words() + " is not ended by a zero byte before the end of the file");
    }

private:
    const FileServices::InputFile& m_file;
    const std::string& m_path;
    const std::int64_t m_size;
    std::vector<unsigned char> m_window;
    std::int64_t m_windowStart = 0;
};

// Windows-1252 is ASCII below 0x80, so a name of ASCII bytes is its own
// UTF-8; by far the usual name.
bool IsAscii(const unsigned char* bytes, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if ((word & 0x8080808080808080u) != 0)
            return false;
    }
    for (; i < count; ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

// The decoded names of one directory, one after another in chunks that
// never move, so that the records can view them. A long name gets a chunk of
// its own, of its own size.
class NameBlock {
public:
    std::string_view Store(std::string_view name)
    {
        if (name.empty())
            return {};
        char* place;
        if (name.size() > kLongName) {
            place = m_chunks.emplace_back(std::make_unique_for_overwrite<char[]>(name.size())).get();
        } else {
            if (name.size() > m_left) {
                // Chunks grow with what is stored, so that a small directory
                // takes little and no chunk is much larger than the names.
                const std::size_t size = std::clamp(m_stored, std::max(kFirstChunkSize, name.size()), kChunkSize);
                m_free = m_chunks.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
                m_left = size;
            }
            place = m_free;
            m_free += name.size();
            m_left -= name.size();
        }
        std::memcpy(place, name.data(), name.size());
        m_stored += name.size();
        return {place, name.size()};
    }

private:
    static constexpr std::size_t kFirstChunkSize = std::size_t{1} << 12;
    static constexpr std::size_t kChunkSize = std::size_t{1} << 18;
    static constexpr std::size_t kLongName = kChunkSize / 16;

    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_free = nullptr; // the unused end of the last shared chunk
    std::size_t m_left = 0;
    std::size_t m_stored = 0; // bytes of all names stored so far
};

// What an open archive keeps of its directory, in two blocks that its two
// collections share: the names and the directory records, and the entries,
// which view the same names.
struct HeaderBlock {
    NameBlock names;
    std::vector<clsFileHeader> records;
};

struct FileBlock {
    std::shared_ptr<const HeaderBlock> names;
    std::vector<clsFile> records;
};

// Room for count records, but never for more bytes than the file holds: a
// damaged count allocates nothing large.
template <class Record>
void ReserveBounded(std::vector<Record>& records, std::int64_t count, std::int64_t fileSize)
{
    const std::int64_t fits = fileSize / static_cast<std::int64_t>(sizeof(Record));
    records.reserve(static_cast<std::size_t>(std::min(count, fits)));
}

} // namespace

void clsArchive::OpenBAR(const std::string& sFileName)
{
    const std::string path = sFileName;
    m_sFileName = path;

    FileServices::InputFile file;
    if (const std::error_code ec = file.Open(path))
        throw ArchiveError("Cannot open the archive " + Quoted(path) + ": " + FileServices::Describe(ec) + ".");

    try {
        DirectoryReader reader(file, path);

        const std::int32_t n = reader.Int32(12, {"the entry count"});
        m_lNbFile = n;
        const std::int32_t d = reader.Int32(20, {"the directory position"});
        m_lHeaderOffset = d;

        const std::int64_t last = reader.Fit(std::int64_t{n} - 1, {"the last entry index"});
        if (n <= 0)
            return;

        // The whole offset table in one read.
        const std::int64_t tableBytes = reader.Fit(std::int64_t{4} * n, {"the size of the offset table"});
        reader.CheckStart(d, {"the offset table"});
        reader.CheckStart(reader.Fit(std::int64_t{d} + 4 * last, {"the position of the last table entry"}),
                          {"the offset table"});
        std::vector<unsigned char> table;
        reader.CheckInside(d, tableBytes, {"the offset table"});
        table.resize(static_cast<std::size_t>(tableBytes));
        reader.ReadInto(d, table.size(), table.data(), {"the offset table"});
        const std::int64_t recordsBase = reader.Fit(std::int64_t{d} + tableBytes, {"the end of the offset table"});

        const auto headers = std::make_shared<HeaderBlock>();
        const auto files = std::make_shared<FileBlock>();
        files->names = headers;
        ReserveBounded(headers->records, n, file.Size());
        ReserveBounded(files->records, n, file.Size());

        for (std::int64_t i = 0; i < n; ++i) {
            const std::int32_t t = LittleEndian32(&table[static_cast<std::size_t>(4 * i)]);
            const std::int32_t r = reader.Fit(recordsBase + t, {"the position", i});
            const std::int64_t nameStart = std::int64_t{r} + kNameOffset;
            reader.CheckStart(r, {"", i});
            reader.CheckStart(nameStart, {"the name", i});

            std::int32_t length;
            const unsigned char* record;
            if (i < last) {
                const std::int32_t next = LittleEndian32(&table[static_cast<std::size_t>(4 * (i + 1))]);
                length = reader.Fit(std::int64_t{next} - t, {"the length", i});
                if (length < kMinRecordLength)
                    reader.Damaged("directory record " + std::to_string(i + 1) + " is " + std::to_string(length)
                                   + " bytes long (the distance to the next table entry), too short to hold a "
                                     "name; a record is at least 22 bytes long");
                // Everything but the record's last byte, in one piece.
                record = reader.Bytes(r, length - 1, {"", i});
            } else {
                reader.Bytes(r, 8, {"", i});
                const std::int64_t zero = reader.FindZero(nameStart, {"the name", i});
                length = reader.Fit(zero - nameStart + 1 + kNameOffset, {"the length", i});
                if (length < kMinRecordLength)
                    reader.Damaged("the name of the last entry (directory record " + std::to_string(i + 1)
                                   + ") is empty");
                record = reader.Bytes(r, length - 1, {"", i});
            }

            // The name: record bytes 20 to length - 2, stored once for the
            // record and its entry.
            const unsigned char* raw = record + kNameOffset;
            const auto rawLength = static_cast<std::size_t>(length - 21);
            const std::string_view name =
                IsAscii(raw, rawLength)
                    ? headers->names.Store({reinterpret_cast<const char*>(raw), rawLength})
                    : headers->names.Store(DecodeWindows1252(reinterpret_cast<const char*>(raw), rawLength));

            clsFileHeader& header = headers->records.emplace_back();
            header.lOffset(r);
            header.lLen(length);
            header.m_sKey.Share(name);

            // The entry, from the same record.
            clsFile& entry = files->records.emplace_back();
            entry.lOffset(LittleEndian32(record));
            entry.lLen(LittleEndian32(record + 4));
            entry.m_strings.Share(name);
        }

        // Each record joins the collections once the whole directory is read.
        aomHeaders()->AddShared(headers, headers->records);
        aomFiles()->AddShared(files, files->records);
    } catch (const std::bad_alloc&) {
        throw ArchiveError("Not enough memory to read the directory of the archive " + Quoted(path) + ".");
    }
}
