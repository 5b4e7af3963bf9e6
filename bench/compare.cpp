// Side-by-side comparison of the archive engine and the main window with the
// least work the same task can cost (floors measured in the same run), and
// with tar and cat.
//
//   quorvel_compare make DIR [--2gib]      writes the archives below and the
//                                          same files as tar archives into DIR
//   quorvel_compare run DIR [RUNS] [--2gib] runs every comparison: one warm-up
//                                          round, then RUNS rounds (7 by
//                                          default) in turns, and prints the
//                                          medians, their ratios to the floors
//                                          and the peak memory
//
// The measured programs are the siblings of this one: quorvel_headless (the
// engine), quorvel_floor (the floors), quorvel_compare_gui (the main window,
// offscreen; its figures are skipped when it was not built).
//
//   a.bar  20,000 entries of 1 B to 8 KiB in nested folders (and a.tar)
//   b.bar  40 entries of 20 to 30 MiB (and b.tar)
//   c.bar  300,000 entries of 0 to 63 B, for the directory (and c.tar)
//   d.bar  1,000,000 entries of 0 to 63 B, for the directory's memory
//   e.bar  one entry of 400 MiB; f.bar one of 2047 MiB (with --2gib)

#include "tests/support/BarBuilder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

// Builds deterministic test archives with matching tar files, then times child programs against
// each other over them and prints medians, ratios and targets. Make leaves the archives and a
// manifest in one folder, and Run reads that manifest to know what a complete extraction must
// contain, so making comes first. Child processes are started through Spawn, InTurns gathers their
// samples in contender order, and the parts of Runner turn those into figures by position. The
// children share one scratch folder and one target folder, so they run strictly one after another.
// Failures travel as exceptions: one inside a part costs only that part, any other ends the
// program.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Positions and lengths are stored through a cast to a signed 32-bit integer: 2047 MiB is
// 2,146,435,072 and fits below 2,147,483,647, where 2048 MiB would be one too many.
constexpr std::size_t kHugeEntry = 2047 * kMiB; // the largest round size a .bar entry can have
constexpr std::size_t kBigEntry = 400 * kMiB;

// --- the archives --------------------------------------------------------

// A small deterministic generator, so that every run makes the same files.
struct Lcg {
    std::uint64_t state;
    std::uint32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^64, which the generator counts on. Only the upper 31
        // bits are handed out, since the low bits of such a generator repeat after short periods;
        // results therefore lie below 2^31.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33);
    }
};

// The result depends on size and seed alone, whatever data held before. Passing the same string
// again lets it reuse its memory, and a size of 0 leaves it empty.
void Fill(std::string& data, std::size_t size, std::uint64_t seed)
{
    data.resize(size);
    Lcg g{seed};
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const std::uint32_t v = g.Next();
        std::memcpy(&data[i], &v, 4);
    }
    // The last size % 4 bytes take one generator step each: a size of 7 is one word of four bytes
    // and then three single bytes.
    for (; i < size; ++i)
        data[i] = static_cast<char>(g.Next());
}

// What an archive holds, for the check that an extraction is complete.
struct Contents {
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
};

// The same files as a tar archive (ustar), written while the .bar archive
// is made: each folder before its first file, the data padded to 512 bytes.
class TarWriter {
public:
    // A file that cannot be opened is not reported here: the stream stays in its failed state,
    // later writes do nothing, and End throws.
    explicit TarWriter(const fs::path& path) : m_path(path), m_out(path, std::ios::binary | std::ios::trunc) {}

    // The header of a file of size bytes named by an archive entry name
    // ("\" between folders); its data follows through Write.
    void Begin(const std::string& entryName, std::uintmax_t size)
    {
        std::string name = entryName;
        std::replace(name.begin(), name.end(), '\\', '/');
        // Visits each folder prefix in turn: for "art00/set01/x.dat" first "art00/", then
        // "art00/set01/".
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
            const std::string folder = name.substr(0, slash + 1);
            // A folder gets a header unless it is the last folder written or a parent of it. After
            // "art00/set00/", the prefix "art00/" is skipped and "art00/set01/" is written. Only
            // the last folder is remembered, so files of one folder must come one after another;
            // returning to an earlier folder would write its header again.
            if (folder.size() > m_folder.size() || name.compare(0, folder.size(), m_folder, 0, folder.size()) != 0) {
                Header(folder, 0, '5');
                m_folder = folder;
            }
        }
        Header(name, size, '0');
    }

    // Both headers and padding pass through here as well as file data, so m_written is the
    // position in the file from which Pad works.
    void Write(const char* data, std::size_t count)
    {
        m_out.write(data, static_cast<std::streamsize>(count));
        m_written += count;
    }

    // Call it once, after the last entry. Two zero blocks of 512 bytes mark the end of a tar
    // archive, and the file is then filled up to a multiple of 10240 bytes, tar's usual record
    // size.
    void End()
    {
        Pad(512);
        const std::string zeros(1024, '\0');
        Write(zeros.data(), zeros.size());
        Pad(10240);
        // Closing flushes what is still buffered, so the test after it also catches a disk that
        // filled up at the very end.
        m_out.close();
        if (!m_out)
            throw std::runtime_error("cannot write " + m_path.string());
    }

private:
    void Header(const std::string& name, std::uintmax_t size, char type)
    {
        // Fills up the data of the entry before; Begin and Write leave it unpadded, and a header
        // has to start on a block boundary.
        Pad(512);
        // The name field is 100 bytes wide. A name of exactly 100 fills it without a closing zero,
        // which the format permits.
        if (name.size() > 100)
            throw std::runtime_error("tar: the name " + name + " is too long for a plain header");
        char h[512] = {};
        std::memcpy(h, name.data(), name.size());
        // Numbers are octal text: seven digits and the closing zero fill a field of 8, eleven
        // digits and the zero one of 12. A size of 8192 becomes "00000020000", and sizes below 8
        // GiB fit.
        std::snprintf(h + 100, 8, "%07o", type == '5' ? 0755u : 0644u);
        std::snprintf(h + 108, 8, "%07o", 0u);
        std::snprintf(h + 116, 8, "%07o", 0u);
        std::snprintf(h + 124, 12, "%011jo", size);
        // A fixed modification time keeps the tar files byte for byte the same from one making to
        // the next.
        std::snprintf(h + 136, 12, "%011o", 1700000000u);
        h[156] = type;
        // The literal is split because "\000" would be read as one octal escape. As written, the
        // eight bytes are "ustar", a zero and the two digits "00".
        std::memcpy(h + 257, "ustar\0" "00", 8);
        std::memcpy(h + 265, "root", 4);
        std::memcpy(h + 297, "root", 4);
        // The checksum is defined as the sum of the header's bytes with its own field full of
        // spaces, so the spaces go in before the summing and the digits after it.
        std::memset(h + 148, ' ', 8);
        unsigned sum = 0;
        for (const char c : h)
            sum += static_cast<unsigned char>(c);
        // Six digits and a zero replace seven of the eight spaces, leaving the last one as the
        // format has it. The greatest possible sum, 512 * 255 = 130,560, is 377000 in octal and
        // fits.
        std::snprintf(h + 148, 8, "%06o", sum);
        Write(h, sizeof h);
    }

    void Pad(std::uintmax_t block)
    {
        // The outer remainder turns a whole block into nothing at a boundary. With 1300 bytes
        // written and blocks of 512, 1300 % 512 is 276 and 236 zeros follow; with 1024 written
        // none do.
        const std::string zeros(static_cast<std::size_t>((block - m_written % block) % block), '\0');
        Write(zeros.data(), zeros.size());
    }

    fs::path m_path;
    std::ofstream m_out;
    std::uintmax_t m_written = 0;
    // Ends with "/", and is empty until the first folder header has been written.
    std::string m_folder; // the folder of the last file
};

// A .bar archive and its tar twin being made from entries of small data.
class ArchivePair {
public:
    ArchivePair(const fs::path& dir, const std::string& name, bool withTar)
        : m_bar(dir / (name + ".bar"))
    {
        if (withTar)
            m_tar.emplace(dir / (name + ".tar"));
    }

    // The tar twin is written as the entries arrive, while the .bar file is first touched in
    // Close. Both get the same names and bytes in the same order; the tar writer changes the
    // separators itself.
    void Add(const std::string& name, const std::string& data)
    {
        m_builder.Add(name, data);
        if (m_tar) {
            m_tar->Begin(name, data.size());
            m_tar->Write(data.data(), data.size());
        }
        ++m_contents.files;
        m_contents.bytes += data.size();
    }

    // The last call on a pair: it writes the .bar file, finishes the tar file, and returns the
    // totals that later go into the manifest.
    Contents Close()
    {
        m_builder.Build().Write(m_bar.string());
        if (m_tar)
            m_tar->End();
        return m_contents;
    }

private:
    fs::path m_bar;
    bartest::BarBuilder m_builder;
    std::optional<TarWriter> m_tar;
    Contents m_contents;
};

Contents MakeSmallFiles(const fs::path& dir)
{
    ArchivePair out(dir, "a", true);
    Lcg g{1};
    std::string data;
    char name[64];
    for (std::size_t i = 0; i < 20000; ++i) {
        // Entry 12345 becomes art12\set03\item12345.dat: 12345 / 1000 is 12, and 123 % 10 is 3.
        // That makes 20 folders of 10 folders with 100 files each, produced folder by folder as
        // the tar writer needs.
        std::snprintf(name, sizeof name, "art%02zu\\set%02zu\\item%05zu.dat", i / 1000, (i / 100) % 10, i);
        // The remainder is 0 to 8191, so sizes run from 1 to 8192 and no file is empty.
        Fill(data, 1 + g.Next() % 8192, i);
        out.Add(name, data);
    }
    return out.Close();
}

Contents MakeManyEntries(const fs::path& dir, const std::string& archive, std::size_t count, bool withTar)
{
    ArchivePair out(dir, archive, withTar);
    // The seed is the same for any count, so the shorter archive's entries equal the first entries
    // of the longer one, in name, size and content.
    Lcg g{3};
    std::string data;
    char name[64];
    for (std::size_t i = 0; i < count; ++i) {
        // 500 entries share a folder: number 1234 becomes data0002\entry0001234.bin.
        std::snprintf(name, sizeof name, "data%04zu\\entry%07zu.bin", i / 500, i);
        // Sizes are 0 to 63, so some entries are empty.
        Fill(data, g.Next() % 64, i);
        out.Add(name, data);
    }
    return out.Close();
}

// Archives of large entries: the directory is built by the archive builder
// with empty entries, then the data positions and lengths are set and the
// data is streamed after the directory, a few MiB at a time (and into the
// tar twin when there is one).
Contents WriteLargeEntries(const fs::path& path, const std::vector<std::string>& names,
                           const std::vector<std::size_t>& sizes, TarWriter* tar = nullptr)
{
    // names and sizes run in parallel: entry i of the builder takes sizes[i].
    bartest::BarBuilder builder;
    for (const std::string& name : names)
        builder.Add(name, "");
    bartest::BarImage image = builder.Build();
    // The first entry's data begins right behind the built image. Counting in 64 bits keeps the
    // sum exact, but each start and each length must itself fit in 31 bits; 40 entries below 30
    // MiB stay under 1200 MiB in total.
    std::int64_t position = static_cast<std::int64_t>(image.bytes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        image.SetDataPosition(i, static_cast<std::int32_t>(position));
        image.SetDataLength(i, static_cast<std::int32_t>(sizes[i]));
        position += static_cast<std::int64_t>(sizes[i]);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(image.bytes.data(), static_cast<std::streamsize>(image.bytes.size()));
    std::string data;
    Contents c;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (tar != nullptr)
            tar->Begin(names[i], sizes[i]);
        for (std::size_t done = 0; done < sizes[i];) {
            // A piece is 8 MiB at most, so memory use does not grow with the entry: one of 29 MiB
            // goes out as 8, 8, 8 and 5.
            const std::size_t chunk = std::min(8 * kMiB, sizes[i] - done);
            // Gives each piece its own seed: entry 2 at 16 MiB gets 1000 + 8192 + 16 = 9208. Seeds
            // of neighbouring entries stay apart as long as an entry is smaller than 4096 MiB.
            Fill(data, chunk, 1000 + i * 4096 + done / kMiB);
            out.write(data.data(), static_cast<std::streamsize>(chunk));
            if (tar != nullptr)
                tar->Write(data.data(), chunk);
            done += chunk;
        }
        ++c.files;
        c.bytes += sizes[i];
    }
    // The stream is closed before it is tested, so a failure in the final flush is noticed too.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    // This function finishes the tar file itself; the caller must not call End again.
    if (tar != nullptr)
        tar->End();
    return c;
}

Contents MakeLargeFiles(const fs::path& dir)
{
    Lcg g{2};
    std::vector<std::string> names;
    std::vector<std::size_t> sizes;
    char name[64];
    for (std::size_t i = 0; i < 40; ++i) {
        std::snprintf(name, sizeof name, "movies\\part%02zu.bik", i);
        names.emplace_back(name);
        // 20 MiB plus a remainder below 10 MiB: from 20,971,520 to 31,457,279 bytes.
        sizes.push_back((20u << 20) + g.Next() % (10u << 20));
    }
    TarWriter tar(dir / "b.tar");
    return WriteLargeEntries(dir / "b.bar", names, sizes, &tar);
}

// --- child processes -------------------------------------------------------

std::string Slurp(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // Trailing line ends and spaces are cut so that the text can close an error message. A file
    // that cannot be read gives an empty text.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}


// One run of a program: its wall time from start to exit, and what it
// reported about itself (when it is one of ours).
struct Sample {
    // Spawn fills this and the peak alone. The other fields keep their defaults for programs such
    // as tar and cat, which report nothing about themselves.
    double wallMs = 0;
    double ms = -1;     // the measured work alone, as the child timed it
    long peakKiB = 0;   // the child's own peak (VmHWM), else wait4's
    long baseKiB = 0;   // the child's peak before the measured work
    long entries = -1;  // the entries the child saw
};

// Runs args with stdout sent to outPath (and stderr to errPath when given),
// timing it from start to exit.
Sample Spawn(const std::vector<std::string>& args, const std::string& outPath = "/dev/null",
             const std::vector<std::string>& extraEnv = {}, const std::string& errPath = "")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!errPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The pointers refer to the strings in args, which outlive the call. posix_spawnp asks for
    // non-const pointers but does not change the text.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
        envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    // Pointers are taken only once envStrings is complete: a later insertion could move the
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The clock starts after the argument and environment lists are built, so their cost is not
    // charged to the child.
    const auto start = Clock::now();
    pid_t pid;
    // Searches PATH for a bare name such as tar or cat, while a name holding a slash is used as it
    // is. Errors come back as the return value.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // Released before the result is looked at, so the failing path frees it as well.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    rusage usage{};
    // Reaps exactly this child and gives its own resource usage, where the totals kept for all
    // children would mix the runs.
    if (wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("cannot wait for " + args[0]);
    const auto end = Clock::now();
    // A child killed by a signal counts as failed, like one with a nonzero exit code, so no broken
    // run enters the medians.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const auto& a : args)
            command += (command.empty() ? "" : " ") + a;
        throw std::runtime_error(command + " failed" + (errPath.empty() ? "" : ": " + Slurp(errPath)));
    }
    Sample s;
    s.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    // Linux gives ru_maxrss in KiB, the unit of the field.
    s.peakKiB = usage.ru_maxrss;
    return s;
}

// Runs one of our own children, which prints "ms=.. peak=.. base=..
// entries=.." (its stderr, the window toolkit's chatter, is kept aside and
// shown only should the child fail). Its own peak is exact, where the one
// that wait4 gives never reads below this driver's size.
Sample SpawnReporting(const std::vector<std::string>& args, const fs::path& scratch,
                      const std::vector<std::string>& extraEnv = {})
{
    // Both files have fixed names and are emptied at each start, so two reporting children must
    // not run at once in the same scratch folder.
    const std::string report = (scratch / "report.txt").string();
    Sample s = Spawn(args, report, extraEnv, (scratch / "stderr.txt").string());
    std::ifstream in(report);
    std::map<std::string, double> values;
    // Splits the report at white space and each word at its "=": "ms=12.500" becomes the key ms
    // with 12.5. Words without "=" are passed over.
    for (std::string item; in >> item;)
        if (const auto eq = item.find('='); eq != std::string::npos)
            values[item.substr(0, eq)] = std::atof(item.c_str() + eq + 1);
    // Needs exactly four different keys, and args with at least two elements for the message.
    if (values.size() != 4)
        throw std::runtime_error(args[0] + " " + args[1] + " reported no figures");
    s.ms = values["ms"];
    // Replaces the figure Spawn took from wait4.
    s.peakKiB = static_cast<long>(values["peak"]);
    s.baseKiB = static_cast<long>(values["base"]);
    s.entries = static_cast<long>(values["entries"]);
    return s;
}

// --- runs in turns ---------------------------------------------------------

struct Contender {
    std::string label;
    std::function<Sample()> run;
    std::function<void(const Sample&)> check; // of the warm-up run's output
};

using Samples = std::vector<Sample>;

// One warm-up round (not counted; each output is checked), then runs rounds
// in which every contender runs once, the order turning by one each round;
// prepare runs before every run.
std::vector<Samples> InTurns(int runs, const std::function<void()>& prepare, const std::vector<Contender>& contenders)
{
    const std::size_t n = contenders.size();
    for (const Contender& c : contenders) {
        // The check has to follow its own run directly, because the next prepare may wipe the
        // output that it inspects.
        prepare();
        const Sample s = c.run();
        if (c.check)
            c.check(s);
    }
    std::vector<Samples> samples(n);
    for (int r = 0; r < runs; ++r) {
        for (std::size_t k = 0; k < n; ++k) {
            // With three contenders the rounds go 0 1 2, then 1 2 0, then 2 0 1, so a slow drift
            // of the machine is spread over them. Samples are filed under the contender's own
            // index, and callers rely on that to address them by position.
            const std::size_t i = (static_cast<std::size_t>(r) + k) % n;
            prepare();
            samples[i].push_back(contenders[i].run());
        }
    }
    return samples;
}

// Takes the value from each sample through of and sorts a copy, leaving the samples in order. An
// odd count gives the middle value, an even one the mean of the middle two: 3, 9, 5, 7 gives (5 +
// 7) / 2 = 6. No samples give NAN.
double Median(const Samples& samples, const std::function<double(const Sample&)>& of)
{
    std::vector<double> v;
    for (const Sample& s : samples)
        v.push_back(of(s));
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? NAN : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Wall(const Samples& s) { return Median(s, [](const Sample& x) { return x.wallMs; }); }
// Meaningful only for contenders run through SpawnReporting; the others hold -1 here.
double Work(const Samples& s) { return Median(s, [](const Sample& x) { return x.ms; }); }
double PeakMiB(const Samples& s) { return Median(s, [](const Sample& x) { return x.peakKiB / 1024.0; }); }
double AboveBaseMiB(const Samples& s)
{
    // The difference is taken within each run and the median afterwards, which is not the same as
    // subtracting two medians.
    return Median(s, [](const Sample& x) { return (x.peakKiB - x.baseKiB) / 1024.0; });
}

// --- the figures -------------------------------------------------------------

// One printed figure: a median, the floor's median from the same run, their
// ratio, and the target, which bounds either the ratio or the figure itself.
struct Figure {
    std::string what;
    double value;
    double floor; // NAN when the figure has no floor
    std::string unit;
    enum class Bound { Ratio, Value, None } bound;
    // A plain factor for Ratio, an amount in unit for Value, and not read for None.
    double limit;
};

std::string Amount(double v, const std::string& unit)
{
    if (std::isnan(v))
        return "-";
    // From 100 upwards the decimals are dropped: 123.4 ms prints as "123 ms" and 12.34 ms as "12.3
    // ms". NAN, the mark for a figure without a floor, prints as a dash.
    char text[32];
    std::snprintf(text, sizeof text, v >= 100 ? "%.0f %s" : "%.1f %s", v, unit.c_str());
    return text;
}

void PrintFigure(const Figure& f)
{
    // A NAN floor makes the ratio NAN too, which is what leaves the dash in the ratio column
    // below.
    const double ratio = f.value / f.floor;
    std::string target = "-";
    std::string verdict = "-";
    if (f.bound != Figure::Bound::None) {
        char text[32];
        if (f.bound == Figure::Bound::Ratio)
            std::snprintf(text, sizeof text, "<= %.2fx", f.limit);
        else
            std::snprintf(text, sizeof text, "<= %s", Amount(f.limit, f.unit).c_str());
        target = text;
        // The limit itself still passes. 60 ms against a floor of 50 ms is a ratio of 1.2, a miss
        // for a limit of 1.10.
        verdict = (f.bound == Figure::Bound::Ratio ? ratio : f.value) <= f.limit ? "PASS" : "MISS";
    }
    char ratioText[16] = "-";
    if (!std::isnan(ratio))
        std::snprintf(ratioText, sizeof ratioText, "%.3fx", ratio);
    // The column widths must stay the same as in PrintHeading, or the table goes out of line.
    std::printf("%-66s %11s %11s %8s  %-12s %s\n", f.what.c_str(), Amount(f.value, f.unit).c_str(),
                Amount(f.floor, f.unit).c_str(), ratioText, target.c_str(), verdict.c_str());
    std::fflush(stdout);
}

void PrintHeading()
{
    std::printf("%-66s %11s %11s %8s  %-12s %s\n", "figure", "median", "floor", "ratio", "target", "result");
}

// A check of the harness itself: a floor is no slower than tar doing the
// same (within 10 %, the noise of a busy machine). A failed one is printed,
// not fatal, as the figures may still be of use.
void Sanity(const std::string& floor, double floorMs, const std::string& tar, double tarMs)
{
    // Below 1 means that the floor was faster, as it ought to be.
    const double ratio = floorMs / tarMs;
    std::printf("  sanity: %s takes %.2fx the time of %s: %s\n", floor.c_str(), ratio, tar.c_str(),
                ratio <= 1.10 ? "ok" : "NOT SO, a floor slower than tar: the figures above are suspect");
    std::fflush(stdout);
}

// --- the run -----------------------------------------------------------------

Contents CountTree(const fs::path& dir)
{
    Contents c;
    // Goes through all subfolders; only regular files count, so the folders an extraction makes do
    // not disturb the comparison.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) {
            ++c.files;
            c.bytes += e.file_size();
        }
    return c;
}

// Compares the number of files and the sum of their sizes, not names or contents. The folder must
// hold nothing but the output, which is why it is emptied before each run.
void ExpectTree(const fs::path& dir, const Contents& expected, const std::string& who)
{
    const Contents got = CountTree(dir);
    if (got.files != expected.files || got.bytes != expected.bytes)
        throw std::runtime_error(who + " left " + std::to_string(got.files) + " files of " + std::to_string(got.bytes)
                                 + " bytes, not " + std::to_string(expected.files) + " of "
                                 + std::to_string(expected.bytes));
}

void ExpectSize(const fs::path& file, std::uintmax_t size, const std::string& who)
{
    // Existence is asked first because file_size throws its own error for a missing file, without
    // naming the program at fault.
    if (!fs::exists(file) || fs::file_size(file) != size)
        throw std::runtime_error(who + " did not write the " + std::to_string(size) + " bytes of " + file.string());
}

void ExpectEntries(const Sample& s, long count, const std::string& who)
{
    if (s.entries != count)
        throw std::runtime_error(who + " saw " + std::to_string(s.entries) + " entries, not " + std::to_string(count));
}

void Fresh(const fs::path& dir)
{
    // Also works when the folder does not exist yet. The sync comes last so that it covers the
    // deletions as well as earlier output.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::sync(); // written data of the run before is not left for this one to pay
}

std::map<std::string, Contents> ReadManifest(const fs::path& dir)
{
    std::map<std::string, Contents> m;
    std::ifstream in(dir / "manifest.txt");
    std::string name;
    Contents c;
    // Reads lines of the form "name files bytes" as Make writes them, so names must not contain
    // spaces. A missing manifest gives an empty map, and the archives then count as not made.
    while (in >> name >> c.files >> c.bytes)
        m[name] = c;
    return m;
}

std::uintmax_t FreeBytes(const fs::path& dir)
{
    // The keyword struct is needed because a function of the same name hides the type.
    struct statvfs s {};
    // Counts the blocks open to ordinary users, not those reserved for root. A failed call gives
    // 0, which reads as a full disk.
    return ::statvfs(dir.c_str(), &s) == 0 ? std::uintmax_t{s.f_bavail} * s.f_frsize : 0;
}

std::uintmax_t AvailableMemory()
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::uintmax_t kib = 0;
    std::string unit;
    // Takes three words at a time, name, number and unit, which fits the lines up to MemAvailable
    // near the top of the file. When the line is not found the result is 0, and the tmpfs part is
    // skipped.
    while (in >> key >> kib >> unit)
        if (key == "MemAvailable:")
            return kib * 1024;
    return 0;
}

// A tmpfs mounted for the run, unmounted at the end.
class Tmpfs {
public:
    // A mount that is refused does not throw: the reason is kept for Why, and the caller must ask
    // Mounted before using the folder.
    Tmpfs(const fs::path& dir, std::uintmax_t size, const fs::path& scratch) : m_dir(dir)
    {
        if (::geteuid() != 0) {
            m_why = "mounting a tmpfs needs root";
            return;
        }
        fs::create_directories(dir);
        const fs::path err = scratch / "mount.txt";
        try {
            Spawn({"mount", "-t", "tmpfs", "-o", "size=" + std::to_string(size), "tmpfs", dir.string()}, "/dev/null",
                  {}, err.string());
            // Set only after mount has succeeded, so the destructor never unmounts something this
            // object did not mount.
            m_mounted = true;
        } catch (const std::exception&) {
            m_why = "mount -t tmpfs failed: " + Slurp(err);
        }
    }
    ~Tmpfs()
    {
        if (!m_mounted)
            return;
        // An exception leaving a destructor would end the program, so a failed unmount is only
        // printed.
        try {
            (void)Spawn({"umount", m_dir.string()});
        } catch (const std::exception& e) {
            std::printf("  %s: unmount it by hand\n", e.what());
        }
    }
    // A copy would unmount the same folder a second time.
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }

private:
    fs::path m_dir;
    bool m_mounted = false;
    std::string m_why;
};

class Runner {
public:
    Runner(const fs::path& dir, int runs)
        : m_dir(dir), m_runs(runs), m_scratch(dir / "scratch"), m_target(dir / "target"),
          m_manifest(ReadManifest(dir))
    {
        // The link leads to the running program's real location, so its siblings are found
        // whatever the current folder or PATH.
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
        m_headless = (bin / "quorvel_headless").string();
        m_floor = (bin / "quorvel_floor").string();
        // m_gui stays empty when the program is absent, and the parts test for that before they
        // add a window contender.
        if (fs::exists(bin / "quorvel_compare_gui"))
            m_gui = (bin / "quorvel_compare_gui").string();
        fs::create_directories(m_scratch);
        fs::create_directories(m_scratch / "config");
        // The window reads and writes its settings below here, not the user's.
        m_guiEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (m_scratch / "config").string()};
    }

    // The parts do not depend on each other's results. Each prints a section, measures through
    // InTurns and adds its figures only after all its rounds are done, so a part that throws while
    // measuring adds none.
    void OpenDirectory();
    void WindowOpen();
    void ExtractLarge();
    void ExtractSmall();
    void ExtractToTmpfs(const std::string& archive, const std::string& what);

    void Summary() const
    {
        std::printf("\nAll figures: medians of %d runs after a warm-up, in turns; ms are the wall time of the whole "
                    "process unless marked (in the process)\n",
                    m_runs);
        PrintHeading();
        for (const Figure& f : m_figures)
            PrintFigure(f);
        int missed = 0;
        // Each comparison counts as 0 or 1, by the same rule as the verdict in PrintFigure;
        // figures without a target add nothing.
        for (const Figure& f : m_figures)
            missed += f.bound != Figure::Bound::None
                      && (f.bound == Figure::Bound::Ratio ? f.value / f.floor : f.value) > f.limit;
        std::printf("%d of the targets missed\n", missed);
    }

private:
    std::string Bar(const char* name) const { return (m_dir / (std::string(name) + ".bar")).string(); }
    std::string Tar(const char* name) const { return (m_dir / (std::string(name) + ".tar")).string(); }
    // Throws for an archive the manifest does not list. The reference points into m_manifest,
    // which stays unchanged for the life of the Runner.
    const Contents& Expected(const std::string& name) const
    {
        const auto it = m_manifest.find(name);
        if (it == m_manifest.end())
            throw std::runtime_error("the archive " + name + " was not made");
        return it->second;
    }

    void Section(const std::string& title) const
    {
        std::printf("\n%s\n", title.c_str());
        PrintHeading();
        std::fflush(stdout);
    }
    void Add(Figure f)
    {
        // Printed before the move, which leaves f without usable contents. The stored copy is for
        // Summary.
        PrintFigure(f);
        m_figures.push_back(std::move(f));
    }

    Sample Headless(const std::vector<std::string>& args) const
    {
        std::vector<std::string> all{m_headless};
        all.insert(all.end(), args.begin(), args.end());
        return SpawnReporting(all, m_scratch);
    }
    Sample Floor(const std::vector<std::string>& args) const
    {
        std::vector<std::string> all{m_floor};
        all.insert(all.end(), args.begin(), args.end());
        return SpawnReporting(all, m_scratch);
    }
    // Must be called only when m_gui is set, as it becomes the program to start.
    Sample Window(const std::vector<std::string>& args) const
    {
        std::vector<std::string> all{m_gui};
        all.insert(all.end(), args.begin(), args.end());
        return SpawnReporting(all, m_scratch, m_guiEnv);
    }

    // tar -xf as root does it (ownership, modes and times restored) and the
    // lean one that makes none of those calls, as the engine does not.
    std::vector<Contender> TarExtractors(const char* name, const Contents& expected) const
    {
        const std::string tar = Tar(name);
        const std::string where = m_target.string();
        // The lambdas run after this function has returned, so they hold copies of its locals;
        // only the Runner itself is reached through this.
        auto check = [this, expected](const Sample&) { ExpectTree(m_target, expected, "tar -xf"); };
        return {{"tar -xf", [=] { return Spawn({"tar", "-xf", tar, "-C", where}); }, check},
                {"tar lean", [=] {
                     return Spawn({"tar", "--no-same-owner", "--no-same-permissions", "-m", "-xf", tar, "-C", where});
                 },
                 check}};
    }

    fs::path m_dir;
    int m_runs;
    // Kept apart because Fresh wipes the target before each run, while reports and settings in the
    // scratch folder have to survive that.
    fs::path m_scratch, m_target;
    std::map<std::string, Contents> m_manifest;
    std::string m_headless, m_floor, m_gui;
    std::vector<std::string> m_guiEnv;
    std::vector<Figure> m_figures;
};

constexpr auto kRatio = Figure::Bound::Ratio;
constexpr auto kValue = Figure::Bound::Value;
constexpr auto kInfo = Figure::Bound::None;

void Runner::OpenDirectory()
{
    Section("1. Opening 300,000 entries (c.bar): the headless engine's whole process against a bare C read of the "
            "directory");
    const long n = static_cast<long>(Expected("c").files);
    const std::string bar = Bar("c");
    const std::string listing = (m_scratch / "listing.txt").string();
    // Nothing is prepared between runs, so the warm-up round also brings the archives into the
    // page cache for the counted ones.
    const auto s = InTurns(
        m_runs, [] {},
        {{"engine", [&] { return Headless({"open", bar}); }, [&](const Sample& x) { ExpectEntries(x, n, "the engine"); }},
         {"C read", [&] { return Floor({"open", bar}); }, [&](const Sample& x) { ExpectEntries(x, n, "the C read"); }},
         {"tar -tf", [&] { return Spawn({"tar", "-tf", Tar("c")}, listing); }, [&](const Sample&) {
              std::ifstream in(listing);
              long files = 0;
              // tar lists folders too, with a closing "/": "data0000/" is passed over and
              // "data0000/entry0000000.bin" counts.
              for (std::string line; std::getline(in, line);)
                  files += !line.empty() && line.back() != '/';
              if (files != n)
                  throw std::runtime_error("tar -tf listed " + std::to_string(files) + " files");
          }}});
    Add({"open 300,000 entries (whole process) vs a bare C read", Wall(s[0]), Wall(s[1]), "ms", kRatio, 1.0});
    // A twentieth of tar's time: 50 ms against 1000 ms is exactly 0.05 and passes.
    Add({"open 300,000 entries (whole process) vs tar -tf: 20x faster", Wall(s[0]), Wall(s[2]), "ms", kRatio,
         0.05});
    Add({"open 300,000 entries (in the process) vs the C read's", Work(s[0]), Work(s[1]), "ms", kInfo, 0});
    Sanity("the C read", Wall(s[1]), "tar -tf", Wall(s[2]));
}

void Runner::WindowOpen()
{
    Section("2. 1,000,000 entries (d.bar): the memory of the open archive, and the main window (offscreen) from "
            "File > Open to the list shown");
    const long n = static_cast<long>(Expected("d").files);
    const std::string bar = Bar("d");
    std::vector<Contender> contenders{
        {"engine", [&] { return Headless({"open", bar}); }, [&](const Sample& x) { ExpectEntries(x, n, "the engine"); }},
        {"C read", [&] { return Floor({"open", bar}); }, [&](const Sample& x) { ExpectEntries(x, n, "the C read"); }}};
    // Added last, so positions 0 and 1 mean the same with or without the window.
    if (!m_gui.empty())
        contenders.push_back({"window", [&] { return Window({"open", bar}); },
                              [&](const Sample& x) { ExpectEntries(x, n, "the window's list"); }});
    const auto s = InTurns(m_runs, [] {}, contenders);
    auto perEntry = [n](const Samples& v) {
        // KiB times 1024 over the entry count: a growth of 58,594 KiB for 1,000,000 entries is
        // about 60 bytes each.
        return Median(v, [n](const Sample& x) { return (x.peakKiB - x.baseKiB) * 1024.0 / static_cast<double>(n); });
    };
    // The C read's figure is shown for comparison, but the target bounds the engine's own value.
    Add({"1,000,000 entries open: bytes per entry above the baseline", perEntry(s[0]), perEntry(s[1]), "B",
         kValue, 80});
    // Has to return here: without the window there is no s[2] to read below.
    if (m_gui.empty()) {
        std::printf("  the window's figures are skipped: quorvel_compare_gui was not built\n");
        return;
    }
    Add({"window: File > Open to 1,000,000 entries shown (in the process)", Work(s[2]), Work(s[0]),
         "ms", kValue, 300});
    Add({"window: the same open vs the headless open (in the process)", Work(s[2]), Work(s[0]), "ms", kRatio,
         1.5});
    Add({"window: peak memory with 1,000,000 entries shown", PeakMiB(s[2]), NAN, "MiB", kValue, 170});
    std::printf("  (the window's peak before the open: %.1f MiB)\n",
                Median(s[2], [](const Sample& x) { return x.baseKiB / 1024.0; }));
}

void Runner::ExtractLarge()
{
    Section("3. Extract all of 40 entries of 20 to 30 MiB (b.bar, about 1 GB) against cat of the archive to a file "
            "and a kernel copy of it from offset 0");
    const Contents& expected = Expected("b");
    const std::string bar = Bar("b");
    const std::string where = m_target.string();
    const std::string copy = (m_target / "b.copy").string();
    // The size of the whole archive, directory included, as cat and the kernel copy reproduce the
    // file and not its entries.
    const auto archiveSize = fs::file_size(bar);
    auto copied = [=](const Sample&) { ExpectSize(copy, archiveSize, "the copy"); };
    std::vector<Contender> contenders{
        {"engine", [&] { return Headless({"extract", bar, where}); },
         [&](const Sample&) { ExpectTree(m_target, expected, "the engine"); }},
        {"cat", [&] { return Spawn({"cat", bar}, copy); }, copied},
        {"kernel copy", [&] { return Floor({"copy", bar, copy}); }, copied}};
    // The tar runs follow the first three, so s[3] is the full tar and s[4] the lean one below.
    for (Contender& c : TarExtractors("b", expected))
        contenders.push_back(std::move(c));
    // Emptying the target is also what creates it: the shell-like redirection in Spawn makes the
    // file b.copy, but not its folder.
    const auto s = InTurns(m_runs, [&] { Fresh(m_target); }, contenders);
    Add({"extract all 40 large entries vs cat", Wall(s[0]), Wall(s[1]), "ms", kRatio, 1.10});
    Add({"extract all 40 large entries vs kernel copy from offset 0", Wall(s[0]), Wall(s[2]), "ms", kInfo, 0});
    Add({"extract all 40 large entries vs tar -xf (as root)", Wall(s[0]), Wall(s[3]), "ms", kInfo, 0});
    Add({"extract all 40 large entries vs tar lean", Wall(s[0]), Wall(s[4]), "ms", kInfo, 0});
    Add({"extract all 40 large entries: peak memory above the open", AboveBaseMiB(s[0]), NAN, "MiB", kValue,
         64});
    Sanity("cat", Wall(s[1]), "tar lean", Wall(s[4]));
    Sanity("the kernel copy", Wall(s[2]), "tar lean", Wall(s[4]));
}

void Runner::ExtractSmall()
{
    Section("4. Extract all of 20,000 small files in nested folders (a.bar) against the syscall floor");
    const Contents& expected = Expected("a");
    const std::string bar = Bar("a");
    const std::string where = m_target.string();
    auto tree = [&](const std::string& who) {
        // who is copied because the returned check is called long after this lambda's parameter is
        // gone; the other captures live until the part ends.
        return [&, who](const Sample&) { ExpectTree(m_target, expected, who); };
    };
    std::vector<Contender> contenders{{"engine", [&] { return Headless({"extract", bar, where}); }, tree("the engine")},
                                      {"floor", [&] { return Floor({"extract", bar, where}); }, tree("the floor")}};
    for (Contender& c : TarExtractors("a", expected))
        contenders.push_back(std::move(c));
    // Comes after the tar runs so that their positions 2 and 3 are fixed; the window, when
    // present, is s[4].
    if (!m_gui.empty())
        contenders.push_back({"window", [&] { return Window({"extract", bar, where}); }, tree("the window")});
    const auto s = InTurns(m_runs, [&] { Fresh(m_target); }, contenders);
    Add({"extract all 20,000 small files vs the syscall floor", Wall(s[0]), Wall(s[1]), "ms", kRatio, 1.05});
    Add({"extract all 20,000 small files vs tar -xf (as root)", Wall(s[0]), Wall(s[2]), "ms", kRatio, 1.0});
    Add({"extract all 20,000 small files vs tar lean", Wall(s[0]), Wall(s[3]), "ms", kInfo, 0});
    if (!m_gui.empty())
        Add({"window: Extract All of 20,000 files vs headless (in the process)", Work(s[4]), Work(s[0]), "ms",
             kRatio, 1.25});
    Sanity("the syscall floor", Wall(s[1]), "tar lean", Wall(s[3]));
}

void Runner::ExtractToTmpfs(const std::string& name, const std::string& what)
{
    Section("5. Extracting one entry of " + what + " (" + name + ".bar) to a tmpfs, another file system");
    // Looked up directly and not through Expected, so that an archive left out by choice is a skip
    // and not a failed part.
    const auto it = m_manifest.find(name);
    if (it == m_manifest.end()) {
        std::printf("  skipped: the archive was not made (see above)\n");
        return;
    }
    const std::string bar = Bar(name.c_str());
    const auto archiveSize = fs::file_size(bar);
    // Asks for twice the archive and 512 MiB more, as the files on a tmpfs live in memory: about
    // 1312 MiB for the 400 MiB entry.
    if (AvailableMemory() < 2 * archiveSize + 512 * kMiB) {
        std::printf("  skipped: %.0f MiB of memory are available, a tmpfs of this size needs more\n",
                    static_cast<double>(AvailableMemory()) / kMiB);
        return;
    }
    const fs::path mount = m_dir / "tmpfs";
    // Must stay alive until the last run is over. It unmounts on leaving the function, also when a
    // run throws. The 64 MiB on top leave room for one output at a time.
    const Tmpfs tmpfs(mount, archiveSize + 64 * kMiB, m_scratch);
    if (!tmpfs.Mounted()) {
        std::printf("  skipped: %s\n", tmpfs.Why().c_str());
        return;
    }
    const std::string where = mount.string();
    const std::string copy = (mount / "copy").string();
    const auto s = InTurns(
        m_runs,
        [&] {
            // Removes what is in the folder and not the folder itself, which is a mount point and
            // cannot be deleted while mounted.
            for (const auto& e : fs::directory_iterator(mount))
                fs::remove_all(e.path());
        },
        {{"engine", [&] { return Headless({"extract-entry", bar, "1", where}); },
          [&](const Sample&) { ExpectTree(mount, it->second, "the engine"); }},
         {"cat", [&] { return Spawn({"cat", bar}, copy); },
          [&](const Sample&) { ExpectSize(copy, archiveSize, "cat"); }}});
    // The limit is far below the size of the entry, so holding the entry whole in memory would
    // miss it.
    Add({"extract one " + what + " entry to tmpfs: peak memory above the open", AboveBaseMiB(s[0]), NAN, "MiB",
         kValue, 8});
    Add({"extract one " + what + " entry to tmpfs vs cat of the archive there", Wall(s[0]), Wall(s[1]), "ms", kInfo,
         0});
}

double LoadAverage()
{
    double load = 0;
    // An unreadable file leaves the load at 0.
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

int Run(const fs::path& dir, int runs, bool huge)
{
    const auto start = Clock::now();
    std::printf("One warm-up round, then %d rounds in turns; %ld processors, load average %.1f at the start\n", runs,
                ::sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
    std::printf("The floors: the bare C read reads the header and the directory with plain reads, one strdup per\n"
                "name; the syscall floor makes each folder once and per entry does one open(O_CREAT|O_EXCL), pread,\n"
                "write and close; the kernel copy is one copy_file_range of the whole archive from offset 0.\n"
                "tar lean is tar --no-same-owner --no-same-permissions -m -xf; tar -xf restores owners, modes and\n"
                "times as it does for root. Peak memory above the open: the child's peak minus its peak with the\n"
                "archive open, before the extraction.\n");
    // Constructed outside the guarded parts: an error here ends the whole run.
    Runner r(dir, runs);
    // A part that fails says why and the others still run.
    int failed = 0;
    auto part = [&](const std::function<void()>& measure) {
        try {
            measure();
        } catch (const std::exception& e) {
            std::printf("  FAILED: %s\n", e.what());
            ++failed;
        }
    };
    part([&] { r.OpenDirectory(); });
    part([&] { r.WindowOpen(); });
    part([&] { r.ExtractLarge(); });
    part([&] { r.ExtractSmall(); });
    part([&] { r.ExtractToTmpfs("e", "400 MiB"); });
    if (huge)
        part([&] { r.ExtractToTmpfs("f", "2047 MiB"); });
    else
        std::printf("\n  (an entry of 2047 MiB is measured too with --2gib)\n");
    // The scratch folder stays, with the last report and error output in it.
    fs::remove_all(dir / "target");
    r.Summary();
    std::printf("load average %.1f at the end; %.0f s in all\n", LoadAverage(),
                std::chrono::duration<double>(Clock::now() - start).count());
    if (failed > 0)
        std::printf("%d of the parts failed: their figures are missing\n", failed);
    // Only failed parts change the exit code; missed targets are printed and still give 0.
    return failed > 0 ? 1 : 0;
}

int Make(const fs::path& dir, bool huge)
{
    fs::create_directories(dir);
    std::ofstream manifest(dir / "manifest.txt");
    // The archive is written while the arguments of the call are evaluated, so its files are
    // complete before their sizes are read and the manifest line is added.
    auto made = [&](const char* name, const char* what, const Contents& c) {
        const fs::path file = dir / (std::string(name) + ".bar");
        const fs::path tar = dir / (std::string(name) + ".tar");
        std::printf("  %s.bar: %s, %.1f MB", name, what, static_cast<double>(fs::file_size(file)) / 1e6);
        // Not each archive has a tar twin, so its presence decides whether it is mentioned.
        if (fs::exists(tar))
            std::printf(" (the same files as %s.tar, %.1f MB)", name, static_cast<double>(fs::file_size(tar)) / 1e6);
        std::printf("\n");
        std::fflush(stdout);
        manifest << name << ' ' << c.files << ' ' << c.bytes << '\n';
    };
    made("a", "20,000 entries of 1 B to 8 KiB", MakeSmallFiles(dir));
    made("b", "40 entries of 20 to 30 MiB", MakeLargeFiles(dir));
    made("c", "300,000 entries", MakeManyEntries(dir, "c", 300000, true));
    made("d", "1,000,000 entries", MakeManyEntries(dir, "d", 1000000, false));
    // The braces give a list with one size in it, matching the single name.
    made("e", "one entry of 400 MiB", WriteLargeEntries(dir / "e.bar", {"video\\big.bik"}, {kBigEntry}));
    if (huge) {
        const std::uintmax_t free = FreeBytes(dir);
        // Wants 4 GiB beyond the entry, about 6.4 GB in all. Leaving the archive out is no error:
        // it gets no manifest line, and run then skips its part.
        if (free < kHugeEntry + (std::uintmax_t{4} << 30))
            std::printf("  f.bar not made: %.1f GB free on the disk, it needs 2.1 GB with room to spare\n",
                        static_cast<double>(free) / 1e9);
        else
            made("f", "one entry of 2047 MiB", WriteLargeEntries(dir / "f.bar", {"video\\huge.bik"}, {kHugeEntry}));
    }
    // Closed before the test so that a failed final flush is caught; an incomplete manifest would
    // mislead later runs.
    manifest.close();
    if (!manifest)
        throw std::runtime_error("cannot write the manifest in " + dir.string());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> a(argv + 1, argv + argc);
        // The flag may stand anywhere; it is taken out first so that the remaining words can be
        // told apart by position.
        const auto flag = std::find(a.begin(), a.end(), "--2gib");
        const bool huge = flag != a.end();
        if (huge)
            a.erase(flag);
        if (a.size() == 2 && a[0] == "make")
            return Make(a[1], huge);
        // atoi gives 0 for text that is no number, and the lower bound turns that, zero and
        // negative counts into one round.
        if ((a.size() == 2 || a.size() == 3) && a[0] == "run")
            return Run(a[1], a.size() == 3 ? std::max(1, std::atoi(a[2].c_str())) : 7, huge);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvel_compare: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s make DIR [--2gib] | run DIR [RUNS] [--2gib]\n", argv[0]);
    // 2 marks a wrong command line, apart from the 1 for errors and failed parts.
    return 2;
}
