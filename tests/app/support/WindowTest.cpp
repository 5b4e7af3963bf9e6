/*
 * Drives the main window the way a user would and reads back what it shows. Actions and the entry
 * list are found by objectName, modal dialogs are answered from a polling timer, and pointer
 * shapes are collected by an event filter. OpenArchive puts a path in place of the open-file
 * dialog, and the archive helpers build their bytes with bartest::BarBuilder.
 */
#include "tests/app/support/WindowTest.h"

#include "app/frmMain.h"
#include "platform/modBrowseDir.h"

#include "tests/support/BarBuilder.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QEvent>
#include <QListView>

#include <filesystem>

ModalAnswerer::ModalAnswerer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
    m_timer.start();
}

void ModalAnswerer::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == m_last)
        return;
    // Recorded before the answer runs, since answer may destroy the widget. The QPointer then
    // turns null, so that a later dialog at the same address still counts as new.
    m_last = modal;
    ++m_answered;
    m_answer(modal);
}

CursorLog::CursorLog(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }

bool CursorLog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::CursorChange) {
        const Qt::CursorShape shape = m_widget->cursor().shape();
        if (shapes.empty() || shapes.back() != shape)
            shapes.push_back(shape);
    }
    return QObject::eventFilter(watched, event);
}

void Later(std::function<void()> f)
{
    // Queued even when called on the application's own thread, so f never runs inside this call;
    // qApp must exist.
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

QStringList ListedNames(QWidget* window)
{
    const QAbstractItemModel* model = window->findChild<QListView*>(QStringLiteral("lstFiles"))->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

void OpenArchive(frmMain& window, const std::string& path)
{
    modBrowseDir::SetOpenDialogSeam([path](const std::string&, const std::string&, QWidget*) { return path; });
    MenuItem(&window, "mnuOpen")->trigger();
    // trigger() runs the action's directly connected slots before it returns, so the seam is
    // needed only around it.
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
        // A missing file and an empty one look the same to the caller.
        return std::string();
    }
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}
