#pragma once

// Helpers for the window tests: answering modal dialogs from a timer and
// watching the main window's pointer.

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// While it lives, hands every modal widget that shows up to answer, once
// each, from a timer that also runs inside modal event loops. answer must
// close the widget (click a button, press a key...).
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer);
    int answered() const { return answered_; }

private:
    void Poll();

    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QPointer<QWidget> last_;
    int answered_ = 0;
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
    QWidget* widget_;
};

// Runs f once the event loop, or the next processing of pending events,
// gets to it.
void Later(std::function<void()> f);

class frmMain;
class QAction;

// The window's menu item (or any action) of that objectName.
QAction* MenuItem(QWidget* window, const char* name);

// File > Open with the open-file dialog answered by path.
void OpenArchive(frmMain& window, const std::string& path);
