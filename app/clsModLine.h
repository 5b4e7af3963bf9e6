#pragma once

#include <cstdint>
#include <string>

// One line of the mod-line list: "*", the archive file's name, a backslash,
// an entry name and "[->]", followed by a second entry name once the line is
// complete. A new line holds "" and is not complete.
class clsModLine {
public:
    void bComplete(std::int16_t vData) { m_bComplete = vData; }
    std::int16_t bComplete() const { return m_bComplete; }
    void sString(const std::string& vData) { m_sString = vData; }
    std::string sString() const { return m_sString; }

private:
    std::string m_sString;          // UTF-8, without any line break
    std::int16_t m_bComplete = 0;   // True is -1
};
