// The default extract folder: read when the main window loads, stored when
// it unloads, and the end of the program that follows.

#include "app/frmMain.h"
#include "app/frmModEdit.h"
#include "app/modMain.h"
#include "platform/modBrowseDir.h"
#include "platform/Utf8.h"

#include "tests/app/support/TestSettings.h"
#include "tests/app/support/WindowTest.h"

#include "tests/support/TempDir.h"

#include "archive/clsArchive.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The stored default folder as the settings file holds it; "<absent>" when
// it holds none.
std::string Stored()
{
    const QVariant value = TestSettings::StoredDefaultPath();
    return value.isValid() ? ToUtf8(value.toString()) : std::string("<absent>");
}

// A settings file as a user writes it by hand.
void StoreByHand(const std::string& folder)
{
    TestSettings::WriteFile("[Options]\nDefaultPath=" + QByteArray::fromStdString(folder) + "\n");
}

std::string Native(const QString& path) { return ToUtf8(QDir::toNativeSeparators(path)); }

const std::string kSeparator(1, modMain::kSeparator);

} // namespace

class SettingsFlowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<frmMain> window;

    void Load()
    {
        window = std::make_unique<frmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Runs the event loop as the program does, with start() queued in it,
    // and tells whether the loop ended (the program's end) within 10 s.
    bool ProgramEndsAfter(std::function<void()> start)
    {
        bool timedOut = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(10000);
        Later(std::move(start));
        const int result = QApplication::exec();
        return !timedOut && result == 0;
    }

    // The two ways out of the program, as rows of a test's data.
    static void WaysOut()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("Quit") << true;
        QTest::newRow("close box") << false;
    }

    // Ends the program by File > Quit, or by the close box.
    void Quit(bool quit)
    {
        if (quit)
            MenuItem(window.get(), "mnuQuit")->trigger();
        else
            window->close();
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        TestSettings::FreshFolder();
        oArchive(nullptr);
        modMain::sDefaultPath = "left over";
    }

    void cleanup()
    {
        window.reset();
        modBrowseDir::SetBrowseFolderSeam({});
        oArchive(nullptr);
        modMain::sDefaultPath.clear();
    }

    void firstRunStoresEmpty()
    {
        Load();
        QCOMPARE(modMain::sDefaultPath, std::string());
        QCOMPARE(Stored(), std::string("<absent>"));
        MenuItem(window.get(), "mnuQuit")->trigger();
        QCOMPARE(Stored(), std::string());
        QVERIFY(!window->isVisible());
    }

    // A folder that still exists is taken as stored, and one stored without
    // its trailing separator (by hand, or by another version) gets one; one
    // that was removed, or that is a file now, is forgotten and overwritten
    // with "" at the end.
    void storedFolderCheckedAtLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("loaded"); // "-": forgotten
        QTest::newRow("existing, trailing separator") << QStringLiteral("out/") << QStringLiteral("out/");
        QTest::newRow("existing, no trailing separator") << QStringLiteral("out") << QStringLiteral("out/");
        QTest::newRow("removed") << QStringLiteral("gone/") << QStringLiteral("-");
        QTest::newRow("removed, no trailing separator") << QStringLiteral("gone") << QStringLiteral("-");
        QTest::newRow("a file now") << QStringLiteral("file.txt") << QStringLiteral("-");
    }

    void storedFolderCheckedAtLoad()
    {
        QFETCH(QString, stored);
        QFETCH(QString, loaded);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("gone")));
        QVERIFY(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());
        bartest::WriteWholeFile(ToUtf8(dir.filePath(QStringLiteral("file.txt"))), "x");
        const auto value = [&](const QString& relative) {
            QString path = relative;
            const bool separated = path.endsWith('/');
            if (separated)
                path.chop(1);
            return Native(dir.filePath(path)) + (separated ? kSeparator : std::string());
        };
        StoreByHand(value(stored));

        Load();
        const std::string expected = loaded == "-" ? std::string() : value(loaded);
        QCOMPARE(modMain::sDefaultPath, expected);
        window->close();
        QCOMPARE(Stored(), expected);
    }

    // The entries go into a stored folder that lacks its trailing
    // separator, not beside it.
    void extractAllIntoAFolderStoredWithoutSeparator()
    {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
        StoreByHand(Native(dir.filePath(QStringLiteral("out"))));
        const std::string archive = ToUtf8(dir.filePath(QStringLiteral("a.bar")));
        WriteArchive(archive, {{"a.txt", "A"}, {"sub\\b.txt", "B"}});
        Load();
        OpenArchive(*window, archive);

        MenuItem(window.get(), "mnuExtractAll")->trigger();

        QCOMPARE(ReadFile(ToUtf8(dir.filePath(QStringLiteral("out/a.txt")))), std::string("A"));
        QCOMPARE(ReadFile(ToUtf8(dir.filePath(QStringLiteral("out/sub/b.txt")))), std::string("B"));
        QVERIFY(!Exists(ToUtf8(dir.filePath(QStringLiteral("outa.txt")))));
        QVERIFY(!Exists(ToUtf8(dir.filePath(QStringLiteral("outsub")))));
    }

    // Quit and the close box each store the setting once: asking the window
    // to close again afterwards stores nothing more.
    void storedOnceAtEachWayOut_data() { WaysOut(); }

    void storedOnceAtEachWayOut()
    {
        QFETCH(bool, quit);
        Load();
        const std::string folder = Native(dir.path()) + kSeparator;
        modMain::sDefaultPath = folder;
        if (quit) { // by its shortcut, this time
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        } else {
            window->close();
        }
        QCOMPARE(Stored(), folder);

        modMain::sDefaultPath = "changed after the end";
        window->close();
        MenuItem(window.get(), "mnuQuit")->trigger();
        QCOMPARE(Stored(), folder);
    }

    // One run picks a folder in the preferences and quits; the next main
    // window, loaded from the same store, starts with it.
    void folderSurvivesToTheNextRun()
    {
        Load();
        const std::string picked = Native(dir.path());
        modBrowseDir::SetBrowseFolderSeam([&](const std::string&, QWidget*) { return picked; });
        ModalAnswerer ok([](QWidget* modal) {
            QVERIFY(modal->objectName() == QStringLiteral("frmOptions"));
            modal->findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
            modal->findChild<QPushButton*>(QStringLiteral("cmdDone"))->click();
        });
        MenuItem(window.get(), "mnuOptions")->trigger();
        QCOMPARE(ok.answered(), 1);
        QCOMPARE(modMain::sDefaultPath, picked + kSeparator);
        MenuItem(window.get(), "mnuQuit")->trigger();
        window.reset();
        QCOMPARE(Stored(), picked + kSeparator);

        modMain::sDefaultPath = "something else";
        Load();
        QCOMPARE(modMain::sDefaultPath, picked + kSeparator);
    }

    // The end of the program: closing the main window leaves the event
    // loop, with the hidden windows still loaded.
    void programEndsWithTheMainWindow_data() { WaysOut(); }

    void programEndsWithTheMainWindow()
    {
        QFETCH(bool, quit);
        const std::string path = ToUtf8(dir.filePath(QStringLiteral("a.bar")));
        WriteArchive(path, {{"one", "1"}});
        Load();
        OpenArchive(*window, path);
        QWidget* list = window->findChild<QListView*>(QStringLiteral("lstFiles"))->viewport();
        QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(5, 5));
        QPointer<frmModEdit> editor = window->findChild<frmModEdit*>();
        QVERIFY(editor);
        QCOMPARE(Stored(), std::string("<absent>"));

        QVERIFY(ProgramEndsAfter([&] { Quit(quit); }));
        QVERIFY(editor); // still loaded when the program ends
        QVERIFY(!editor->isVisible());
        QCOMPARE(Stored(), std::string());
    }

    // Closing the main window, or Quit, between two entries of Extract All:
    // the setting is stored, the extraction stops there and the program ends.
    void endDuringExtractAll_data() { WaysOut(); }

    void endDuringExtractAll()
    {
        QFETCH(bool, quit);
        const std::string path = ToUtf8(dir.filePath(QStringLiteral("three.bar")));
        WriteArchive(path, {{"one", "1"}, {"two", "2"}, {"three", "3"}});
        QTemporaryDir out;
        Load();
        modMain::sDefaultPath = Native(out.path()) + kSeparator;
        OpenArchive(*window, path);

        QVERIFY(ProgramEndsAfter([&] {
            // Runs in the processing of events after the first entry.
            Later([&] { Quit(quit); });
            MenuItem(window.get(), "mnuExtractAll")->trigger();
        }));
        QVERIFY(Exists(ToUtf8(out.filePath(QStringLiteral("one")))));
        QVERIFY(!Exists(ToUtf8(out.filePath(QStringLiteral("two")))));
        QVERIFY(!Exists(ToUtf8(out.filePath(QStringLiteral("three")))));
        QCOMPARE(Stored(), modMain::sDefaultPath);
        QVERIFY(window->windowTitle() != QStringLiteral("Quorvel - Done!"));
    }

    // A damaged settings file is rewritten at the end without a word, and
    // holds the folder afterwards.
    void damagedStoreRewrittenAtTheEnd()
    {
        TestSettings::WriteFile(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18));
        Load();
        const std::string folder = Native(dir.path()) + kSeparator;
        modMain::sDefaultPath = folder;
        QStringList reported;
        ModalAnswerer answer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                reported << box->text();
            modal->close();
        });
        QVERIFY(ProgramEndsAfter([&] { window->close(); }));
        QCOMPARE(reported, QStringList());
        QCOMPARE(Stored(), folder);
    }

    // A store that cannot be written is reported at the end, and the
    // program ends all the same.
    void failedStoreReportedAtTheEnd()
    {
        Load();
        const QString folder = TestSettings::FreshFolder();
        bartest::WriteWholeFile(ToUtf8(QDir(folder).filePath(QStringLiteral("Quorvel"))), "in the way");
        QString reported;
        ModalAnswerer answer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            reported = box->windowTitle() + "|" + box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QVERIFY(ProgramEndsAfter([&] { window->close(); }));
        QCOMPARE(answer.answered(), 1);
        QVERIFY2(reported.startsWith(QStringLiteral("Quorvel|The settings could not be saved")), qPrintable(reported));
    }
};

QTEST_MAIN(SettingsFlowTest)
#include "settings_flow_test.moc"
