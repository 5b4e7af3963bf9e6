#pragma once

// What main() does to the process around the creation of the application
// object, in functions of their own so that tests run the very same code.

// Runs first, before anything else. On POSIX systems it ignores SIGXFSZ, so
// that a write past the file-size limit (ulimit -f) fails with EFBIG, which
// the engine reports like a full disk and cleans up after, instead of the
// signal ending the program with a partial file left behind.
void PrepareProcess();

// Runs once the application object exists: the names under which the
// program keeps its settings, its version (from the build) and the base name
// of its installed desktop entry.
void DescribeApplication();
