/*
 * Holds the directory collections and the current archive behind accessors that build an empty
 * object whenever the pointer is null, so storing null acts as a reset.
 */
#include "archive/clsArchive.h"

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
    // This local pointer keeps the collection alive while the loop runs.
    const auto files = aomFiles();
    std::int32_t id = 0;
    for (const auto& file : *files) {
        // Counting before the comparison makes ids start at 1: a match on the third entry returns
        // 3, and 0 stays free for no match.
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
