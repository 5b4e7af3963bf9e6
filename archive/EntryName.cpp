#include "archive/EntryName.h"

#include "archive/GetDirPart.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// Code points of Windows-1252 bytes 0x80 to 0x9F. The five bytes that the
// code page leaves undefined keep their own value as a C1 control.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one to three bytes, so cp must be below 0x10000; the 16-bit table entries and single
// bytes passed in keep to that. For example, 0x20AC becomes E2 82 AC.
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
    // Plain ASCII, by far the usual name, is the same in UTF-8.
    std::size_t ascii = 0;
    while (ascii < count && static_cast<unsigned char>(bytes[ascii]) < 0x80)
        ++ascii;
    if (ascii == count)
        return std::string(bytes, count);

    std::string out;
    // Room for one byte per leading ASCII character and two for each byte after them. Characters
    // that need three bytes may still make the string grow.
    out.reserve(count + (count - ascii));
    out.append(bytes, ascii);
    for (std::size_t i = ascii; i < count; ++i) {
        // Plain char may be signed, and a negative value would pass the ASCII test below and miss
        // the table.
        const auto b = static_cast<unsigned char>(bytes[i]);
        // From 0xA0 up, byte and code point are the same number, so only 0x80 to 0x9F go through
        // the table: 0x80 reads kHigh[0], while 0xE9 is encoded directly as C3 A9.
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
    // Replacing byte by byte cannot damage a UTF-8 character, since the bytes of a multi-byte
    // sequence are all 0x80 or higher.
    for (char& c : path)
        if (IsSeparator(c))
            c = modMain::kSeparator;
    return path;
}

namespace {

// Calls visit(component) for each component of the name, empty ones too;
// stops at the first call that returns true and returns true then.
template <class Visit>
bool AnyComponent(const std::string& sEntryName, Visit visit)
{
    std::size_t start = 0;
    // The <= lets an empty last component be visited: "a/" yields "a" and then "", and an empty
    // name yields one empty component. After the last one, start is size + 1 and the loop ends.
    while (start <= sEntryName.size()) {
        std::size_t end = start;
        while (end < sEntryName.size() && !IsSeparator(sEntryName[end]))
            ++end;
        if (visit(std::string_view(sEntryName).substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

// Only the _WIN32 branch of HasParentStep calls this, hence maybe_unused. "..." and ".. ." match;
// "..a" does not.
[[maybe_unused]] bool IsWindowsParentStep(std::string_view component)
{
    return component.starts_with("..") && component.find_first_not_of(". ") == std::string_view::npos;
}

// Folds only A to Z, so the result is independent of the locale and other bytes must match
// exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The device that Windows opens for a component, whatever its extension:
// "" when it is an ordinary name.
std::string_view ReservedDevice(std::string_view component)
{
    // Cuts at the first dot and then drops trailing spaces: "nul .tar.gz" becomes "nul " and then
    // "nul", which matches NUL. Without a dot, the whole component is kept.
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"})
        if (EqualsIgnoringCase(base, device))
            return device;
    // COM1 to COM9 and LPT1 to LPT9, and the superscript digits 1 to 3.
    for (const std::string_view port : {"COM", "LPT"}) {
        // A port is returned as a view into the component, in its own spelling, so it is valid
        // only as long as the component's text.
        if (base.size() < 4 || !EqualsIgnoringCase(base.substr(0, 3), port))
            continue;
        const std::string_view digit = base.substr(3);
        if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9')
            return base;
        // Each superscript digit takes two bytes in UTF-8, so the one-byte test above cannot match
        // it.
        if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3")
            return base;
    }
    return {};
}

std::string Quote(std::string_view text)
{
    // Appended piece by piece: g++ 12 at -O3 warns falsely about "\"" + text.
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

} // namespace

bool HasParentStep(const std::string& sEntryName)
{
    return AnyComponent(sEntryName, [](std::string_view component) {
#ifdef _WIN32
        return IsWindowsParentStep(component);
#else
        // Elsewhere only the exact ".." steps up; "..." is an ordinary file name.
        return component == "..";
#endif
    });
}

std::string WindowsNameProblem(const std::string& sEntryName)
{
    std::string problem;
    // The result of the walk is not needed: problem stays empty unless a component fails, and then
    // describes the first one that did.
    AnyComponent(sEntryName, [&](std::string_view component) {
        // Skipping empty components also makes the calls to component.back() below valid.
        if (component.empty() || component == "." || component == "..")
            return false;
        for (const char c : component) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20) {
                problem = "it holds the control character " + std::to_string(u);
                return true;
            }
            if (std::string_view(":*?\"<>|").find(c) != std::string_view::npos) {
                problem = "it holds the character '" + std::string(1, c) + "'";
                return true;
            }
        }
        if (component.back() == '.' || component.back() == ' ') {
            problem = Quote(component) + " ends in " + (component.back() == '.' ? "a dot" : "a space");
            return true;
        }
        // For "docs/com1.txt" the text becomes: "com1.txt" names the device com1.
        if (const std::string_view device = ReservedDevice(component); !device.empty()) {
            problem = Quote(component) + " names the device " + std::string(device);
            return true;
        }
        return false;
    });
    return problem;
}
