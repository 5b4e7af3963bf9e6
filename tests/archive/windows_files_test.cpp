// The engine's files on Windows: wide-character names, backslash paths,
// paths past the classic 260-character limit, and replacing files that
// Windows holds back.

#include "tests/archive/ArchiveTest.h"

#include <gtest/gtest.h>

#include "tests/support/WindowsApi.h"

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using bartest::BarBuilder;

namespace {

// The u8string bytes are UTF-8 on every code page, whereas p.string() would go through the narrow
// code page, which may lack some characters. The copy is needed because std::u8string does not
// convert to std::string.
std::string Utf8(const fs::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// Lists one level of dir, folders included, and throws if dir is missing. Returning a set keeps
// the comparisons independent of the order in which the system lists the entries.
std::set<std::wstring> Names(const fs::path& dir)
{
    std::set<std::wstring> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().wstring());
    return names;
}

// The extended form of an absolute path, which no length limit applies to.
fs::path Extended(const fs::path& p) { return fs::path(L"\\\\?\\" + fs::absolute(p).wstring()); }

// Matches ".tmp" anywhere in the name, not just at its end. An empty result also shows that dir
// exists, since Names throws otherwise.
std::set<std::wstring> TempFilesIn(const fs::path& dir)
{
    std::set<std::wstring> names;
    for (const auto& name : Names(dir))
        if (name.find(L".tmp") != std::wstring::npos)
            names.insert(name);
    return names;
}

} // namespace

class WindowsFiles : public ArchiveTest {};

TEST_F(WindowsFiles, NamesBeyondAsciiBecomeTheirUnicodeFileNames)
{
    // Windows-1252: E9 is e acute, 80 the euro sign, EF i diaeresis; 81 is
    // undefined and stays U+0081.
    const auto a = Open(BarBuilder()
                            .Add("caf\xE9.txt", "1")
                            .Add("\x80uro\\na\xEFve.txt", "2")
                            .Add("x\x81.bin", "3")
                            .Build());
    a->ExtractAll(out);
    // Three names, not four: the backslash in the second entry makes the euro-sign name a folder,
    // and its file is checked one level down.
    EXPECT_EQ(Names(Out("")), (std::set<std::wstring>{L"caf\u00E9.txt", L"\u20ACuro", L"x\u0081.bin"}));
    EXPECT_EQ(Names(Out("") / L"\u20ACuro"), std::set<std::wstring>{L"na\u00EFve.txt"});
    EXPECT_EQ(bartest::ReadWholeFile(Out("") / L"caf\u00E9.txt"), "1");
    EXPECT_EQ(bartest::ReadWholeFile(Out("") / L"\u20ACuro" / L"na\u00EFve.txt"), "2");
}

TEST_F(WindowsFiles, AnArchiveAndAFolderWithUnicodeNamesAreOpenedAndWritten)
{
    // The last two characters have no byte in Windows-1252, so this path cannot pass through the
    // encoding used for entry names.
    const fs::path folder = tmp.Path() / L"dossier \u00E9\u20AC \u65E5\u672C";
    fs::create_directories(folder);
    const fs::path archive = folder / L"archiv\u00E9.bar";
    bartest::WriteWholeFile(archive, bartest::TwoEntryExample().bytes);

    clsArchive a;
    a.OpenBAR(Utf8(archive));
    ASSERT_EQ(a.aomFiles()->Count(), 2);
    // The closing backslash is part of the value, as the expected question below is built by plain
    // joining: where + "a\\b.txt".
    const std::string where = Utf8(folder) + "\\";
    a.ExtractFile(1, where, "");
    EXPECT_EQ(bartest::ReadWholeFile(folder / L"a" / L"b.txt"), "hello");

    // The question names the file in the same characters.
    host.answers = {OverwriteAnswer::Yes};
    // The first extraction left a\b.txt in place, so this second one meets an existing file and
    // has to ask.
    a.ExtractFile(1, where, "");
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], where + "a\\b.txt");
}

TEST_F(WindowsFiles, SlashesInNamesBecomeBackslashesOfTheTargetPath)
{
    const auto a = Open(BarBuilder().Add("a/b\\c.txt", "new").Build());
    a->ExtractFile(1, out, "");
    EXPECT_EQ(Read("a/b/c.txt"), "new");

    // Answering No still records the question, which is how the test gets to see the target path
    // as the engine spells it.
    host.answers = {OverwriteAnswer::No};
    a->ExtractFile(1, out, "");
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], out + "a\\b\\c.txt");
    EXPECT_EQ(a->aomFiles()->Item(1)->sFileName(), "a/b\\c.txt"); // the name itself is kept
}

TEST_F(WindowsFiles, PathsPastTheClassicLimitAreWrittenAndReplaced)
{
    std::string where = out;
    // Adds three folder names of 100 letters (p, q, r), each with a backslash: 303 characters on
    // top of out. The total passes 260 while each single name stays below the 255-character limit
    // for one path component.
    for (int level = 0; level < 3; ++level)
        where += std::string(100, static_cast<char>('p' + level)) + "\\";
    ASSERT_GT(where.size(), 300u);
    const auto a = Open(BarBuilder().Add("deep\\file.txt", "first").Build());
    a->ExtractFile(1, where, "");
    // The test's own reads and writes need the extended form too, as the plain path is over the
    // limit. That form takes no forward slashes, so the path is joined with operator/, which
    // inserts backslashes.
    const fs::path file = Extended(fs::path(where) / "deep" / "file.txt");
    EXPECT_EQ(bartest::ReadWholeFile(file), "first");

    // The old content has 27 bytes and the new one 5, so writing over it without cutting the rest
    // would leave a tail that the comparison below catches.
    bartest::WriteWholeFile(file, "an older and longer content");
    host.answers = {OverwriteAnswer::Yes};
    a->ExtractFile(1, where, "");
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(bartest::ReadWholeFile(file), "first");
    EXPECT_TRUE(TempFilesIn(file.parent_path()).empty());
}

TEST_F(WindowsFiles, AReadOnlyFileIsNotReplaced)
{
    const auto a = Open(bartest::TwoEntryExample());
    Put("c.dat", "old");
    ASSERT_TRUE(SetFileAttributesW(Out("c.dat").c_str(), FILE_ATTRIBUTE_READONLY));
    // With Yes as the answer, the failure comes from the write itself and not from a declined
    // question.
    host.answers = {OverwriteAnswer::Yes};
    const std::string message = FailureOf([&] { a->ExtractFile(2, out, ""); });
    // Cleared before the checks, whatever they find, because Windows does not let DeleteFileW
    // remove a read-only file.
    SetFileAttributesW(Out("c.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_NE(message.find("Cannot write the file \"" + out + "c.dat\" for the entry \"c.dat\": permission denied."),
              std::string::npos)
        << message;
    EXPECT_EQ(Read("c.dat"), "old");
    EXPECT_TRUE(TempFilesIn(Out("")).empty());
}

// Another program holding the file open without sharing it: the write
// fails, and the old file stays whole with no temporary file left behind.
TEST_F(WindowsFiles, AFileHeldOpenByAnotherProgramStaysWhole)
{
    const auto a = Open(bartest::TwoEntryExample());
    Put("c.dat", "old content");
    // Share mode 0 makes other opens for reading, writing or deleting fail while this handle
    // lives. The rule holds per handle, so one in the same process does the work of another
    // program.
    HANDLE held = CreateFileW(Out("c.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    host.answers = {OverwriteAnswer::Yes};
    const std::string message = FailureOf([&] { a->ExtractFile(2, out, ""); });
    // Has to come before the Read below, which the unshared handle would block as well.
    CloseHandle(held);
    EXPECT_NE(message.find("Cannot write the file \"" + out + "c.dat\" for the entry \"c.dat\": "), std::string::npos)
        << message;
    EXPECT_EQ(Read("c.dat"), "old content");
    EXPECT_TRUE(TempFilesIn(Out("")).empty());
}

TEST_F(WindowsFiles, AHiddenFileIsAskedAboutAndStaysHidden)
{
    const auto a = Open(bartest::TwoEntryExample());
    Put("c.dat", "old");
    ASSERT_TRUE(SetFileAttributesW(Out("c.dat").c_str(), FILE_ATTRIBUTE_HIDDEN));
    host.answers = {OverwriteAnswer::Yes};
    a->ExtractFile(2, out, "");
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(Read("c.dat"), "xyz");
    // Tests the single bit, as the file may carry other attributes. Creating a file anew over a
    // hidden one with normal attributes is denied by Windows, so a plain overwrite would not get
    // this far.
    EXPECT_NE(GetFileAttributesW(Out("c.dat").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowsFiles, AnArchiveThatIsAFolderFailsWithAReason)
{
    fs::create_directories(tmp.Path() / "folder.bar");
    clsArchive a;
    const std::string path = tmp.File("folder.bar");
    const std::string message = FailureOf([&] { a.OpenBAR(path); });
    // rfind with position 0 looks at the start alone, so this is a "starts with" test that leaves
    // the wording of the reason open.
    EXPECT_EQ(message.rfind("Cannot open the archive \"" + path + "\": ", 0), 0u) << message;
}
