#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class LinkLabel;
class QTimer;

// The start-up window: a picture with the web address below, without a
// title bar. After 5 s, or at a click on it, it shows the main window and
// hides itself; a click on the address also raises modMain::bHyperLinkClicked
// so that the main window opens the address once it is active.
class frmSplash : public QFrame {
    Q_OBJECT
public:
    // showMain shows the main window modeless, loading it on its first showing.
    frmSplash(const QString& sWebAddress, std::function<void()> showMain, QWidget* parent = nullptr);
    ~frmSplash() override;

    // The splash window while it is loaded, nullptr once it has been unloaded.
    static frmSplash* Loaded();

    // Stops the timer, hides the window and releases it; Loaded() is nullptr
    // from then on. Unloading it again does nothing.
    void Unload();

private:
    void timTimer_Timer();
    void Form_Click();
    void lblHyperLink_Click();

    std::function<void()> m_showMain;
    QTimer* m_timTimer;
    LinkLabel* m_lblHyperLink;
};
