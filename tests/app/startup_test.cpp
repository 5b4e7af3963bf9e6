// From the splash window to the main window, and the web address opened
// after a click on the splash window's link.

#include "app/BuildInfo.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "app/Startup.h"
#include "platform/modHyperlink.h"
#include "platform/Utf8.h"

#include "tests/app/support/TestSettings.h"
#include "tests/app/support/WindowTest.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

class StartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> window;
    QPointer<frmSplash> splash;
    std::vector<std::string> opened;

    QTimer* Timer() const { return splash->findChild<QTimer*>(QStringLiteral("timTimer")); }
    QLabel* Link() const { return splash->findChild<QLabel*>(QStringLiteral("lblHyperLink")); }

    // The splash window's timer fires now rather than after its 5 s.
    bool TimerFires()
    {
        Timer()->start(0);
        return QTest::qWaitFor([this] { return window != nullptr; });
    }

    // Lets the main window become active, which unloads the splash window.
    bool MainWindowActive()
    {
        if (!window || !QTest::qWaitForWindowActive(window.get()))
            return false;
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

private slots:
    void init()
    {
        TestSettings::FreshFolder();
        modMain::bHyperLinkClicked = 0;
        opened.clear();
        modHyperlink::SetOpenHyperlinkSeam([this](const std::string& sUrl) { opened.push_back(sUrl); });
        splash = ShowSplash(window);
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(!window); // the main window does not exist before the hand-over
    }

    void cleanup()
    {
        modHyperlink::SetOpenHyperlinkSeam({});
        if (frmSplash* loaded = frmSplash::Loaded())
            loaded->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        modMain::bHyperLinkClicked = 0;
    }

    // The timer, a click on the picture and a click on the link each show the
    // main window and hide the splash window, which goes at the main window's
    // first activation. Only the link opens the web address, once.
    void waysOut_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("addressesOpened");
        QTest::newRow("timer") << 0 << 0;
        QTest::newRow("click on the window") << 1 << 0;
        QTest::newRow("click on the link") << 2 << 1;
    }

    void waysOut()
    {
        QFETCH(int, way);
        QFETCH(int, addressesOpened);
        switch (way) {
        case 0: QVERIFY(TimerFires()); break;
        case 1: QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(60, 60)); break;
        default: QTest::mouseClick(Link(), Qt::LeftButton, {}, QPoint(4, 8)); break;
        }
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!Timer()->isActive());
        QVERIFY(MainWindowActive());

        QVERIFY(!splash); // unloaded
        QCOMPARE(frmSplash::Loaded(), nullptr);
        QCOMPARE(int(opened.size()), addressesOpened);
        if (addressesOpened > 0)
            QCOMPARE(opened.front(), std::string(BuildInfo::kWebAddress));
        QCOMPARE(int(modMain::bHyperLinkClicked), 0);
    }

    // Later activations neither open the address again nor bring the splash
    // window back: after the preferences dialog, and after another window
    // had the focus.
    void addressOpenedOnceOnly()
    {
        QTest::mouseClick(Link(), Qt::LeftButton, {}, QPoint(4, 8));
        QVERIFY(MainWindowActive());
        QCOMPARE(int(opened.size()), 1);

        ModalAnswerer cancel([](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("frmOptions"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        MenuItem(window.get(), "mnuOptions")->trigger();
        QCOMPARE(cancel.answered(), 1);
        window->activateWindow();
        QVERIFY(MainWindowActive());

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window->activateWindow();
        QVERIFY(MainWindowActive());

        QCOMPARE(int(opened.size()), 1);
        QCOMPARE(frmSplash::Loaded(), nullptr);
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(qobject_cast<frmSplash*>(top) == nullptr || !top->isVisible());

        // Those activations did run the handling: a flag raised again is
        // answered at the next one.
        modMain::bHyperLinkClicked = -1;
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window->activateWindow();
        QVERIFY(MainWindowActive());
        QCOMPARE(int(opened.size()), 2);
    }

    // The stored setting is read when the splash window gives way, not before.
    void settingReadAtTheHandOver()
    {
        QTemporaryDir out;
        const std::string folder = ToUtf8(out.path()) + "/";
        TestSettings::WriteFile("[Options]\nDefaultPath=" + QByteArray::fromStdString(folder) + "\n");
        modMain::sDefaultPath = "not read yet";
        QVERIFY(TimerFires());
        QCOMPARE(modMain::sDefaultPath, folder);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
