#include "app/TitleCoalescer.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

TitleCoalescer::TitleCoalescer(QWidget* window, int frameMs) : QObject(window), window_(window), frameMs_(frameMs)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TitleCoalescer::Flush);
    window_->installEventFilter(this);
}

void TitleCoalescer::Set(const QString& title)
{
    if (!hasPending_ && (!sinceShown_.isValid() || sinceShown_.elapsed() >= frameMs_)) {
        Show(title);
        return;
    }
    pending_ = title;
    hasPending_ = true;
    if (!timer_.isActive())
        timer_.start(std::max<int>(0, frameMs_ - static_cast<int>(sinceShown_.elapsed())));
}

void TitleCoalescer::Flush()
{
    timer_.stop();
    if (!hasPending_)
        return;
    hasPending_ = false;
    Show(pending_);
}

void TitleCoalescer::Show(const QString& title)
{
    showing_ = true;
    window_->setWindowTitle(title);
    showing_ = false;
    sinceShown_.start();
}

bool TitleCoalescer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::WindowTitleChange && !showing_ && hasPending_) {
        hasPending_ = false;
        timer_.stop();
    }
    return QObject::eventFilter(watched, event);
}
