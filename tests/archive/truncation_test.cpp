// Every prefix of a valid archive, and archives whose numbers wrap or point
// into the header: each either opens with a defined result or fails with a
// clear error. Under the sanitizer build this also shows that no read leaves
// the file's bytes.

#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"

#include <climits>
#include <optional>
#include <vector>

using bartest::BarBuilder;
using bartest::BarImage;
namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name; // as stored, with backslashes
    std::string path; // where it is written, '/'-separated
    std::string data;
};

const std::vector<Entry> kEntries = {
    {"a\\one.txt", "a/one.txt", "first entry"},
    {"b.bin", "b.bin", std::string(100, '\x7F')},
    {"c\\d\\empty", "c/d/empty", ""},
    {"last", "last", "the last entry's 33 bytes of data"},
};

BarImage SweepArchive()
{
    BarBuilder builder;
    builder.Gap(5);
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        builder.Add(kEntries[i].name, kEntries[i].data);
    return builder.Build();
}

} // namespace

using Truncation = ArchiveTest;

TEST_F(Truncation, EveryPrefixOpensWholeOrFailsClearly)
{
    const BarImage whole = SweepArchive();
    // The directory ends at the last record's zero byte; the data follows.
    const std::size_t directoryEnd =
        static_cast<std::size_t>(whole.recordPosition.back() + whole.recordLength.back());
    ASSERT_EQ(directoryEnd, static_cast<std::size_t>(whole.dataPosition.front()));

    for (std::size_t size = 0; size <= whole.bytes.size(); ++size) {
        SCOPED_TRACE("prefix of " + std::to_string(size) + " bytes");
        BarImage prefix = whole;
        prefix.Truncate(size);
        prefix.Write(archivePath);
        auto a = std::make_shared<clsArchive>();
        oArchive(a);

        std::optional<std::string> openFailure;
        try {
            a->OpenBAR(archivePath);
        } catch (const ArchiveError& e) {
            openFailure = e.what();
        }
        if (size < directoryEnd) {
            ASSERT_TRUE(openFailure.has_value()) << "a cut directory opened";
            EXPECT_EQ(openFailure->rfind("The archive \"" + archivePath + "\" is damaged: ", 0), 0u) << *openFailure;
            EXPECT_NE(openFailure->find("end of the file"), std::string::npos) << *openFailure;
            continue;
        }
        ASSERT_FALSE(openFailure.has_value()) << *openFailure;
        ASSERT_EQ(a->aomFiles()->Count(), static_cast<std::int32_t>(kEntries.size()));
        for (std::size_t i = 0; i < kEntries.size(); ++i)
            EXPECT_EQ(a->aomFiles()->Item(static_cast<std::int32_t>(i + 1))->sFileName(), kEntries[i].name);

        // The entries held whole come out whole; the first cut one stops the
        // extraction with a clear error and nothing after it is written.
        std::error_code ec;
        fs::remove_all(out, ec);
        host.shown.clear();
        std::optional<std::string> extractFailure;
        try {
            a->ExtractAll(out);
        } catch (const ArchiveError& e) {
            extractFailure = e.what();
        }
        bool cut = false;
        for (std::size_t i = 0; i < kEntries.size(); ++i) {
            const bool whole_ = static_cast<std::size_t>(whole.dataPosition[i]) + kEntries[i].data.size() <= size;
            if (!cut && whole_) {
                ASSERT_TRUE(Exists(kEntries[i].path)) << kEntries[i].path;
                EXPECT_EQ(Read(kEntries[i].path), kEntries[i].data);
                continue;
            }
            if (!cut) {
                cut = true;
                ASSERT_TRUE(extractFailure.has_value()) << "a cut entry was extracted: " << kEntries[i].name;
                EXPECT_NE(extractFailure->find("The entry \"" + kEntries[i].name + "\" cannot be extracted"),
                          std::string::npos)
                    << *extractFailure;
                EXPECT_NE(extractFailure->find("lie outside the file of " + std::to_string(size) + " bytes"),
                          std::string::npos)
                    << *extractFailure;
            }
            EXPECT_FALSE(Exists(kEntries[i].path)) << kEntries[i].path;
        }
        EXPECT_EQ(extractFailure.has_value(), cut);
        ASSERT_FALSE(host.shown.empty());
        EXPECT_EQ(host.shown.back(), cut ? bartest::Failed() : bartest::Done());
    }
}

struct NumberCase {
    const char* label;
    std::function<void(BarImage&)> damage;
    const char* failure; // part of the extraction's failure, nullptr when it succeeds
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.label; }

class WrappingNumbers : public ArchiveTest, public ::testing::WithParamInterface<NumberCase> {};

// Data positions and lengths that would wrap around in 32-bit arithmetic are
// caught before anything is made.
TEST_P(WrappingNumbers, FailBeforeAnythingIsWritten)
{
    BarImage image = BarBuilder().Add("x\\first", "12345678").Add("second", "abc").Build();
    GetParam().damage(image);
    const auto a = Open(image);
    const std::string message = FailureOf([&] { a->ExtractAll(out); });
    EXPECT_NE(message.find(GetParam().failure), std::string::npos) << message;
    EXPECT_FALSE(Exists(""));
    EXPECT_EQ(host.shown, std::vector<bartest::Shown>{bartest::Failed()});
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, WrappingNumbers,
    ::testing::Values(
        NumberCase{"PositionPlusLengthWraps",
                   [](BarImage& i) {
                       i.SetDataPosition(0, INT_MAX - 4);
                       i.SetDataLength(0, 16);
                   },
                   "the entry's 16 bytes at position 2147483643 lie outside the file"},
        NumberCase{"LargestLength", [](BarImage& i) { i.SetDataLength(0, INT_MAX); },
                   "the entry's 2147483647 bytes at position"},
        NumberCase{"LeastPosition", [](BarImage& i) { i.SetDataPosition(0, INT_MIN); },
                   "at position -2147483648 lie outside the file"},
        NumberCase{"LeastLength", [](BarImage& i) { i.SetDataLength(0, INT_MIN); },
                   "the entry's data length is negative, -2147483648"}),
    [](const ::testing::TestParamInfo<NumberCase>& p) { return std::string(p.param.label); });

TEST_F(Truncation, ARecordInsideTheHeaderIsReadAsItStands)
{
    // Record 1 placed at position 0: its data position is header bytes 0-3,
    // its length bytes 4-7, its name starts at byte 20 (the directory
    // position, 24 = '\x18', then zero bytes).
    BarImage image = BarBuilder().Add("only", "data").Build();
    image.SetTableEntry(0, -28);
    image.SetInt32At(0, image.dataPosition[0]);
    image.SetInt32At(4, 4);
    const auto a = Open(image);
    ASSERT_EQ(a->aomHeaders()->Count(), 1);
    EXPECT_EQ(a->aomHeaders()->Item(1)->lOffset(), 0);
    EXPECT_EQ(a->aomHeaders()->Item(1)->sKey(), "\x18");
#ifndef _WIN32 // a control character cannot stand in a Windows file name
    a->ExtractAll(out);
    EXPECT_EQ(Read("\x18"), "data");
#endif
}
