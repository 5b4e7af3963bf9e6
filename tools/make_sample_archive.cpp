// Writes a small .bar archive to try Quorvel with:
//   make_sample_archive FILE
// It holds a text file at the top, two files in folders (one of them two
// levels down) and a file whose name has an accented letter, stored as the
// archive format stores names: Windows-1252 bytes, '\' between folders.

#include "tests/support/BarBuilder.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

bartest::BarBuilder SampleArchive()
{
    bartest::BarBuilder builder;
    builder.Add("readme.txt",
                "A sample archive for Quorvel.\n"
                "Open it with File > Open, then extract its entries with Edit > Extract All to...\n");
    builder.Add("maps\\harbour.txt", "A map of the harbour: the quay, the lighthouse and the market.\n");
    builder.Add("sounds\\night\\crickets.txt", "Crickets, from dusk until midnight.\n");
    // "café.txt": 0xE9 is "é" in Windows-1252.
    builder.Add("caf\xE9.txt", "A name with an accented letter.\n");
    return builder;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: make_sample_archive FILE\n";
        return 2;
    }
    try {
        SampleArchive().Build().Write(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "make_sample_archive: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
