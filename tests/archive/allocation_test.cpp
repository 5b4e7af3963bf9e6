// The reader's allocations, watched through this program's own operator new:
// however large the entry count that a damaged archive states, no single
// allocation of an open is larger than the archive file.

#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

namespace {

std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

void* Allocate(std::size_t size) noexcept
{
    if (g_watching.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}

// The largest single allocation made while f runs.
std::size_t LargestAllocationOf(const std::function<void()>& f)
{
    g_largest = 0;
    g_watching = true;
    try {
        f();
    } catch (...) {
        g_watching = false;
        throw;
    }
    g_watching = false;
    return g_largest;
}

} // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using bartest::BarBuilder;
using bartest::BarImage;

struct AllocationCase {
    const char* label;
    std::function<BarImage()> make;
    const char* failure; // part of the open's failure, nullptr when it opens
};

class ReaderAllocation : public ArchiveTest, public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(ReaderAllocation, NoAllocationIsLargerThanTheFile)
{
    const BarImage image = GetParam().make();
    image.Write(archivePath);
    auto a = std::make_shared<clsArchive>();
    oArchive(a);
    std::string failure;
    const std::size_t largest = LargestAllocationOf([&] {
        try {
            a->OpenBAR(archivePath);
        } catch (const ArchiveError& e) {
            failure = e.what();
        }
    });
    if (GetParam().failure == nullptr)
        EXPECT_EQ(failure, "");
    else
        EXPECT_NE(failure.find(GetParam().failure), std::string::npos) << failure;
    // A message or a path may take a little more than a tiny file.
    constexpr std::size_t kSmall = 4096;
    EXPECT_GT(largest, 0u);
    EXPECT_LE(largest, std::max(image.bytes.size(), kSmall));
}

namespace {

// A directory whose table holds many more entries than the file holds
// records: the table is whole, the records after the second are cut off.
BarImage TableWithoutRecords()
{
    BarBuilder builder;
    for (int i = 0; i < 3; ++i)
        builder.Add("n" + std::to_string(i), "");
    BarImage image = builder.Build();
    const std::int32_t step = image.TableEntry(1) - image.TableEntry(0);
    constexpr std::int32_t kStated = 100000;
    BarImage big;
    big.bytes = image.bytes.substr(0, 24);
    big.SetCount(kStated);
    big.SetDirectory(24);
    for (std::int32_t i = 0; i < kStated; ++i) {
        big.bytes.append(4, '\0');
        big.SetInt32At(big.bytes.size() - 4, i * step);
    }
    // the first two records, as the small archive holds them
    big.bytes += image.bytes.substr(static_cast<std::size_t>(image.recordPosition[0]),
                                    static_cast<std::size_t>(2 * step));
    return big;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Counts, ReaderAllocation,
    ::testing::Values(
        AllocationCase{"CountFarTooLargeForTheTable",
                       [] {
                           BarImage i = bartest::TwoEntryExample();
                           i.SetCount(1 << 28);
                           return i;
                       },
                       "offset table at position 24 runs past the end of the file"},
        AllocationCase{"CountTooLargeForTheRecords", TableWithoutRecords, "directory record 3"},
        AllocationCase{"TwoSmallEntries", [] { return bartest::TwoEntryExample(); }, nullptr},
        AllocationCase{"ManyEntries", [] { return bartest::ManyEntries(20000, 1); }, nullptr}),
    [](const ::testing::TestParamInfo<AllocationCase>& p) { return std::string(p.param.label); });
