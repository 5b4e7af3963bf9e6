#include "app/Controls.h"

#include <QMouseEvent>
#include <QPainter>

Picture::Picture(const QString& resource, bool tiled, QWidget* parent)
    : QWidget(parent), pixmap_(resource), tiled_(tiled)
{
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (tiled_)
        painter.drawTiledPixmap(rect(), pixmap_);
    else
        painter.drawPixmap(0, 0, pixmap_);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click && onClick)
        onClick();
}

QItemSelectionModel::SelectionFlags EntryList::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    // Ctrl+click or Ctrl+Space on the selected item, or a click beside the
    // items, would leave nothing selected.
    if (model() != nullptr && model()->rowCount() > 0
        && (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect)
            || command.testFlag(QItemSelectionModel::Toggle)))
        return QItemSelectionModel::NoUpdate;
    return command;
}

QCursor HandCursor()
{
    const QPixmap hand(QStringLiteral(":/hand-cursor.svg"));
    if (hand.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(hand, 12, 1);
}

void AddFramePictures(QWidget* client, int width, int height)
{
    constexpr int t = 13; // thickness of the frame
    struct Piece {
        const char* name;
        const char* resource;
        bool tiled;
        QRect place;
    };
    const Piece pieces[] = {
        {"Image1", ":/frame-top-left.svg", false, QRect(0, 0, t, t)},
        {"Image4", ":/frame-top-right.svg", false, QRect(width - t, 0, t, t)},
        {"Image2", ":/frame-bottom-left.svg", false, QRect(0, height - t, t, t)},
        {"Image3", ":/frame-bottom-right.svg", false, QRect(width - t, height - t, t, t)},
        {"Image5", ":/frame-top.svg", true, QRect(t, 0, width - 2 * t, t)},
        {"Image7", ":/frame-bottom.svg", true, QRect(t, height - t, width - 2 * t, t)},
        {"Image6", ":/frame-left.svg", true, QRect(0, t, t, height - 2 * t)},
        {"Image8", ":/frame-right.svg", true, QRect(width - t, t, t, height - 2 * t)},
    };
    for (const Piece& piece : pieces) {
        auto* picture = new Picture(QString::fromLatin1(piece.resource), piece.tiled, client);
        picture->setObjectName(QString::fromLatin1(piece.name));
        picture->setGeometry(piece.place);
    }
}
