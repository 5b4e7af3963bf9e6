#include "archive/FileServices.h"
#include "archive/FileServicesShared.h"

#include <cstdint>
#include <random>

namespace FileServices {
namespace {

class EndOfFileCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "quorvel.eof"; }
    std::string message(int) const override { return "the file ends before the data that was to be read"; }
};

} // namespace

std::string TemporaryName(const std::string& dir)
{
    static std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = dir + ".quorvel-";
    std::uint64_t bits = rng();
    for (int i = 0; i < 16; ++i, bits >>= 4)
        name += kDigits[bits & 15];
    return name + ".tmp";
}

std::error_code UnexpectedEndOfFile()
{
    static const EndOfFileCategory category;
    return {1, category};
}

} // namespace FileServices
