#include "WindowTest.h"

#include "frmMain.h"
#include "modBrowseDir.h"

#include <QAction>
#include <QEvent>

ModalAnswerer::ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer))
{
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
}

void ModalAnswerer::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last_)
        return;
    last_ = modal;
    ++answered_;
    answer_(modal);
}

CursorLog::CursorLog(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

bool CursorLog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::CursorChange) {
        const Qt::CursorShape shape = widget_->cursor().shape();
        if (shapes.empty() || shapes.back() != shape)
            shapes.push_back(shape);
    }
    return QObject::eventFilter(watched, event);
}

void Later(std::function<void()> f)
{
    QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
}

QAction* MenuItem(QWidget* window, const char* name)
{
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

void OpenArchive(frmMain& window, const std::string& path)
{
    modBrowseDir::SetOpenDialogSeam([path](const std::string&, const std::string&, QWidget*) { return path; });
    MenuItem(&window, "mnuOpen")->trigger();
    modBrowseDir::SetOpenDialogSeam({});
}
