// The default extract folder: read when the main window loads, stored when
// it unloads, and the end of the program that follows.

#include "app/frmMain.h"
#include "app/frmModEdit.h"
#include "app/frmOptions.h"
#include "app/frmSplash.h"
#include "platform/modBrowseDir.h"
#include "app/modMain.h"
#include "platform/modSettings.h"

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

std::string Stored(const std::string& absent = "<absent>")
{
    return modSettings::GetSetting("Quorvel", "Options", "DefaultPath", absent);
}

void Store(const std::string& value) { modSettings::SaveSetting("Quorvel", "Options", "DefaultPath", value); }

std::string Native(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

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
        const int saves = modSettings::SaveCountForTests();
        MenuItem(window.get(), "mnuQuit")->trigger();
        QCOMPARE(modSettings::SaveCountForTests() - saves, 1);
        QCOMPARE(Stored(), std::string());
        QVERIFY(!window->isVisible());
    }

    // A folder that still exists is taken exactly as stored, with or without
    // its trailing separator; one that was removed, or that is a file now,
    // is forgotten and overwritten with "" at the end.
    void storedFolderCheckedAtLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("existing, trailing separator") << QStringLiteral("out/") << true;
        QTest::newRow("existing, no trailing separator") << QStringLiteral("out") << true;
        QTest::newRow("removed") << QStringLiteral("gone/") << false;
        QTest::newRow("a file now") << QStringLiteral("file.txt") << false;
    }

    void storedFolderCheckedAtLoad()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("gone")));
        QVERIFY(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());
        bartest::WriteWholeFile(dir.filePath(QStringLiteral("file.txt")).toStdString(), "x");
        const std::string value = Native(dir.filePath(stored)) + (stored.endsWith('/') ? std::string(1, modMain::kSeparator) : "");
        Store(value);

        Load();
        QCOMPARE(modMain::sDefaultPath, kept ? value : std::string());
        window->close();
        QCOMPARE(Stored(), kept ? value : std::string());
    }

    // Quit and the close box each store the setting once, however often the
    // window is asked to close afterwards.
    void storedOnceAtEachWayOut_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("Quit") << true;
        QTest::newRow("close box") << false;
    }

    void storedOnceAtEachWayOut()
    {
        QFETCH(bool, quit);
        Load();
        modMain::sDefaultPath = Native(dir.path()) + modMain::kSeparator;
        const int saves = modSettings::SaveCountForTests();
        if (quit) {
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        } else
            window->close();
        QCOMPARE(modSettings::SaveCountForTests() - saves, 1);
        QCOMPARE(Stored(), modMain::sDefaultPath);
        window->close();
        MenuItem(window.get(), "mnuQuit")->trigger();
        QCOMPARE(modSettings::SaveCountForTests() - saves, 1);
    }

    // One run picks a folder in the preferences and quits; the next main
    // window, loaded from the same store, starts with it.
    void folderSurvivesToTheNextRun()
    {
        Load();
        const std::string picked = Native(dir.path());
        modBrowseDir::SetBrowseFolderSeam([&](const std::string&, QWidget*) { return picked; });
        ModalAnswerer ok([](QWidget* modal) {
            auto* options = qobject_cast<frmOptions*>(modal);
            QVERIFY(options != nullptr);
            options->findChild<QPushButton*>("cmdBrowse")->click();
            options->findChild<QPushButton*>("cmdDone")->click();
        });
        MenuItem(window.get(), "mnuOptions")->trigger();
        QCOMPARE(ok.answered(), 1);
        QCOMPARE(modMain::sDefaultPath, picked + modMain::kSeparator);
        MenuItem(window.get(), "mnuQuit")->trigger();
        window.reset();

        modMain::sDefaultPath = "something else";
        Load();
        QCOMPARE(modMain::sDefaultPath, picked + modMain::kSeparator);
    }

    // The end of the program: closing the main window leaves the event
    // loop, with the hidden windows still loaded.
    void programEndsWithTheMainWindow_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("Quit") << true;
        QTest::newRow("close box") << false;
    }

    void programEndsWithTheMainWindow()
    {
        QFETCH(bool, quit);
        const std::string path = dir.filePath(QStringLiteral("a.bar")).toStdString();
        WriteArchive(path, {{"one", "1"}});
        Load();
        OpenArchive(*window, path);
        QWidget* list = window->findChild<QListView*>(QStringLiteral("lstFiles"))->viewport();
        QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(5, 5));
        QPointer<frmModEdit> editor = window->findChild<frmModEdit*>();
        QVERIFY(editor);
        const int saves = modSettings::SaveCountForTests();

        QVERIFY(ProgramEndsAfter([&] {
            if (quit)
                MenuItem(window.get(), "mnuQuit")->trigger();
            else
                window->close();
        }));
        QVERIFY(editor); // still loaded when the program ends
        QVERIFY(!editor->isVisible());
        QCOMPARE(modSettings::SaveCountForTests() - saves, 1);
        QCOMPARE(Stored(), std::string());
    }

    // Closing the main window, or Quit, between two entries of Extract All:
    // the setting is stored, the extraction stops there and the program ends.
    void endDuringExtractAll_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("Quit") << true;
        QTest::newRow("close box") << false;
    }

    void endDuringExtractAll()
    {
        QFETCH(bool, quit);
        const std::string path = dir.filePath(QStringLiteral("three.bar")).toStdString();
        WriteArchive(path, {{"one", "1"}, {"two", "2"}, {"three", "3"}});
        QTemporaryDir out;
        Load();
        modMain::sDefaultPath = Native(out.path()) + modMain::kSeparator;
        OpenArchive(*window, path);
        const int saves = modSettings::SaveCountForTests();

        QVERIFY(ProgramEndsAfter([&] {
            // Runs in the processing of events after the first entry.
            Later([&] {
                if (quit)
                    MenuItem(window.get(), "mnuQuit")->trigger();
                else
                    window->close();
            });
            MenuItem(window.get(), "mnuExtractAll")->trigger();
        }));
        QVERIFY(Exists(out.filePath(QStringLiteral("one")).toStdString()));
        QVERIFY(!Exists(out.filePath(QStringLiteral("two")).toStdString()));
        QVERIFY(!Exists(out.filePath(QStringLiteral("three")).toStdString()));
        QCOMPARE(modSettings::SaveCountForTests() - saves, 1);
        QCOMPARE(Stored(), modMain::sDefaultPath);
        QVERIFY(window->windowTitle() != QStringLiteral("Quorvel - Done!"));
    }

    // A store that cannot be written is reported at the end, and the
    // program ends all the same.
    void failedStoreReportedAtTheEnd()
    {
        Load();
        const QString folder = TestSettings::FreshFolder();
        bartest::WriteWholeFile(QDir(folder).filePath(QStringLiteral("Quorvel")).toStdString(), "in the way");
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
