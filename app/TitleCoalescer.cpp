/*
 * Limits how often a window's title changes, using one waiting text, a single-shot timer and a
 * clock restarted at each showing.
 */
#include "app/TitleCoalescer.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

TitleCoalescer::TitleCoalescer(QWidget* window, int frameMs) : QObject(window), m_window(window), m_frameMs(frameMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TitleCoalescer::Flush);
    m_window->installEventFilter(this);
}

void TitleCoalescer::Set(const QString& title)
{
    if (!m_hasPending && (!m_sinceShown.isValid() || m_sinceShown.elapsed() >= m_frameMs)) {
        Show(title);
        return;
    }
    m_pending = title;
    m_hasPending = true;
    // A running timer is left alone, so a steady stream cannot postpone the showing. With 16 ms
    // frames and 5 ms elapsed, it waits 11 ms.
    if (!m_timer.isActive())
        m_timer.start(std::max<int>(0, m_frameMs - static_cast<int>(m_sinceShown.elapsed())));
}

void TitleCoalescer::Flush()
{
    m_timer.stop();
    if (!m_hasPending)
        return;
    m_hasPending = false;
    Show(m_pending);
}

void TitleCoalescer::Show(const QString& title)
{
    // setWindowTitle() delivers its change event before returning; the flag lets eventFilter tell
    // this title from someone else's.
    m_showing = true;
    m_window->setWindowTitle(title);
    m_showing = false;
    m_sinceShown.start();
}

bool TitleCoalescer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowTitleChange && !m_showing && m_hasPending) {
        m_hasPending = false;
        m_timer.stop();
    }
    return QObject::eventFilter(watched, event);
}
