// Opens each input as a .bar archive and extracts all of its entries into a
// fresh folder. Beyond the sanitizers' own checks it insists that:
// - the only failure is an ArchiveError with a message;
// - nothing appears or changes outside the target folder (a sentinel file
//   beside it keeps its bytes);
// - no extracted file is larger than the archive;
// - no single allocation of the engine is much larger than the input.
//
// Byte 0 of the input, which the reader never looks at, picks the answer to
// the overwrite questions (Yes, No or Cancel).

#include "archive/ArchiveError.h"
#include "archive/ExtractHost.h"
#include "tests/support/TempDir.h"
#include "archive/clsArchive.h"

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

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

class FuzzHost final : public ExtractHost {
public:
    OverwriteAnswer answer = OverwriteAnswer::Yes;
    OverwriteAnswer AskOverwrite(const std::string&, const std::string&) override { return answer; }
    void SetTitle(const std::string& title) override
    {
        if (title.empty())
            Fail("an empty title was set");
    }
    bool ProcessEvents() override { return true; }
};

// root/ holds the archive, the sentinel and the target folder, nothing else.
struct Sandbox {
    fs::path root;
    fs::path archive;
    fs::path sentinel;
    fs::path out;
    std::string where;
    const std::string sentinelBytes = "sentinel: must never change\n";
    FuzzHost host;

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
        bartest::WriteWholeFile(sentinel, sentinelBytes);
        SetExtractHost(&host);
    }

    ~Sandbox()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Sandbox* g_sandbox = nullptr;

void RemoveSandbox()
{
    delete g_sandbox;
    g_sandbox = nullptr;
}

void CheckAfterRun(const Sandbox& s, std::size_t inputSize)
{
    if (bartest::ReadWholeFile(s.sentinel) != s.sentinelBytes)
        Fail("the sentinel beside the target folder changed");
    std::size_t top = 0;
    for (const auto& e : fs::directory_iterator(s.root)) {
        ++top;
        if (e.path() != s.archive && e.path() != s.sentinel && e.path() != s.out)
            Fail("something appeared outside the target folder: " + e.path().string());
    }
    if (top != 3)
        Fail("the sandbox does not hold exactly the archive, the sentinel and the target folder");
    for (const auto& e : fs::recursive_directory_iterator(s.out)) {
        const fs::file_status st = e.symlink_status();
        if (fs::is_symlink(st))
            Fail("a link was made: " + e.path().string());
        if (fs::is_regular_file(st) && e.file_size() > inputSize)
            Fail("an extracted file is larger than the archive: " + e.path().string());
        if (!fs::is_regular_file(st) && !fs::is_directory(st))
            Fail("something other than a file or a folder was made: " + e.path().string());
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
    bartest::WriteWholeFile(s.archive, std::string(reinterpret_cast<const char*>(data), size));
    fs::create_directory(s.out);
    s.host.answer = size == 0 ? OverwriteAnswer::Yes : static_cast<OverwriteAnswer>(data[0] % 3);

    {
        // Names decode to at most three bytes per archive byte, and paths
        // add the sandbox's folder.
        g_allocationLimit = 3 * size + s.where.size() + 64 * 1024;
        auto archive = std::make_shared<clsArchive>();
        oArchive(archive);
        try {
            archive->OpenBAR(s.archive.string());
            archive->ExtractAll(s.where);
        } catch (const ArchiveError& e) {
            if (e.what()[0] == '\0')
                Fail("an ArchiveError without a message");
        }
        oArchive(nullptr);
        archive.reset();
        g_allocationLimit = 0;
    }

    CheckAfterRun(s, size);
    fs::remove_all(s.out);
    return 0;
}
