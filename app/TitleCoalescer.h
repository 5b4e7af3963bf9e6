#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

// Sets a window's title from a fast stream of texts, such as the progress of
// an extraction of all entries, without paying for every one of them on the
// screen: a text shows at once when a display frame has passed since the
// last one shown; otherwise it waits for the end of that frame, replaced by
// any text that comes after it. So at most one title reaches the screen per
// frame, and the last text set is always the one that stays.
//
// A title that someone else sets on the window meanwhile is newer than a
// waiting text, which is then dropped.
class TitleCoalescer : public QObject {
public:
    explicit TitleCoalescer(QWidget* window, int frameMs = 16);

    void Set(const QString& title);

    // Shows a waiting text now.
    void Flush();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(const QString& title);

    QWidget* m_window;
    const int m_frameMs;
    QTimer m_timer;
    QElapsedTimer m_sinceShown;
    QString m_pending;
    bool m_hasPending = false;
    bool m_showing = false;
};
