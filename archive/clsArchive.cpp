#include "archive/clsArchive.h"

#include <cmath>
#include <limits>

clsArchive::~clsArchive()
{
    // The entries go before the directory records.
    m_aomFiles.reset();
    m_aomHeaders.reset();
}

void clsArchive::aomHeaders(std::shared_ptr<Headers> vData) { m_aomHeaders = std::move(vData); }

std::shared_ptr<clsArchive::Headers> clsArchive::aomHeaders()
{
    if (!m_aomHeaders)
        m_aomHeaders = std::make_shared<Headers>();
    return m_aomHeaders;
}

void clsArchive::aomFiles(std::shared_ptr<Files> vData) { m_aomFiles = std::move(vData); }

std::shared_ptr<clsArchive::Files> clsArchive::aomFiles()
{
    if (!m_aomFiles)
        m_aomFiles = std::make_shared<Files>();
    return m_aomFiles;
}

std::int32_t clsArchive::GetFileId(const std::string& sFileName)
{
    const auto files = aomFiles();
    std::int32_t id = 0;
    for (const auto& file : *files) {
        ++id;
        if (file->sFileNameRef() == sFileName)
            return id;
    }
    return 0;
}

namespace {
std::shared_ptr<clsArchive> g_oArchive;
}

std::shared_ptr<clsArchive> oArchive()
{
    if (!g_oArchive)
        g_oArchive = std::make_shared<clsArchive>();
    return g_oArchive;
}

void oArchive(std::shared_ptr<clsArchive> vData) { g_oArchive = std::move(vData); }

std::int32_t ProgressPercent(std::int32_t lId, std::int32_t lCount)
{
    if (lCount == 0)
        return 0;
    // Two separately rounded steps: the quotient, then the product.
    const double quotient = static_cast<double>(lId) / static_cast<double>(lCount);
    const double product = quotient * 100.0;
    const double floored = std::floor(product);
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(floored < lo ? lo : floored > hi ? hi : floored);
}

std::string ProgressText(std::int32_t lPercent, const std::string& sEntryName)
{
    return std::string(kProgramTitle) + " - Extracting " + std::to_string(lPercent) + "% " + sEntryName;
}
