/*
 * Runs clsArchive::ExtractAll on small archives and compares the files on disk with what the
 * scripted host recorded: titles, overwrite questions and message pumps. A test builds an image,
 * Open writes it and makes it the current archive, and the host's queued answers, its fallback
 * answer and its onPump hook steer the run. For each entry the run extracts it, asking first if
 * the target exists, then shows its title, then pumps messages. A closing title follows the last
 * entry, a Cancel or a failure, but not a pump that reports the program's end.
 */
#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"

#include <vector>

using bartest::BarBuilder;
using bartest::BarImage;
namespace fs = std::filesystem;

namespace {

using bartest::Progress;
const bartest::Shown kDone = bartest::Done();
const bartest::Shown kFailed = bartest::Failed();

BarImage FourEntries()
{
    return BarBuilder().Add("e1", "new1").Add("d\\e2", "new2").Add("e3", "new3").Add("e4", "new4").Build();
}

// The same four entries twice: as paths on disk, and as the archive stores them, where a backslash
// separates the folder.
const std::vector<std::string> kFourFiles = {"e1", "d/e2", "e3", "e4"};
const std::vector<std::string> kFourNames = {"e1", "d\\e2", "e3", "e4"};
// What a run through all four entries shows.
const std::vector<bartest::Shown> kFourShown = {Progress(1, 4, "e1"), Progress(2, 4, "d\\e2"), Progress(3, 4, "e3"),
                                                Progress(4, 4, "e4"), kDone};

} // namespace

using ExtractAll = ArchiveTest;

TEST_F(ExtractAll, WritesEveryEntryAndShowsItsProgress)
{
    const auto a = Open(bartest::TwoEntryExample());
    a->ExtractAll(out);
    EXPECT_EQ(Read("a/b.txt"), "hello");
    EXPECT_EQ(Read("c.dat"), "xyz");
    EXPECT_EQ(host.shown,
              (std::vector<bartest::Shown>{Progress(1, 2, "a\\b.txt"), Progress(2, 2, "c.dat"), kDone}));
    // One pump per entry; the closing title brings none.
    EXPECT_EQ(host.pumps, 2);
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(ExtractAll, AnArchiveWithoutEntriesOnlyEndsDone)
{
    oArchive()->ExtractAll(out); // the empty archive before any open
    EXPECT_EQ(host.shown, (std::vector<bartest::Shown>{kDone}));
    const auto a = Open(BarBuilder().Build());
    a->ExtractAll(out);
    EXPECT_EQ(host.shown, (std::vector<bartest::Shown>{kDone, kDone}));
    // The empty path stands for the output folder itself: with nothing to write, it is not even
    // created.
    EXPECT_FALSE(Exists(""));
    EXPECT_EQ(host.pumps, 0);
}

class CancelAtTest : public ArchiveTest, public ::testing::WithParamInterface<int> {};

// The parameter is the id of the entry whose question gets Cancel. For 2 the answers are Yes,
// Cancel: e1 becomes "new1", e2 to e4 stay "old", and the titles are those of entries 1 and 2,
// then Done.
TEST_P(CancelAtTest, StopsAfterTheCancelledEntryAndALaterRunGoesThroughAll)
{
    const int k = GetParam();
    const auto a = Open(FourEntries());
    for (const auto& f : kFourFiles)
        Put(f, "old");
    host.answers.assign(static_cast<std::size_t>(k - 1), OverwriteAnswer::Yes);
    host.answers.push_back(OverwriteAnswer::Cancel);
    a->ExtractAll(out);

    EXPECT_EQ(host.questions.size(), static_cast<std::size_t>(k));
    std::vector<bartest::Shown> titles;
    for (int id = 1; id <= k; ++id)
        titles.push_back(Progress(id, 4, kFourNames[static_cast<std::size_t>(id - 1)]));
    // A Cancel ends the run with Done, not with Failed.
    titles.push_back(kDone);
    EXPECT_EQ(host.shown, titles);
    EXPECT_EQ(host.pumps, k); // the cancelled entry's messages are processed too
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(Read(kFourFiles[static_cast<std::size_t>(id - 1)]), id < k ? "new" + std::to_string(id) : "old");

    // the stop cleared the Cancel: the next run asks about every entry
    host.questions.clear();
    host.shown.clear();
    // The queued answers are used up by now, so the fallback answers all four questions.
    host.fallback = OverwriteAnswer::Yes;
    a->ExtractAll(out);
    EXPECT_EQ(host.questions.size(), 4u);
    EXPECT_EQ(host.shown.back(), kDone);
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(Read(kFourFiles[static_cast<std::size_t>(id - 1)]), "new" + std::to_string(id));
}

INSTANTIATE_TEST_SUITE_P(Entries, CancelAtTest, ::testing::Values(1, 2, 4),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == 1 ? "First" : p.param == 4 ? "Last" : "Middle";
                         });

// No skips just the one entry: the run still asks about the next, and the titles are the same as
// in a run that writes everything.
TEST_F(ExtractAll, AllAnsweredNoChangesNothingAndShowsEveryEntry)
{
    const auto a = Open(FourEntries());
    for (const auto& f : kFourFiles)
        Put(f, "old");
    host.fallback = OverwriteAnswer::No;
    a->ExtractAll(out);
    EXPECT_EQ(host.questions.size(), 4u);
    EXPECT_EQ(host.shown, kFourShown);
    for (const auto& f : kFourFiles)
        EXPECT_EQ(Read(f), "old");
}

TEST_F(ExtractAll, ACancelBeforeTheRunDoesNotStopIt)
{
    const auto a = Open(FourEntries());
    Put("e1", "old");
    host.answers = {OverwriteAnswer::Cancel};
    a->ExtractFile(1, out, ""); // raises the Cancel flag
    host.fallback = OverwriteAnswer::No;
    a->ExtractAll(out);
    // Four progress titles and Done; the single extraction before the run showed none. Entry e1 is
    // asked about again and kept, and e4 shows that the run got to its end.
    EXPECT_EQ(host.shown.size(), 5u);
    EXPECT_EQ(Read("e4"), "new4");
}

// The answer given to the nested extraction's question, and whether it ends the outer run.
struct NestedCase {
    OverwriteAnswer answer;
    bool stops;
};

class NestedAnswerTest : public ArchiveTest, public ::testing::WithParamInterface<NestedCase> {};

// A single-entry extraction run from the message pump shares the archive's
// Cancel flag with the running extraction of all entries.
TEST_P(NestedAnswerTest, ACancelInASingleExtractionStopsTheRunningOne)
{
    const auto a = Open(FourEntries());
    // Only the nested extraction finds an existing target here. The outer run's own e3 does not
    // exist, so exactly one question is asked in each case.
    Put("elsewhere/e3", "old");
    const std::string elsewhere = tmp.File("out/elsewhere") + static_cast<char>(fs::path::preferred_separator);
    host.onPump = [&](int pump) {
        if (pump == 1) {
            host.answers = {GetParam().answer};
            a->ExtractFile(3, elsewhere, "");
        }
        return true;
    };
    a->ExtractAll(out);
    EXPECT_EQ(host.questions.size(), 1u);
    // A stop right after the first pump leaves the title of e1 and Done; otherwise all four titles
    // and Done appear.
    EXPECT_EQ(host.shown.size(), GetParam().stops ? 2u : 5u);
    EXPECT_EQ(host.shown.back(), kDone);
    EXPECT_EQ(Exists("e3"), !GetParam().stops);
}

INSTANTIATE_TEST_SUITE_P(Answers, NestedAnswerTest,
                         ::testing::Values(NestedCase{OverwriteAnswer::Cancel, true},
                                           NestedCase{OverwriteAnswer::No, false},
                                           NestedCase{OverwriteAnswer::Yes, false}));

TEST_F(ExtractAll, AFailureStopsAtTheEntryAndKeepsWhatWasWritten)
{
    BarImage image = BarBuilder().Add("one", "1").Add("two", "2").Add("three", "3").Build();
    // The index counts from 0, so this damages "two". The failure comes before that entry's title,
    // which is why only "one" is shown ahead of Failed.
    image.SetDataLength(1, -5);
    const auto a = Open(image);
    const std::string message = FailureOf([&] { a->ExtractAll(out); });
    EXPECT_NE(message.find("\"two\""), std::string::npos) << message;
    EXPECT_EQ(host.shown, (std::vector<bartest::Shown>{Progress(1, 3, "one"), kFailed}));
    EXPECT_EQ(Read("one"), "1");
    EXPECT_FALSE(Exists("two"));
    EXPECT_FALSE(Exists("three"));
}

TEST_F(ExtractAll, ReadsTheTargetFolderAnewForEachEntry)
{
    const auto a = Open(FourEntries());
    std::string where = out;
    const std::string second = tmp.File("second") + static_cast<char>(fs::path::preferred_separator);
    host.onPump = [&](int pump) {
        // ExtractAll must see this change through its argument, so it may not work from a copy
        // made at the start. The second pump follows the second entry, so e3 is the first to go to
        // the new folder.
        if (pump == 2)
            where = second;
        return true;
    };
    a->ExtractAll(where);
    EXPECT_EQ(Read("e1"), "new1");
    EXPECT_EQ(Read("d/e2"), "new2");
    EXPECT_FALSE(Exists("e3"));
    EXPECT_EQ(bartest::ReadWholeFile(tmp.Path() / "second" / "e3"), "new3");
    EXPECT_EQ(bartest::ReadWholeFile(tmp.Path() / "second" / "e4"), "new4");
}

TEST_F(ExtractAll, StopsAtOnceWhenTheProgramEnds)
{
    const auto a = Open(FourEntries());
    host.onPump = [](int pump) { return pump < 2; };
    a->ExtractAll(out);
    // Neither Done nor Failed follows: once a pump returns false, the run ends without touching
    // the title again.
    EXPECT_EQ(host.shown, (std::vector<bartest::Shown>{Progress(1, 4, "e1"), Progress(2, 4, "d\\e2")}));
    EXPECT_TRUE(Exists("d/e2"));
    EXPECT_FALSE(Exists("e3"));
}

TEST_F(ExtractAll, KeepsItsArchiveWhenTheCurrentOneIsReplaced)
{
    Open(FourEntries());
    // A raw pointer, because a shared_ptr held by the test would keep the archive alive and hide
    // what is being checked. It must not be used once ExtractAll has returned.
    clsArchive* running = oArchive().get(); // held by oArchive alone
    std::weak_ptr<clsArchive> watch = oArchive();

    const std::string otherPath = tmp.File("other.bar");
    BarBuilder().Add("other", "o").Build().Write(otherPath);
    bool aliveAfterReplace = false;
    host.onPump = [&](int pump) {
        if (pump == 2) {
            auto next = std::make_shared<clsArchive>();
            // Releases the last reference outside the running extraction, which has to hold its
            // own archive until it returns.
            oArchive(next);
            next->OpenBAR(otherPath);
            aliveAfterReplace = !watch.expired();
        }
        return true;
    };
    running->ExtractAll(out);

    EXPECT_TRUE(aliveAfterReplace);
    EXPECT_TRUE(watch.expired()); // ended when the extraction returned
    EXPECT_EQ(host.shown, kFourShown);
    EXPECT_EQ(Read("e4"), "new4");
    EXPECT_FALSE(Exists("other"));
}

TEST_F(ExtractAll, AHundredEntriesShowEachIdOfTheCount)
{
    const auto a = Open(bartest::ManyEntries(100, 3, 40));
    a->ExtractAll(out);
    ASSERT_EQ(host.shown.size(), 101u);
    // The title of id n is at index n - 1, and Done follows at index 100.
    EXPECT_EQ(host.shown[0], Progress(1, 100, bartest::ManyEntriesName(0, 40)));
    EXPECT_EQ(host.shown[28], Progress(29, 100, bartest::ManyEntriesName(28, 40)));
    EXPECT_EQ(host.shown[56], Progress(57, 100, "dir001\\file000056.dat"));
    EXPECT_EQ(host.shown[57], Progress(58, 100, "dir001\\file000057.dat"));
    EXPECT_EQ(host.shown[99], Progress(100, 100, "dir002\\file000099.dat"));
    EXPECT_EQ(host.shown[100], kDone);
    // With 40 entries to a folder, dir000 and dir001 take 80 of the 100, which leaves files 80 to
    // 99 for dir002.
    EXPECT_EQ(std::distance(fs::directory_iterator(Out("dir002")), fs::directory_iterator()), 20);
}
