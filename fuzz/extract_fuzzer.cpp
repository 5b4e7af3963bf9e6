// Opens each input as a .bar archive and extracts all of its entries into a
// target folder that already holds a plain file, a read-only file, a FIFO,
// a link to a file outside the target, a dangling link, and a link "sub" to
// a sentinel folder outside the target. Beyond the sanitizers' own checks
// it insists that:
// - the only failure is an ArchiveError with a message;
// - nothing outside the target folder changes (the sentinel folder, the
//   file the link points at, the archive itself): names, kinds, sizes,
//   times and contents are compared with a snapshot taken before the run;
// - no temporary file is left anywhere;
// - every question names a path below the target folder;
// - once a question is answered Cancel, nothing more is asked, nothing is
//   written, and only the cancelled entry's progress and the end are shown;
// - a file answered No is unchanged when the engine is done with it;
// - no link or special file is made, and the links and the FIFO there
//   before are either left exactly as they were or replaced by a file;
// - no extracted file is larger than the archive;
// - no single allocation of the engine is much larger than the input.
//
// The first kScriptBytes bytes of the input, which the reader never looks
// at, script the answers: question k is answered by byte k modulo
// kScriptBytes, taken modulo 3 (0 Yes, 1 No, 2 Cancel).

#include "archive/ArchiveError.h"
#include "archive/ExtractHost.h"
#include "archive/clsArchive.h"
#include "tests/support/TempDir.h"

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kScriptBytes = 8;

// Largest single allocation allowed while the engine runs; 0 while it does not.
volatile std::size_t g_allocationLimit = 0;

void OnMalloc(const volatile void*, std::size_t size)
{
    if (g_allocationLimit != 0 && size > g_allocationLimit) {
        const std::size_t limit = g_allocationLimit;
        g_allocationLimit = 0;
        std::fprintf(stderr, "extract_fuzzer: an allocation of %zu bytes passes the limit of %zu for this input\n",
                     size, limit);
        __sanitizer_print_stack_trace();
        std::abort();
    }
}

void OnFree(const volatile void*) {}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "extract_fuzzer: %s\n", what.c_str());
    std::abort();
}

// Lifts the allocation limit while the fuzzer's own checks run inside the
// engine's calls.
class OwnWork {
public:
    OwnWork() : saved_(g_allocationLimit) { g_allocationLimit = 0; }
    ~OwnWork() { g_allocationLimit = saved_; }
    OwnWork(const OwnWork&) = delete;
    OwnWork& operator=(const OwnWork&) = delete;

private:
    std::size_t saved_;
};

// What stands at a path, in enough detail to tell any change: kind, mode,
// size, modification time, and the bytes of a file or the target of a link.
std::string StateOf(const fs::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "missing";
    std::string state = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " "
                        + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    std::error_code ec;
    if (S_ISLNK(st.st_mode)) {
        state += " -> " + fs::read_symlink(path, ec).string();
    } else if (S_ISREG(st.st_mode)) {
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            state += " ";
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                state.append(buffer, n);
            std::fclose(f);
        } else {
            state += " (unreadable)";
        }
    }
    return state;
}

using Snapshot = std::map<std::string, std::string>;

// Every path below dir, links not followed, with its state; except what
// lies in skip.
Snapshot Take(const fs::path& dir, const fs::path& skip = {})
{
    Snapshot snapshot;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        if (!skip.empty() && it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        snapshot[it->path().string()] = StateOf(it->path());
    }
    return snapshot;
}

// What appeared is told first: it names the written file rather than the
// folder whose time changed with it.
void CheckSame(const Snapshot& before, const Snapshot& after, const std::string& where)
{
    for (const auto& [path, state] : after)
        if (before.find(path) == before.end())
            Fail(where + ": " + path + " appeared");
    for (const auto& [path, state] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            Fail(where + ": " + path + " went away");
        if (found->second != state)
            Fail(where + ": " + path + " changed");
    }
}

// root/ holds the archive, the sentinel folder and the target folder.
struct Sandbox {
    fs::path root;
    fs::path archive;
    fs::path sentinel;
    fs::path out;
    std::string where;

    // The things that stand in the target before each run.
    fs::path plain, readOnly, fifo, fileLink, dangling, folderLink;
    static constexpr std::size_t kLargestFixture = 64;

    Sandbox()
    {
        // A memory file system keeps the many small files cheap.
        std::error_code ec;
        fs::path base = "/dev/shm";
        if (!fs::is_directory(base, ec))
            base = fs::temp_directory_path();
        std::string pattern = (base / "quorvel-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            Fail("cannot make a folder under " + base.string());
        root = pattern;
        archive = root / "in.bar";
        sentinel = root / "sentinel";
        out = root / "out";
        where = out.string() + "/";
        plain = out / "plain";
        readOnly = out / "readonly";
        fifo = out / "fifo";
        fileLink = out / "filelink";
        dangling = out / "dangling";
        folderLink = out / "sub";
        fs::create_directory(sentinel);
        bartest::WriteWholeFile(sentinel / "keep", "sentinel: must never change\n");
        fs::create_directory(sentinel / "inner");
    }

    ~Sandbox()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void FillTarget() const
    {
        fs::create_directory(out);
        bartest::WriteWholeFile(plain, "a plain file\n");
        bartest::WriteWholeFile(readOnly, "a read-only file\n");
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (::mkfifo(fifo.c_str(), 0644) != 0)
            Fail("cannot make the FIFO " + fifo.string());
        fs::create_symlink(sentinel / "keep", fileLink);
        fs::create_symlink(sentinel / "missing", dangling);
        fs::create_directory_symlink(sentinel, folderLink);
    }

    bool IsFixture(const fs::path& path) const
    {
        for (const fs::path* p : {&plain, &readOnly, &fifo, &fileLink, &dangling, &folderLink})
            if (path == *p)
                return true;
        return false;
    }
};

Sandbox* g_sandbox = nullptr;

void RemoveSandbox()
{
    delete g_sandbox;
    g_sandbox = nullptr;
}

class FuzzHost final : public ExtractHost {
public:
    explicit FuzzHost(const Sandbox& sandbox) : s_(sandbox) {}

    // The answers for this input, and the fixtures' states before it.
    std::string script;
    Snapshot fixtures;

    // What happened during the run.
    std::size_t asked = 0;
    std::optional<Snapshot> atCancel; // the target when Cancel was answered
    int progressAfterCancel = 0;
    std::int32_t lastId = 0;
    int finished = 0;

    OverwriteAnswer AskReplace(const std::string& targetPath) override
    {
        const OwnWork own;
        CheckNothingLeftUnchecked();
        if (atCancel)
            Fail("a question after Cancel: " + targetPath);
        if (targetPath.rfind(s_.where, 0) != 0 || targetPath.size() == s_.where.size())
            Fail("a question about a path that is not below the target: " + targetPath);
        const auto answer = script.empty() ? OverwriteAnswer::Yes
                                           : static_cast<OverwriteAnswer>(
                                                 static_cast<unsigned char>(script[asked % script.size()]) % 3);
        ++asked;
        if (answer == OverwriteAnswer::No)
            answeredNo_.emplace(targetPath, StateOf(targetPath));
        if (answer == OverwriteAnswer::Cancel)
            atCancel = Take(s_.out);
        return answer;
    }

    void ShowProgress(std::int32_t lId, std::int32_t lCount, const std::string&) override
    {
        const OwnWork own;
        CheckNothingLeftUnchecked();
        if (finished != 0)
            Fail("progress after the end");
        if (lId != lastId + 1 || lId > lCount)
            Fail("progress " + std::to_string(lId) + " of " + std::to_string(lCount) + " after "
                 + std::to_string(lastId));
        lastId = lId;
        if (atCancel && ++progressAfterCancel > 1)
            Fail("a second entry's progress after Cancel");
    }

    void ShowFinished(bool succeeded) override
    {
        const OwnWork own;
        CheckNothingLeftUnchecked();
        if (++finished > 1)
            Fail("the end shown twice");
        if (atCancel && !succeeded)
            Fail("a failure after Cancel");
    }

    bool ProcessEvents() override { return true; }

    // After the engine returned: the last No is checked too.
    void CheckNothingLeftUnchecked()
    {
        if (answeredNo_ && StateOf(answeredNo_->first) != answeredNo_->second)
            Fail("the file answered No changed: " + answeredNo_->first);
        answeredNo_.reset();
    }

private:
    const Sandbox& s_;
    std::optional<std::pair<std::string, std::string>> answeredNo_;
};

// The name the engine gives a temporary file: ".quorvel-", 16 hexadecimal
// digits, ".tmp".
bool IsTemporaryName(const std::string& name)
{
    constexpr std::string_view kStart = ".quorvel-", kEnd = ".tmp";
    constexpr std::size_t kDigits = 16;
    if (name.size() != kStart.size() + kDigits + kEnd.size() || name.rfind(kStart, 0) != 0
        || name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
        return false;
    return name.find_first_not_of("0123456789abcdef", kStart.size()) == kStart.size() + kDigits;
}

// The last part of every entry's file name: an entry may itself be named
// like a temporary file.
std::set<std::string> EntryFileNames(clsArchive& archive)
{
    std::set<std::string> names;
    for (const auto& entry : *archive.aomFiles()) {
        const std::string name(entry->sFileName());
        const std::size_t cut = name.find_last_of("\\/");
        names.insert(cut == std::string::npos ? name : name.substr(cut + 1));
    }
    return names;
}

void CheckAfterRun(const Sandbox& s, FuzzHost& host, const Snapshot& outside, std::size_t inputSize,
                   const std::set<std::string>& entryFileNames)
{
    host.CheckNothingLeftUnchecked();
    CheckSame(outside, Take(s.root, s.out), "outside the target folder");
    if (host.atCancel)
        CheckSame(*host.atCancel, Take(s.out), "after Cancel, in the target folder");

    const std::size_t largest = std::max(inputSize, Sandbox::kLargestFixture);
    for (const auto& [path, state] : Take(s.root)) {
        const fs::path p = path;
        const fs::file_status st = fs::symlink_status(p);
        const std::string fileName = p.filename().string();
        if (fs::is_regular_file(st) && IsTemporaryName(fileName) && entryFileNames.count(fileName) == 0)
            Fail("a temporary file was left: " + path);
        const auto fixture = host.fixtures.find(path);
        const bool untouchedFixture = fixture != host.fixtures.end() && fixture->second == state;
        if (fs::is_symlink(st) && !untouchedFixture)
            Fail("a link was made or changed: " + path);
        if (fs::is_regular_file(st) && !untouchedFixture && fs::file_size(p) > largest)
            Fail("an extracted file is larger than the archive: " + path);
        if (!fs::is_regular_file(st) && !fs::is_directory(st) && !fs::is_symlink(st) && !untouchedFixture)
            Fail("something other than a file or a folder was made: " + path);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    g_sandbox = new Sandbox;
    std::atexit(RemoveSandbox);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Sandbox& s = *g_sandbox;
    const std::string input(reinterpret_cast<const char*>(data), size);
    bartest::WriteWholeFile(s.archive, input);
    s.FillTarget();
    const Snapshot outside = Take(s.root, s.out);

    FuzzHost host(s);
    host.script = input.substr(0, std::min(size, kScriptBytes));
    host.fixtures = Take(s.out);
    SetExtractHost(&host);
    std::set<std::string> entryFileNames;
    {
        // Names decode to at most three bytes per archive byte, and paths
        // add the sandbox's folder.
        g_allocationLimit = 3 * size + s.where.size() + 64 * 1024;
        auto archive = std::make_shared<clsArchive>();
        oArchive(archive);
        try {
            archive->OpenBAR(s.archive.string());
            entryFileNames = EntryFileNames(*archive);
            archive->ExtractAll(s.where);
        } catch (const ArchiveError& e) {
            if (e.what()[0] == '\0')
                Fail("an ArchiveError without a message");
        }
        oArchive(nullptr);
        archive.reset();
        g_allocationLimit = 0;
    }
    SetExtractHost(nullptr);

    CheckAfterRun(s, host, outside, size, entryFileNames);
    fs::remove_all(s.out);
    return 0;
}
