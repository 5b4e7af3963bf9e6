#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"
#include "archive/GetDirPart.h"

#include <climits>
#include <functional>

using bartest::BarBuilder;
using bartest::BarImage;
namespace fs = std::filesystem;

namespace {

const std::string kSep(1, modMain::kSeparator);

} // namespace

using ExtractFile = ArchiveTest;

TEST_F(ExtractFile, WritesANewFileWithItsDirectoriesAndNoQuestion)
{
    const auto a = Open(BarBuilder().Add("a\\b/c\\d.txt", "nested").Add("top.bin", std::string("\0\x01\xFF", 3)).Build());
    a->ExtractFile(1, out, "");
    a->ExtractFile(2, out, "");
    EXPECT_EQ(Read("a/b/c/d.txt"), "nested");
    EXPECT_EQ(Read("top.bin"), std::string("\0\x01\xFF", 3));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(host.shown.empty()); // a single entry leaves the title alone
}

TEST_F(ExtractFile, WritesExactlyTheEntrysBytes)
{
    const BarImage image = bartest::TwoEntryExample();
    const auto a = Open(image);
    a->ExtractFile(1, out, "");
    a->ExtractFile(2, out, "");
    // The data lies end to end in the image: bytes 86 to 90 are "hello" and 91 to 93 are "xyz". A
    // read that is off by one would take a byte from its neighbour.
    EXPECT_EQ(Read("a/b.txt"), image.bytes.substr(86, 5));
    EXPECT_EQ(Read("c.dat"), image.bytes.substr(91, 3));
}

TEST_F(ExtractFile, AnEmptyEntryGivesAnEmptyFile)
{
    const auto a = Open(BarBuilder().Add("empty", "").Add("next", "n").Build());
    a->ExtractFile(1, out, "");
    // Checked apart from the content, so that a missing file cannot pass for an empty one.
    ASSERT_TRUE(Exists("empty"));
    EXPECT_EQ(Read("empty"), "");
}

struct AnswerCase {
    OverwriteAnswer answer;
    bool replaced;
};

class OverwriteAnswerTest : public ArchiveTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OverwriteAnswerTest, AsksAboutAnExistingFileAndActsOnTheAnswer)
{
    const auto a = Open(bartest::TwoEntryExample());
    const std::string old = "an older and much longer content";
    Put("a/b.txt", old);
    host.answers = {GetParam().answer};
    a->ExtractFile(1, out, "");

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], out + "a" + kSep + "b.txt");
    EXPECT_EQ(Read("a/b.txt"), GetParam().replaced ? "hello" : old);
    // nothing is left behind beside the target
    EXPECT_EQ(std::distance(fs::directory_iterator(Out("a")), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteAnswerTest,
                         ::testing::Values(AnswerCase{OverwriteAnswer::Yes, true},
                                           AnswerCase{OverwriteAnswer::No, false},
                                           AnswerCase{OverwriteAnswer::Cancel, false}));

TEST_F(ExtractFile, ExtractingTwiceAnsweredYesGivesTheSameBytes)
{
    const auto a = Open(bartest::TwoEntryExample());
    // The first extraction finds no file and asks nothing, so the one question counted below comes
    // from the second.
    a->ExtractFile(2, out, "");
    host.answers = {OverwriteAnswer::Yes};
    a->ExtractFile(2, out, "");
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(Read("c.dat"), "xyz");
}

TEST_F(ExtractFile, ANewNameIsWrittenWithoutAQuestionButTheEntrysDirectoryIsMade)
{
    const auto a = Open(bartest::TwoEntryExample());
    Put("renamed.bin", "old content that is longer");
    // The given name replaces the entry's whole path, so the file lands directly in the output
    // folder. An existing file of that name is replaced without asking.
    a->ExtractFile(1, out, "renamed.bin");
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(Read("renamed.bin"), "hello");
    EXPECT_TRUE(fs::is_directory(Out("a"))); // from the entry's own name
    EXPECT_FALSE(Exists("a/b.txt"));
}

TEST_F(ExtractFile, NamesThatStepUpAreSkippedBeforeAnythingIsMade)
{
    // A ".." component is enough for a skip, wherever the path would end: "sub/../x.txt" would
    // stay inside the output folder and is still passed over.
    const auto a = Open(BarBuilder()
                            .Add("..\\evil.txt", "1")
                            .Add("sub\\..\\..\\evil.txt", "2")
                            .Add("sub/../x.txt", "3")
                            .Add("sub\\..", "4")
                            .Build());
    // A skip throws nothing, so these calls need no guard.
    for (std::int32_t id = 1; id <= 4; ++id)
        a->ExtractFile(id, out, "");
    EXPECT_FALSE(Exists("")); // not even the output folder
    EXPECT_FALSE(fs::exists(tmp.Path() / "evil.txt"));
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(ExtractFile, NamesWithDotsThatDoNotStepUpAreWritten)
{
#ifdef _WIN32
    // Windows refuses names that end in a dot, and trims "..." to "..".
    const std::string dotted = "..a\\b..c\\.d", dottedPath = "..a/b..c/.d";
#else
    // The components "..a", "b.." and "..." hold two dots but are not equal to "..", so a plain
    // search for ".." in the name would wrongly skip them.
    const std::string dotted = "..a\\b..\\...", dottedPath = "..a/b../...";
#endif
    const auto a = Open(BarBuilder().Add(dotted, "1").Add("x\\.\\y", "2").Build());
    a->ExtractFile(1, out, "");
    a->ExtractFile(2, out, "");
    EXPECT_EQ(Read(dottedPath), "1");
    // The "." component drops out, so "x\.\y" lands at x/y.
    EXPECT_EQ(Read("x/y"), "2");
}

TEST_F(ExtractFile, AnExistingLinkIsAskedAboutAndReplacedNotFollowed)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need privileges on Windows";
#else
    const auto a = Open(bartest::TwoEntryExample());
    const fs::path elsewhere = tmp.Path() / "elsewhere.txt";
    bartest::WriteWholeFile(elsewhere, "keep me");
    fs::create_directories(Out(""));
    fs::create_symlink(elsewhere, Out("c.dat"));
    // This link points to nothing. A check that followed links would take the target for absent.
    fs::create_symlink(tmp.Path() / "nowhere", Out("dangling"));

    host.answers = {OverwriteAnswer::Yes};
    a->ExtractFile(2, out, "");
    ASSERT_EQ(host.questions.size(), 1u);
    // The link itself has given way to a regular file. Writing through it would have changed
    // elsewhere.txt, which is checked next.
    EXPECT_FALSE(fs::is_symlink(Out("c.dat")));
    EXPECT_EQ(Read("c.dat"), "xyz");
    EXPECT_EQ(bartest::ReadWholeFile(elsewhere), "keep me");

    // If the extraction did ask, this No would keep the link as it is and the content check below
    // would fail.
    host.answers = {OverwriteAnswer::No};
    a->ExtractFile(2, out, "dangling"); // a new name replaces without a question
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(Read("dangling"), "xyz");
#endif
}

// A plain TEST, because the fixture would install a host.
TEST(HeadlessExtraction, AnswersNoWithoutAHost)
{
    bartest::TempDir tmp;
    const std::string path = tmp.File("h.bar");
    bartest::TwoEntryExample().Write(path);
    clsArchive a;
    a.OpenBAR(path);
    bartest::WriteWholeFile(tmp.Path() / "c.dat", "old");
    a.ExtractFile(2, tmp.Where(), "");
    // The second extraction meets no existing file and needs no answer, so it shows that the
    // archive still works after the refused one.
    a.ExtractFile(1, tmp.Where(), "");
    EXPECT_EQ(bartest::ReadWholeFile(tmp.Path() / "c.dat"), "old");
    EXPECT_EQ(bartest::ReadWholeFile(tmp.Path() / "a" / "b.txt"), "hello");
}

struct ExtractFailureCase {
    const char* label;
    // Empty in the cases that need no damage; an empty function tests as false and is not called.
    std::function<void(BarImage&)> damage; // applied to the image before it is written
    std::function<void(ArchiveTest&)> prepare; // run after the archive is open
    std::int32_t id;
    std::vector<std::string> message; // parts the message holds, "@" standing for the output folder
    bool nothingMade;                 // the output folder is not even created
};

class ExtractFileFailureTest : public ArchiveTest, public ::testing::WithParamInterface<ExtractFailureCase> {};

TEST_P(ExtractFileFailureTest, FailsWithAReadableMessage)
{
    BarImage image = BarBuilder().Add("dir\\entry.txt", "12345").Add("plain.txt", "abc").Build();
    if (GetParam().damage)
        GetParam().damage(image);
    const auto a = Open(image);
    if (GetParam().prepare)
        GetParam().prepare(*this);
    const std::string message = FailureOf([&] { a->ExtractFile(GetParam().id, out, ""); });
    // Taken by value, because the placeholders are filled in place.
    for (std::string part : GetParam().message) {
        // This must come before the general replacement, which would otherwise turn "@archive"
        // into the output folder followed by "archive".
        if (part == "@archive")
            part = "\"" + archivePath + "\"";
        // Turns "@plain.txt" into the output folder followed by "plain.txt"; the folder already
        // ends in a separator.
        for (std::size_t at; (at = part.find('@')) != std::string::npos;)
            part.replace(at, 1, out);
        EXPECT_NE(message.find(part), std::string::npos) << "missing \"" << part << "\" in: " << message;
    }
    // In the other cases the preparation has itself made the output folder, so its absence cannot
    // be asked for.
    if (GetParam().nothingMade) {
        EXPECT_FALSE(Exists(""));
    }
    EXPECT_TRUE(host.questions.empty());
}

// The image setters count entries from 0 and the extraction counts from 1: SetDataLength(1, 1000)
// goes with id 2. PositionPastTheEnd uses the largest int, so that position plus length would
// overflow if it were added in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Failures, ExtractFileFailureTest,
    ::testing::Values(
        ExtractFailureCase{"IdZero", {}, {}, 0, {"There is no entry 0 in the archive ", "@archive", "holds 2."}, true},
        ExtractFailureCase{"IdPastTheEnd", {}, {}, 3, {"There is no entry 3", "@archive"}, true},
        ExtractFailureCase{"ArchiveGone", {},
                           [](ArchiveTest& fx) { fs::remove(fx.tmp.File("test.bar")); }, 2,
                           {"Cannot open the archive ", "@archive", " to extract \"plain.txt\": "},
                           true},
        ExtractFailureCase{"NegativeLength", [](BarImage& i) { i.SetDataLength(0, -1); }, {}, 1,
                           {"The entry \"dir\\entry.txt\" cannot be extracted: the archive ", "@archive",
                            "is damaged (the entry's data length is negative, -1)."},
                           true},
        ExtractFailureCase{"NegativePosition", [](BarImage& i) { i.SetDataPosition(0, -2); }, {}, 1,
                           {"the entry's 5 bytes at position -2 lie outside the file of"}, true},
        ExtractFailureCase{"DataPastTheEnd", [](BarImage& i) { i.SetDataLength(1, 1000); }, {}, 2,
                           {"\"plain.txt\"", "the entry's 1000 bytes at position", "lie outside the file of"},
                           true},
        ExtractFailureCase{"PositionPastTheEnd", [](BarImage& i) { i.SetDataPosition(1, INT_MAX); }, {}, 2,
                           {"at position 2147483647 lie outside"}, true},
        ExtractFailureCase{"FolderAtTheTarget",
                           {}, [](ArchiveTest& fx) { fs::create_directories(fx.Out("plain.txt")); }, 2,
                           {"Cannot write the entry \"plain.txt\": a folder stands at \"@plain.txt\"."}, false},
        ExtractFailureCase{"FileInTheWayOfTheDirectory", {}, [](ArchiveTest& fx) { fx.Put("dir", "a file"); }, 1,
                           {"Cannot create the folder \"@dir\" for the entry \"dir\\entry.txt\": a file of that "
                            "name is in the way."},
                           false}),
    [](const ::testing::TestParamInfo<ExtractFailureCase>& p) { return std::string(p.param.label); });

TEST_F(ExtractFile, ANameWithAZeroCharacterFailsBeforeAnythingIsMade)
{
    const auto a = Open(BarBuilder().Add("a", "1", "\x01\x02Z").Add("b\\c", "2").Build()); // name "a\0\x01\x02"
    // The message shows the zero byte as a visible sign of three bytes. A raw zero would end the C
    // string returned by what() and lose the rest of the text.
    const std::string message = FailureOf([&] { a->ExtractFile(1, out, ""); });
    EXPECT_EQ(message, "The entry \"a\xE2\x90\x80\x01\x02\" of the archive \"" + archivePath
                           + "\" cannot be extracted: its name holds a zero character, which no file name may hold.");
    EXPECT_EQ(message.find('\0'), std::string::npos);
    EXPECT_FALSE(Exists(""));
}

TEST_F(ExtractFile, ANameThePlatformRefusesFailsWithItsReason)
{
    // Longer than the 255 that common file systems allow for one component.
    const std::string longName(300, 'n');
    const auto a = Open(BarBuilder().Add(longName, "1").Build());
    const std::string message = FailureOf([&] { a->ExtractFile(1, out, ""); });
    EXPECT_NE(message.find("Cannot write the file \"" + out + longName + "\" for the entry \"" + longName + "\": "),
              std::string::npos)
        << message;
#ifndef _WIN32
    // The platform's own reason is compared only outside Windows, where its wording is known.
    EXPECT_NE(message.find("file name too long."), std::string::npos) << message;
#endif
    EXPECT_FALSE(Exists(longName));
}

TEST_F(ExtractFile, AFileInTheWayHigherUpIsNamed)
{
    const auto a = Open(BarBuilder().Add("top\\mid\\low\\x.txt", "1").Build());
    Put("top/mid", "a file");
    const std::string message = FailureOf([&] { a->ExtractFile(1, out, ""); });
    // The folder wanted is top/mid/low, but the message names top/mid, the level at which the file
    // stands, so that the user can find it.
    EXPECT_EQ(message, "Cannot create the folder \"" + Out("top/mid").string()
                           + "\" for the entry \"top\\mid\\low\\x.txt\": a file of that name is in the way.");
    EXPECT_EQ(Read("top/mid"), "a file");
}

TEST_F(ExtractFile, MakesOnlyTheMissingLevelsOfADeepFolder)
{
    const auto a = Open(BarBuilder().Add("k\\l\\m\\n.txt", "deep").Add("k\\l\\o.txt", "near").Build());
    // Three levels of the output path itself are missing too, and the first extraction has to make
    // these as well as k/l/m.
    std::string where = tmp.File("not/yet/there") + static_cast<char>(fs::path::preferred_separator);
    a->ExtractFile(1, where, "");
    // Here k/l already exists, and an existing folder must not count as a failure.
    a->ExtractFile(2, where, "");
    EXPECT_EQ(bartest::ReadWholeFile(tmp.Path() / "not/yet/there/k/l/m/n.txt"), "deep");
    EXPECT_EQ(bartest::ReadWholeFile(tmp.Path() / "not/yet/there/k/l/o.txt"), "near");
}

TEST_F(ExtractFile, AHugeNameFailsAsTooLongBeforeAnythingIsMade)
{
    // 150 MB of levels: refused whole, with a message of a readable length.
    std::string name;
    name.reserve(150'000'000);
    while (name.size() < 150'000'000 - 3)
        name += "ab\\";
    name += "end";
    const auto a = Open(BarBuilder().Add(name, "1").Build());
    const std::string message = FailureOf([&] { a->ExtractFile(1, out, ""); });
    EXPECT_EQ(message.rfind("Cannot write the file \"" + out + "ab" + kSep + "ab", 0), 0u) << message.substr(0, 200);
    EXPECT_NE(message.find("\xE2\x80\xA6\" (150000000 bytes in all)"), std::string::npos) << message.substr(0, 200);
#ifndef _WIN32
    EXPECT_NE(message.find(": file name too long."), std::string::npos) << message.substr(0, 200);
#endif
    EXPECT_LT(message.size(), 4000u);
    EXPECT_FALSE(Exists(""));
}

TEST_F(ExtractFile, ANewNameIsAFileInTheTargetFolderItself)
{
    const auto a = Open(bartest::TwoEntryExample());
    const std::string newName = std::string("sub") + kSep + "x.txt";
    EXPECT_EQ(FailureOf([&] { a->ExtractFile(2, out, newName); }),
              "The entry \"c.dat\" cannot be extracted as \"" + newName
                  + "\": a new name names a file in the target folder itself, not in a folder below it.");
    EXPECT_FALSE(Exists(""));
}
