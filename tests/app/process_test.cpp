// What main() does to the process: the file-size limit is an error the
// engine reports, never a signal that ends the program; and the names and
// version the program gives itself.

#include "app/ProcessSetup.h"

#include "archive/ArchiveError.h"
#include "archive/clsArchive.h"
#include "tests/support/BarBuilder.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The messages of the failures a child process reported, in turn.
struct ChildReport {
    int status = 0;
    std::vector<std::string> messages;
};

// Runs work in a child process, which sends one text per call of its
// report function; the child's status tells how it ended.
template <class Work>
ChildReport RunInChild(Work work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        qFatal("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        qFatal("fork failed");
    if (pid == 0) {
        ::close(pipeFds[0]);
        const auto report = [fd = pipeFds[1]](const std::string& text) {
            const std::string record = text + '\0';
            for (std::size_t done = 0; done < record.size();) {
                const ssize_t n = ::write(fd, record.data() + done, record.size() - done);
                if (n <= 0)
                    ::_exit(4);
                done += static_cast<std::size_t>(n);
            }
        };
        int code = 0;
        try {
            work(report);
        } catch (...) {
            code = 3;
        }
        ::_exit(code); // no exit handlers of the parent's test run
    }
    ::close(pipeFds[1]);
    ChildReport result;
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        all.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
    }
    for (std::size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
        result.messages.push_back(all.substr(start, end - start));
    return result;
}

QString HowItEnded(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("the child was ended by signal %1 (%2)")
            .arg(WTERMSIG(status))
            .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status))));
    return QStringLiteral("the child exited with %1").arg(WEXITSTATUS(status));
}

std::vector<std::string> TemporaryFiles(const fs::path& dir)
{
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().rfind(".quorvel-", 0) == 0)
            found.push_back(e.path().string());
    return found;
}

} // namespace

class ProcessTest : public QObject {
    Q_OBJECT

private slots:
    // The child runs the program's own start-up and sets a real file-size
    // limit, without touching the signal itself, then writes two entries
    // larger than the limit: one as a new file, one replacing a file.
    void aFileSizeLimitIsAnErrorOfTheEntry()
    {
        constexpr rlim_t kLimit = 16 * 1024;
        const std::string big(64 * 1024, 'x');
        const std::string old = "the old file, kept whole";
        bartest::TempDir tmp;
        const std::string archivePath = tmp.File("big.bar");
        bartest::BarBuilder().Add("new.bin", big).Add("old.bin", big).Build().Write(archivePath);
        const std::string out = tmp.Where() + "out/";
        fs::create_directories(out);
        bartest::WriteWholeFile(out + "old.bin", old);

        const ChildReport child = RunInChild([&](const auto& report) {
            PrepareProcess();
            const rlimit limit{kLimit, kLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(5);
            bartest::ScriptedHost host; // answers Yes
            auto archive = std::make_shared<clsArchive>();
            archive->OpenBAR(archivePath);
            for (std::int32_t id : {1, 2}) {
                try {
                    archive->ExtractFile(id, out, "");
                    report("written");
                } catch (const ArchiveError& failure) {
                    report(failure.what());
                }
            }
        });

        QVERIFY2(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0, qPrintable(HowItEnded(child.status)));
        QCOMPARE(child.messages.size(), std::size_t{2});
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string& message = child.messages[i];
            const std::string target = out + (i == 0 ? "new.bin" : "old.bin");
            QVERIFY2(message.find("Cannot write the file " + Quoted(target)) != std::string::npos, message.c_str());
            QVERIFY2(message.find("too large") != std::string::npos, message.c_str());
        }
        QVERIFY(!fs::exists(fs::symlink_status(out + "new.bin")));
        QCOMPARE(bartest::ReadWholeFile(out + "old.bin"), old);
        QCOMPARE(TemporaryFiles(tmp.Path()), std::vector<std::string>{});
    }

    void theProgramNamesItselfAndItsVersion()
    {
        DescribeApplication();
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Quorvel"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quorvel"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.1.8"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.quorvel"));
    }
};

// No application object: the child process of a fork then holds no
// threads of the toolkit.
QTEST_APPLESS_MAIN(ProcessTest)
#include "process_test.moc"
