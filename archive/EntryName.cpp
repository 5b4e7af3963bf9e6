#include "EntryName.h"

#include "GetDirPart.h"

#include <array>
#include <cstdint>

namespace {

// Code points of Windows-1252 bytes 0x80 to 0x9F. The five bytes that the
// code page leaves undefined keep their own value as a C1 control.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace

std::string DecodeWindows1252(const char* bytes, std::size_t count)
{
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80)
            out += static_cast<char>(b);
        else if (b < 0xA0)
            AppendUtf8(out, kHigh[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string NativeEntryPath(const std::string& sEntryName)
{
    std::string path = sEntryName;
    for (char& c : path)
        if (IsSeparator(c))
            c = modMain::kSeparator;
    return path;
}

bool HasParentStep(const std::string& sEntryName)
{
    std::size_t start = 0;
    while (start <= sEntryName.size()) {
        std::size_t end = start;
        while (end < sEntryName.size() && !IsSeparator(sEntryName[end]))
            ++end;
        if (end - start == 2 && sEntryName[start] == '.' && sEntryName[start + 1] == '.')
            return true;
        start = end + 1;
    }
    return false;
}
