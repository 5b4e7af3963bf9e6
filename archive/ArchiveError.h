#pragma once

#include <stdexcept>
#include <string>

// The one failure type of the archive engine. Its message is meant for the
// user: it says what failed, on which path, for which entry where there is
// one, and why.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
