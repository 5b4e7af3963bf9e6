#include "tests/app/support/WindowTest.h"

#include "app/frmMain.h"
#include "platform/modBrowseDir.h"

#include "tests/support/BarBuilder.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QEvent>

#include <filesystem>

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

QList<bool> ExtractItemStates(QWidget* window)
{
    QList<bool> states;
    for (const char* name : {"mnuExtract", "mnuExtractAll", "mnuExtractTo", "mnuExtractAllTo"})
        states << MenuItem(window, name)->isEnabled();
    return states;
}

void OpenArchive(frmMain& window, const std::string& path)
{
    modBrowseDir::SetOpenDialogSeam([path](const std::string&, const std::string&, QWidget*) { return path; });
    MenuItem(&window, "mnuOpen")->trigger();
    modBrowseDir::SetOpenDialogSeam({});
}

std::string ArchiveBytes(const Entries& entries)
{
    bartest::BarBuilder builder;
    for (const auto& [name, data] : entries)
        builder.Add(name, data);
    return builder.Build().bytes;
}

void WriteArchive(const std::string& path, const Entries& entries)
{
    bartest::BarImage image;
    image.bytes = ArchiveBytes(entries);
    image.Write(path);
}

std::string ReadFile(const std::string& path)
{
    try {
        return bartest::ReadWholeFile(path);
    } catch (const std::exception&) {
        return std::string();
    }
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}
