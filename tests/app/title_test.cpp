// The main window's title during an extraction of all entries: the words
// of the progress and of the end, every text set in order, but at most one
// per display frame reaching the screen, and the last one set staying.

#include "app/ExtractWords.h"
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
        // Qt sends this event after it has stored the new title, so windowTitle() already gives
        // the new text. Setting an unchanged title sends no event and adds no line to the log.
        if (watched == window_ && event->type() == QEvent::WindowTitleChange)
            shown << window_->windowTitle();
        // The event goes on to the window; the log only listens.
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each run, so
// every data row too starts with a fresh, exposed widget titled "start". A slot ending in _data
// supplies the rows for the test of the same name.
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

    void percentRoundsTheQuotientBeforeMultiplying_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("percent");
        // Each row is count, id, percent. In double arithmetic 29 / 100 lies just below 0.29, and
        // times 100 it gives 28.999999999999996, which is cut to 28; multiplying first would give
        // 29. The last row would overflow an int if id were multiplied by 100 before the division.
        const int table[][3] = {{100, 1, 1},   {100, 29, 28}, {100, 50, 50}, {100, 57, 56},
                                {100, 58, 57}, {100, 100, 100}, {50, 29, 57}, {3, 1, 33},
                                {3, 2, 66},    {3, 3, 100},   {200, 1, 0},   {2147483647, 2147483647, 100}};
        for (const auto& row : table)
            QTest::addRow("%d of %d", row[1], row[0]) << row[0] << row[1] << row[2];
    }
    void percentRoundsTheQuotientBeforeMultiplying()
    {
        QFETCH(int, count);
        QFETCH(int, id);
        QFETCH(int, percent);
        QCOMPARE(ExtractWords::ProgressPercent(id, count), percent);
    }

    // What the engine tells the window, and the title that shows for it.
    void theWindowWordsWhatTheEngineShows_data()
    {
        QTest::addColumn<int>("id"); // 0: the end of the extraction
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("name"); // at the end: "ok" or "failed"
        QTest::addColumn<QString>("title");
        QTest::newRow("entry 29 of 100") << 29 << 100 << "dir\\name.txt" << "Quorvel - Extracting 28% dir\\name.txt";
        QTest::newRow("the first of 200") << 1 << 200 << "a" << "Quorvel - Extracting 0% a";
        QTest::newRow("the last, a name beyond ASCII")
            << 3 << 3 << QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac.txt")
            << QString::fromUtf8("Quorvel - Extracting 100% caf\xc3\xa9 \xe2\x82\xac.txt");
        QTest::newRow("done") << 0 << 0 << "ok" << "Quorvel - Done!";
        QTest::newRow("failed") << 0 << 0 << "failed" << "Quorvel - Failed!";
    }
    void theWindowWordsWhatTheEngineShows()
    {
        QFETCH(int, id);
        QFETCH(int, count);
        QFETCH(QString, name);
        QFETCH(QString, title);
        // The current archive is global, so one left by an earlier test is dropped before the
        // window is built.
        oArchive(nullptr);
        auto window = std::make_unique<frmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (id == 0)
            window->ShowFinished(name == "ok");
        else
            window->ShowProgress(id, count, name.toStdString());
        // Retries while events are processed, so a title that shows only a little later still
        // passes.
        QTRY_COMPARE(window->windowTitle(), title);
    }

    void theQuestionNamesTheTargetAsGiven()
    {
        // Both separators and a doubled one stay as the engine formed them.
        QCOMPARE(ExtractWords::ReplaceQuestion("C:\\out\\\\a\\b.txt"),
                 QStringLiteral("The file C:\\out\\\\a\\b.txt already exists.\r\n\r\nDo you want to replace it?"));
        QCOMPARE(ExtractWords::ReplaceQuestion("/tmp/caf\xc3\xa9"),
                 QString::fromUtf8("The file /tmp/caf\xc3\xa9 already exists.\r\n\r\nDo you want to replace it?"));
        QCOMPARE(ExtractWords::ReplaceTitle(), QStringLiteral("Overwrite?"));
    }

    // The loop never returns to the event loop, so texts 1 to 999 replace one another while they
    // wait. Only "0", shown directly, and "999", shown by the timer, reach the widget.
    void aBurstShowsTheFirstAtOnceAndTheLastAtTheFramesEnd()
    {
        TitleCoalescer titles(widget.get(), 16);
        TitleLog log(widget.get());
        for (int i = 0; i < 1000; ++i)
            titles.Set(QString::number(i));
        QCOMPARE(log.shown, QStringList{"0"});
        QTRY_COMPARE_WITH_TIMEOUT(widget->windowTitle(), QStringLiteral("999"), 1000);
        // More than two further frames of 16 ms, long enough for a surplus title to turn up in the
        // log.
        QTest::qWait(40);
        QCOMPARE(log.shown, (QStringList{"0", "999"}));
    }

    // Each wait of 15 ms outlasts the 5 ms frame, so the next Set finds no frame running and shows
    // its text before it returns.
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
        // A frame of ten seconds cannot end during the test, so only Flush can bring up the
        // waiting text. "second" is replaced by "last" and never shows.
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
        // Several frames pass here, so "progress 2" would have overwritten the direct title by now
        // if it were still waiting.
        QTest::qWait(60);
        QCOMPARE(widget->windowTitle(), QStringLiteral("Quorvel"));
        titles.Set("progress 3"); // newer than the direct one
        // Makes the check independent of whether "progress 3" showed at once or waits for a frame.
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
        // The folder that Extract All writes to. The trailing separator belongs to it, as the
        // check for out/d/e399 below relies on.
        modMain::sDefaultPath = dir.filePath("out").toStdString() + "/";
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OpenArchive(*window, archive);
        // Installed after the archive is open, so that the log starts with the first title of the
        // extraction.
        TitleLog log(window.get());

        QElapsedTimer clock;
        clock.start();
        // Returns only when the extraction is over, so the elapsed time covers the whole run and
        // the title can be compared without waiting.
        MenuItem(window.get(), "mnuExtractAll")->trigger();
        const qint64 ms = clock.elapsed();

        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
        QVERIFY(Exists(dir.filePath("out/d/e399").toStdString()));
        // One title per 16 ms frame, plus the first, the last and one for rounding. A run of 160
        // ms may show 2 + 10 + 1 = 13 titles, although 401 texts were set.
        QVERIFY2(log.shown.size() <= 2 + ms / 16 + 1, qPrintable(QString::number(log.shown.size())));
        QCOMPARE(log.shown.front(), QStringLiteral("Quorvel - Extracting 0% d\\e0"));
        QCOMPARE(log.shown.back(), QStringLiteral("Quorvel - Done!"));
        // What was shown came in the engine's order.
        int previous = -1;
        // Stops before the last title, which is the "Done!" checked above.
        for (int k = 0; k + 1 < log.shown.size(); ++k) {
            const QString& t = log.shown[k];
            QVERIFY2(t.startsWith("Quorvel - Extracting "), qPrintable(t));
            // The number after the last 'e' is the entry's index: "Quorvel - Extracting 28%
            // d\e113" gives 113. Indexes may be skipped, since waiting texts get replaced, but
            // they must rise strictly.
            const int entry = t.mid(t.lastIndexOf('e') + 1).toInt();
            QVERIFY2(entry > previous, qPrintable(t));
            previous = entry;
        }

        // The window goes first, then the global archive and folder that it worked with, so that
        // neither carries over into another test.
        window.reset();
        oArchive(nullptr);
        modMain::sDefaultPath.clear();
    }
};

QTEST_MAIN(TitleTest)
#include "title_test.moc"
