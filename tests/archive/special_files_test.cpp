// An archive path that names something other than a regular file (a named
// pipe, a device, a folder) is refused at once, when the archive is opened
// and when an extraction opens it again.

#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using bartest::BarBuilder;
namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// Should an opening wait for a writer of the pipe at path after all, this
// opens the other end once a generous while has passed, so that the test
// fails on its message instead of hanging.
class PipeWatchdog {
public:
    explicit PipeWatchdog(std::string path)
        : m_path(std::move(path)), m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_finished; })) {
                  const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0)
                      ::close(fd);
              }
          })
    {
    }
    ~PipeWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

private:
    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
#endif

} // namespace

using SpecialFiles = ArchiveTest;

#ifndef _WIN32

TEST_F(SpecialFiles, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    const std::string pipe = tmp.File("pipe.bar");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    PipeWatchdog watchdog(pipe);
    clsArchive a;
    EXPECT_EQ(FailureOf([&] { a.OpenBAR(pipe); }),
              "Cannot open the archive \"" + pipe + "\": it is a named pipe, not a file.");
}

TEST_F(SpecialFiles, ADeviceIsRefused)
{
    clsArchive a;
    EXPECT_EQ(FailureOf([&] { a.OpenBAR("/dev/null"); }),
              "Cannot open the archive \"/dev/null\": it is a device, not a file.");
}

TEST_F(SpecialFiles, AnArchiveReplacedByAPipeOrADeviceIsRefusedWhenItIsExtracted)
{
    const auto a = Open(BarBuilder().Add("d\\x", "x").Add("y", "y").Build());
    fs::remove(archivePath);
    ASSERT_EQ(::mkfifo(archivePath.c_str(), 0600), 0);
    {
        PipeWatchdog watchdog(archivePath);
        EXPECT_EQ(FailureOf([&] { a->ExtractAll(out); }),
                  "Cannot open the archive \"" + archivePath + "\" to extract \"d\\x\": it is a named pipe, not a file.");
    }
    EXPECT_EQ(host.shown.back(), bartest::Failed());

    fs::remove(archivePath);
    fs::create_symlink("/dev/null", archivePath);
    EXPECT_EQ(FailureOf([&] { a->ExtractFile(2, out, ""); }),
              "Cannot open the archive \"" + archivePath + "\" to extract \"y\": it is a device, not a file.");
    EXPECT_FALSE(Exists(""));
}

#endif

TEST_F(SpecialFiles, AFolderIsRefused)
{
    const std::string folder = tmp.File("folder.bar");
    fs::create_directories(folder);
    clsArchive a;
    EXPECT_EQ(FailureOf([&] { a.OpenBAR(folder); }),
              "Cannot open the archive \"" + folder + "\": it is a folder, not a file.");
}

#ifdef _WIN32
TEST_F(SpecialFiles, TheNullDeviceIsRefused)
{
    clsArchive a;
    EXPECT_EQ(FailureOf([&] { a.OpenBAR("NUL"); }), "Cannot open the archive \"NUL\": it is a device, not a file.");
}
#endif
