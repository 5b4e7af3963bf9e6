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

// Byte 0 is never read by the reader; the fuzzer takes it as the overwrite
// answer (0 Yes, 1 No, 2 Cancel).
BarImage WithAnswer(BarImage image, char answer)
{
    image.bytes[0] = answer;
    return image;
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
        {"duplicates-yes", WithAnswer(BarBuilder().Add("same", "first").Add("same", "second").Add("x", "y").Build(), 0)},
        {"duplicates-no", WithAnswer(BarBuilder().Add("same", "first").Add("same", "second").Build(), 1)},
        {"duplicates-cancel",
         WithAnswer(BarBuilder().Add("d\\same", "1").Add("d\\same", "2").Add("after", "3").Build(), 2)},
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
    };
    for (const auto& [name, image] : seeds)
        image.Write((dir / (std::string(name) + ".bar")).string());
    return 0;
}
