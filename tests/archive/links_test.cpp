// Links in and below the target folder: the folder the user picked is taken
// as it is, links included; below it nothing is written through a link,
// whether the link was there before or another program puts it there while
// the extraction runs.

#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "tests/support/WindowsApi.h"

using bartest::BarBuilder;
namespace fs = std::filesystem;

namespace {

// Makes a symbolic link at `at` that points to `to`; the reason when the
// system does not let the test make one.
std::optional<std::string> MakeLink(const fs::path& to, const fs::path& at, bool toFolder)
{
#ifdef _WIN32
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (toFolder)
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    if (!CreateSymbolicLinkW(at.c_str(), to.c_str(), flags))
        return "CreateSymbolicLinkW fails with error " + std::to_string(GetLastError());
    const DWORD attributes = GetFileAttributesW(at.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        std::error_code ec;
        fs::remove(at, ec);
        return "CreateSymbolicLinkW reports success but makes no reparse point";
    }
    return std::nullopt;
#else
    (void)toFolder;
    std::error_code ec;
    fs::create_symlink(to, at, ec);
    if (ec)
        return ec.message();
    return std::nullopt;
#endif
}

#define LINK_OR_SKIP(to, at, toFolder)                                                                           \
    if (const auto why = MakeLink((to), (at), (toFolder)))                                                       \
    GTEST_SKIP() << "cannot make a link here: " << *why

} // namespace

// The test's folder holds the archive, the output folder, and a folder
// "outside" with one file, which no extraction may change.
class Links : public ArchiveTest {
public:
    fs::path outside = tmp.Path() / "outside";

    void SetUp() override
    {
        fs::create_directories(outside);
        bartest::WriteWholeFile(outside / "keep.txt", "outside content");
        fs::create_directories(Out(""));
    }

    std::map<std::string, std::string> Outside() const
    {
        return bartest::Snapshot(tmp.Path(), fs::path(out).parent_path());
    }

    // A path below the output folder as the engine forms it.
    std::string Native(const std::string& relative) const { return Out(relative).string(); }
};

struct LevelCase {
    const char* label;
    std::vector<std::string> folders; // made in the output folder first
    std::string link;                 // the link's path in the output folder
    const char* to;                   // "outside", "file" (outside/keep.txt) or "nowhere"
    std::string entry;                // the entry written below it
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.label; }

class LinkAtAFolderLevel : public Links, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LinkAtAFolderLevel, FailsTheEntryNamingTheLinkAndWritesNothing)
{
    const LevelCase& c = GetParam();
    for (const auto& folder : c.folders)
        fs::create_directories(Out(folder));
    const std::string to = c.to;
    const fs::path target = to == "outside" ? outside : to == "file" ? outside / "keep.txt" : tmp.Path() / "nowhere";
    LINK_OR_SKIP(target, Out(c.link), to != "file");
    const auto a = Open(BarBuilder().Add(c.entry, "data").Add("after.txt", "after").Build());
    const auto outsideBefore = Outside();
    const auto outBefore = bartest::Snapshot(Out(""));

    const std::string message = FailureOf([&] { a->ExtractAll(out); });
    EXPECT_EQ(message, "Cannot extract the entry \"" + c.entry + "\": \"" + Native(c.link)
                           + "\" is a link, and no link below the target folder is followed.");
    EXPECT_EQ(host.shown, std::vector<bartest::Shown>{bartest::Failed()});
    EXPECT_EQ(Outside(), outsideBefore);
    EXPECT_EQ(bartest::Snapshot(Out("")), outBefore);
    EXPECT_TRUE(fs::is_symlink(Out(c.link)));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LinkAtAFolderLevel,
    ::testing::Values(LevelCase{"FirstLevel", {}, "sub", "outside", "sub\\f.txt"},
                      LevelCase{"FirstLevelWithANewFolderBelow", {}, "sub", "outside", "sub\\new\\f.txt"},
                      LevelCase{"DeeperLevel", {"a"}, "a/b", "outside", "a\\b\\f.txt"},
                      LevelCase{"DeeperLevelBySlashes", {"a/b"}, "a/b/c", "outside", "a/b\\c/f.txt"},
                      LevelCase{"LinkToAFile", {}, "sub", "file", "sub\\f.txt"},
                      LevelCase{"DanglingLink", {}, "sub", "nowhere", "sub\\f.txt"}),
    [](const ::testing::TestParamInfo<LevelCase>& p) { return std::string(p.param.label); });

struct FinalCase {
    std::string entry; // its file name is "victim"
    const char* to;    // "file", "nowhere" or "outside"
    OverwriteAnswer answer;
};

std::string FinalLabel(const FinalCase& c)
{
    const std::string to = c.to;
    return std::string(to == "file" ? "FileLink" : to == "nowhere" ? "DanglingLink" : "FolderLink")
           + (c.entry == "victim" ? "" : "InAFolder") + (c.answer == OverwriteAnswer::Yes ? "AnsweredYes" : "AnsweredNo");
}

void PrintTo(const FinalCase& c, std::ostream* os) { *os << FinalLabel(c); }

class LinkAtTheFileName : public Links, public ::testing::WithParamInterface<FinalCase> {};

TEST_P(LinkAtTheFileName, IsAskedAboutAndYesReplacesTheLinkItself)
{
    const FinalCase& c = GetParam();
    const std::string relative = c.entry == "victim" ? "victim" : "d/victim";
    fs::create_directories(Out(relative).parent_path());
    const std::string to = c.to;
    const fs::path target = to == "outside" ? outside : to == "file" ? outside / "keep.txt" : tmp.Path() / "nowhere";
    LINK_OR_SKIP(target, Out(relative), to == "outside");
    const auto a = Open(BarBuilder().Add(c.entry, "new content").Build());
    const auto before = Outside();
    host.answers = {c.answer};

    a->ExtractAll(out);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], Native(relative));
    if (c.answer == OverwriteAnswer::Yes) {
        EXPECT_FALSE(fs::is_symlink(Out(relative)));
        EXPECT_EQ(Read(relative), "new content");
    } else {
        EXPECT_TRUE(fs::is_symlink(Out(relative)));
    }
    EXPECT_EQ(Outside(), before); // nothing written through the link
    EXPECT_EQ(std::distance(fs::directory_iterator(Out(relative).parent_path()), fs::directory_iterator()), 1);
}

std::vector<FinalCase> FinalCases()
{
    std::vector<FinalCase> cases;
    for (const char* to : {"file", "nowhere", "outside"})
        for (const char* entry : {"victim", "d\\victim"})
            for (const OverwriteAnswer answer : {OverwriteAnswer::Yes, OverwriteAnswer::No})
                cases.push_back({entry, to, answer});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, LinkAtTheFileName, ::testing::ValuesIn(FinalCases()),
                         [](const ::testing::TestParamInfo<FinalCase>& p) { return FinalLabel(p.param); });

TEST_F(Links, TheTargetFolderItselfMayBeOrLieBelowALink)
{
    const fs::path real = tmp.Path() / "real";
    fs::create_directories(real);
    LINK_OR_SKIP(real, tmp.Path() / "where", true);
    const auto a = Open(BarBuilder().Add("d\\f.txt", "in a folder").Add("g.txt", "at the top").Build());
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));

    a->ExtractAll(tmp.File("where") + sep);
    EXPECT_EQ(bartest::ReadWholeFile(real / "d" / "f.txt"), "in a folder");
    EXPECT_EQ(bartest::ReadWholeFile(real / "g.txt"), "at the top");

    a->ExtractAll(tmp.File("where/below/more") + sep); // made through the link, as the user named it
    EXPECT_EQ(bartest::ReadWholeFile(real / "below" / "more" / "d" / "f.txt"), "in a folder");
    EXPECT_EQ(host.shown.back(), bartest::Done());
}

#ifndef _WIN32

// Another program swaps each folder that the extraction has just made for a
// link to a folder outside, again and again, while Extract All runs over
// many entries in that folder. Whatever the outcome of each run (done, or
// failed at a link), nothing may appear outside.
// The entries take turns between two folders, or come folder by folder, so
// that an entry's folder is walked down to anew or is the folder that the
// entry before it was written into.
class SwappedFolders : public Links, public ::testing::WithParamInterface<bool> {};

TEST_P(SwappedFolders, LeadNothingOutside)
{
    constexpr int kEntries = 200;
    const bool folderByFolder = GetParam();
    BarBuilder builder;
    for (int i = 0; i < kEntries; ++i) {
        const bool inner = folderByFolder ? i >= kEntries / 2 : i % 2 != 0;
        builder.Add((inner ? "d\\e\\g" : "d\\f") + std::to_string(i), "entry " + std::to_string(i));
    }
    const auto a = Open(builder.Build());
    host.fallback = OverwriteAnswer::Yes;
    const auto before = Outside();

    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread racer([&] {
        // Bounded: it ends when the extractions are done, or after this many
        // rounds of its own.
        for (long round = 0; round < 5'000'000 && !stop.load(); ++round) {
            for (const fs::path& level : {Out("d"), Out("d/e")}) {
                std::error_code ec;
                const fs::file_status status = fs::symlink_status(level, ec);
                if (fs::is_directory(status)) {
                    fs::rename(level, level.parent_path() / ("moved" + std::to_string(round)), ec);
                    if (!ec) {
                        fs::create_directory_symlink(outside, level, ec);
                        ++swaps;
                    }
                } else if (fs::is_symlink(status) && round % 3 == 0) {
                    fs::remove(level, ec); // let the extraction make the folder anew
                }
            }
        }
    });

    int failed = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (int run = 0; run < 200 && (run < 5 || std::chrono::steady_clock::now() < end); ++run) {
        try {
            a->ExtractAll(out);
        } catch (const ArchiveError&) {
            ++failed;
        }
    }
    stop = true;
    racer.join();

    EXPECT_EQ(Outside(), before);
    EXPECT_GT(swaps.load(), 0);
    RecordProperty("swaps", swaps.load());
    RecordProperty("failedRuns", failed);
}

INSTANTIATE_TEST_SUITE_P(Order, SwappedFolders, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "FolderByFolder" : "TakingTurns");
                         });

#endif
