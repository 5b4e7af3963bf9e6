#include "archive/ArchiveError.h"

std::string Quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        if (c == '\0')
            out += "\xE2\x90\x80"; // U+2400 in UTF-8
        else
            out += c;
    }
    out += '"';
    return out;
}
