#pragma once

// What each measured child program of the comparison prints: one line that
// quorvel_compare run reads back.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// The process's peak resident memory in KiB, 0 where the system does not
// say.
inline long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

inline double MsSince(std::chrono::steady_clock::time_point start,
                      std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now())
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Prints "ms=<time of the measured work> peak=<peak KiB> base=<peak KiB
// before that work> entries=<count>" and ends the process at once: the
// records are released by the system, nothing is stored.
[[noreturn]] inline void ReportAndExit(double ms, long baseKiB, long entries)
{
    std::printf("ms=%.3f peak=%ld base=%ld entries=%ld\n", ms, PeakKiB(), baseKiB, entries);
    std::fflush(stdout);
    std::_Exit(0);
}
