// Real write failures: a small file-size limit makes every write past it fail
// with "file too large" (SIGXFSZ ignored, so the process goes on).

#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

using bartest::BarBuilder;
namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// Lowers the soft file-size limit for its lifetime.
class FileSizeLimit {
public:
    // The old limit and signal handler are saved first, since the destructor restores both. Only
    // the soft limit, rlim_cur, is changed: a process without privileges may raise that again up
    // to the hard limit, but could not undo a lowered hard limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        // A constructor has no return value, so a refused limit is kept for ok(). Tests assert it
        // first; otherwise the write would succeed and the test would fail for an unrelated
        // reason.
        m_ok = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler, so SIGXFSZ stays ignored for as long as the low
        // limit applies.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_previous)(int) = SIG_DFL;
    bool m_ok = false;
};
#endif

constexpr std::size_t kLimit = 4096;

} // namespace

class WriteFailure : public ArchiveTest {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "uses a POSIX file-size limit";
#endif
    }

    // Names of files and folders directly inside, without descending. They are sorted because
    // directory_iterator gives no fixed order and the tests compare whole lists.
    std::vector<std::string> FolderContent(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Out(relative)))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

#ifndef _WIN32

TEST_F(WriteFailure, AReplacedFileStaysWholeWhenTheNewOneCannotBeWritten)
{
    const std::string big(3 * kLimit, 'B');
    const auto a = Open(BarBuilder().Add("d\\big.bin", big).Build());
    const std::string old = "the old content, which must survive";
    Put("d/big.bin", old);
    host.answers = {OverwriteAnswer::Yes};

    // Declared outside the block so that the checks below run after the limit has been lifted.
    std::string message;
    {
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.ok());
        message = FailureOf([&] { a->ExtractFile(1, out, ""); });
    }
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(message, "Cannot write the file \"" + Out("d/big.bin").string()
                           + "\" for the entry \"d\\big.bin\": file too large.");
    EXPECT_EQ(Read("d/big.bin"), old);
    EXPECT_EQ(FolderContent("d"), (std::vector<std::string>{"big.bin"})); // no temporary file left
}

TEST_F(WriteFailure, ANewFileThatCannotBeWrittenIsRemoved)
{
    const auto a = Open(BarBuilder().Add("big.bin", std::string(3 * kLimit, 'B')).Add("small", "s").Build());
    std::string message;
    {
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.ok());
        message = FailureOf([&] { a->ExtractFile(1, out, ""); });
        // Runs under the same limit: one byte fits in 4096, so the earlier failure must not affect
        // later extractions.
        a->ExtractFile(2, out, ""); // a write under the limit still works
    }
    EXPECT_NE(message.find("file too large"), std::string::npos) << message;
    EXPECT_FALSE(Exists("big.bin"));
    EXPECT_EQ(FolderContent(""), (std::vector<std::string>{"small"}));
}

TEST_F(WriteFailure, ExtractAllStopsAtTheFailingEntryWithFailed)
{
    const auto a = Open(BarBuilder()
                            .Add("first", "1")
                            .Add("second", std::string(2 * kLimit, '2'))
                            .Add("third", "3")
                            .Build());
    std::string message;
    {
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.ok());
        message = FailureOf([&] { a->ExtractAll(out); });
    }
    EXPECT_NE(message.find("\"second\": file too large."), std::string::npos) << message;
    // "second" has 8192 bytes and fails, so progress is shown for entry 1 only. "third" would fit
    // under the limit, so its absence from the folder shows that extraction stopped instead of
    // skipping the failed entry.
    EXPECT_EQ(host.shown, (std::vector<bartest::Shown>{bartest::Progress(1, 3, "first"), bartest::Failed()}));
    EXPECT_EQ(FolderContent(""), (std::vector<std::string>{"first"}));
}

#endif
