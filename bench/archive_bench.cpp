// Speed of the archive engine: opening a large directory, and writing every
// entry of an archive into a fresh folder.

#include "tests/support/BarBuilder.h"
#include "tests/support/TempDir.h"
#include "archive/clsArchive.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kOpenEntries = 100000;
constexpr std::size_t kOpenDataSize = 16;
constexpr std::size_t kExtractEntries = 20000;
constexpr std::size_t kExtractDataSize = 1024;

// An archive written once into a temporary folder and kept for the run.
struct BenchArchive {
    bartest::TempDir dir;
    std::string path;
    std::int64_t size = 0;

    BenchArchive(std::size_t entries, std::size_t dataSize)
    {
        const bartest::BarImage image = bartest::ManyEntries(entries, dataSize);
        path = dir.File("bench.bar");
        image.Write(path);
        size = static_cast<std::int64_t>(image.bytes.size());
    }
};

void BM_OpenBAR(benchmark::State& state)
{
    static const BenchArchive archive(kOpenEntries, kOpenDataSize);
    for (auto _ : state) {
        auto a = std::make_shared<clsArchive>();
        a->OpenBAR(archive.path);
        benchmark::DoNotOptimize(a->lNbFile());
        state.PauseTiming();
        a.reset(); // releasing the records is not part of the open
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOpenEntries));
    state.counters["archive_MB"] = static_cast<double>(archive.size) / 1e6;
}
BENCHMARK(BM_OpenBAR)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractAll(benchmark::State& state)
{
    static const BenchArchive archive(kExtractEntries, kExtractDataSize);
    auto a = std::make_shared<clsArchive>();
    a->OpenBAR(archive.path);
    std::optional<bartest::TempDir> target;
    for (auto _ : state) {
        state.PauseTiming();
        target.emplace(); // a fresh folder each time
        const std::string where = target->Where();
        state.ResumeTiming();
        a->ExtractAll(where);
        state.PauseTiming();
        target.reset(); // removing it is not part of the extraction
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kExtractEntries));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kExtractEntries * kExtractDataSize));
}
BENCHMARK(BM_ExtractAll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
