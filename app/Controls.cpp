/*
 * Renders SVG pictures at the screen's pixel density and supplies the widgets and event filters
 * that windows are assembled from. RenderPicture is the shared source of pixels for Picture and
 * the hand cursor; Picture and LinkLabel ask for a new drawing from their event() when the pixel
 * ratio may have changed. OnClick and CentreOnFirstShow each attach a filter object owned by the
 * widget it watches, so the caller has nothing to keep or delete.
 */
#include "app/Controls.h"

#include "app/Theme.h"
#include "app/WindowLayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

#include <cmath>
#include <utility>

namespace {

// Whether the event says that the device pixel ratio may have changed.
bool PixelRatioMayHaveChanged(const QEvent* event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange)
        return true;
#endif
    // A change of screen may well leave the ratio as it was, so a true answer is only a hint.
    return event->type() == QEvent::ScreenChangeInternal;
}

// Sees the events of one widget, and goes with it.
class WidgetWatcher : public QObject {
public:
    // The widget is also the parent, so the filter is destroyed with it and m_widget stays valid
    // for as long as events arrive.
    explicit WidgetWatcher(QWidget* widget) : QObject(widget), m_widget(widget) { widget->installEventFilter(this); }

protected:
    QWidget* m_widget;
};

// Sees left-button clicks on one widget.
class ClickFilter : public WidgetWatcher {
public:
    ClickFilter(QWidget* widget, std::function<void()> onClick) : WidgetWatcher(widget), m_onClick(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget)
            return false;
        // Qt sends a double-click event in place of the second press. It has to arm the click as
        // well, or the second of two quick clicks would be lost.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_pressed = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return true;
            // The widget under a press keeps receiving the mouse until release, so a release
            // outside still arrives here. The rectangle test turns press, drag away, release into
            // no click.
            const bool click = m_pressed && m_widget->rect().contains(mouse->position().toPoint());
            // Cleared before the callback runs, so that no member is touched after code that may
            // change the widget's state.
            m_pressed = false;
            if (click)
                m_onClick(); // may hide the widget, or release it later
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onClick;
    bool m_pressed = false;
};

// Centres a window at its first showing.
class FirstShowCentring : public WidgetWatcher {
public:
    FirstShowCentring(QWidget* window, std::function<QRect()> area) : WidgetWatcher(window), m_area(std::move(area)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Show) {
            // The whole frame counts: the menu bar is laid out by now, and
            // the title bar is in the frame where the platform knows it.
            QRect frame = m_widget->frameGeometry();
            frame.moveCenter(m_area().center());
            m_widget->move(frame.topLeft());
            // deleteLater() acts only once control is back in the event loop. Removing the filter
            // now keeps another showing before then from moving the window again.
            m_widget->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    std::function<QRect()> m_area;
};

} // namespace

QPixmap RenderPicture(const QString& resource, qreal devicePixelRatio)
{
    QImageReader reader(resource);
    const QSize size = reader.size();
    // The size is set before reading so that the SVG is rasterised at its final resolution, not
    // stretched afterwards. A 13 by 13 picture at ratio 1.5 gives 19.5, rounded to 20 device
    // pixels a side.
    if (size.isValid())
        reader.setScaledSize(QSize(qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio)));
    QImage image = reader.read();
    // Without this mark, painters would take each device pixel for a logical one and draw the
    // picture too large on a dense screen.
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(std::move(image));
}

Picture::Picture(const QString& resource, bool tiled, QWidget* parent)
    : QWidget(parent), m_resource(resource), m_tiled(tiled)
{
    Refresh();
}

void Picture::Refresh()
{
    const qreal ratio = devicePixelRatioF();
    // A picture that could not be read stays null, so it is tried again at each call.
    if (m_pixmap.isNull() || m_pixmap.devicePixelRatio() != ratio)
        m_pixmap = RenderPicture(m_resource, ratio);
}

bool Picture::event(QEvent* event)
{
    if (PixelRatioMayHaveChanged(event)) {
        Refresh();
        update();
    }
    return QWidget::event(event);
}

void Picture::paintEvent(QPaintEvent*)
{
    // Checked here too, so a ratio change that came without a recognised event is still picked up
    // before drawing. With an unchanged ratio this costs one comparison.
    Refresh();
    QPainter painter(this);
    if (m_tiled)
        painter.drawTiledPixmap(rect(), m_pixmap);
    else
        painter.drawPixmap(0, 0, m_pixmap);
}

void OnClick(QWidget* widget, std::function<void()> onClick) { new ClickFilter(widget, std::move(onClick)); }

void CentreOnFirstShow(QWidget* window, std::function<QRect()> area) { new FirstShowCentring(window, std::move(area)); }

QRect ScreenArea(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the result is an empty rectangle.
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QCursor HandCursor(qreal devicePixelRatio)
{
    const QPixmap hand = RenderPicture(QStringLiteral(":/hand-cursor.svg"), devicePixelRatio);
    // An unreadable drawing falls back to the platform's own hand.
    if (hand.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(hand, 12, 1);
}

LinkLabel::LinkLabel(const QString& address, const QColor& colour, std::function<void()> onClick, QWidget* parent)
    : QLabel(address, parent)
{
    setFont(Theme::LinkFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
    setAutoFillBackground(false);
    setCursor(HandCursor(devicePixelRatioF()));
    // The filter consumes presses, double clicks and releases, so QLabel's own mouse handling
    // never sees them.
    OnClick(this, std::move(onClick));
}

bool LinkLabel::event(QEvent* event)
{
    if (PixelRatioMayHaveChanged(event))
        setCursor(HandCursor(devicePixelRatioF()));
    return QLabel::event(event);
}

void FaceButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect edge = rect();
    if (isDefault()) {
        // The default button has a dark line around its edge.
        painter.setPen(palette().color(QPalette::Shadow));
        // A one-pixel outline covers one pixel more than its rectangle in each direction. For a 77
        // by 29 button the rectangle is 76 by 28, which keeps the right and bottom lines inside
        // the widget.
        painter.drawRect(edge.adjusted(0, 0, -1, -1));
        edge.adjust(1, 1, -1, -1);
    }
    const QBrush face = palette().brush(QPalette::Button);
    qDrawWinButton(&painter, edge, palette(), isDown(), &face);
    // Keeps the caption off the two-pixel edge; while the button is down, the caption moves one
    // pixel right and down with the face.
    option.rect = edge.adjusted(2, 2, -2, -2);
    if (isDown())
        option.rect.translate(1, 1);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = edge.adjusted(3, 3, -3, -3);
        focus.backgroundColor = face.color();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

QItemSelectionModel::SelectionFlags EntryList::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // The base class decides first, and only answers that could empty the selection are replaced.
    // A plain click on another item passes through and moves the selection; in an empty list the
    // base answer stands.
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    // Ctrl+click or Ctrl+Space on the selected item, or a click beside the
    // items, would leave nothing selected.
    if (model() != nullptr && model()->rowCount() > 0
        && (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect)
            || command.testFlag(QItemSelectionModel::Toggle)))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void AddFramePictures(QWidget* client, QSize size)
{
    for (const WindowLayout::FramePiece& piece : WindowLayout::FramePieces(size)) {
        // The client owns each piece through Qt's parent link. For a 433 by 353 client the top
        // edge starts at 13 and is 433 - 26 = 407 wide, exactly filling the gap between the
        // corners.
        auto* picture = new Picture(QString::fromLatin1(piece.resource), piece.tiled, client);
        picture->setObjectName(QString::fromLatin1(piece.name));
        picture->setGeometry(piece.rect);
    }
}
