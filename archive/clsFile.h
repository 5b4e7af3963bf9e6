#pragma once

#include <cstdint>
#include <string>

// One extractable entry: where its bytes lie in the archive file, how many
// there are, and the entry name (directory parts separated by backslashes).
class clsFile {
public:
    void sKey(const std::string& vData) { m_sKey = vData; }
    std::string sKey() const { return m_sKey; }
    void sFileName(const std::string& vData) { m_sFileName = vData; }
    void sFileName(std::string&& vData) { m_sFileName = std::move(vData); }
    std::string sFileName() const { return m_sFileName; }
    const std::string& sFileNameRef() const { return m_sFileName; }
    void lLen(std::int32_t vData) { m_lLen = vData; }
    std::int32_t lLen() const { return m_lLen; }
    void lOffset(std::int32_t vData) { m_lOffset = vData; }
    std::int32_t lOffset() const { return m_lOffset; }

private:
    std::int32_t m_lOffset = 0;
    std::int32_t m_lLen = 0;
    std::string m_sFileName;
    std::string m_sKey;
};
