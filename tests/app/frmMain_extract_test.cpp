// The four Extract commands, the engine's host in the main window, and
// commands run while an extraction of all entries processes events.

#include "app/frmMain.h"
#include "app/modMain.h"
#include "platform/modBrowseDir.h"
#include "platform/Utf8.h"

#include "tests/support/TempDir.h"
#include "tests/app/support/WindowTest.h"

#include "archive/clsArchive.h"

#include <QAction>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

// Runs the extract commands of a real, shown frmMain on small archives and checks the files on
// disk, the window title, the pointer shape and the boxes that come up. A new output folder and
// window are made before each test; the default folder and the open archive are global, so they
// are set there and cleared afterwards. A triggered command returns only when it has finished, so
// box answerers, picker seams and callbacks for midway events have to be in place before the
// trigger. The last group of tests uses such callbacks to start a second command inside a running
// Extract All.
class ExtractTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir; // archives
    // Held by pointer so that init can replace it: the old folder is deleted with its files and
    // each test starts with an empty one. The archive folder lives as long as the test object.
    std::unique_ptr<QTemporaryDir> out; // extracted files
    std::unique_ptr<frmMain> window;

    std::string Archive(const std::string& name, const Entries& entries) const
    {
        const std::string path = ToUtf8(dir.filePath(FromUtf8(name)));
        WriteArchive(path, entries);
        return path;
    }
    std::string Out() const { return ToUtf8(out->path()); }
    std::string Out(const std::string& name) const { return Out() + "/" + name; }
    // Gives the files below the output folder as relative paths with forward slashes. They are
    // sorted because directory iteration has no fixed order, so "sub/b.txt" comes after "c.txt"
    // here although the archive stores it earlier. Folders are skipped, so an empty list means
    // that no file was written, not that nothing exists.
    QStringList Written() const
    {
        QStringList names;
        for (const auto& item : std::filesystem::recursive_directory_iterator(Out()))
            if (item.is_regular_file())
                names << FromUtf8(std::filesystem::relative(item.path(), Out()).generic_string());
        names.sort();
        return names;
    }
    void Select(int row)
    {
        auto* list = window->findChild<QListView*>("lstFiles");
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    void Trigger(const char* item) { MenuItem(window.get(), item)->trigger(); }
    // The folder is captured by value because the seam is called after this function has returned.
    void PickFolder(const std::string& folder)
    {
        modBrowseDir::SetBrowseFolderSeam([folder](const std::string&, QWidget*) { return folder; });
    }

    // The contents have lengths 1, 2 and 3, so a mix-up between entries shows in the data. The
    // second name has a directory part, which must become a real subfolder.
    const Entries abc{{"a.txt", "A"}, {"sub\\b.txt", "BB"}, {"c.txt", "CCC"}};

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        out = std::make_unique<QTemporaryDir>();
        QVERIFY(out->isValid());
        // The open archive is global state; a leftover from an earlier test must not be there when
        // the window is built.
        oArchive(nullptr);
        window = std::make_unique<frmMain>();
        // After the window's Load, which reads the stored setting.
        modMain::sDefaultPath = Out() + "/";
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        window.reset();
        // The seams installed by tests can hold references to locals of a test function that has
        // returned, so they must not stay in place for the next test.
        modBrowseDir::SetBrowseFolderSeam({});
        modBrowseDir::SetOpenDialogSeam({});
        oArchive(nullptr);
        modMain::sDefaultPath.clear();
    }

    void intoTheDefaultFolder_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("title");
        // Only Extract All reports in the title. A single Extract leaves the plain "Quorvel".
        QTest::newRow("Extract, third entry selected") << "mnuExtract" << QStringList{"c.txt"} << "Quorvel";
        QTest::newRow("Extract All") << "mnuExtractAll" << QStringList{"a.txt", "c.txt", "sub/b.txt"}
                                     << "Quorvel - Done!";
    }
    void intoTheDefaultFolder()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, written);
        QFETCH(QString, title);
        OpenArchive(*window, Archive("abc.bar", abc));
        Select(2);
        // Created after the open, since opening an archive switches the pointer too and would add
        // its own shapes to the log.
        CursorLog pointer(window.get());

        // The temporary byte array lives until the end of the full statement, so the pointer stays
        // valid for the whole command.
        Trigger(item.toLatin1().constData());

        QCOMPARE(Written(), written);
        QCOMPARE(ReadFile(Out("c.txt")), std::string("CCC"));
        QCOMPARE(window->windowTitle(), title);
        // One switch to the wait pointer and one back, also for Extract All with its three
        // entries: the pointer must not flip between entries.
        QCOMPARE(pointer.shapes, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));
    }

    void cancelledPickerDoesNothing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("Extract to...") << "mnuExtractTo" << "Choose a path to extract this file";
        QTest::newRow("Extract All to...") << "mnuExtractAllTo" << "Choose a path to extract all files in this .BAR";
    }
    void cancelledPickerDoesNothing()
    {
        QFETCH(QString, item);
        QFETCH(QString, prompt);
        OpenArchive(*window, Archive("abc.bar", abc));
        // Puts "Quorvel - Done!" in the title first, so that a command which resets the title
        // before the picker is answered would be caught.
        window->ShowFinished(true);
        CursorLog pointer(window.get());
        std::string askedPrompt;
        QWidget* owner = nullptr;
        modBrowseDir::SetBrowseFolderSeam([&](const std::string& p, QWidget* o) {
            askedPrompt = p;
            owner = o;
            // An empty path stands for a cancelled picker.
            return std::string();
        });

        Trigger(item.toLatin1().constData());

        QCOMPARE(FromUtf8(askedPrompt), prompt);
        QCOMPARE(owner, window.get());
        QCOMPARE(Written(), QStringList());
        // Not even a short switch to the wait pointer is allowed when the user cancels.
        QVERIFY(pointer.shapes.empty());
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
    }

    void intoAPickedFolder_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("title");
        QTest::newRow("Extract to..., second entry selected") << "mnuExtractTo" << QStringList{"picked/sub/b.txt"}
                                                             << "Quorvel";
        QTest::newRow("Extract All to...") << "mnuExtractAllTo"
                                           << QStringList{"picked/a.txt", "picked/c.txt", "picked/sub/b.txt"}
                                           << "Quorvel - Done!";
    }
    void intoAPickedFolder()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, written);
        QFETCH(QString, title);
        OpenArchive(*window, Archive("abc.bar", abc));
        Select(1);
        std::filesystem::create_directory(Out("picked"));
        CursorLog pointer(window.get());
        // The commands under test use the wait and arrow shapes, so a blank pointer left here
        // means that the picker was never asked.
        Qt::CursorShape pointerInPicker = Qt::BlankCursor;
        modBrowseDir::SetBrowseFolderSeam([&](const std::string&, QWidget*) {
            pointerInPicker = window->cursor().shape();
            return Out("picked"); // no trailing separator
        });

        Trigger(item.toLatin1().constData());

        // The wait pointer may start only after the folder has been chosen, while the user is no
        // longer being asked for input.
        QCOMPARE(pointerInPicker, Qt::ArrowCursor);
        // The picked path has no separator at its end, so the command has to add one. Without it,
        // "sub/b.txt" would land in "pickedsub" instead of "picked/sub".
        QCOMPARE(Written(), written);
        QCOMPARE(ReadFile(Out("picked/sub/b.txt")), std::string("BB"));
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(pointer.shapes, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));
    }

    // A picked root gets a second separator; the entry, named after a path
    // below the root, lands in this test's folder all the same.
    void pickedRootKeepsBothSeparators()
    {
        // Strips the root: an output file "/tmp/x/r.txt" becomes "tmp/x/r.txt", and the entry is
        // stored as "tmp\x\r.txt". Extracted to "/", it leads back to the same file.
        const std::string below = std::filesystem::path(Out("r.txt")).relative_path().generic_string();
        std::string entry = below;
        std::replace(entry.begin(), entry.end(), '/', '\\');
        OpenArchive(*window, Archive("root.bar", {{entry, "new"}}));
        // The existing file forces the overwrite question, whose text is how the test gets to see
        // the path that was built.
        bartest::WriteWholeFile(Out("r.txt"), "old");
        PickFolder("/");
        QString question;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Closes any other dialog, which would otherwise keep the command waiting for ever.
            if (box == nullptr) {
                w->close();
                return;
            }
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });

        Trigger("mnuExtractAllTo");

        QCOMPARE(answerer.answered(), 1);
        // "/" plus the added separator gives "//tmp/x/r.txt" for the example path, and the
        // question must show both.
        QVERIFY2(question.contains(FromUtf8("//" + below)), qPrintable(question));
        QCOMPARE(ReadFile(Out("r.txt")), std::string("new"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
    }

    void busyWhileTheEngineAsks()
    {
        OpenArchive(*window, Archive("abc.bar", abc));
        // No row is selected in this test: opening an archive selects its first entry, a.txt, so
        // this is the file that Extract finds in its way.
        bartest::WriteWholeFile(Out("a.txt"), "old");
        Qt::CursorShape pointerAtQuestion = Qt::BlankCursor;
        ModalAnswerer answerer([&](QWidget* w) {
            pointerAtQuestion = window->cursor().shape();
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->button(QMessageBox::Yes)->click();
            else
                w->close();
        });

        Trigger("mnuExtract");

        QCOMPARE(answerer.answered(), 1);
        // Unlike the folder picker, a question asked during the extraction leaves the wait pointer
        // on.
        QCOMPARE(pointerAtQuestion, Qt::WaitCursor);
        QCOMPARE(ReadFile(Out("a.txt")), std::string("A"));
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    void failedExtractionIsReported_data()
    {
        // As with success, only Extract All puts its outcome in the title.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::newRow("Extract") << "mnuExtract" << "Quorvel";
        QTest::newRow("Extract All") << "mnuExtractAll" << "Quorvel - Failed!";
    }
    void failedExtractionIsReported()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        OpenArchive(*window, Archive("abc.bar", abc));
        std::filesystem::create_directory(Out("a.txt")); // a folder stands where the first entry goes
        QString boxTitle, boxText;
        Qt::CursorShape pointerAtBox = Qt::BlankCursor;
        ModalAnswerer answerer([&](QWidget* w) {
            boxTitle = w->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(w))
                boxText = box->text();
            pointerAtBox = window->cursor().shape();
            // Return presses the default button, which dismisses the box and lets the command go
            // on to its end.
            QTest::keyClick(w, Qt::Key_Return);
        });

        Trigger(item.toLatin1().constData());

        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(boxTitle, QStringLiteral("Quorvel"));
        QVERIFY2(boxText.contains(FromUtf8(Out("a.txt"))), qPrintable(boxText));
        // The pointer is back to the arrow before the error box opens, not only after it is
        // closed.
        QCOMPARE(pointerAtBox, Qt::ArrowCursor);
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(Written(), QStringList()); // the run stopped at the failing entry
    }

    // --- commands run while Extract All processes events between entries ---

    void openMidwayLetsTheRunningExtractionFinishItsOwnArchive()
    {
        OpenArchive(*window, Archive("abc.bar", abc));
        // A weak pointer does not keep the archive alive, so its expiry at the end proves that the
        // window and the extraction have both let go.
        std::weak_ptr<clsArchive> first = oArchive();
        const std::string second = Archive("second.bar", {{"z.txt", "Z"}});
        QStringList namesSeen;
        // Runs when the extraction processes events. The captured locals are still alive then,
        // because the trigger below has not returned.
        Later([&] {
            OpenArchive(*window, second);
            namesSeen << ListedNames(window.get());
        });

        Trigger("mnuExtractAll");

        QCOMPARE(namesSeen, QStringList{"z.txt"}); // it ran midway
        QCOMPARE(Written(), (QStringList{"a.txt", "c.txt", "sub/b.txt"}));
        QCOMPARE(ReadFile(Out("c.txt")), std::string("CCC"));
        QCOMPARE(ListedNames(window.get()), QStringList{"z.txt"});
        QCOMPARE(oArchive()->sFileName(), second);
        // Opening the second archive resets the title midway; the outer run ends later and has the
        // last word.
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
        QVERIFY(first.expired()); // released once the extraction returned
    }

    void nestedExtractAnsweredCancelStopsTheRun()
    {
        OpenArchive(*window, Archive("abc.bar", abc));
        QStringList questions;
        ModalAnswerer answerer([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                questions << box->text();
                box->button(QMessageBox::Cancel)->click();
            } else {
                w->close();
            }
        });
        // At this point a.txt is on disk and still selected, so the nested Extract meets its own
        // file and asks whether to overwrite it.
        Later([&] { Trigger("mnuExtract"); }); // the first entry, just written

        Trigger("mnuExtractAll");

        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.front().contains(FromUtf8(Out("a.txt"))));
        // Cancel in the nested command also ends the outer run, so sub/b.txt and c.txt are never
        // written. The outer run still closes with the "Done!" title.
        QCOMPARE(Written(), QStringList{"a.txt"});
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    void nestedExtractAllRunsWholeFirst()
    {
        OpenArchive(*window, Archive("abc.bar", abc));
        QStringList questions;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr) {
                w->close();
                return;
            }
            questions << box->text();
            // Yes for the nested run's question, No for the outer run's.
            box->button(questions.size() == 1 ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QStringList titleAfterNested;
        // The outer run has written a.txt when this starts. The nested run asks about a.txt, is
        // told Yes, and writes the other two without a question. Back in the outer run, sub/b.txt
        // and c.txt now exist, so it asks about each and is told No: three questions in all.
        Later([&] {
            Trigger("mnuExtractAll");
            titleAfterNested << window->windowTitle();
        });

        Trigger("mnuExtractAll");

        // A list with exactly one title also shows that the nested run happened once, and that it
        // had finished before the outer run went on.
        QCOMPARE(titleAfterNested, QStringList{"Quorvel - Done!"});
        QCOMPARE(questions.size(), 3);
        const char* order[] = {"a.txt", "sub/b.txt", "c.txt"};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(questions[i].contains(FromUtf8(Out(order[i]))), qPrintable(questions[i]));
        QCOMPARE(Written(), (QStringList{"a.txt", "c.txt", "sub/b.txt"}));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    void closingTheWindowMidwayStopsTheRun()
    {
        OpenArchive(*window, Archive("abc.bar", abc));
        Later([&] { window->close(); });

        Trigger("mnuExtractAll");

        // Events are processed after the first entry, so the close takes effect with a.txt written
        // and nothing more.
        QCOMPARE(Written(), QStringList{"a.txt"});
        // Closing only hides the window here; the test still owns the object and can read its
        // state.
        QVERIFY(!window->isVisible());
        QVERIFY(window->windowTitle() != QStringLiteral("Quorvel - Done!"));
    }
};

QTEST_MAIN(ExtractTest)
#include "frmMain_extract_test.moc"
