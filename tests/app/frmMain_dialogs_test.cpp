// The real overwrite question and About box, the web link, and the
// shortcuts of the menu items.

#include "app/BuildInfo.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "platform/modBrowseDir.h"
#include "platform/modHyperlink.h"
#include "platform/Utf8.h"

#include "tests/support/TempDir.h"
#include "tests/app/support/WindowTest.h"

#include "archive/clsArchive.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Drives a real main window through its menu actions, clicks and keys. The modal boxes run nested
// event loops, so each test installs a ModalAnswerer before the step that may open one, and checks
// what it recorded once that step has returned. The archive, the default path and the dialog seams
// are global, so init and cleanup reset them around every test.
class DialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared after dir so that it is destroyed first: the folder outlives the window that works
    // in it.
    std::unique_ptr<frmMain> window;

    std::string Path(const std::string& name) const { return ToUtf8(dir->filePath(FromUtf8(name))); }
    // The contents differ from each other and from the "old" that overwriteQuestion writes, so a
    // file's text shows which entry, if any, reached it.
    void OpenTwoEntries()
    {
        WriteArchive(Path("two.bar"), {{"a.txt", "A"}, {"b.txt", "BB"}});
        OpenArchive(*window, Path("two.bar"));
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so every row
    // starts with an empty folder and no archive.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        oArchive(nullptr);
        modMain::sDefaultPath.clear();
        window = std::make_unique<frmMain>();
        window->show();
        // Key shortcuts reach only an active window, so the tests must not send keys before this.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // The window goes first, while the global state it works with is still in place. The seams
    // must go too, because they capture locals of a test function that has already returned.
    void cleanup()
    {
        window.reset();
        modBrowseDir::SetOpenDialogSeam({});
        modHyperlink::SetOpenHyperlinkSeam({});
        oArchive(nullptr);
        modMain::sDefaultPath.clear();
    }

    // Both entries already exist on disk, so a run that goes to its end asks twice. Cancel ends it
    // at the first question, hence 1, and leaves both files as they were.
    void overwriteQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Yes") << "yes" << 2 << true;
        QTest::newRow("Enter gives the default, Yes") << "enter" << 2 << true;
        QTest::newRow("No") << "no" << 2 << false;
        QTest::newRow("Cancel stops the run") << "cancel" << 1 << false;
        QTest::newRow("Esc is Cancel") << "esc" << 1 << false;
        QTest::newRow("the close box is Cancel") << "close" << 1 << false;
    }
    void overwriteQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(int, questions);
        QFETCH(bool, replaced);
        // Set before the archive is opened, since Extract All stays disabled without a default
        // folder. The trailing slash matters: the expected question shows this path directly
        // followed by the entry name.
        modMain::sDefaultPath = Path("out") + "/";
        OpenTwoEntries();
        QVERIFY(QDir().mkpath(FromUtf8(Path("out"))));
        bartest::WriteWholeFile(Path("out/a.txt"), "old");
        bartest::WriteWholeFile(Path("out/b.txt"), "old");

        QString title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // Starts at a value the box must not have, so the NoIcon check below cannot pass unless an
        // icon was really read from the box.
        QMessageBox::Icon icon = QMessageBox::Critical;
        bool modal = false;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Any other modal widget is closed unanswered, as it would otherwise block the run for
            // good.
            if (box == nullptr) {
                w->close();
                return;
            }
            // Only the first box is recorded. With "yes" two boxes appear, and the text compared
            // below is the one for a.txt.
            if (title.isEmpty()) {
                title = box->windowTitle();
                text = box->text();
                buttons = box->standardButtons();
                defaultButton = box->standardButton(box->defaultButton());
                icon = box->icon();
                modal = box->isModal() && box->parentWidget() == window.get();
            }
            if (answer == "yes")
                box->button(QMessageBox::Yes)->click();
            else if (answer == "no")
                box->button(QMessageBox::No)->click();
            else if (answer == "cancel")
                box->button(QMessageBox::Cancel)->click();
            else if (answer == "enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (answer == "esc")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });

        // Returns only after the questions have been answered, so the results can be checked right
        // away.
        MenuItem(window.get(), "mnuExtractAll")->trigger();

        QCOMPARE(answerer.answered(), questions);
        QCOMPARE(title, QStringLiteral("Overwrite?"));
        QCOMPARE(text, FromUtf8("The file " + Path("out/a.txt")
                                              + " already exists.\r\n\r\nDo you want to replace it?"));
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(defaultButton, QMessageBox::Yes);
        QCOMPARE(icon, QMessageBox::NoIcon);
        QVERIFY(modal);
        QCOMPARE(ReadFile(Path("out/a.txt")), std::string(replaced ? "A" : "old"));
        QCOMPARE(ReadFile(Path("out/b.txt")), std::string(replaced ? "BB" : "old"));
        // Holds for every row: a cancelled run ends with the same title as a completed one.
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
    }

    void aboutBox()
    {
        QString title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::Critical;
        ModalAnswerer answerer([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                title = box->windowTitle();
                text = box->text();
                buttons = box->standardButtons();
                icon = box->icon();
            }
            // Sent to whatever modal widget appears, so the test cannot hang. A message box whose
            // only button is OK takes Esc as that button.
            QTest::keyClick(w, Qt::Key_Escape);
        });

        MenuItem(window.get(), "mnuAbout")->trigger();

        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(title, QStringLiteral("About..."));
        // Splitting at CR LF leaves a lone LF inside its line, where the loop below finds it. A
        // text "version, blank line, one credit" gives three lines, the least accepted.
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QVERIFY2(lines.size() >= 3, qPrintable(text));
        QCOMPARE(lines[0], QStringLiteral("Quorvel v1.1.8"));
        QCOMPARE(lines[1], QString());
        for (int i = 2; i < lines.size(); ++i)
            QVERIFY2(!lines[i].trimmed().isEmpty() && !lines[i].contains('\n'), qPrintable(text)); // credit lines
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel"));
    }

    void webLinkOpensTheAddress()
    {
        QStringList opened;
        modHyperlink::SetOpenHyperlinkSeam([&](const std::string& url) { opened << FromUtf8(url); });
        auto* link = window->findChild<QLabel*>("lblHyperLink");

        // The right button comes first, while the list is still empty, so that a wrong reaction to
        // it cannot be mistaken for the left click's.
        QTest::mouseClick(link, Qt::RightButton);
        QVERIFY(opened.isEmpty());
        QTest::mouseClick(link, Qt::LeftButton);

        QCOMPARE(opened, QStringList{FromUtf8(BuildInfo::kWebAddress)});
        QCOMPARE(link->text(), opened.front());
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel"));
        QCOMPARE(window->findChild<QLabel*>("lblOpened")->text(), QStringLiteral("No archive opened"));
    }

    void shortcutsRunTheirCommands()
    {
        // Extracted files land beside two.bar, where neither a.txt nor b.txt exists yet, so the
        // first extraction has nothing to ask.
        modMain::sDefaultPath = ToUtf8(dir->path()) + "/";
        OpenTwoEntries();
        int dialogs = 0;
        // An empty path means the user cancelled, so the archive opened above stays open for the
        // shortcuts that follow.
        modBrowseDir::SetOpenDialogSeam([&](const std::string&, const std::string&, QWidget*) {
            ++dialogs;
            return std::string();
        });
        QSignalSpy preferences(MenuItem(window.get(), "mnuOptions"), &QAction::triggered);

        QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs, 1);

        // Extracts just the selected entry, which is the first one after opening; b.txt must
        // therefore still be missing.
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(ReadFile(Path("a.txt")), std::string("A"));
        QVERIFY(!Exists(Path("b.txt")));

        // Extract All also while the list, which selects all on Ctrl+A, has the focus.
        auto* list = window->findChild<QListView*>("lstFiles");
        list->setFocus();
        QVERIFY(list->hasFocus());
        // Lives to the end of the function, so it also closes the preferences dialog that Ctrl+P
        // opens later.
        ModalAnswerer yes([](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->button(QMessageBox::Yes)->click();
            else
                w->close();
        });
        // a.txt is there from Ctrl+E, so this run asks about it and gets Yes. b.txt appears only
        // if the shortcut wins over the list's own select-all.
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(ReadFile(Path("b.txt")), std::string("BB"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
        // The offscreen platform gives no window the activation back when a
        // box closes; a desktop gives it to the main window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));

        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(preferences.count(), 1);
        window->activateWindow(); // the preferences dialog was closed
        QVERIFY(QTest::qWaitForWindowActive(window.get()));

        QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!window->isVisible());
    }

    void shortcutsOfDisabledItemsDoNothing()
    {
        // A disabled action does not emit triggered, so a count of 0 shows that the key was not
        // turned into a command.
        QSignalSpy extract(MenuItem(window.get(), "mnuExtract"), &QAction::triggered);
        QSignalSpy extractAll(MenuItem(window.get(), "mnuExtractAll"), &QAction::triggered);
        ModalAnswerer unexpected([](QWidget* w) { w->close(); });

        // Nothing opened yet: all four are disabled.
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);

        // An archive opened without a default folder: Extract and Extract All stay disabled.
        OpenTwoEntries();
        auto* list = window->findChild<QListView*>("lstFiles");
        list->setFocus();
        // The keys now go to the list, which has the focus, to show that the result is the same
        // from there.
        QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);

        QCOMPARE(extract.count(), 0);
        QCOMPARE(extractAll.count(), 0);
        QCOMPARE(unexpected.answered(), 0);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel"));
        // The first entry is still the current one after the ignored keys.
        QCOMPARE(window->ListIndex(), 0);
    }
};

QTEST_MAIN(DialogsTest)
#include "frmMain_dialogs_test.moc"
