// Entries of every size, on page boundaries of the archive or not, come out
// byte for byte, whichever way the bytes take: the kernel's copy, or the
// program's buffer (also where the kernel refuses to copy, as between two
// file systems).

#include "tests/archive/ArchiveTest.h"

#include "archive/internal/FileServicesShared.h"
#include "tests/support/Tmpfs.h"

#include <optional>

using bartest::BarBuilder;
namespace fs = std::filesystem;

namespace {

std::string Pattern(std::size_t size, unsigned seed)
{
    std::string data(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : data) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return data;
}

struct Placed {
    std::size_t size;
    bool onAPage; // the data starts on a 4096-byte boundary of the archive
};

// An archive of entries "e0", "e1", ... of the given sizes, each placed on a
// page boundary or 3 bytes past one, with a filler entry before each.
bartest::BarImage PlacedEntries(const std::vector<Placed>& entries)
{
    const auto build = [&](const std::vector<std::size_t>& fillers) {
        BarBuilder builder;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            builder.Add("pad" + std::to_string(i), std::string(fillers[i], 'p'));
            builder.Add("e" + std::to_string(i), Pattern(entries[i].size, static_cast<unsigned>(i)));
        }
        return builder.Build();
    };
    // The names fix where the data starts; the fillers then place each entry.
    std::vector<std::size_t> fillers(entries.size(), 0);
    auto pos = static_cast<std::size_t>(build(fillers).dataPosition.front());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t page = (pos + 4095) / 4096 * 4096;
        const std::size_t want = entries[i].onAPage ? page : page + 3;
        fillers[i] = want - pos;
        pos = want + entries[i].size;
    }
    return build(fillers);
}

} // namespace

using Copy = ArchiveTest;

TEST_F(Copy, LargeAndSmallEntriesAtAnyPositionComeOutWhole)
{
    // The first large entry starts on a page boundary, the others do not.
    const std::vector<std::size_t> sizes = {(1u << 20) + 5, 1, (2u << 20) + 4093, 0, 4096, (17u << 20) + 3};
    BarBuilder builder;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        builder.Add("e" + std::to_string(i), Pattern(sizes[i], static_cast<unsigned>(i)));
    // Gap up to the first entry's data so that it lies on 4096.
    const std::size_t firstData = builder.Build().dataPosition.front();
    builder.Gap((4096 - firstData % 4096) % 4096);
    const bartest::BarImage image = builder.Build();
    ASSERT_EQ(image.dataPosition.front() % 4096, 0);
    ASSERT_NE(image.dataPosition[2] % 4096, 0);

    const auto a = Open(image);
    a->ExtractAll(out);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(Read("e" + std::to_string(i)), Pattern(sizes[i], static_cast<unsigned>(i))) << "entry " << i;

    // Replacing goes the same ways.
    host.fallback = OverwriteAnswer::Yes;
    a->ExtractAll(out);
    EXPECT_EQ(Read("e5"), Pattern(sizes[5], 5));
    EXPECT_EQ(host.questions.size(), sizes.size());
}

class CopyPlaced : public ArchiveTest, public ::testing::WithParamInterface<bool> {};

// Sizes around the copy buffer and around the length from which the kernel
// copies, on a page boundary and off one; written new, then replaced.
TEST_P(CopyPlaced, EveryEntryComesOutExactlyAsNewFileAndAsReplacement)
{
    const bool toTmpfs = GetParam();
    std::optional<bartest::Tmpfs> disk;
    if (toTmpfs) {
        disk.emplace(Out(""), "size=32m");
        MOUNT_OR_SKIP(*disk);
    }
    constexpr std::size_t kBuffer = FileServices::kCopyBufferSize;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::vector<Placed> entries;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kBuffer - 1, kBuffer, kBuffer + 1,
                                   3 * kBuffer + 7, kMiB - 1, kMiB, 2 * kMiB + 4093})
        for (const bool onAPage : {true, false})
            entries.push_back({size, onAPage});
    const bartest::BarImage image = PlacedEntries(entries);
    for (std::size_t i = 0; i < entries.size(); ++i)
        ASSERT_EQ(image.dataPosition[2 * i + 1] % 4096 == 0, entries[i].onAPage) << "entry " << i;

    const auto a = Open(image);
    host.fallback = OverwriteAnswer::Yes;
    for (int round = 0; round < 2; ++round) { // new files, then replacements
        a->ExtractAll(out);
        for (std::size_t i = 0; i < entries.size(); ++i)
            ASSERT_EQ(Read("e" + std::to_string(i)), Pattern(entries[i].size, static_cast<unsigned>(i)))
                << "entry " << i << " of " << entries[i].size << " bytes, round " << round;
    }
    EXPECT_EQ(host.questions.size(), 2 * entries.size());
    EXPECT_EQ(std::distance(fs::directory_iterator(Out("")), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(2 * entries.size())); // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyPlaced, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "OnAnotherFileSystem" : "OnTheSameFileSystem";
                         });
