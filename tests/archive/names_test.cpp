/*
 * Checks the text helpers that turn the raw bytes of an entry's name into a usable path: decoding
 * to UTF-8, finding a step to the parent folder, converting slashes and cutting off the folder
 * part. Each is called directly with strings, without an archive. HasParentStep splits at both
 * slashes but GetDirPart knows just the native separator, so a name with mixed slashes has to pass
 * through NativeEntryPath before its folder part is taken.
 */
#include "archive/EntryName.h"
#include "archive/GetDirPart.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes the length along, so a zero byte inside the text is decoded like any other byte instead
// of ending it.
std::string Decode(const std::string& bytes) { return DecodeWindows1252(bytes.data(), bytes.size()); }

struct ByteCase {
    unsigned char byte;
    const char* utf8;
};

} // namespace

class Windows1252Test : public ::testing::TestWithParam<ByteCase> {};

TEST_P(Windows1252Test, DecodesOneByteToOneCharacter)
{
    EXPECT_EQ(Decode(std::string(1, static_cast<char>(GetParam().byte))), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Windows1252Test,
    ::testing::Values(ByteCase{0x41, "A"}, ByteCase{0x5C, "\\"}, ByteCase{0x7F, "\x7F"},
                      ByteCase{0x80, "\u20AC"}, ByteCase{0x82, "\u201A"}, ByteCase{0x8A, "\u0160"},
                      ByteCase{0x8E, "\u017D"}, ByteCase{0x96, "\u2013"}, ByteCase{0x99, "\u2122"},
                      ByteCase{0x9F, "\u0178"}, ByteCase{0xA0, "\u00A0"}, ByteCase{0xE9, "\u00E9"},
                      ByteCase{0xFF, "\u00FF"},
                      // the five bytes the code page leaves undefined keep their value
                      ByteCase{0x81, "\u0081"}, ByteCase{0x8D, "\u008D"}, ByteCase{0x8F, "\u008F"},
                      ByteCase{0x90, "\u0090"}, ByteCase{0x9D, "\u009D"}));

TEST(Windows1252, DecodesEachByteByItself)
{
    // UTF-8 for U+00E9 read as two Windows-1252 characters
    EXPECT_EQ(Decode("\xC3\xA9"), "\u00C3\u00A9");
    // The length 3 is given because a string made from the bare literal would stop at the zero
    // byte.
    EXPECT_EQ(Decode(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Decode(""), "");
}

TEST(Windows1252, EveryByteGivesOneCharacter)
{
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = Decode(std::string(1, static_cast<char>(b)));
        std::size_t starts = 0;
        // Counts the bytes that begin a character: UTF-8 continuation bytes have the top bits 10
        // and are skipped. Byte 0x80 becomes E2 82 AC, three bytes with one start.
        for (const char c : utf8)
            starts += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_EQ(starts, 1u) << "byte " << b;
    }
}

struct ParentCase {
    const char* name;
    bool parent;
};

class ParentStepTest : public ::testing::TestWithParam<ParentCase> {};

#ifdef _WIN32
constexpr bool kThreeDotsStepUp = true; // Windows trims "..." to ".."
#else
constexpr bool kThreeDotsStepUp = false;
#endif

TEST_P(ParentStepTest, FindsATwoDotComponent)
{
    EXPECT_EQ(HasParentStep(GetParam().name), GetParam().parent) << GetParam().name;
}

// Apart from three dots on Windows, a component counts only if it is exactly two dots, bounded by
// either slash or an end of the name. Dots beside other characters belong to an ordinary name.
INSTANTIATE_TEST_SUITE_P(Names, ParentStepTest,
                         ::testing::Values(ParentCase{"..", true}, ParentCase{"..\\a.txt", true},
                                           ParentCase{"a\\..\\b", true}, ParentCase{"a/../b", true},
                                           ParentCase{"a\\..", true}, ParentCase{"a\\b/..", true},
                                           ParentCase{"...", kThreeDotsStepUp}, ParentCase{"..a", false},
                                           ParentCase{"a..", false}, ParentCase{"a..b\\c", false},
                                           ParentCase{".", false}, ParentCase{"a\\.\\b", false},
                                           ParentCase{"a\\\\b", false}, ParentCase{"", false}));

TEST(EntryPath, BothSlashesBecomeTheNativeSeparator)
{
    const char sep = modMain::kSeparator;
    EXPECT_EQ(NativeEntryPath("a\\b/c.txt"), std::string("a") + sep + "b" + sep + "c.txt");
    EXPECT_EQ(NativeEntryPath("plain.txt"), "plain.txt");
}

struct DirPartCase {
    const char* path; // '|' stands for the native separator
    const char* dir;
};

class GetDirPartTest : public ::testing::TestWithParam<DirPartCase> {};

TEST_P(GetDirPartTest, EndsAtTheLastSeparator)
{
    // Applied to the input and the expected result alike, so one table serves both platforms.
    auto native = [](std::string s) {
        for (char& c : s)
            if (c == '|')
                c = modMain::kSeparator;
        return s;
    };
    EXPECT_EQ(modMain::GetDirPart(native(GetParam().path)), native(GetParam().dir)) << GetParam().path;
}

// The last separator belongs to the result, and repeated ones are kept. Without a separator the
// result is empty, even after a drive letter.
INSTANTIATE_TEST_SUITE_P(Paths, GetDirPartTest,
                         ::testing::Values(DirPartCase{"", ""}, DirPartCase{"name.txt", ""},
                                           DirPartCase{"|", "|"}, DirPartCase{"a|", "a|"},
                                           DirPartCase{"a|b|c.txt", "a|b|"}, DirPartCase{"|x", "|"},
                                           DirPartCase{"a||b", "a||"}, DirPartCase{"c:name", ""}));

TEST(GetDirPart, OnlyTheNativeSeparatorCounts)
{
#ifdef _WIN32
    EXPECT_EQ(modMain::GetDirPart("a\\b/c"), "a\\");
    EXPECT_EQ(modMain::GetDirPart("a/b"), "");
#else
    EXPECT_EQ(modMain::GetDirPart("a/b\\c"), "a/");
    EXPECT_EQ(modMain::GetDirPart("a\\b"), "");
#endif
}

TEST(GetDirPart, TakesPathsLongerThanSixteenBits)
{
    // The separator stands at index 40000, above the signed 16-bit maximum of 32767, so a position
    // held in such a type would cut the path wrongly.
    const std::string dir = std::string(40000, 'd') + modMain::kSeparator;
    EXPECT_EQ(modMain::GetDirPart(dir + "file"), dir);
}
