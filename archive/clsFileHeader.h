#pragma once

#include "archive/RecordStrings.h"

#include <cstdint>
#include <string>
#include <string_view>

// One directory record of an archive: the entry name, the record's position
// in the archive file and its length in bytes.
class clsFileHeader {
public:
    void lLen(std::int32_t vData) { m_lLen = vData; }
    std::int32_t lLen() const { return m_lLen; }
    void lOffset(std::int32_t vData) { m_lOffset = vData; }
    std::int32_t lOffset() const { return m_lOffset; }
    void sKey(const std::string& vData) { m_sKey.Set(0, vData); }
    std::string sKey() const { return std::string(m_sKey.Get(0)); }
    // The entry name without a copy; valid while the record lives and its
    // name is not set anew.
    std::string_view sKeyRef() const { return m_sKey.Get(0); }

private:
    friend class clsArchive; // the reader lends the name from the directory's name block

    RecordStrings<1> m_sKey;
    std::int32_t m_lOffset = 0;
    std::int32_t m_lLen = 0;
};
