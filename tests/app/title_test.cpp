// The main window's title during an extraction of all entries: every text
// is set in order, but at most one per display frame reaches the screen, and
// the last one set is what stays.

#include "app/TitleCoalescer.h"
#include "app/frmMain.h"
#include "app/modMain.h"

#include "tests/app/support/WindowTest.h"

#include "archive/clsArchive.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// Every title a window shows, in turn.
class TitleLog : public QObject {
public:
    explicit TitleLog(QWidget* window) : window_(window) { window->installEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowTitleChange)
            shown << window_->windowTitle();
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

class TitleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> widget;

private slots:
    void init()
    {
        widget = std::make_unique<QWidget>();
        widget->setWindowTitle("start");
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    }
    void cleanup() { widget.reset(); }

    void aBurstShowsTheFirstAtOnceAndTheLastAtTheFramesEnd()
    {
        TitleCoalescer titles(widget.get(), 16);
        TitleLog log(widget.get());
        for (int i = 0; i < 1000; ++i)
            titles.Set(QString::number(i));
        QCOMPARE(log.shown, QStringList{"0"});
        QTRY_COMPARE_WITH_TIMEOUT(widget->windowTitle(), QStringLiteral("999"), 1000);
        QTest::qWait(40);
        QCOMPARE(log.shown, (QStringList{"0", "999"}));
    }

    void textsSlowerThanAFrameAllShowAtOnce()
    {
        TitleCoalescer titles(widget.get(), 5);
        TitleLog log(widget.get());
        for (const char* text : {"a", "b", "c"}) {
            titles.Set(text);
            QCOMPARE(widget->windowTitle(), QString(text));
            QTest::qWait(15);
        }
        QCOMPARE(log.shown, (QStringList{"a", "b", "c"}));
    }

    void flushShowsTheWaitingTextNow()
    {
        TitleCoalescer titles(widget.get(), 10000);
        titles.Set("first");
        titles.Set("second");
        titles.Set("last");
        QCOMPARE(widget->windowTitle(), QStringLiteral("first"));
        titles.Flush();
        QCOMPARE(widget->windowTitle(), QStringLiteral("last"));
        titles.Flush(); // nothing waits: nothing changes
        QCOMPARE(widget->windowTitle(), QStringLiteral("last"));
    }

    void aTitleSetDirectlyDropsTheOlderWaitingText()
    {
        TitleCoalescer titles(widget.get(), 16);
        titles.Set("progress 1");
        titles.Set("progress 2"); // waits
        widget->setWindowTitle("Quorvel");
        QTest::qWait(60);
        QCOMPARE(widget->windowTitle(), QStringLiteral("Quorvel"));
        titles.Set("progress 3"); // newer than the direct one
        titles.Flush();
        QCOMPARE(widget->windowTitle(), QStringLiteral("progress 3"));
    }

    void extractAllInTheWindowShowsFewTitlesInOrderAndEndsDone()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Entries entries;
        for (int i = 0; i < 400; ++i)
            entries.push_back({"d\\e" + std::to_string(i), std::string(64, 'x')});
        const std::string archive = dir.filePath("many.bar").toStdString();
        WriteArchive(archive, entries);

        oArchive(nullptr);
        auto window = std::make_unique<frmMain>();
        modMain::sDefaultPath = dir.filePath("out").toStdString() + "/";
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OpenArchive(*window, archive);
        TitleLog log(window.get());

        QElapsedTimer clock;
        clock.start();
        MenuItem(window.get(), "mnuExtractAll")->trigger();
        const qint64 ms = clock.elapsed();

        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
        QVERIFY(Exists(dir.filePath("out/d/e399").toStdString()));
        QVERIFY2(log.shown.size() <= 2 + ms / 16 + 1, qPrintable(QString::number(log.shown.size())));
        QCOMPARE(log.shown.front(), QStringLiteral("Quorvel - Extracting 0% d\\e0"));
        QCOMPARE(log.shown.back(), QStringLiteral("Quorvel - Done!"));
        // What was shown came in the engine's order.
        int previous = -1;
        for (int k = 0; k + 1 < log.shown.size(); ++k) {
            const QString& t = log.shown[k];
            QVERIFY2(t.startsWith("Quorvel - Extracting "), qPrintable(t));
            const int entry = t.mid(t.lastIndexOf('e') + 1).toInt();
            QVERIFY2(entry > previous, qPrintable(t));
            previous = entry;
        }

        window.reset();
        oArchive(nullptr);
        modMain::sDefaultPath.clear();
    }
};

QTEST_MAIN(TitleTest)
#include "title_test.moc"
