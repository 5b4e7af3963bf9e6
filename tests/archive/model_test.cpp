/*
 * Checks the archive's object model in two parts: objects built by hand, and objects that the
 * reader filled from a small archive made with BarBuilder. Getters and setters share one name, so
 * a call with an argument stores and a call without one reads. Positions in a collection count
 * from 1, which leaves 0 free as GetFileId's answer for a name it does not find. Ownership is
 * shared through shared_ptr, so several checks compare pointers to tell the same object from an
 * equal one. The archive behind oArchive outlives a single test, so the tests that use it clear it
 * with null.
 */
#include "tests/archive/ArchiveTest.h"

#include "archive/ArchiveError.h"

#include <optional>
#include <set>
#include <vector>

namespace {

std::shared_ptr<clsFile> MakeFile(const std::string& name)
{
    auto f = std::make_shared<clsFile>();
    f->sFileName(name);
    return f;
}

} // namespace

// A new archive hands out empty collections rather than null, so Count can be called on them
// before anything is opened or stored.
TEST(ArchiveModel, NewArchiveIsEmptyAndFindsNothing)
{
    clsArchive a;
    EXPECT_EQ(a.lNbFile(), 0);
    EXPECT_EQ(a.lHeaderOffset(), 0);
    EXPECT_EQ(a.sFileName(), "");
    EXPECT_EQ(a.aomHeaders()->Count(), 0);
    EXPECT_EQ(a.aomFiles()->Count(), 0);
    EXPECT_EQ(a.GetFileId("anything"), 0);
    EXPECT_EQ(a.GetFileId(""), 0);
}

TEST(ArchiveModel, CollectionGettersShareTheHeldCollection)
{
    clsArchive a;
    const auto first = a.aomHeaders();
    // Added through the pointer taken earlier; the count of 1 seen through another getter call
    // shows that no copy is handed out.
    first->Add(std::make_shared<clsFileHeader>());
    EXPECT_EQ(a.aomHeaders(), first);
    EXPECT_EQ(a.aomHeaders()->Count(), 1);

    // Storing null does not make the getter return null: the next read gives a new, empty
    // collection. The old one is still held in files, so its address cannot be reused and the
    // pointer comparison stays meaningful.
    const auto files = a.aomFiles();
    files->Add(MakeFile("x"));
    a.aomFiles(nullptr);
    const auto fresh = a.aomFiles();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, files);
    EXPECT_EQ(fresh->Count(), 0);
}

TEST(ArchiveModel, StringSettersStoreACopy)
{
    clsArchive a;
    std::string path = "one.bar";
    a.sFileName(path);
    path = "two.bar";
    EXPECT_EQ(a.sFileName(), "one.bar");

    clsFileHeader h;
    std::string key = "k";
    h.sKey(key);
    key += "changed";
    EXPECT_EQ(h.sKey(), "k");

    clsFile f;
    EXPECT_EQ(f.sKey(), "");
    // Negative values pass through the setters, so code that uses an offset or a length has to
    // check the range itself.
    f.lOffset(-7);
    f.lLen(-1);
    EXPECT_EQ(f.lOffset(), -7); // stored unchecked
    EXPECT_EQ(f.lLen(), -1);
}

TEST(ArchiveModel, CollectionIsOneBasedInInsertionOrder)
{
    Collection<clsFile> c;
    const auto a = MakeFile("a");
    const auto b = MakeFile("b");
    c.Add(a);
    c.Add(b);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(1), a); // the same object, not a copy
    EXPECT_EQ(c.Item(2), b);
    std::vector<std::string> seen;
    for (const auto& item : c)
        seen.push_back(item->sFileName());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));

    // With two items the valid positions are 1 and 2, so 0 lies just below the range and 3 just
    // above it.
    for (const std::int32_t bad : {0, 3, -1}) {
        const std::string message = FailureOf([&] { c.Item(bad); });
        EXPECT_NE(message.find("no item " + std::to_string(bad)), std::string::npos) << message;
    }
}

// The closing brace of the inner block ends the archive, and each collection's deleter then notes
// its name. The vector lies outside that block because the deleters still write to it while the
// archive is being destroyed.
TEST(ArchiveModel, EndingReleasesEntriesBeforeRecords)
{
    std::vector<std::string> order;
    {
        clsArchive a;
        // A custom deleter replaces the default one, so the lambda has to free the collection
        // itself.
        a.aomHeaders(std::shared_ptr<clsArchive::Headers>(new clsArchive::Headers, [&](clsArchive::Headers* p) {
            order.push_back("headers");
            delete p;
        }));
        a.aomFiles(std::shared_ptr<clsArchive::Files>(new clsArchive::Files, [&](clsArchive::Files* p) {
            order.push_back("files");
            delete p;
        }));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"files", "headers"}));
}

TEST(ArchiveModel, CurrentArchiveIsCreatedOnceAndReplaced)
{
    // Starts from no current archive, whatever an earlier test in the same process left behind.
    oArchive(nullptr);
    auto first = oArchive();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sFileName(), "");
    EXPECT_EQ(oArchive(), first);

    // Watches the old archive without keeping it alive. Once it is replaced, first is its last
    // owner; if oArchive kept another reference, the archive would not expire after the reset.
    std::weak_ptr<clsArchive> old = first;
    auto next = std::make_shared<clsArchive>();
    oArchive(next);
    EXPECT_EQ(oArchive(), next);
    EXPECT_FALSE(old.expired()); // still held here
    first.reset();
    EXPECT_TRUE(old.expired()); // nothing else held it
    oArchive(nullptr);
}

struct FileIdCase {
    const char* sought;
    std::int32_t id;
};

class GetFileIdTest : public ::testing::TestWithParam<FileIdCase> {};

TEST_P(GetFileIdTest, FindsTheFirstExactName)
{
    clsArchive a;
    for (const char* name : {"a\\b.txt", "Same", "c.dat", "Same", "last"})
        a.aomFiles()->Add(MakeFile(name));
    EXPECT_EQ(a.GetFileId(GetParam().sought), GetParam().id);
}

// "Same" stands at positions 2 and 4 and gives 2. Another case, a trailing space or the other
// slash gives 0, so the lookup compares names without folding, trimming or converting them.
INSTANTIATE_TEST_SUITE_P(Names, GetFileIdTest,
                         ::testing::Values(FileIdCase{"a\\b.txt", 1}, FileIdCase{"Same", 2},
                                           FileIdCase{"same", 0}, FileIdCase{"Same ", 0},
                                           FileIdCase{"a/b.txt", 0}, FileIdCase{"last", 5}, FileIdCase{"", 0}));

TEST(ArchiveModel, GetFileIdWorksPastSixteenBits)
{
    clsArchive a;
    // Names are numbered from 1 so that each number equals its id. 32768 is the first value above
    // the signed 16-bit maximum, and 40001 is one past the last entry.
    constexpr int kCount = 40000;
    for (int i = 1; i <= kCount; ++i)
        a.aomFiles()->Add(MakeFile("f" + std::to_string(i)));
    EXPECT_EQ(a.GetFileId("f32768"), 32768);
    EXPECT_EQ(a.GetFileId("f40000"), kCount);
    EXPECT_EQ(a.GetFileId("f40001"), 0);
}

// An opened archive: what the reader stores is read back as the same
// objects every time, and the collections take further items as any other.
using OpenedModel = ArchiveTest;

// Walking the collection and reading each position give the same objects,
// one per position.
template <class T>
void ExpectTheSameObjectsEachTime(const Collection<T>& c)
{
    std::vector<const T*> walked;
    for (const auto& item : c)
        walked.push_back(item.get());
    // The sizes must agree before walked is indexed below; ASSERT leaves this helper at once if
    // they do not. Id 1 belongs to index 0, hence id - 1.
    ASSERT_EQ(walked.size(), static_cast<std::size_t>(c.Count()));
    for (std::int32_t id = 1; id <= c.Count(); ++id)
        EXPECT_EQ(c.Item(id).get(), walked[static_cast<std::size_t>(id - 1)]);
    // A set drops repeated addresses, so an equal size proves that no object stands at two
    // positions.
    EXPECT_EQ(std::set<const T*>(walked.begin(), walked.end()).size(), walked.size());
}

TEST_F(OpenedModel, ItemsReadBackAreTheSameObjects)
{
    const auto a = Open(bartest::BarBuilder().Add("a\\b.txt", "1").Add("c.dat", "22").Add("a\\b.txt", "").Build());
    ExpectTheSameObjectsEachTime(*a->aomHeaders());
    ExpectTheSameObjectsEachTime(*a->aomFiles());
    EXPECT_EQ(a->aomFiles()->Item(1), a->aomFiles()->Item(1));
    EXPECT_NE(a->aomFiles()->Item(1), a->aomFiles()->Item(3)); // one name twice: two entries
}

TEST_F(OpenedModel, ItemsAddedAfterTheOpenFollowItsRecords)
{
    const auto a = Open(bartest::BarBuilder().Add("one", "1").Add("two", "2").Build());
    const auto files = a->aomFiles();
    const auto added = MakeFile("three");
    files->Add(added);

    EXPECT_EQ(a->aomFiles()->Count(), 3);
    EXPECT_EQ(a->aomFiles()->Item(3), added);
    std::vector<std::string> names;
    for (const auto& f : *a->aomFiles())
        names.push_back(f->sFileName());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(a->GetFileId("three"), 3);
    // An entry added by hand brings no directory record with it, so the two counts may differ.
    EXPECT_EQ(a->aomHeaders()->Count(), 2);
    EXPECT_NE(FailureOf([&] { a->aomFiles()->Item(4); }).find("no item 4 in a list of 3"), std::string::npos);
}

TEST_F(OpenedModel, SettingANameChangesThatRecordAlone)
{
    const auto a = Open(bartest::BarBuilder().Add("shared\\name", "1").Add("other", "2").Build());
    const auto header = a->aomHeaders()->Item(1);
    const auto file = a->aomFiles()->Item(1);

    file->sFileName("renamed");
    EXPECT_EQ(file->sFileName(), "renamed");
    EXPECT_EQ(file->sFileNameRef(), "renamed");
    EXPECT_EQ(header->sKey(), "shared\\name");
    // The lookup goes by the current names, so an index kept to speed it up would have to follow
    // the setter.
    EXPECT_EQ(a->GetFileId("renamed"), 1);
    EXPECT_EQ(a->GetFileId("shared\\name"), 0);

    file->sKey("key");
    EXPECT_EQ(file->sKey(), "key");
    EXPECT_EQ(file->sFileName(), "renamed");
    const auto second = a->aomFiles()->Item(2);
    second->sKey("only the key");
    EXPECT_EQ(second->sFileName(), "other"); // the name stays when the key is set

    header->sKey("new key");
    EXPECT_EQ(header->sKeyRef(), "new key");
    EXPECT_EQ(a->aomHeaders()->Item(2)->sKey(), "other");

    // A copy of a record is a record of its own.
    clsFileHeader copy = *a->aomHeaders()->Item(2);
    copy.sKey("copy");
    EXPECT_EQ(a->aomHeaders()->Item(2)->sKey(), "other");
    clsFile fileCopy = *file;
    EXPECT_EQ(fileCopy.sKey(), "key");
    fileCopy.sFileName("changed copy");
    EXPECT_EQ(file->sFileName(), "renamed");
}

TEST_F(OpenedModel, ARecordHeldOutlivesItsArchive)
{
    std::shared_ptr<clsFile> file;
    std::shared_ptr<clsFileHeader> header;
    std::optional<clsFileHeader> copy;
    {
        auto a = Open(bartest::BarBuilder().Add("dir\\kept.txt", "data").Add("x", "y").Build());
        file = a->aomFiles()->Item(1);
        header = a->aomHeaders()->Item(2);
        copy = *a->aomHeaders()->Item(1);
        // Also drops what is held as the current archive, so that a reference there cannot keep
        // this one alive past the block.
        oArchive(nullptr);
    }
    EXPECT_EQ(copy->sKey(), "dir\\kept.txt");
    // the archive and both collections are gone; the records and their names stay
    EXPECT_EQ(file->sFileName(), "dir\\kept.txt");
    EXPECT_EQ(file->lLen(), 4);
    EXPECT_EQ(header->sKey(), "x");
    // Lets go of one record while another from the same archive is still held; the remaining name
    // must not depend on it.
    header.reset();
    EXPECT_EQ(file->sFileNameRef(), "dir\\kept.txt"); // an entry alone keeps its name
}
