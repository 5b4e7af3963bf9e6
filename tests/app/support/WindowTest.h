#pragma once

// Helpers for the window tests: archives written from a list of entries,
// answering modal dialogs from a timer, watching the main window's pointer.

#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// While it lives, hands every modal widget that shows up to answer, once
// each, from a timer that also runs inside modal event loops. answer must
// close the widget (click a button, press a key...).
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer);
    int answered() const { return m_answered; }

private:
    void Poll();

    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_answered = 0;
};

// Records the shapes a widget's pointer takes, in turn (a repeat of the
// same shape counts once).
class CursorLog : public QObject {
public:
    explicit CursorLog(QWidget* widget);
    std::vector<Qt::CursorShape> shapes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
};

// Runs f once the event loop, or the next processing of pending events,
// gets to it.
void Later(std::function<void()> f);

class frmMain;

// Entry name (raw bytes, Windows-1252) and the entry's bytes.
using Entries = std::vector<std::pair<std::string, std::string>>;

// The bytes of an archive holding these entries, in this order.
std::string ArchiveBytes(const Entries& entries);

// Writes such an archive at path (UTF-8).
void WriteArchive(const std::string& path, const Entries& entries);

// The content of a file, "" when it cannot be read; whether a path exists.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
class QAction;

// The window's menu item (or any action) of that objectName.
QAction* MenuItem(QWidget* window, const char* name);

// The enabled states of Extract, Extract All, Extract to... and Extract All to...
QList<bool> ExtractItemStates(QWidget* window);

// The names the window's entry list shows, in order.
QStringList ListedNames(QWidget* window);

// File > Open with the open-file dialog answered by path.
void OpenArchive(frmMain& window, const std::string& path);
