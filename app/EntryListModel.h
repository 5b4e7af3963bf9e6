#pragma once

#include "archive/Collection.h"
#include "archive/clsFileHeader.h"

#include <QAbstractListModel>
#include <QString>

#include <memory>

// An entry name longer than this many UTF-16 code units is shown cut, with
// "…" after it: laying out a name of millions of characters would stall the
// window at every repaint. The model and the extraction keep it whole.
inline constexpr qsizetype kShownNameLength = 4096;

// The items of the entry list: the sKey of each record of an archive's
// aomHeaders, in collection order, converted from UTF-8 only when the view
// asks for an item.
class EntryListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Headers = Collection<clsFileHeader>;

    explicit EntryListModel(QObject* parent = nullptr);

    // Lists the names of the records that headers holds now, and holds the
    // collection from then on; none gives an empty list.
    void SetHeaders(std::shared_ptr<const Headers> headers);

    // The whole name at row (0-based); "" outside the list.
    QString Name(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The view asks for an index once or twice per row at every layout of
    // its items: answered without the general check's virtual calls.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const Headers> m_headers;
    int m_count = 0;
};
