/*
 * Checks how OpenBAR turns the bytes of an archive into header records and file entries, using
 * images from BarBuilder that are changed or cut before Open reads them. The directory begins with
 * a table of 4-byte values, one per entry, and a record starts at the directory position plus the
 * table's size plus its table value. A record has 20 bytes ahead of its name. An earlier record's
 * length is the distance to the next table value, while the last one is measured by the zero byte
 * that ends its name. This difference and the 32-bit range checks explain many of the expected
 * numbers.
 */
#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"

#include <climits>
#include <functional>
#include <vector>

using bartest::BarBuilder;
using bartest::BarImage;

namespace {

// Plain copies of a record's values, so that a whole directory can be compared in one expectation
// and printed when it differs.
struct Header {
    std::string key;
    std::int32_t offset;
    std::int32_t len;
    bool operator==(const Header&) const = default;
};

// Position and length describe the entry's data here, not its directory record as in Header.
struct File {
    std::string name;
    std::int32_t offset;
    std::int32_t len;
    bool operator==(const File&) const = default;
};

std::vector<Header> HeadersOf(clsArchive& a)
{
    std::vector<Header> out;
    for (const auto& h : *a.aomHeaders())
        out.push_back({h->sKey(), h->lOffset(), h->lLen()});
    return out;
}

std::vector<File> FilesOf(clsArchive& a)
{
    std::vector<File> out;
    for (const auto& f : *a.aomFiles())
        out.push_back({f->sFileName(), f->lOffset(), f->lLen()});
    return out;
}

std::vector<std::string> NamesOf(clsArchive& a)
{
    std::vector<std::string> out;
    for (const auto& h : *a.aomHeaders())
        out.push_back(h->sKey());
    return out;
}

} // namespace

using OpenBAR = ArchiveTest;

TEST_F(OpenBAR, ReadsTheTwoEntryExample)
{
    const BarImage image = bartest::TwoEntryExample();
    ASSERT_EQ(image.bytes.size(), 94u);
    // the layout the builder promises
    EXPECT_EQ(image.TableEntry(0), 0);
    // Table values count from the end of the table: record 1 starts at 24 + 8 + 0 = 32 and record
    // 2 at 32 + 28 = 60.
    EXPECT_EQ(image.TableEntry(1), 28);
    EXPECT_EQ(image.bytes.substr(52, 8), std::string("a\\b.txt\0", 8));
    EXPECT_EQ(image.bytes.substr(80, 6), std::string("c.dat\0", 6));
    EXPECT_EQ(image.bytes.substr(86), "helloxyz");

    const auto a = Open(image);
    EXPECT_EQ(a->sFileName(), archivePath);
    EXPECT_EQ(a->lNbFile(), 2);
    EXPECT_EQ(a->lHeaderOffset(), 24);
    // Record 1 takes 20 + 7 + 1 = 28 bytes and record 2 takes 20 + 5 + 1 = 26, so the directory
    // ends at 86, where the data of the first entry begins.
    EXPECT_EQ(HeadersOf(*a), (std::vector<Header>{{"a\\b.txt", 32, 28}, {"c.dat", 60, 26}}));
    EXPECT_EQ(FilesOf(*a), (std::vector<File>{{"a\\b.txt", 86, 5}, {"c.dat", 91, 3}}));
    for (const auto& f : *a->aomFiles())
        EXPECT_EQ(f->sKey(), "");
}

TEST_F(OpenBAR, ZeroOrNegativeCountReadsNoDirectory)
{
    // INT_MIN is tested apart, because the last index is the count less one: INT_MIN + 1 gives
    // INT_MIN, which still fits in 32 bits.
    for (const std::int32_t n : {0, -1, -5, INT_MIN + 1}) {
        BarImage image = BarBuilder().Build(); // 24 header bytes, nothing else
        image.SetCount(n);
        image.SetDirectory(-40); // never used
        const auto a = Open(image);
        EXPECT_EQ(a->lNbFile(), n);
        EXPECT_EQ(a->lHeaderOffset(), -40);
        EXPECT_EQ(a->aomHeaders()->Count(), 0);
        EXPECT_EQ(a->aomFiles()->Count(), 0);
        EXPECT_EQ(a->sFileName(), archivePath);
    }
}

TEST_F(OpenBAR, TheLeastCountFailsOnItsLastIndex)
{
    BarImage image = BarBuilder().Build();
    // A negative count otherwise means an empty archive, but here the last index is -2147483648 -
    // 1, so opening fails before the count can be taken that way.
    image.SetCount(INT_MIN);
    const std::string message = FailureOf([&] { Open(image); });
    EXPECT_NE(message.find(archivePath), std::string::npos) << message;
    EXPECT_NE(message.find("last entry index (-2147483649) does not fit in 32 bits"), std::string::npos) << message;
}

TEST_F(OpenBAR, ACountTooLargeForTheFileFailsWithoutAHugeAllocation)
{
    BarImage image = bartest::TwoEntryExample();
    // Four bytes for each of 2^29 entries make 2147483648, one more than the largest signed 32-bit
    // value.
    image.SetCount(1 << 29); // 4N does not fit
    EXPECT_NE(FailureOf([&] { Open(image); }).find("size of the offset table (2147483648) does not fit"),
              std::string::npos);
    // Four times 2^28 is 1073741824, which fits, so here it is the end of the file that rejects
    // the table.
    image.SetCount(1 << 28); // fits, but the table would need 1 GiB
    EXPECT_NE(FailureOf([&] { Open(image); }).find("offset table at position 24 runs past the end of the file"),
              std::string::npos);
}

TEST_F(OpenBAR, OneEntryIsMeasuredByItsZeroByte)
{
    // bytes after the last name's zero byte are never part of it
    const auto a = Open(BarBuilder().Add("only.txt", "data", std::string("\xFFjunk\0more", 10)).Build());
    // The table has one value, so the record starts at 24 + 4 = 28. Its length is 20 + 8 + 1 = 29;
    // the ten extra bytes count neither here nor in the length of the data.
    EXPECT_EQ(HeadersOf(*a), (std::vector<Header>{{"only.txt", 28, 29}}));
    ASSERT_EQ(a->aomFiles()->Count(), 1);
    EXPECT_EQ(a->aomFiles()->Item(1)->lLen(), 4);
}

TEST_F(OpenBAR, EarlierNamesKeepExtraBytesAndDropTheSpansLastByte)
{
    const BarImage image = BarBuilder()
                               .Add("a", "1", "\x01\x02Z") // zero byte and \x01\x02 kept, Z dropped
                               .Add("b.txt", "22")
                               .Add("last", "333", "tail")
                               .Build();
    const auto a = Open(image);
    // Record 1 spans 20 + 1 + 1 + 3 = 25 bytes. Its name is what follows the first 20 bytes, less
    // the last one, which leaves 4 bytes with the zero byte among them. Record 3 also has 25
    // bytes, but as 20 + 4 + 1, with "tail" left out.
    EXPECT_EQ(NamesOf(*a), (std::vector<std::string>{std::string("a\0\x01\x02", 4), "b.txt", "last"}));
    EXPECT_EQ(a->aomHeaders()->Item(1)->lLen(), 25);
    EXPECT_EQ(a->aomHeaders()->Item(3)->lLen(), 25);
    EXPECT_EQ(a->GetFileId("b.txt"), 2);
}

TEST_F(OpenBAR, AShortSpanCutsTheNameAndTheNextRecordIsReadWhereItsEntrySays)
{
    BarImage image = BarBuilder().Add("abcd", "x").Add("second", "y").Add("third", "z").Build();
    // Moves the start of record 2 back by one byte, so record 1 shrinks from 25 to 24 bytes and 24
    // - 21 leaves three letters of "abcd".
    image.SetTableEntry(1, image.TableEntry(1) - 1);
    const auto a = Open(image);
    // record 2 now starts on record 1's zero byte, so its name starts on the
    // zero at its own byte 19 and ends by dropping its zero byte
    EXPECT_EQ(NamesOf(*a), (std::vector<std::string>{"abc", std::string("\0second", 7), "third"}));
    EXPECT_EQ(a->aomHeaders()->Item(2)->lOffset(), image.recordPosition[1] - 1);
    // Record 2 still ends where record 3 starts, so it grows from 27 to 28 bytes and its name to
    // 28 - 21 = 7.
    EXPECT_EQ(a->aomHeaders()->Item(2)->lLen(), image.recordLength[1] + 1);
}

TEST_F(OpenBAR, SkipsTheGapBeforeTheFirstRecord)
{
    const auto a = Open(BarBuilder().Gap(7).Add("x\\y", "1").Add("z", "2").Build());
    // The records would start at 24 + 8 = 32; the gap moves the first to 39. It is 20 + 3 + 1 = 24
    // bytes long, which puts the second at 63.
    EXPECT_EQ(HeadersOf(*a), (std::vector<Header>{{"x\\y", 39, 24}, {"z", 63, 22}}));
}

TEST_F(OpenBAR, NamesAreDecodedByteByByteAndKeptWhole)
{
    // 0xE9 becomes two UTF-8 bytes and 0x80 three. Outer blanks and both kinds of slash stay as
    // stored, and a name may occur twice, in which case the lookup gives the first.
    const auto a = Open(BarBuilder()
                            .Add("caf\xE9\\\x80\x81.txt", "1")
                            .Add(" dir/sub\\Name ", "2")
                            .Add("same", "3")
                            .Add("same", "4")
                            .Build());
    EXPECT_EQ(NamesOf(*a), (std::vector<std::string>{"caf\u00E9\\\u20AC\u0081.txt", " dir/sub\\Name ", "same",
                                                     "same"}));
    EXPECT_EQ(a->GetFileId("same"), 3);
    const auto files = FilesOf(*a);
    ASSERT_EQ(files.size(), 4u);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i].name, NamesOf(*a)[i]);
}

TEST_F(OpenBAR, NamesOfAnyLengthAndNumberAreKeptWholeAndApart)
{
    // Lengths from one byte to far past a few hundred KiB, each plain and
    // with a byte that decodes to two, then many short names.
    BarBuilder builder;
    std::vector<std::string> expected;
    // Several lengths lie at or beside a power of two, such as 262143, 262144 and 262145, where
    // storage handled in blocks would go wrong first.
    for (const std::size_t length : {1, 15, 16, 4095, 16384, 16385, 65536, 262143, 262144, 262145, 700000}) {
        std::string raw(length, 'n');
        // Puts a changing letter at every 997th byte, so that text which is shifted or joined in
        // the wrong order no longer equals the expected name.
        for (std::size_t k = 0; k < length; k += 997)
            raw[k] = static_cast<char>('a' + k % 26);
        builder.Add(raw, "d");
        expected.push_back(raw);
        // The last byte now decodes to two, so the decoded name is one byte longer than the stored
        // one, and room measured by the stored length would not be enough.
        raw.back() = '\xE9';
        builder.Add(raw, "");
        expected.push_back(raw.substr(0, length - 1) + "\u00E9");
    }
    constexpr std::size_t kShort = 50000;
    for (std::size_t i = 0; i < kShort; ++i) {
        builder.Add(bartest::ManyEntriesName(i), "");
        expected.push_back(bartest::ManyEntriesName(i));
    }

    const auto a = Open(builder.Build());
    EXPECT_EQ(NamesOf(*a), expected);
    std::vector<std::string> fileNames;
    for (const auto& f : *a->aomFiles())
        fileNames.push_back(f->sFileName());
    EXPECT_EQ(fileNames, expected);
    // Two names for each of 11 lengths and 50000 short ones make 50022 entries. The lookup returns
    // the first match, so this holds only while the last name does not occur earlier.
    EXPECT_EQ(a->GetFileId(expected.back()), static_cast<std::int32_t>(expected.size()));
}

// Opening does not compare the data's position and length with the file, so values that cannot be
// right come through unchanged and have to be checked where the data is read.
TEST_F(OpenBAR, StoresDataPositionsAndLengthsAsRead)
{
    BarImage image = BarBuilder().Add("a", "1").Add("b", "2").Add("c", "3").Build();
    image.SetDataPosition(0, -1);
    image.SetDataLength(1, -9);
    image.SetDataPosition(2, 1000000);
    const auto a = Open(image);
    EXPECT_EQ(a->aomFiles()->Item(1)->lOffset(), -1);
    EXPECT_EQ(a->aomFiles()->Item(2)->lLen(), -9);
    EXPECT_EQ(a->aomFiles()->Item(3)->lOffset(), 1000000);
}

// The function changes a fresh image in place before it is opened. The message is matched as a
// part, so a case may leave out text that does not matter to it.
struct DamageCase {
    const char* label;
    std::function<void(BarImage&)> damage;
    const char* message; // part of the failure's message
};

class OpenBARFailure : public ArchiveTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(OpenBARFailure, FailsWithAReadableMessage)
{
    // The numbers in the cases refer to this image: the table at 24, record 1 at 32 with 20 + 9 +
    // 1 = 30 bytes, and record 2 at 62 with 20 + 10 + 1 = 31 bytes.
    BarImage image = BarBuilder().Add("first.txt", "11111").Add("dir\\second", "22").Build();
    GetParam().damage(image);
    const std::string message = FailureOf([&] { Open(image); });
    EXPECT_NE(message.find("The archive \"" + archivePath + "\" is damaged: "), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

// The cases go from the fixed header through the table and the records to the last name. A
// directory at INT_MAX lies outside the permitted positions; INT_MAX - 3 is permitted, but the
// second table value would then stand at 2147483644 + 4. A record of 21 bytes is too short because
// the 20 fixed bytes and the dropped last byte leave no name. With a count of 3, the third table
// value is taken from the first bytes of record 1, so just the start of the message is expected.
INSTANTIATE_TEST_SUITE_P(
    Damage, OpenBARFailure,
    ::testing::Values(
        DamageCase{"ShortHeader", [](BarImage& i) { i.Truncate(10); },
                   "the entry count at position 12 runs past the end of the file (10 bytes)"},
        DamageCase{"NoDirectoryPosition", [](BarImage& i) { i.Truncate(22); },
                   "the directory position at position 20 runs past the end of the file (22 bytes)"},
        DamageCase{"NegativeDirectory", [](BarImage& i) { i.SetDirectory(-4); },
                   "the offset table would be read at position -4, outside the positions 0 to 2147483646"},
        DamageCase{"DirectoryPastTheAddressableRange", [](BarImage& i) { i.SetDirectory(INT_MAX); },
                   "the offset table would be read at position 2147483647"},
        DamageCase{"LastTableEntryOverflows", [](BarImage& i) { i.SetDirectory(INT_MAX - 3); },
                   "the position of the last table entry (2147483648) does not fit in 32 bits"},
        DamageCase{"TruncatedTable", [](BarImage& i) { i.Truncate(30); },
                   "the offset table at position 24 runs past the end of the file (30 bytes)"},
        DamageCase{"RecordPositionOverflows", [](BarImage& i) { i.SetTableEntry(0, INT_MAX); },
                   "the position of directory record 1 (2147483679) does not fit in 32 bits"},
        DamageCase{"RecordBeforeTheFile", [](BarImage& i) { i.SetTableEntry(0, -100); },
                   "directory record 1 would be read at position -68"},
        DamageCase{"LengthOverflows",
                   [](BarImage& i) {
                       // Record 1 then starts at 32 - 32 = 0, a valid position, so it is the
                       // length that fails: INT_MAX + 32 = 2147483679.
                       i.SetTableEntry(0, -32); // record 1 at position 0
                       i.SetTableEntry(1, INT_MAX);
                   },
                   "the length of directory record 1 (2147483679) does not fit in 32 bits"},
        DamageCase{"EqualTableEntries", [](BarImage& i) { i.SetTableEntry(1, i.TableEntry(0)); },
                   "directory record 1 is 0 bytes long (the distance to the next table entry), too short"},
        DamageCase{"DescendingTableEntries", [](BarImage& i) { i.SetTableEntry(1, -8); },
                   "directory record 1 is -8 bytes long"},
        DamageCase{"RecordsOverlap", [](BarImage& i) { i.SetTableEntry(1, 21); },
                   "directory record 1 is 21 bytes long"},
        DamageCase{"RecordRunsPastTheEnd", [](BarImage& i) { i.Truncate(40); },
                   "directory record 1 at position 32 runs past the end of the file (40 bytes)"},
        DamageCase{"LastRecordPastTheEnd",
                   [](BarImage& i) { i.Truncate(static_cast<std::size_t>(i.recordPosition[1]) + 4); },
                   "directory record 2 at position 62 runs past the end of the file (66 bytes)"},
        DamageCase{"LastNameWithoutZeroByte",
                   [](BarImage& i) { i.Truncate(static_cast<std::size_t>(i.recordPosition[1]) + 20 + 10); },
                   "the name of directory record 2 is not ended by a zero byte before the end of the file"},
        DamageCase{"CountTooLarge", [](BarImage& i) { i.SetCount(3); }, "directory record"},
        DamageCase{"CountTooSmall", [](BarImage& i) { i.SetCount(1); },
                   "the name of the last entry (directory record 1) is empty"}),
    [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.label); });

// The last record is measured by its zero byte rather than by a distance, so an empty name shows
// as a zero byte directly after the 20 fixed bytes.
TEST_F(OpenBAR, AnEmptyLastNameFails)
{
    const std::string message = FailureOf([&] { Open(BarBuilder().Add("a", "x").Add("", "y").Build()); });
    EXPECT_NE(message.find("the name of the last entry (directory record 2) is empty"), std::string::npos)
        << message;
}

TEST_F(OpenBAR, AFileThatCannotBeOpenedFailsWithTheSystemsReason)
{
    // Made directly instead of through Open, because there is no image to open and the object is
    // looked at again after the failure.
    auto a = std::make_shared<clsArchive>();
    const std::string missing = tmp.File("missing.bar");
    std::string message = FailureOf([&] { a->OpenBAR(missing); });
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix; the reason after it depends on the system.
    EXPECT_EQ(message.rfind("Cannot open the archive \"" + missing + "\": ", 0), 0u) << message;
#ifndef _WIN32
    EXPECT_EQ(message, "Cannot open the archive \"" + missing + "\": no such file or directory.");
#endif
    EXPECT_EQ(a->sFileName(), missing); // stored before the file is opened

    // A folder exists yet cannot be opened as an archive. The call reuses the object whose first
    // opening failed.
    message = FailureOf([&] { a->OpenBAR(tmp.Path().string()); });
    EXPECT_EQ(message.rfind("Cannot open the archive \"" + tmp.Path().string() + "\": ", 0), 0u) << message;
#ifndef _WIN32
    EXPECT_NE(message.find("it is a folder, not a file"), std::string::npos) << message;
#endif
}
