#include "archive/internal/FileServices.h"
#include "archive/internal/FileServicesShared.h"

#include <cstdint>
#include <random>

namespace FileServices {
namespace {

enum class Condition { EndOfFile = 1, LinkNotFollowed, FileInTheWay };

class EngineCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "quorvel.files"; }
    std::string message(int code) const override
    {
        switch (static_cast<Condition>(code)) {
        case Condition::EndOfFile: return "the file ends before the data that was to be read";
        case Condition::LinkNotFollowed: return "a link stands there, and a link is not followed";
        case Condition::FileInTheWay: return "a file of that name is in the way";
        }
        switch (static_cast<NotAFileKind>(code - kNotAFileBase)) {
        case NotAFileKind::NamedPipe: return "it is a named pipe, not a file";
        case NotAFileKind::Device: return "it is a device, not a file";
        case NotAFileKind::Socket: return "it is a socket, not a file";
        case NotAFileKind::Folder: return "it is a folder, not a file";
        case NotAFileKind::Other: break;
        }
        return "it is not a regular file";
    }

    static constexpr int kNotAFileBase = 100;
};

const EngineCategory& Category()
{
    static const EngineCategory category;
    return category;
}

} // namespace

std::string TemporaryName()
{
    thread_local std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = ".quorvel-";
    std::uint64_t bits = rng();
    for (int i = 0; i < 16; ++i, bits >>= 4)
        name += kDigits[bits & 15];
    return name + ".tmp";
}

namespace {

std::mutex g_copyBufferLent;
alignas(64) char g_copyBuffer[kCopyBufferSize];

} // namespace

CopyBuffer::CopyBuffer() : m_lent(g_copyBufferLent) {}

char* CopyBuffer::Data() const { return g_copyBuffer; }

std::error_code UnexpectedEndOfFile() { return {static_cast<int>(Condition::EndOfFile), Category()}; }
std::error_code LinkNotFollowed() { return {static_cast<int>(Condition::LinkNotFollowed), Category()}; }
std::error_code FileInTheWay() { return {static_cast<int>(Condition::FileInTheWay), Category()}; }

std::error_code NotAFile(NotAFileKind kind)
{
    return {EngineCategory::kNotAFileBase + static_cast<int>(kind), Category()};
}

} // namespace FileServices
