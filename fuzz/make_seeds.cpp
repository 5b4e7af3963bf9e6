// Writes the seed archives of the extract fuzzer into the folder given as
// the only argument: small, valid archives that reach the reader's and the
// extraction's paths, built with the tests' archive builder.

#include "tests/support/BarBuilder.h"

#include <cstdio>
#include <filesystem>
#include <string>

using bartest::BarBuilder;
using bartest::BarImage;

namespace {

// The first bytes are never read by the reader; the fuzzer takes them as
// the answers to its questions, in turn (0 Yes, 1 No, 2 Cancel).
BarImage WithAnswers(BarImage image, const std::string& answers)
{
    image.bytes.replace(0, answers.size(), answers);
    return image;
}

// Entries named like what the fuzzer puts in the target folder before each
// run: a plain file, a read-only file, a FIFO, a link to a file, a dangling
// link, then a new file.
BarImage OverTheFixtures()
{
    return BarBuilder()
        .Add("plain", "new plain")
        .Add("readonly", "new read-only")
        .Add("fifo", "new fifo")
        .Add("filelink", "new file link")
        .Add("dangling", "new dangling")
        .Add("fresh", "fresh")
        .Build();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    const std::pair<const char*, BarImage> seeds[] = {
        {"two-entries", bartest::TwoEntryExample()},
        {"empty", BarBuilder().Build()},
        {"one-entry", BarBuilder().Add("only.txt", "the only entry").Build()},
        {"nested", BarBuilder()
                       .Add("a\\b\\c.txt", "deep")
                       .Add("a\\d.txt", "shallow")
                       .Add("a/e/f.bin", std::string("\0\1\2\3", 4))
                       .Add("top", "")
                       .Build()},
        {"duplicates-yes", WithAnswers(BarBuilder().Add("same", "first").Add("same", "second").Add("x", "y").Build(),
                                       std::string(1, '\0'))},
        {"duplicates-no", WithAnswers(BarBuilder().Add("same", "first").Add("same", "second").Build(), "\1")},
        {"duplicates-cancel",
         WithAnswers(BarBuilder().Add("d\\same", "1").Add("d\\same", "2").Add("after", "3").Build(), "\2")},
        {"parent-steps", BarBuilder()
                             .Add("..\\up.txt", "no")
                             .Add("a\\..\\..\\x", "no")
                             .Add("a/../../x", "no")
                             .Add("\\lead", "lead")
                             .Add("ok", "ok")
                             .Build()},
        {"odd-names", BarBuilder().Add("\xE9t\xE9\x80\x81.txt", "high bytes").Add("ctl\x01\x1f", "control").Build()},
        {"zero-in-name", BarBuilder().Add(std::string("zero\0in", 7), "zero").Add("after", "a").Build()},
        {"folder-name", BarBuilder().Add("dir\\", "folder name").Add("after", "a").Build()},
        {"separators-only", BarBuilder().Add("\\\\", "separators").Add("after", "a").Build()},
        {"extra-bytes", BarBuilder().Add("a", "1", "extra").Add("b", "22", std::string("\0\0", 2)).Add("c", "333").Build()},
        {"gap", BarBuilder().Gap(13).Add("g1", "x").Add("g2", "yy").Build()},
        {"many", bartest::ManyEntries(40, 7, 8)},
        {"fixtures-yes", OverTheFixtures()},
        {"fixtures-no", WithAnswers(OverTheFixtures(), std::string(8, '\1'))},
        {"fixtures-mixed", WithAnswers(OverTheFixtures(), std::string("\1\0\1\0\2", 5))},
        {"folder-link",
         BarBuilder().Add("sub\\x", "through").Add("sub\\deeper\\y", "deeper").Add("after", "a").Build()},
        {"link-as-folder", BarBuilder().Add("filelink\\x", "x").Add("dangling\\y", "y").Add("sub", "z").Build()},
    };
    for (const auto& [name, image] : seeds)
        image.Write((dir / (std::string(name) + ".bar")).string());
    return 0;
}
