#pragma once

#include "archive/RecordStrings.h"

#include <cstdint>
#include <string>
#include <string_view>

// One extractable entry: where its bytes lie in the archive file, how many
// there are, and the entry name (directory parts separated by backslashes).
class clsFile {
public:
    void sKey(const std::string& vData) { m_strings.Set(kKey, vData); }
    std::string sKey() const { return std::string(m_strings.Get(kKey)); }
    void sFileName(const std::string& vData) { m_strings.Set(kFileName, vData); }
    std::string sFileName() const { return std::string(m_strings.Get(kFileName)); }
    // The entry name without a copy; valid while the entry lives and its
    // name is not set anew.
    std::string_view sFileNameRef() const { return m_strings.Get(kFileName); }
    void lLen(std::int32_t vData) { m_lLen = vData; }
    std::int32_t lLen() const { return m_lLen; }
    void lOffset(std::int32_t vData) { m_lOffset = vData; }
    std::int32_t lOffset() const { return m_lOffset; }

private:
    friend class clsArchive; // the reader lends the name of the entry's directory record

    static constexpr std::size_t kFileName = 0;
    static constexpr std::size_t kKey = 1;

    std::int32_t m_lOffset = 0;
    std::int32_t m_lLen = 0;
    RecordStrings<2> m_strings; // sFileName, then sKey
};
