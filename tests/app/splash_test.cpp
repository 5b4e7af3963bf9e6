/*
 * Puts a real splash window through each way it can end, by timer, by click or by a click on its
 * link, and checks the hand-over callback, the link flag and what stays loaded. A fresh window is
 * made before each test, and its callback counts calls and samples the global flag at that moment.
 * The cleanup then unloads the window and requires it to be destroyed, so no test starts with an
 * earlier one still loaded.
 */
#include "tests/app/support/TestSettings.h"

#include <QtTest>
#include "app/WindowLayout.h"
#include "app/frmSplash.h"
#include "app/modMain.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

class SplashTest : public QObject {
    Q_OBJECT

    QTimer* Timer() const { return m_splash->findChild<QTimer*>(QStringLiteral("timTimer")); }
    QLabel* Link() const { return m_splash->findChild<QLabel*>(QStringLiteral("lblHyperLink")); }

    // The timer's time is up.
    void TimeUp() const { QVERIFY(QMetaObject::invokeMethod(Timer(), "timeout")); }

private slots:
    void init()
    {
        modMain::bHyperLinkClicked = 0;
        m_shown = 0;
        // The callback stands in for showing the main window. It copies the flag as it is during
        // the call, so a test can tell a flag raised before the hand-over from one raised after
        // it.
        m_splash = new frmSplash(QStringLiteral("https://example.org/"), [this] {
            ++m_shown;
            m_flagWhenShown = modMain::bHyperLinkClicked;
        });
        m_splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_splash));
    }

    void cleanup()
    {
        if (m_splash)
            m_splash->Unload();
        QTest::qWait(0);
        // Carries out any deletion still posted, so that the QPointer has gone null by the next
        // check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_splash);
        QCOMPARE(frmSplash::Loaded(), nullptr);
        modMain::bHyperLinkClicked = 0;
    }

    void startsWithTheFiveSecondTimerRunning()
    {
        QCOMPARE(frmSplash::Loaded(), m_splash.data());
        QVERIFY(Timer() != nullptr);
        QVERIFY(Timer()->isActive());
        QCOMPARE(Timer()->interval(), 5000);
        QCOMPARE(m_splash->contentsRect().size(), WindowLayout::Splash::kClient.size);
        QCOMPARE(m_shown, 0);
        QVERIFY(m_splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void linkLabelLooksAsDrawn()
    {
        QLabel* link = Link();
        QVERIFY(link != nullptr);
        QCOMPARE(link->text(), QStringLiteral("https://example.org/"));
        QCOMPARE(link->geometry(), WindowLayout::Splash::kHyperLink.rect);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(192, 192, 192));
        QVERIFY(link->font().underline());
        QCOMPARE(link->font().pointSizeF(), 9.75);
        QVERIFY(!link->autoFillBackground());
        QCOMPARE(link->cursor().hotSpot(), QPoint(12, 1));
    }

    // Each way out shows the main window once, hides the splash window
    // (which stays loaded) and stops the timer; only the link raises the flag.
    void waysOut_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("flag");
        QTest::newRow("timer") << 0 << 0;
        QTest::newRow("click on the window") << 1 << 0;
        // Raised means exactly -1, not 1. In this row the callback still sees 0, and the flag
        // reads -1 once the click has returned.
        QTest::newRow("click on the link") << 2 << -1;
    }

    void waysOut()
    {
        QFETCH(int, way);
        QFETCH(int, flag);
        switch (way) {
        case 0: TimeUp(); break;
        case 1: QTest::mouseClick(m_splash, Qt::LeftButton, {}, QPoint(40, 40)); break;
        default: QTest::mouseClick(Link(), Qt::LeftButton, {}, QPoint(5, 8)); break;
        }

        QCOMPARE(m_shown, 1);
        // The count of 1 above shows that the callback ran in this row, so this value is fresh;
        // init() resets m_shown but not m_flagWhenShown.
        QCOMPARE(m_flagWhenShown, 0); // raised only after the hand-over
        QCOMPARE(int(modMain::bHyperLinkClicked), flag);
        QVERIFY(!m_splash->isVisible());
        QVERIFY(!Timer()->isActive());
        QCOMPARE(frmSplash::Loaded(), m_splash.data());
    }

    // A press on the link released off it is no click, neither of the link
    // nor of the window.
    void pressReleasedElsewhereIsNoClick()
    {
        QTest::mousePress(Link(), Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseRelease(Link(), Qt::LeftButton, {}, QPoint(-20, 8));
        QCOMPARE(m_shown, 0);
        QVERIFY(Timer()->isActive());
        QCOMPARE(int(modMain::bHyperLinkClicked), 0);
    }

    void otherButtonsAndKeysDoNothing()
    {
        QTest::mouseClick(m_splash, Qt::RightButton, {}, QPoint(40, 40));
        QTest::mouseClick(Link(), Qt::MiddleButton, {}, QPoint(5, 8));
        QTest::keyClick(m_splash, Qt::Key_Return);
        QTest::keyClick(m_splash, Qt::Key_Escape);
        QCOMPARE(m_shown, 0);
        QVERIFY(m_splash->isVisible());
        QVERIFY(Timer()->isActive());
        QCOMPARE(int(modMain::bHyperLinkClicked), 0);
    }

    void unloadingTwiceIsHarmless()
    {
        // Both calls go through a plain pointer, so no events may be processed between them: a
        // posted deletion carried out there would leave it dangling.
        frmSplash* splash = m_splash;
        splash->Unload();
        QCOMPARE(frmSplash::Loaded(), nullptr);
        QVERIFY(!splash->isVisible());
        splash->Unload();
    }

private:
    // Becomes null by itself when the window is destroyed, which cleanup() relies on both to skip
    // the unloading and to prove the deletion.
    QPointer<frmSplash> m_splash;
    int m_shown = 0;
    int m_flagWhenShown = 0;
};

QTEST_MAIN(SplashTest)
#include "splash_test.moc"
