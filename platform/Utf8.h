#pragma once

#include <QString>

#include <string>
#include <string_view>

// The one conversion between the engine's UTF-8 std::string and Qt's QString.
// A zero character is kept in both directions.

inline QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
