#pragma once

// Small widgets and helpers the windows are built from.

#include <QCursor>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

// An SVG picture at its own size in logical pixels, drawn with
// devicePixelRatio device pixels to each of them.
QPixmap RenderPicture(const QString& resource, qreal devicePixelRatio);

// A picture without behaviour, drawn from its top-left corner, or repeated
// over its whole area when tiled. It is drawn from its SVG for the device
// pixel ratio of the screen it is on, and drawn anew when that changes.
class Picture : public QWidget {
    Q_OBJECT

public:
    Picture(const QString& resource, bool tiled, QWidget* parent);
    // The drawing in use, in device pixels.
    const QPixmap& pixmap() const { return m_pixmap; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the picture anew when the device pixel ratio is not the one it
    // was drawn for.
    void Refresh();

    QString m_resource;
    bool m_tiled;
    QPixmap m_pixmap;
};

// Calls onClick at every click on widget: a press and a release of the left
// button over it. Presses and releases of any button on widget go no further
// (not to its parent).
void OnClick(QWidget* widget, std::function<void()> onClick);

// Centres window the first time it is shown: its frame, with title and menu
// bar, is centred on area() (in global coordinates).
void CentreOnFirstShow(QWidget* window, std::function<QRect()> area);

// The available area of the window's screen.
QRect ScreenArea(const QWidget* window);

// The pointing hand shown over the web-address labels, drawn for that
// device pixel ratio; its hot spot is the finger tip.
QCursor HandCursor(qreal devicePixelRatio);

// The web-address label: the address in Theme::LinkFont(), in colour, on a
// transparent background, with the pointing hand over it; a click calls
// onClick.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString& address, const QColor& colour, std::function<void()> onClick, QWidget* parent);

protected:
    bool event(QEvent* event) override;
};

// A push button with a flat face of its palette's Button colour inside a
// raised edge, sunken while it is down.
class FaceButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A single-selection list whose selection the user can move but never clear,
// as long as it holds items.
class EntryList : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
};

// The frame pictures Image1 to Image8 around a client area of that size.
void AddFramePictures(QWidget* client, QSize size);
