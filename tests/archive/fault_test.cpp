// Real failures of the file system, not mocks: a full disk, a read-only
// folder, an archive that changes after it was opened, and entry names that
// must not or cannot become files. Each is a clear error or a skip; the
// program goes on; nothing is written outside the target folder.

#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"
#include "tests/support/Tmpfs.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif


using bartest::BarBuilder;
using bartest::BarImage;
namespace fs = std::filesystem;

namespace {

// Everything below the test's folder except the output folder.
std::map<std::string, std::string> Outside(const ArchiveTest& fx)
{
    return bartest::Snapshot(fx.tmp.Path(), fs::path(fx.out).parent_path());
}

std::vector<std::string> Listing(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

template <class F>
std::optional<std::string> FailureIfAny(F&& f)
{
    try {
        f();
    } catch (const ArchiveError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}


} // namespace

using Faults = ArchiveTest;

#ifdef __linux__

TEST_F(Faults, DiskFullWhileReplacingKeepsTheOldFileAndStopsExtractAll)
{
    bartest::Tmpfs disk(Out(""), "size=64k");
    MOUNT_OR_SKIP(disk);
    const auto a = Open(BarBuilder()
                            .Add("first.txt", "1")
                            .Add("d\\big.bin", std::string(256 * 1024, 'B'))
                            .Add("third.txt", "3")
                            .Build());
    const std::string old = "the old content, which must survive";
    Put("d/big.bin", old);
    const auto before = Outside(*this);
    host.answers = {OverwriteAnswer::Yes};

    const std::string message = FailureOf([&] { a->ExtractAll(out); });
    EXPECT_EQ(message, "Cannot write the file \"" + Out("d/big.bin").string()
                           + "\" for the entry \"d\\big.bin\": no space left on device.");
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(Read("d/big.bin"), old);
    EXPECT_EQ(Listing(Out("d")), std::vector<std::string>{"big.bin"}); // no temporary file left
    EXPECT_EQ(Listing(Out("")), (std::vector<std::string>{"d", "first.txt"}));
    EXPECT_EQ(host.shown, (std::vector<bartest::Shown>{bartest::Progress(1, 3, "first.txt"), bartest::Failed()}));
    EXPECT_EQ(Outside(*this), before);

    // The space is given back: a later extraction that fits goes through.
    a->ExtractFile(3, out, "");
    EXPECT_EQ(Read("third.txt"), "3");
}

TEST_F(Faults, DiskFullForANewFileLeavesNoPartialFile)
{
    bartest::Tmpfs disk(Out(""), "size=64k");
    MOUNT_OR_SKIP(disk);
    const auto a = Open(BarBuilder().Add("huge.bin", std::string(200 * 1024, 'H')).Add("small", "s").Build());
    const std::string message = FailureOf([&] { a->ExtractFile(1, out, ""); });
    EXPECT_EQ(message, "Cannot write the file \"" + Out("huge.bin").string()
                           + "\" for the entry \"huge.bin\": no space left on device.");
    EXPECT_FALSE(Exists("huge.bin"));
    a->ExtractFile(2, out, "");
    EXPECT_EQ(Listing(Out("")), std::vector<std::string>{"small"});
}

TEST_F(Faults, AReadOnlyFolderRefusesNewFilesFoldersAndReplacements)
{
    bartest::Tmpfs disk(Out(""), "size=64k");
    MOUNT_OR_SKIP(disk);
    const auto a = Open(BarBuilder().Add("new.txt", "n").Add("sub\\x.txt", "x").Add("keep.txt", "replacement").Build());
    Put("keep.txt", "kept");
    ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
    const auto before = Outside(*this);
    host.fallback = OverwriteAnswer::Yes;

    EXPECT_EQ(FailureOf([&] { a->ExtractFile(1, out, ""); }),
              "Cannot write the file \"" + Out("new.txt").string()
                  + "\" for the entry \"new.txt\": read-only file system.");
    EXPECT_EQ(FailureOf([&] { a->ExtractFile(2, out, ""); }),
              "Cannot create the folder \"" + Out("sub").string()
                  + "\" for the entry \"sub\\x.txt\": read-only file system.");
    EXPECT_EQ(FailureOf([&] { a->ExtractFile(3, out, ""); }),
              "Cannot write the file \"" + Out("keep.txt").string()
                  + "\" for the entry \"keep.txt\": read-only file system.");
    EXPECT_EQ(Read("keep.txt"), "kept");
    EXPECT_EQ(Listing(Out("")), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(Outside(*this), before);

    // The program goes on: the same archive extracts elsewhere.
    const std::string elsewhere = tmp.File("elsewhere") + "/";
    a->ExtractAll(elsewhere);
    EXPECT_EQ(bartest::ReadWholeFile(tmp.Path() / "elsewhere/sub/x.txt"), "x");
    EXPECT_EQ(host.shown.back(), bartest::Done());
}

TEST_F(Faults, AcrossFileSystemsEntriesAreCopiedWholeAllTheSame)
{
    // The kernel does not copy from this folder's file system to a tmpfs, so
    // the bytes take the way through the program.
    bartest::Tmpfs disk(Out(""), "size=8m");
    MOUNT_OR_SKIP(disk);
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) >> 7);
    const auto a = Open(BarBuilder().Add("big.bin", big).Add("d\\small", "s").Add("empty", "").Build());
    Put("d/small", "old");
    host.answers = {OverwriteAnswer::Yes};
    a->ExtractAll(out);
    EXPECT_EQ(Read("big.bin"), big);
    EXPECT_EQ(Read("d/small"), "s");
    EXPECT_EQ(Read("empty"), "");
    EXPECT_EQ(Listing(Out("d")), std::vector<std::string>{"small"});
}


// Permissions, which bind every user but root: the tests run as an ordinary
// user in CI too, and skip as root, where they would prove nothing.
TEST_F(Faults, WithoutWritePermissionNothingIsWrittenOrReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file and folder; run as an ordinary user";
    const auto a = Open(BarBuilder()
                            .Add("keep.txt", "replacement")
                            .Add("locked\\new.txt", "n")
                            .Add("locked\\sub\\x.txt", "x")
                            .Build());
    Put("keep.txt", "kept");
    fs::create_directories(Out("locked"));
    fs::permissions(Out("keep.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(Out("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = Outside(*this);
    host.fallback = OverwriteAnswer::Yes;

    const struct {
        std::int32_t id;
        std::string failure;
    } cases[] = {
        {1, "Cannot write the file \"" + Out("keep.txt").string() + "\" for the entry \"keep.txt\": permission denied."},
        {2, "Cannot write the file \"" + Out("locked/new.txt").string()
                + "\" for the entry \"locked\\new.txt\": permission denied."},
        {3, "Cannot create the folder \"" + Out("locked/sub").string()
                + "\" for the entry \"locked\\sub\\x.txt\": permission denied."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf([&] { a->ExtractFile(c.id, out, ""); }), c.failure) << "entry " << c.id;

    EXPECT_EQ(Read("keep.txt"), "kept");
    EXPECT_EQ(Listing(Out("")), (std::vector<std::string>{"keep.txt", "locked"})); // no temporary file
    EXPECT_TRUE(Listing(Out("locked")).empty());
    EXPECT_EQ(Outside(*this), before);
    fs::permissions(Out("locked"), fs::perms::owner_all); // so that the folder can be removed
}

#endif // __linux__

struct ChangeCase {
    const char* label;
    // Runs between opening and extracting, when the list of entries has been read but the file is
    // about to be used again.
    std::function<void(ArchiveTest&, const BarImage&)> change;
    const char* message; // part of the failure's message
    std::size_t written; // entries written before the failure
};

// GoogleTest finds this overload through the parameter's type and prints the label in place of the
// struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.label; }

class ArchiveChangedAfterOpening : public ArchiveTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ArchiveChangedAfterOpening, FailsAtTheFirstEntryItCannotRead)
{
    const BarImage image = BarBuilder().Add("one", "11111").Add("two\\2", "22222").Add("three", "33333").Build();
    const auto a = Open(image);
    GetParam().change(*this, image);
    const auto before = Outside(*this);

    const std::string message = FailureOf([&] { a->ExtractAll(out); });
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    EXPECT_EQ(Exists("one"), GetParam().written >= 1);
    EXPECT_FALSE(Exists("two"));
    EXPECT_FALSE(Exists("three"));
    if (GetParam().written >= 1) {
        EXPECT_EQ(Read("one"), "11111");
    }
    EXPECT_EQ(host.shown.back(), bartest::Failed());
    EXPECT_EQ(host.shown.size(), GetParam().written + 1);
    EXPECT_EQ(Outside(*this), before);
}

// The archive's path is opened again for the extraction, which is why deleting it or putting a
// folder in its place is noticed. A truncated file still opens and fails at the first entry whose
// bytes reach past the new end.
INSTANTIATE_TEST_SUITE_P(
    Changes, ArchiveChangedAfterOpening,
    ::testing::Values(
        ChangeCase{"Deleted", [](ArchiveTest& fx, const BarImage&) { fs::remove(fx.archivePath); },
                   "Cannot open the archive", 0},
        ChangeCase{"TruncatedInTheSecondEntry",
                   [](ArchiveTest& fx, const BarImage& image) {
                       // Leaves two of the second entry's five bytes; the first entry is still
                       // whole and gets written.
                       fs::resize_file(fx.archivePath, static_cast<std::uintmax_t>(image.dataPosition[1] + 2));
                   },
                   "The entry \"two\\2\" cannot be extracted", 1},
        ChangeCase{"TruncatedToNothing",
                   [](ArchiveTest& fx, const BarImage&) { fs::resize_file(fx.archivePath, 0); },
                   "the entry's 5 bytes at position", 0},
        ChangeCase{"ReplacedByAFolder",
                   [](ArchiveTest& fx, const BarImage&) {
                       fs::remove(fx.archivePath);
                       fs::create_directory(fx.archivePath);
                   },
                   "Cannot open the archive", 0}),
    [](const ::testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.label); });

TEST_F(Faults, AnArchiveReplacedDuringExtractAllIsReadFromTheFileThatWasOpened)
{
    const auto a = Open(BarBuilder().Add("one", "11111").Add("two", "22222").Add("three", "33333").Build());
    const std::string replacement = tmp.File("other.bar");
    // The names and lengths match the original and only the content differs, so a read from the
    // wrong file shows in the bytes and not as an error.
    BarBuilder().Add("one", "xxxxx").Add("two", "yyyyy").Add("three", "zzzzz").Build().Write(replacement);
    bool replaced = false;
    host.onPump = [&](int pump) {
        if (pump == 1) {
            // Windows refuses to replace a file that is held open.
            std::error_code ec;
            // The error code form keeps a refusal from throwing through the running extraction.
            fs::rename(replacement, archivePath, ec);
            replaced = !ec;
        }
        return true;
    };
    a->ExtractAll(out);
    // After the rename the path leads to the new file. The old bytes can still come out because
    // the run keeps the file it opened at the start.
    EXPECT_EQ(Read("one") + Read("two") + Read("three"), "111112222233333");
#ifdef _WIN32
    // If the rename was refused, the old archive is still in place and the rest has nothing to
    // check.
    if (!replaced)
        return;
#else
    ASSERT_TRUE(replaced);
#endif

    // A later extraction reads the file that is there now.
    fs::remove_all(out);
    // The positions are still those read from the first archive; they fit because both archives
    // are laid out alike. Clearing the output folder first means that no question comes up.
    a->ExtractFile(2, out, "");
    EXPECT_EQ(Read("two"), "yyyyy");
}

TEST_F(Faults, AnArchiveTruncatedDuringExtractAllFailsAtTheEntryItCutBeforeMakingItsFolder)
{
    const BarImage image = BarBuilder().Add("one", "11111").Add("cut\\two", "22222").Add("three", "33333").Build();
    const auto a = Open(image);
    host.onPump = [&](int pump) {
        if (pump == 1)
            fs::resize_file(archivePath, static_cast<std::uintmax_t>(image.dataPosition[1] + 1));
        return true;
    };
    const std::string message = FailureOf([&] { a->ExtractAll(out); });
    EXPECT_EQ(message, "The entry \"cut\\two\" cannot be extracted: the archive \"" + archivePath
                           + "\" is damaged (the entry's 5 bytes at position "
                           + std::to_string(image.dataPosition[1]) + " lie outside the file of "
                           + std::to_string(image.dataPosition[1] + 1) + " bytes).");
    EXPECT_EQ(Read("one"), "11111");
    EXPECT_FALSE(Exists("cut")); // checked against the file as it is now, before the folder is made
    EXPECT_FALSE(Exists("three"));
    EXPECT_EQ(host.shown.back(), bartest::Failed());
}

// A skip is silent and the run goes on to the next entry; a failure ends the run.
enum class Outcome { Skipped, Written, Fails };

struct NameCase {
    const char* label;
    std::string name;     // as stored in the archive
    Outcome outcome;
    std::string detail;   // Written: the path it lands at; Fails: part of the message
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class EntryNames : public ArchiveTest, public ::testing::WithParamInterface<NameCase> {};

// The named entry comes first and an ordinary one after it, so a skip shows
// as the second entry still being written.
TEST_P(EntryNames, AreSkippedWrittenInsideOrFailed)
{
    const NameCase& c = GetParam();
    const auto a = Open(BarBuilder().Add(c.name, "the named entry").Add("after.txt", "after").Build());
    // A file whose name is the long name cut at the system's limit must not
    // be taken for the entry.
    Put("cut", "untouched");
    const auto before = Outside(*this);

    const std::optional<std::string> failure = FailureIfAny([&] { a->ExtractAll(out); });
    EXPECT_EQ(Outside(*this), before);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(Read("cut"), "untouched");
    switch (c.outcome) {
    case Outcome::Skipped:
        EXPECT_FALSE(failure.has_value()) << *failure;
        EXPECT_EQ(Listing(Out("")), (std::vector<std::string>{"after.txt", "cut"}));
        break;
    case Outcome::Written:
        EXPECT_FALSE(failure.has_value()) << *failure;
        ASSERT_TRUE(Exists(c.detail)) << c.detail;
        EXPECT_EQ(Read(c.detail), "the named entry");
        EXPECT_EQ(Read("after.txt"), "after");
        break;
    case Outcome::Fails:
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find(c.detail), std::string::npos) << *failure;
        EXPECT_FALSE(Exists("after.txt"));
        EXPECT_EQ(host.shown.back(), bartest::Failed());
        break;
    }
}

namespace {

#ifndef _WIN32
// With 20 levels of 250 characters the name has 20 * 251 + 4 = 5024 characters. That is over
// Linux's limit of 4096 for a path, while each component stays under 255, so the path as a whole
// is what gets refused.
std::string LongPath(std::size_t levels, std::size_t length)
{
    std::string name;
    for (std::size_t i = 0; i < levels; ++i)
        name += std::string(length, static_cast<char>('a' + i % 26)) + "\\";
    return name + "file";
}
#endif

std::vector<NameCase> NameCases()
{
    // Leading separators and "." components drop out, so those names land inside the output
    // folder. A name that ends in a separator, or consists of nothing else, leaves no file name,
    // and its target is a folder. "cut\0more" needs its length of 8; read as a C string it would
    // be "cut", the file the test has put there.
    std::vector<NameCase> cases = {
        NameCase{"BackslashParent", "..\\x", Outcome::Skipped, ""},
        NameCase{"BackslashParentTwoUp", "a\\..\\..\\x", Outcome::Skipped, ""},
        NameCase{"SlashParentTwoUp", "a/../../x", Outcome::Skipped, ""},
        NameCase{"MixedParent", "a\\b/..\\..\\..\\cut", Outcome::Skipped, ""},
        NameCase{"ParentOnly", "..", Outcome::Skipped, ""},
        NameCase{"LeadingBackslash", "\\lead.txt", Outcome::Written, "lead.txt"},
        NameCase{"LeadingSlash", "/lead.txt", Outcome::Written, "lead.txt"},
        NameCase{"SeparatorsOnly", "\\\\/", Outcome::Fails, "a folder stands at"},
        NameCase{"EndsInASeparator", "folder\\", Outcome::Fails, "a folder stands at"},
        NameCase{"ZeroCharacter", std::string("cut\0more", 8), Outcome::Fails, "holds a zero character"},
        NameCase{"DotComponents", ".\\.\\dots.txt", Outcome::Written, "dots.txt"},
    };
#ifndef _WIN32
    // Windows refuses control characters in file names, so that case runs only elsewhere.
    cases.insert(cases.end(), {
        NameCase{"ControlCharacters", "ctl\x01\x1f\x7f", Outcome::Written, "ctl\x01\x1f\x7f"},
        NameCase{"ComponentBeyondTheNameLimit", "cut" + std::string(300, 'x'), Outcome::Fails,
                 ": file name too long."},
        NameCase{"FolderBeyondTheNameLimit", "cut" + std::string(300, 'x') + "\\f", Outcome::Fails,
                 ": file name too long."},
        NameCase{"PathBeyondThePathLimit", LongPath(20, 250), Outcome::Fails, ": file name too long."},
    });
#else
    // A path may be far longer on Windows; a component still has a limit.
    cases.insert(cases.end(), {
        NameCase{"ComponentBeyondTheNameLimit", "cut" + std::string(300, 'x'), Outcome::Fails,
                 "Cannot write the file"},
        NameCase{"FolderBeyondTheNameLimit", "cut" + std::string(300, 'x') + "\\f", Outcome::Fails,
                 "Cannot create the folder"},
    });
#endif
    return cases;
}

} // namespace

// The labels become parts of the test names and so must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Names, EntryNames, ::testing::ValuesIn(NameCases()),
    [](const ::testing::TestParamInfo<NameCase>& p) { return std::string(p.param.label); });

TEST_F(Faults, AnEmptyNameFailsInsteadOfWritingTheFolderItself)
{
    const auto a = Open(BarBuilder().Add("x", "data").Build());
    // Set on the opened archive's entry and not built into the file; the entry number counts from
    // 1.
    a->aomFiles()->Item(1)->sFileName("");
    const auto before = Outside(*this);
    const std::string message = FailureOf([&] { a->ExtractFile(1, out, ""); });
    // With an empty name the target is the output path itself, trailing separator included. That
    // folder did not exist before, so the extraction made it before finding it in the way.
    EXPECT_EQ(message, "Cannot write the entry \"\": a folder stands at \"" + out + "\".");
    EXPECT_EQ(Outside(*this), before);
}
