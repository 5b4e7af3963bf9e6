// The archive engine without a window, as one small program per measurement
// (a child of quorvel_compare run). It uses the engine's public interface
// only, with the headless extraction host, which asks nothing.
//
//   quorvel_headless open FILE                 opens FILE; the open is timed
//   quorvel_headless extract FILE DIR          opens FILE, then Extract All
//                                              into DIR; the extraction is timed
//   quorvel_headless extract-entry FILE ID DIR opens FILE, then extracts entry
//                                              ID into DIR; the extraction is timed
//
// Each prints its report (bench/ChildReport.h); the count is the header's.

#include "bench/ChildReport.h"
#include "archive/clsArchive.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv)
{
    const std::string mode = argc >= 3 ? argv[1] : "";
    const bool open = mode == "open" && argc == 3;
    const bool extractAll = mode == "extract" && argc == 4;
    const bool extractEntry = mode == "extract-entry" && argc == 5;
    if (!open && !extractAll && !extractEntry) {
        std::fprintf(stderr, "usage: %s open FILE | extract FILE DIR | extract-entry FILE ID DIR\n", argv[0]);
        return 2;
    }
    try {
        long base = PeakKiB();
        auto start = Clock::now();
        auto archive = std::make_shared<clsArchive>();
        oArchive(archive);
        archive->OpenBAR(argv[2]);
        if (open)
            ReportAndExit(MsSince(start), base, archive->lNbFile());

        base = PeakKiB();
        start = Clock::now();
        if (extractAll)
            archive->ExtractAll(std::string(argv[3]) + "/");
        else
            archive->ExtractFile(std::atoi(argv[3]), std::string(argv[4]) + "/", std::string());
        const double ms = MsSince(start);
        ReportAndExit(ms, base, archive->lNbFile());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvel_headless: %s\n", e.what());
        return 1;
    }
}
