// Side-by-side comparison of the archive engine with tar and cat.
//
//   quorvel_compare make DIR            writes a.bar, b.bar, c.bar and the same
//                                       files as a.tar, b.tar, c.tar into DIR
//   quorvel_compare run DIR [RUNS] [GUI] runs every comparison RUNS times
//                                       (alternating, median), GUI being the
//                                       window program (quorvel_compare_gui)
//   quorvel_compare open FILE           one timed open (a child of run)
//   quorvel_compare extract FILE DIR    one open and timed extract all (a child)
//
// (a) 20,000 entries of 1 B to 8 KiB in nested folders; (b) 40 entries of 20
// to 30 MiB; (c) 100,000 entries, for the directory alone.

#include "bench/PeakMemory.h"
#include "tests/support/BarBuilder.h"
#include "archive/clsArchive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// --- the archives --------------------------------------------------------

// A small deterministic generator, so that every run makes the same files.
struct Lcg {
    std::uint64_t state;
    std::uint32_t Next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33);
    }
};

void Fill(std::string& data, std::size_t size, std::uint64_t seed)
{
    data.resize(size);
    Lcg g{seed};
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const std::uint32_t v = g.Next();
        std::memcpy(&data[i], &v, 4);
    }
    for (; i < size; ++i)
        data[i] = static_cast<char>(g.Next());
}

bartest::BarImage MakeSmallFiles()
{
    bartest::BarBuilder builder;
    Lcg g{1};
    std::string data;
    char name[64];
    for (std::size_t i = 0; i < 20000; ++i) {
        std::snprintf(name, sizeof name, "art%02zu\\set%02zu\\item%05zu.dat", i / 1000, (i / 100) % 10, i);
        Fill(data, 1 + g.Next() % 8192, i);
        builder.Add(name, data);
    }
    return builder.Build();
}

bartest::BarImage MakeManyEntries()
{
    bartest::BarBuilder builder;
    Lcg g{3};
    std::string data;
    char name[64];
    for (std::size_t i = 0; i < 100000; ++i) {
        std::snprintf(name, sizeof name, "data%03zu\\entry%06zu.bin", i / 500, i);
        Fill(data, g.Next() % 64, i);
        builder.Add(name, data);
    }
    return builder.Build();
}

// (b) is about a gigabyte: its directory is built by the archive builder
// with empty entries, then the data positions and lengths are set and the
// data is streamed after the directory, one entry at a time.
void WriteLargeFiles(const fs::path& path)
{
    bartest::BarBuilder builder;
    Lcg g{2};
    std::vector<std::size_t> sizes;
    char name[64];
    for (std::size_t i = 0; i < 40; ++i) {
        std::snprintf(name, sizeof name, "movies\\part%02zu.bik", i);
        builder.Add(name, "");
        sizes.push_back((20u << 20) + g.Next() % (10u << 20));
    }
    bartest::BarImage image = builder.Build();
    auto position = static_cast<std::int32_t>(image.bytes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        image.SetDataPosition(i, position);
        image.SetDataLength(i, static_cast<std::int32_t>(sizes[i]));
        position += static_cast<std::int32_t>(sizes[i]);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(image.bytes.data(), static_cast<std::streamsize>(image.bytes.size()));
    std::string data;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Fill(data, sizes[i], 1000 + i);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// --- child processes -------------------------------------------------------

struct RunResult {
    double wallMs = 0;    // from spawn to exit
    double reportedMs = -1; // what the child itself measured, when it says
    long peakKiB = 0;
};

// Runs args with stdout sent to outPath, timing it from start to exit and
// taking its peak memory.
RunResult Spawn(const std::vector<std::string>& args, const std::string& outPath = "/dev/null",
                const std::vector<std::string>& extraEnv = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
        envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto start = Clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("cannot wait for " + args[0]);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " " + (args.size() > 1 ? args[1] : "") + " failed");
    RunResult r;
    r.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    r.peakKiB = usage.ru_maxrss;
    return r;
}

// Runs one of our own timed children; it writes "<milliseconds> <peak KiB>"
// to stdout. Its own peak (VmHWM) is exact, where the one that wait4 gives
// never reads below this driver's own size.
RunResult SpawnTimed(const std::vector<std::string>& args, const fs::path& scratch,
                     const std::vector<std::string>& extraEnv = {})
{
    const std::string report = (scratch / "report.txt").string();
    RunResult r = Spawn(args, report, extraEnv);
    std::ifstream in(report);
    long peak = 0;
    in >> r.reportedMs >> peak;
    if (!in)
        throw std::runtime_error(args[0] + " " + args[1] + " reported no time");
    r.peakKiB = peak;
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long MaxOf(const std::vector<long>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void Fresh(const fs::path& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::sync(); // written data of the run before is not left for this one to pay
}

struct Samples {
    std::vector<double> wall, reported;
    std::vector<long> peak;
    void Add(const RunResult& r)
    {
        wall.push_back(r.wallMs);
        reported.push_back(r.reportedMs);
        peak.push_back(r.peakKiB);
    }
};

struct Pair {
    Samples ours, theirs;
};

// Runs a and b alternately, the first of each round swapping, each after
// its own preparation.
Pair Alternate(int runs, const std::function<void()>& prepare, const std::function<RunResult()>& a,
               const std::function<RunResult()>& b)
{
    Pair p;
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 2; ++k) {
            const bool ours = (k == 0) == (r % 2 == 0);
            prepare();
            (ours ? p.ours : p.theirs).Add(ours ? a() : b());
        }
    }
    return p;
}

struct Line {
    std::string what;
    double ours, theirs;
    std::string oursLabel, theirsLabel;
    std::string target; // "<= 1.00" style
    double limit;       // the ratio ours/theirs must stay at or below this
};

void PrintLine(const Line& l)
{
    const double ratio = l.ours / l.theirs;
    std::printf("%-44s %10.1f ms %-10s %10.1f ms %-13s ratio %6.3f", l.what.c_str(), l.ours, l.oursLabel.c_str(),
                l.theirs, l.theirsLabel.c_str(), ratio);
    if (ratio < 1)
        std::printf(" (%5.1fx faster)", 1 / ratio);
    else
        std::printf("                ");
    std::printf("  target %-8s %s\n", l.target.c_str(), ratio <= l.limit ? "met" : "MISSED");
}

int Run(const fs::path& dir, int runs, const std::string& gui)
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const fs::path scratch = dir / "scratch";
    const fs::path target = dir / "target";
    fs::create_directories(scratch);
    auto p = [&](const char* name) { return (dir / name).string(); };
    const std::string where = target.string();
    const std::vector<std::string> offscreen = {"QT_QPA_PLATFORM=offscreen"};
    std::printf("%d alternating runs of each, medians; wall time from start to exit of each process\n\n", runs);
    std::vector<Line> lines;

    // Opening (c) against tar -tf.
    {
        const Pair r = Alternate(
            runs, [] {}, [&] { return SpawnTimed({self, "open", p("c.bar")}, scratch); },
            [&] { return Spawn({"tar", "-tf", p("c.tar")}); });
        lines.push_back({"open (c) 100,000 entries vs tar -tf", Median(r.ours.wall), Median(r.theirs.wall),
                         "(quorvel)", "(tar -tf)", ">=20x", 1.0 / 20});
        std::printf("  open (c): the directory read itself takes %.1f ms of the process's %.1f ms\n",
                    Median(r.ours.reported), Median(r.ours.wall));
    }
    // Extract all of (a) against tar -xf.
    {
        const Pair r = Alternate(
            runs, [&] { Fresh(target); },
            [&] { return SpawnTimed({self, "extract", p("a.bar"), where}, scratch); },
            [&] { return Spawn({"tar", "-xf", p("a.tar"), "-C", where}); });
        lines.push_back({"extract all (a) 20,000 small files vs tar -xf", Median(r.ours.wall),
                         Median(r.theirs.wall), "(quorvel)", "(tar -xf)", "<=1.00", 1.0});
    }
    // Extract all of (b) against cat, and against tar -xf.
    double extractB = 0;
    {
        const Pair r = Alternate(
            runs, [&] { Fresh(target); },
            [&] { return SpawnTimed({self, "extract", p("b.bar"), where}, scratch); },
            [&] { return Spawn({"cat", p("b.bar")}, (target / "b.copy").string()); });
        extractB = Median(r.ours.wall);
        lines.push_back({"extract all (b) 40 large files vs cat", extractB, Median(r.theirs.wall), "(quorvel)",
                         "(cat)", "<=1.30", 1.3});
        const Pair t = Alternate(
            runs, [&] { Fresh(target); },
            [&] { return SpawnTimed({self, "extract", p("b.bar"), where}, scratch); },
            [&] { return Spawn({"tar", "-xf", p("b.tar"), "-C", where}); });
        lines.push_back({"extract all (b) 40 large files vs tar -xf", Median(t.ours.wall), Median(t.theirs.wall),
                         "(quorvel)", "(tar -xf)", "-", 1e9});

        // Peak memory: the extraction against the same program that only
        // opens the archive.
        Samples base;
        for (int i = 0; i < runs; ++i)
            base.Add(SpawnTimed({self, "open", p("b.bar")}, scratch));
        const long peak = MaxOf(r.ours.peak);
        const long baseline = MaxOf(base.peak);
        std::printf("  peak memory (b): extract all %.1f MiB, the program with the archive open %.1f MiB, "
                    "%.1f MiB above it (target < 64 MiB: %s); cat and tar -xf at most %.1f and %.1f MiB\n",
                    peak / 1024.0, baseline / 1024.0, (peak - baseline) / 1024.0,
                    peak - baseline < 64 * 1024 ? "met" : "MISSED", MaxOf(r.theirs.peak) / 1024.0,
                    MaxOf(t.theirs.peak) / 1024.0);
    }
    // The main window against the headless engine, each timed inside its
    // own process.
    if (!gui.empty()) {
        const Pair o = Alternate(
            runs, [] {}, [&] { return SpawnTimed({gui, "open", p("c.bar")}, scratch, offscreen); },
            [&] { return SpawnTimed({self, "open", p("c.bar")}, scratch); });
        lines.push_back({"open (c) in the main window vs headless", Median(o.ours.reported),
                         Median(o.theirs.reported), "(window)", "(headless)", "<=5.00", 5.0});
        const Pair x = Alternate(
            runs, [&] { Fresh(target); },
            [&] { return SpawnTimed({gui, "extract", p("a.bar"), where}, scratch, offscreen); },
            [&] { return SpawnTimed({self, "extract", p("a.bar"), where}, scratch); });
        lines.push_back({"extract all (a) in the main window vs headless", Median(x.ours.reported),
                         Median(x.theirs.reported), "(window)", "(headless)", "<=1.25", 1.25});
    }
    std::printf("\n");
    for (const Line& l : lines)
        PrintLine(l);
    fs::remove_all(target);
    return 0;
}

int Make(const fs::path& dir)
{
    fs::create_directories(dir);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    auto made = [&](const char* what, const fs::path& file) {
        std::printf("  %s: %s, %.1f MB\n", what, file.filename().c_str(),
                    static_cast<double>(fs::file_size(file)) / 1e6);
        std::fflush(stdout);
    };
    MakeSmallFiles().Write((dir / "a.bar").string());
    made("(a) 20,000 entries of 1 B to 8 KiB", dir / "a.bar");
    WriteLargeFiles(dir / "b.bar");
    made("(b) 40 entries of 20 to 30 MiB", dir / "b.bar");
    MakeManyEntries().Write((dir / "c.bar").string());
    made("(c) 100,000 entries", dir / "c.bar");
    // The same files as tar archives: each archive extracted, then packed.
    for (const char* name : {"a", "b", "c"}) {
        const fs::path tree = dir / (std::string("tree-") + name);
        fs::remove_all(tree);
        fs::create_directories(tree);
        auto archive = std::make_shared<clsArchive>();
        oArchive(archive);
        archive->OpenBAR((dir / (std::string(name) + ".bar")).string());
        archive->ExtractAll(tree.string() + "/");
        oArchive(nullptr);
        const std::string tar = (dir / (std::string(name) + ".tar")).string();
        Spawn({"tar", "-cf", tar, "-C", tree.string(), "."});
        fs::remove_all(tree);
        made("  the same files for tar", tar);
    }
    return 0;
}


// Children: each prints its own time in milliseconds and its peak memory.
int Open(const std::string& file)
{
    const auto start = Clock::now();
    auto archive = std::make_shared<clsArchive>();
    oArchive(archive);
    archive->OpenBAR(file);
    const auto end = Clock::now();
    std::printf("%.3f %ld\n", std::chrono::duration<double, std::milli>(end - start).count(), PeakKiB());
    std::fflush(stdout);
    std::_Exit(0); // the records are released by the system
}

int Extract(const std::string& file, const std::string& where)
{
    auto archive = std::make_shared<clsArchive>();
    oArchive(archive);
    archive->OpenBAR(file);
    // The extraction alone, as the window's side times it.
    const auto start = Clock::now();
    archive->ExtractAll(where + "/");
    const auto end = Clock::now();
    std::printf("%.3f %ld\n", std::chrono::duration<double, std::milli>(end - start).count(), PeakKiB());
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> a(argv + 1, argv + argc);
        if (a.size() == 2 && a[0] == "make")
            return Make(a[1]);
        if (a.size() >= 2 && a.size() <= 4 && a[0] == "run")
            return Run(a[1], a.size() >= 3 ? std::max(1, std::atoi(a[2].c_str())) : 7, a.size() == 4 ? a[3] : "");
        if (a.size() == 2 && a[0] == "open")
            return Open(a[1]);
        if (a.size() == 3 && a[0] == "extract")
            return Extract(a[1], a[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvel_compare: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s make DIR | run DIR [RUNS] [GUI-PROGRAM] | open FILE | extract FILE DIR\n",
                 argv[0]);
    return 2;
}
