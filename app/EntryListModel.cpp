#include "app/EntryListModel.h"

#include "platform/Utf8.h"

#include <string_view>

namespace {

constexpr char16_t kEllipsis = u'\u2026';

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The name as the list shows it: whole when it converts to at most
// kShownNameLength code units, else the characters that fit, then "…".
// Only the bytes shown are looked at and converted.
QString ShownName(std::string_view utf8)
{
    // UTF-8 never gives more code units than it has bytes.
    if (utf8.size() <= static_cast<std::size_t>(kShownNameLength))
        return FromUtf8(utf8);

    // A character is a lead byte and up to three continuation bytes; a
    // four-byte one takes two code units (a surrogate pair).
    qsizetype units = 0;
    std::size_t end = 0;
    while (end < utf8.size()) {
        const qsizetype width = static_cast<unsigned char>(utf8[end]) >= 0xF0 ? 2 : 1;
        if (units + width > kShownNameLength)
            break;
        units += width;
        std::size_t next = end + 1;
        while (next < utf8.size() && next - end < 4 && IsContinuation(utf8[next]))
            ++next;
        end = next;
    }
    if (end == utf8.size())
        return FromUtf8(utf8);
    QString shown = FromUtf8(utf8.substr(0, end));
    shown += QChar(kEllipsis);
    return shown;
}

} // namespace

EntryListModel::EntryListModel(QObject* parent) : QAbstractListModel(parent) {}

void EntryListModel::SetHeaders(std::shared_ptr<const Headers> headers)
{
    beginResetModel();
    m_headers = std::move(headers);
    m_count = m_headers ? m_headers->Count() : 0;
    endResetModel();
}

QString EntryListModel::Name(int row) const
{
    if (row < 0 || row >= m_count)
        return QString();
    return FromUtf8(m_headers->Item(row + 1)->sKeyRef());
}

int EntryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

QModelIndex EntryListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || row >= m_count || column != 0 || parent.isValid())
        return QModelIndex();
    return createIndex(row, column);
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_count)
        return QVariant();
    return ShownName(m_headers->Item(index.row() + 1)->sKeyRef());
}
