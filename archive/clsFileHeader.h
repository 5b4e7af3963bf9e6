#pragma once

#include <cstdint>
#include <string>

// One directory record of an archive: the entry name, the record's position
// in the archive file and its length in bytes.
class clsFileHeader {
public:
    void lLen(std::int32_t vData) { m_lLen = vData; }
    std::int32_t lLen() const { return m_lLen; }
    void lOffset(std::int32_t vData) { m_lOffset = vData; }
    std::int32_t lOffset() const { return m_lOffset; }
    void sKey(const std::string& vData) { m_sKey = vData; }
    void sKey(std::string&& vData) { m_sKey = std::move(vData); }
    std::string sKey() const { return m_sKey; }
    const std::string& sKeyRef() const { return m_sKey; }

private:
    std::string m_sKey;
    std::int32_t m_lOffset = 0;
    std::int32_t m_lLen = 0;
};
