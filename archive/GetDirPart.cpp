/*
 * Searches from the end: with '/' as separator, "a/b.txt" matches at index 1 and keeps two
 * characters, "a/".
 */
#include "archive/GetDirPart.h"

namespace modMain {

std::string GetDirPart(const std::string& sPath)
{
    const auto last = sPath.rfind(kSeparator);
    return last == std::string::npos ? std::string() : sPath.substr(0, last + 1);
}

} // namespace modMain
