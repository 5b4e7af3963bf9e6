#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The one failure type of the archive engine. Its message is meant for the
// user: it says what failed, on which path, for which entry where there is
// one, and why.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text in double quotes, for a message. A zero character, at which a
// message box would cut the text, is shown as the symbol for null (U+2400).
std::string Quoted(std::string_view text);
