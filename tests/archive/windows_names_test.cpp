// Names that Windows refuses, or would take for another file than the one
// they say: refused on Windows before anything is made, ordinary names
// elsewhere.

#include "tests/archive/ArchiveTest.h"
#include "archive/EntryName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using bartest::BarBuilder;

namespace {

// The two texts differ in encoding: name holds Windows-1252 bytes, reason holds UTF-8. That is why
// the superscript row has B9 in one and C2 B9 in the other.
struct RefusedCase {
    const char* name;   // entry name, as stored in the archive
    const char* reason; // part of the reason that the failure gives
};

// The rows fix how devices are recognised: case is ignored, and what counts is the part before the
// first dot without its closing spaces, so "Nul.tar.gz" and "NUL .txt" both give NUL. CON, PRN,
// AUX and NUL are reported in capitals, numbered ports as the entry spells them ("com9"). Row
// order matters as well, because the extraction test below finds a row by entry id.
const std::vector<RefusedCase> kRefused = {
    {"a:b.txt", "holds the character ':'"},
    {"dir\\file.txt:stream", "holds the character ':'"},
    {"x*.txt", "holds the character '*'"},
    {"what?.txt", "holds the character '?'"},
    {"say \"hi\".txt", "holds the character '\"'"},
    {"<a>.txt", "holds the character '<'"},
    {"a>b", "holds the character '>'"},
    {"a|b", "holds the character '|'"},
    {"tab\there.txt", "holds the control character 9"},
    {"name.", "\"name.\" ends in a dot"},
    {"dir.\\file.txt", "\"dir.\" ends in a dot"},
    {"name ", "\"name \" ends in a space"},
    {"dir \\file.txt", "\"dir \" ends in a space"},
    {"CON", "\"CON\" names the device CON"},
    {"con.txt", "\"con.txt\" names the device CON"},
    {"dir/Nul.tar.gz", "\"Nul.tar.gz\" names the device NUL"},
    {"AUX\\inside.txt", "\"AUX\" names the device AUX"},
    {"prn.log", "\"prn.log\" names the device PRN"},
    {"NUL .txt", "\"NUL .txt\" names the device NUL"},
    {"COM1", "names the device COM1"},
    {"com9.dat", "names the device com9"},
    {"LPT1.txt", "names the device LPT1"},
    {"lpt9", "names the device lpt9"},
    {"COM\xB9.txt", "names the device COM\xC2\xB9"}, // superscript one, byte B9
};

// Near misses: ordinary names on every platform.
const std::vector<const char*> kAccepted = {
    "CONSOLE.txt", "con_.txt", "COM10.txt", "LPT.txt", "nul-file", "xCON", ".hidden", "a.b.c", "dir\\.\\x.txt",
    "caf\xE9.txt",
};

// A label for test listings: the name with every unusual character as '_'.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    for (const char* p = c.name; *p != '\0'; ++p) {
        const char ch = *p;
        // Explicit ranges keep the label independent of the locale. A byte such as B9 lies outside
        // them whether char is signed or not, and "dir\file.txt:stream" becomes
        // "dir_file.txt_stream".
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.';
        *os << (plain ? ch : '_');
    }
}

} // namespace

class WindowsNameProblemTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WindowsNameProblemTest, GivesTheReason)
{
    const auto& c = GetParam();
    // The check takes decoded text, so the stored bytes are turned into UTF-8 first, as the
    // expected reasons require.
    const std::string name = DecodeWindows1252(c.name, std::char_traits<char>::length(c.name));
    EXPECT_NE(WindowsNameProblem(name).find(c.reason), std::string::npos)
        << name << " -> " << WindowsNameProblem(name);
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsNameProblemTest, ::testing::ValuesIn(kRefused));

TEST(WindowsNameProblem, AcceptsOrdinaryNames)
{
    // An empty result means that there is no problem. Among these, "dir\.\x.txt" shows that a step
    // of a single dot is not counted as a name ending in a dot.
    for (const char* raw : kAccepted) {
        const std::string name = DecodeWindows1252(raw, std::char_traits<char>::length(raw));
        EXPECT_EQ(WindowsNameProblem(name), "") << name;
    }
}

TEST(HasParentStep, DotAndSpaceVariantsOfTwoDotsStepUpOnlyOnWindows)
{
#ifdef _WIN32
    constexpr bool onWindows = true;
#else
    constexpr bool onWindows = false;
#endif
    // In each of these, one step begins with two dots and goes on with nothing but dots and
    // spaces. Windows drops such endings, so "a\.. \b" has the step ".. ", which acts as "..".
    for (const char* name : {".. ", "...", "... .", "a\\.. \\b", "a/..../b"})
        EXPECT_EQ(HasParentStep(name), onWindows) << name;
    // These stay harmless on both platforms: a step holds another character ("..a", "a.. "),
    // begins with a space (" .."), or does not begin with two dots (". .", ". ").
    for (const char* name : {"..a", ". .", " ..", ".", "a.. \\b", "a\\. \\b"})
        EXPECT_FALSE(HasParentStep(name)) << name;
}

// Shared by both branches below, so the Windows tests and their counterpart elsewhere appear under
// one suite name.
class PlatformNames : public ArchiveTest {};

#ifdef _WIN32

TEST_F(PlatformNames, RefusedNamesFailBeforeAnythingIsMade)
{
    BarBuilder builder;
    for (const auto& c : kRefused)
        builder.Add(c.name, "data");
    const auto a = Open(builder.Build());
    // Ids count from 1 and follow the order in which entries were added, so entry id belongs to
    // kRefused[id - 1].
    for (std::int32_t id = 1; id <= a->aomFiles()->Count(); ++id) {
        const std::string name = a->aomFiles()->Item(id)->sFileName();
        const std::string message = FailureOf([&] { a->ExtractFile(id, out, ""); });
        EXPECT_NE(message.find("\"" + name + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("cannot be extracted: Windows refuses the name, as "), std::string::npos) << message;
        EXPECT_NE(message.find(kRefused[static_cast<std::size_t>(id - 1)].reason), std::string::npos) << message;
    }
    // Checked after the whole loop, so one refused entry that made a folder before failing would
    // show here.
    EXPECT_FALSE(Exists("")); // not even the output folder
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(PlatformNames, ExtractAllStopsAtARefusedName)
{
    const auto a = Open(BarBuilder().Add("first.txt", "1").Add("sub\\con.txt", "2").Add("last.txt", "3").Build());
    const std::string message = FailureOf([&] { a->ExtractAll(out); });
    EXPECT_NE(message.find("Windows refuses the name"), std::string::npos) << message;
    EXPECT_EQ(Read("first.txt"), "1");
    // The refused part is the file name, yet its folder is absent too: the whole name is judged
    // before any folder is made for it.
    EXPECT_FALSE(Exists("sub"));
    EXPECT_FALSE(Exists("last.txt"));
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back(), bartest::Failed());
}

TEST_F(PlatformNames, ARefusedNewNameFailsToo)
{
    const auto a = Open(BarBuilder().Add("dir\\plain.txt", "1").Build());
    // The stored name is ordinary, so the refusal can come from the replacement name alone.
    const std::string message = FailureOf([&] { a->ExtractFile(1, out, "aux.txt"); });
    EXPECT_NE(message.find("as \"aux.txt\": Windows refuses the name, as "), std::string::npos) << message;
    EXPECT_FALSE(Exists(""));
}

// Windows trims trailing dots and spaces, so these would step up.
TEST_F(PlatformNames, DotAndSpaceVariantsOfTwoDotsAreSkipped)
{
    // Each of the first four entries has a step that acts as "..". Unlike a refused name, which
    // stops ExtractAll, they are passed over: the run reaches kept.txt and ends as done, without
    // an error.
    const auto a = Open(BarBuilder()
                            .Add(".. \\evil.txt", "1")
                            .Add("...\\evil.txt", "2")
                            .Add("sub\\... \\..\\..\\evil.txt", "3")
                            .Add("sub\\.. .", "4")
                            .Add("kept.txt", "5")
                            .Build());
    a->ExtractAll(out);
    EXPECT_EQ(Read("kept.txt"), "5");
    std::vector<fs::path> made;
    // The walk lists folders as well as files, so an empty "sub" left behind by a skipped entry
    // would break the comparison.
    for (const auto& e : fs::recursive_directory_iterator(Out("")))
        made.push_back(e.path().filename());
    EXPECT_EQ(made, std::vector<fs::path>{"kept.txt"});
    EXPECT_FALSE(fs::exists(tmp.Path() / "evil.txt"));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(host.shown.back(), bartest::Done());
}

TEST_F(PlatformNames, NearMissesAreWritten)
{
    BarBuilder builder;
    // Each entry has its own stored name as data, so reading a file tells which entry was written
    // there.
    for (const char* name : kAccepted)
        builder.Add(name, name);
    const auto a = Open(builder.Build());
    a->ExtractAll(out);
    EXPECT_EQ(host.shown.back(), bartest::Done());
    EXPECT_EQ(Read("CONSOLE.txt"), "CONSOLE.txt");
    EXPECT_EQ(Read("COM10.txt"), "COM10.txt");
    // The single-dot step vanishes from the path, while the data still shows the name as stored.
    EXPECT_EQ(Read("dir/x.txt"), "dir\\.\\x.txt");
}

#else

TEST_F(PlatformNames, NamesWindowsRefusesAreOrdinaryFilesHere)
{
    // The last entry, "...", is skipped on Windows as a step up. Here HasParentStep is false for
    // it, and it becomes a file of that name.
    const auto a = Open(BarBuilder().Add("a:b.txt", "1").Add("con.txt", "2").Add("name.", "3").Add("...", "4").Build());
    a->ExtractAll(out);
    EXPECT_EQ(Read("a:b.txt"), "1");
    EXPECT_EQ(Read("con.txt"), "2");
    EXPECT_EQ(Read("name."), "3");
    EXPECT_EQ(Read("..."), "4");
}

#endif
