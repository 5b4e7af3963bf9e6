/*
 * Builds the texts shown during and after an extraction from its arguments alone, keeping no
 * state; names and paths come in as UTF-8 and are converted here.
 */
#include "app/ExtractWords.h"

#include "app/BuildInfo.h"
#include "platform/Utf8.h"

#include <cmath>
#include <limits>

namespace ExtractWords {

std::int32_t ProgressPercent(std::int32_t lId, std::int32_t lCount)
{
    // Without this, 0 / 0 would give NaN, which passes both range tests below and has no integer
    // value.
    if (lCount == 0)
        return 0;
    // Two separately rounded steps: the quotient, then the product.
    const double quotient = static_cast<double>(lId) / static_cast<double>(lCount);
    // For 29 of 100 the product is 28.999999999999996, hence 28.
    const double product = quotient * 100.0;
    const double floored = std::floor(product);
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Converting a double outside the integer's range is undefined, so it is clamped first:
    // 2147483647 of 1 gives 214748364700, which becomes 2147483647.
    return static_cast<std::int32_t>(floored < lo ? lo : floored > hi ? hi : floored);
}

QString ProgressTitle(std::int32_t lId, std::int32_t lCount, const std::string& sEntryName)
{
    return BuildInfo::ProgramTitle() + QStringLiteral(" - Extracting ") + QString::number(ProgressPercent(lId, lCount))
           + QStringLiteral("% ") + FromUtf8(sEntryName);
}

QString FinishedTitle(bool succeeded)
{
    return BuildInfo::ProgramTitle() + (succeeded ? QStringLiteral(" - Done!") : QStringLiteral(" - Failed!"));
}

QString ReplaceQuestion(const std::string& targetPath)
{
    return QStringLiteral("The file ") + FromUtf8(targetPath)
           + QStringLiteral(" already exists.\r\n\r\nDo you want to replace it?");
}

QString ReplaceTitle() { return QStringLiteral("Overwrite?"); }

} // namespace ExtractWords
