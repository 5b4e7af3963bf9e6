// Entries of every size, on page boundaries of the archive or not, come out
// byte for byte through the kernel's copy.

#include "tests/archive/ArchiveTest.h"

using bartest::BarBuilder;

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
