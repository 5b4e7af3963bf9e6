#pragma once

// Small widgets the windows are built from.

#include <QCursor>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QWidget>

#include <functional>

// A picture without behaviour, drawn from its top-left corner, or repeated
// over its whole area when tiled.
class Picture : public QWidget {
    Q_OBJECT

public:
    Picture(const QString& resource, bool tiled, QWidget* parent);
    const QPixmap& pixmap() const { return pixmap_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
    bool tiled_;
};

// A label that reports a click: a left-button press and release over it.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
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

// The pointing hand shown over the web-address labels; its hot spot is the
// finger tip.
QCursor HandCursor();

// The thirteen-pixel frame around a client area of the given size: corners
// Image1 (top left), Image4 (top right), Image2 (bottom left), Image3 (bottom
// right); edges Image5 (top), Image7 (bottom), Image6 (left), Image8 (right).
void AddFramePictures(QWidget* client, int width, int height);
