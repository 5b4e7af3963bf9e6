// Options > Preferences...: the dialog, and the Extract items after it.

#include "app/frmMain.h"
#include "app/WindowLayout.h"
#include "app/frmOptions.h"
#include "platform/modBrowseDir.h"
#include "app/modMain.h"

#include "tests/app/support/TestSettings.h"
#include "tests/app/support/WindowTest.h"

#include "archive/clsArchive.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

std::string Native(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

// The dialog's controls, by name.
QPushButton* cmdDone(const frmOptions* options) { return options->findChild<QPushButton*>(QStringLiteral("cmdDone")); }
QPushButton* cmdCancel(const frmOptions* options)
{
    return options->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
}
QPushButton* cmdBrowse(const frmOptions* options)
{
    return options->findChild<QPushButton*>(QStringLiteral("cmdBrowse"));
}
QLineEdit* txtPath(const frmOptions* options) { return options->findChild<QLineEdit*>(QStringLiteral("txtPath")); }
const std::string kSep(1, modMain::kSeparator);

} // namespace

// The tests share a main window, a scripted folder picker and the default folder in modMain.
// init() renews these before every test and data row. A test usually queues answers in picks,
// opens the dialog through Preferences(), and then checks browsed, sDefaultPath or the menu items.
class OptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<frmMain> window;
    std::vector<std::pair<std::string, QWidget*>> browsed; // prompt and owner of each pick
    std::vector<std::string> picks;                        // what the folder picker answers, in turn

    // Options > Preferences... with the dialog handled by answer.
    void Preferences(std::function<void(frmOptions*)> answer)
    {
        // The answerer is set up before the menu item is triggered, because trigger() does not
        // return while the modal dialog is open.
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* options = qobject_cast<frmOptions*>(modal);
            QVERIFY(options != nullptr);
            (void)QTest::qWaitForWindowActive(options); // the checks below do not depend on it
            answer(options);
            if (options->isVisible()) {
                // A failed QVERIFY or QCOMPARE inside answer returns only from answer, so control
                // still arrives here. Without reject() the dialog's event loop would keep running
                // and trigger() would never return.
                options->reject(); // so that a failed check does not leave it open
                QFAIL("the dialog was left open");
            }
        });
        MenuItem(window.get(), "mnuOptions")->trigger();
        // A count of 0 means that the menu item opened no dialog, in which case the checks in
        // answer never ran and must not pass unnoticed.
        QCOMPARE(answerer.answered(), 1);
    }

    // The folder belongs to the test object and not to a single test, so the same name, such as
    // two.bar, gives the same path in each test that uses it.
    std::string Archive(const std::string& name, const Entries& entries) const
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        WriteArchive(path, entries);
        return path;
    }

    QList<bool> ExtractItems() const { return ExtractItemStates(window.get()); }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        // The settings are replaced before frmMain is constructed below, so that the new window
        // cannot start from those of an earlier test.
        TestSettings::FreshFolder();
        oArchive(nullptr);
        browsed.clear();
        picks.clear();
        // The seam stands in for the folder picker: it records each call and hands out picks from
        // the front. Once picks is empty it answers "", which the dialog takes as a cancelled
        // picker. It captures this, so cleanup() removes it again.
        modBrowseDir::SetBrowseFolderSeam([this](const std::string& sPrompt, QWidget* oOwner) {
            browsed.emplace_back(sPrompt, oOwner);
            if (picks.empty())
                return std::string();
            // The answer is copied before erase(), which would leave a reference to the front
            // element dangling.
            const std::string pick = picks.front();
            picks.erase(picks.begin());
            return pick;
        });
        window = std::make_unique<frmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // This is cleared after the window exists, so a value set while the window was being built
        // does not reach the test either. Tests that need a default folder assign it themselves.
        modMain::sDefaultPath.clear();
    }

    void cleanup()
    {
        // The window goes first, while the picker seam and the archive are still in place, so its
        // destruction does not run against state that has already been reset.
        window.reset();
        modBrowseDir::SetBrowseFolderSeam({});
        oArchive(nullptr);
        modMain::sDefaultPath.clear();
    }

    void dialogAsDrawn()
    {
        // The folder is set before the dialog opens, because the dialog takes its text from here.
        // It also enables OK, which the focus checks further down depend on.
        modMain::sDefaultPath = "/kept/";
        Preferences([&](frmOptions* options) {
            QVERIFY(options->isModal());
            QVERIFY(options->windowFlags().testFlag(Qt::FramelessWindowHint));
            QCOMPARE(options->size(), WindowLayout::Options::kClient.size);
            // Equal minimum and maximum sizes mean that the dialog cannot be resized.
            QCOMPARE(options->minimumSize(), options->maximumSize());
            QCOMPARE(options->parentWidget(), window.get());
            QCOMPARE(options->frameGeometry().center(), window->frameGeometry().center());

            struct Control {
                QWidget* widget;
                QRect place;
                QString text;
            };
            auto* label = options->findChild<QLabel*>(QStringLiteral("Label1"));
            QVERIFY(label != nullptr);
            namespace Layout = WindowLayout::Options;
            // Each row joins a control to its place in the layout and its text, and one loop
            // checks them all. findChild() gives null for a name that does not exist, so the loop
            // tests the pointer before it uses the widget.
            const Control controls[] = {
                {cmdDone(options), Layout::kDone.rect, QStringLiteral("OK")},
                {cmdCancel(options), Layout::kCancel.rect, QStringLiteral("Cancel")},
                {label, Layout::kLabel1.rect, QStringLiteral("Default extract directory :")},
                {txtPath(options), Layout::kPath.rect, QStringLiteral("/kept/")},
                {cmdBrowse(options), Layout::kBrowse.rect, QStringLiteral("...")},
            };
            for (const Control& c : controls) {
                QVERIFY(c.widget != nullptr);
                if (c.widget == label) {
                    // Wider only when the font at hand needs it for the whole text.
                    QCOMPARE(label->pos(), c.place.topLeft());
                    QCOMPARE(label->height(), c.place.height());
                    // Both lower bounds must hold. With a drawn width of 100 and a size hint of
                    // 130, for example, the label has to be at least 130 wide; with a hint of 80
                    // it still has to be 100.
                    QVERIFY(label->width() >= c.place.width());
                    QVERIFY(label->width() >= label->sizeHint().width());
                } else {
                    QCOMPARE(c.widget->geometry(), c.place);
                }
                // The type of the widget decides how its text is read. Three rows are buttons and
                // one is the line edit, so the last branch meets only the label.
                if (auto* button = qobject_cast<QPushButton*>(c.widget))
                    QCOMPARE(button->text(), c.text);
                else if (auto* line = qobject_cast<QLineEdit*>(c.widget))
                    QCOMPARE(line->text(), c.text);
                else
                    QCOMPARE(qobject_cast<QLabel*>(c.widget)->text(), c.text);
            }
            // One colour is looked up under two palette roles: buttons are filled with Button,
            // while a line edit paints its background with Base.
            const QColor parchment(228, 205, 122);
            for (QWidget* w : {static_cast<QWidget*>(cmdDone(options)), static_cast<QWidget*>(cmdCancel(options)),
                               static_cast<QWidget*>(cmdBrowse(options))})
                QCOMPARE(w->palette().color(QPalette::Button), parchment);
            QCOMPARE(txtPath(options)->palette().color(QPalette::Base), parchment);
            // The text can't be typed in, so a folder gets into the box only through the browse
            // button. The box still takes the focus and has its place in the tab order.
            QVERIFY(txtPath(options)->isReadOnly());
            QVERIFY(cmdDone(options)->isDefault());
            // Without a filled background of its own, the label lets whatever lies behind it show
            // through.
            QVERIFY(!label->autoFillBackground());
            for (const char* name : {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6", "Image7", "Image8"})
                QVERIFY2(options->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr, name);

            // Tab order, from OK, which has the focus while it is enabled.
            const QWidget* order[] = {cmdDone(options), cmdCancel(options), txtPath(options),
                                      cmdBrowse(options), cmdDone(options)};
            // Each round checks the focus and then presses Tab. The fifth entry is OK again, which
            // proves that the order closes into a ring after four controls. The key goes to the
            // widget that has the focus at that moment, so focusWidget() is read anew every time.
            for (const QWidget* expected : order) {
                QCOMPARE(options->focusWidget(), expected);
                QTest::keyClick(options->focusWidget(), Qt::Key_Tab);
            }
            // The dialog has to be closed here, or Preferences() reports it as left open.
            QTest::keyClick(options, Qt::Key_Escape);
        });
    }

    // With no default folder: an empty box, OK disabled and Cancel focused;
    // Enter in the text box does nothing, Esc is the way out.
    void emptyAtFirst()
    {
        Preferences([&](frmOptions* options) {
            QCOMPARE(txtPath(options)->text(), QString());
            QVERIFY(!cmdDone(options)->isEnabled());
            // A disabled button cannot hold the focus, so it falls to Cancel instead of OK.
            QCOMPARE(options->focusWidget(), cmdCancel(options));
            // Enter goes to a focused button, so click into the text box and
            // wait until the focus has really moved there.
            QVERIFY(QTest::qWaitForWindowActive(options));
            QTest::mouseClick(txtPath(options), Qt::LeftButton);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(txtPath(options)));
            // QDialog passes Enter in a line edit on to its default button. That button is OK,
            // which is disabled here, so nothing is pressed and the dialog stays open.
            QTest::keyClick(txtPath(options), Qt::Key_Return);
            QVERIFY(options->isVisible());
            QTest::keyClick(options, Qt::Key_Escape);
        });
        QCOMPARE(modMain::sDefaultPath, std::string());
    }

    // Enter presses the focused button; with the focus on the text box it
    // presses OK, the default button. A pick first tells OK from Cancel.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("pickerCalls");
        QTest::addColumn<QString>("after");
        const QString sep(QChar::fromLatin1(modMain::kSeparator));
        // The one picker call is the click made before Enter. It puts "/new" plus the separator in
        // the box, and OK then stores that text.
        QTest::newRow("OK") << "cmdDone" << true << 1 << "/new" + sep;
        QTest::newRow("Cancel") << "cmdCancel" << true << 1 << "/old/";
        QTest::newRow("the text box: OK") << "txtPath" << true << 1 << "/new" + sep;
        // Enter opens the picker a second time, hence 2 calls. The second answer is "", so the
        // text is kept and the dialog stays open. The test then closes it with Esc, which discards
        // "/new" and leaves "/old/" in use.
        QTest::newRow("the browse button") << "cmdBrowse" << false << 2 << "/old/";
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(bool, closed);
        QFETCH(int, pickerCalls);
        QFETCH(QString, after);
        modMain::sDefaultPath = "/old/";
        picks.push_back("/new"); // a second pick is answered "", as when cancelled
        Preferences([&](frmOptions* options) {
            // After this click the box differs from the stored folder. Without it OK and Cancel
            // would both end with "/old/" and the rows could not tell them apart.
            QTest::mouseClick(cmdBrowse(options), Qt::LeftButton);
            QWidget* target = options->findChild<QWidget*>(focus);
            QVERIFY(target != nullptr);
            target->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(options->focusWidget(), target);
            // The key is sent to the control itself. A button handles Enter on its own, whereas
            // the line edit lets it travel up to the dialog, which presses the default button.
            QTest::keyClick(target, Qt::Key_Return);
            QCOMPARE(!options->isVisible(), closed);
            if (options->isVisible())
                QTest::keyClick(options, Qt::Key_Escape);
        });
        QCOMPARE(int(browsed.size()), pickerCalls);
        QCOMPARE(QString::fromStdString(modMain::sDefaultPath), after);
    }

    // What the folder picker answers, and how the dialog is closed.
    void pickAndClose_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("pickerAnswers");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<QString>("after");
        const QString sep(QChar::fromLatin1(modMain::kSeparator));
        // The picker answers without a trailing separator and the dialog appends one, so
        // "/data/out" becomes "/data/out/" where the separator is a slash.
        QTest::newRow("pick, OK") << "" << QStringList{"/data/out"} << true << "/data/out" + sep << true
                                  << "/data/out" + sep;
        // The pick shows in the box at once but is stored only by OK, so after Cancel the old
        // folder is still in use.
        QTest::newRow("pick, Cancel") << "/old/" << QStringList{"/data/out"} << false << "/data/out" + sep << true
                                      << "/old/";
        QTest::newRow("picker cancelled keeps the text") << "/old/" << QStringList{""} << true << "/old/" << true
                                                         << "/old/";
        // With no text in the box OK stays disabled, so this row has to leave by Cancel.
        QTest::newRow("picker cancelled, nothing set") << "" << QStringList{""} << false << "" << false << "";
        // The separator is appended without looking at how the pick ends, so "/" is shown and
        // stored as "//" where the separator is a slash.
        QTest::newRow("root gets a second separator") << "" << QStringList{"/"} << true << "/" + sep << true
                                                      << "/" + sep;
        // A later pick replaces the text and does not add to it: "/a" is gone once "/b" has been
        // answered.
        QTest::newRow("last of two picks counts") << "" << QStringList{"/a", "/b"} << true << "/b" + sep << true
                                                  << "/b" + sep;
        QTest::newRow("OK with the text unchanged") << "/same/" << QStringList{} << true << "/same/" << true
                                                    << "/same/";
    }

    void pickAndClose()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, pickerAnswers);
        QFETCH(bool, ok);
        QFETCH(QString, shown);
        QFETCH(bool, okEnabled);
        QFETCH(QString, after);
        modMain::sDefaultPath = before.toStdString();
        for (const QString& answer : pickerAnswers)
            picks.push_back(answer.toStdString());
        Preferences([&](frmOptions* options) {
            QCOMPARE(txtPath(options)->text(), before);
            // One click uses up one queued answer, so after the loop picks is empty and the box
            // shows the result of the last click.
            for (int i = 0; i < pickerAnswers.size(); ++i)
                QTest::mouseClick(cmdBrowse(options), Qt::LeftButton);
            QCOMPARE(txtPath(options)->text(), shown);
            QCOMPARE(cmdDone(options)->isEnabled(), okEnabled);
            if (ok)
                cmdDone(options)->isEnabled() ? QTest::mouseClick(cmdDone(options), Qt::LeftButton)
                                                : QTest::keyClick(options, Qt::Key_Escape);
            else
                QTest::mouseClick(cmdCancel(options), Qt::LeftButton);
            // The owners are compared while the dialog is still at hand, since options is known
            // only inside this callback. Each pick has to name the preferences dialog, not the
            // main window, as its owner.
            for (const auto& [prompt, owner] : browsed) {
                QCOMPARE(prompt, std::string("Choose a default path for file extraction"));
                QCOMPARE(owner, static_cast<QWidget*>(options));
            }
        });
        // This catches a click that never reached the picker as well as a picker that opened
        // unasked. The row without picks expects 0 calls.
        QCOMPARE(int(browsed.size()), int(pickerAnswers.size()));
        QCOMPARE(QString::fromStdString(modMain::sDefaultPath), after);

        // The next showing starts from the folder now in use.
        Preferences([&](frmOptions* options) {
            // After a Cancel this must be the stored "/old/" and not the "/data/out" that was
            // shown last time, so a discarded text does not survive into the next dialog.
            QCOMPARE(txtPath(options)->text(), after);
            QTest::keyClick(options, Qt::Key_Escape);
        });
    }

    // After every closing, Extract and Extract All are enabled exactly when
    // a default folder is set, an archive is open and its list has entries;
    // Extract to... and Extract All to... stay as File > Open left them.
    void extractItemsAfterTheDialog_data()
    {
        QTest::addColumn<int>("archive"); // 0 none opened, 1 empty, 2 with entries
        QTest::addColumn<bool>("setFolder");
        QTest::addColumn<bool>("ok");
        // The first two flags belong to Extract and Extract All, which need a default folder. The
        // last two belong to the items that ask for a folder, and need only an archive with
        // entries.
        QTest::addColumn<QList<bool>>("items");
        QTest::newRow("no archive, folder set") << 0 << true << true << QList<bool>{false, false, false, false};
        QTest::newRow("empty archive, folder set") << 1 << true << true << QList<bool>{false, false, false, false};
        QTest::newRow("entries, folder set") << 2 << true << true << QList<bool>{true, true, true, true};
        QTest::newRow("entries, no folder, Cancel") << 2 << false << false << QList<bool>{false, false, true, true};
        // The picked folder is dropped by Cancel, so this row ends just like the one where no
        // folder was picked.
        QTest::newRow("entries, folder then Cancel") << 2 << true << false << QList<bool>{false, false, true, true};
    }

    void extractItemsAfterTheDialog()
    {
        QFETCH(int, archive);
        QFETCH(bool, setFolder);
        QFETCH(bool, ok);
        QFETCH(QList<bool>, items);
        if (archive == 1)
            OpenArchive(*window, Archive("empty.bar", {}));
        else if (archive == 2)
            OpenArchive(*window, Archive("two.bar", {{"one", "1"}, {"two", "2"}}));
        if (setFolder)
            picks.push_back(Native(dir.path()));
        Preferences([&](frmOptions* options) {
            // click() on a disabled button does nothing, so OK can close the dialog only after a
            // folder has been picked. The rows with ok set therefore all have setFolder set too.
            if (setFolder)
                cmdBrowse(options)->click();
            if (ok)
                cmdDone(options)->click();
            else
                cmdCancel(options)->click();
        });
        QCOMPARE(ExtractItems(), items);
    }

    // The rule also disables them again: a folder set in memory while the
    // list is empty does not count.
    void extractItemsFollowTheFolderBothWays()
    {
        OpenArchive(*window, Archive("two.bar", {{"one", "1"}, {"two", "2"}}));
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(ExtractItems(), (QList<bool>{false, false, true, true}));
        // Assigning the variable directly tells the window nothing. The items change when the
        // dialog closes, and Cancel is enough for that, because the rule is applied after either
        // way out.
        modMain::sDefaultPath = Native(dir.path()) + kSep;
        Preferences([](frmOptions* options) { cmdCancel(options)->click(); });
        QCOMPARE(ExtractItems(), (QList<bool>{true, true, true, true}));
        OpenArchive(*window, Archive("empty.bar", {}));
        // OK is enabled here because the folder set above is still in use. The folder alone is not
        // enough, though: the list is now empty, so all four items end up disabled.
        Preferences([](frmOptions* options) { cmdDone(options)->click(); });
        QCOMPARE(ExtractItems(), (QList<bool>{false, false, false, false}));
    }

    void shortcutOpensTheDialog()
    {
        ModalAnswerer answerer([](QWidget* modal) {
            QVERIFY(qobject_cast<frmOptions*>(modal) != nullptr);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // The key goes to the main window, so this covers the way from Ctrl+P to the dialog
        // without touching the menu item.
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(answerer.answered(), 1);
    }

    // A folder confirmed while Extract All pumps events between two entries
    // receives the entries that follow.
    void folderChangedDuringExtractAll()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        modMain::sDefaultPath = Native(first.path()) + kSep;
        OpenArchive(*window, Archive("three.bar", {{"one", "1"}, {"two", "2"}, {"three", "3"}}));
        picks.push_back(Native(second.path()));
        bool asked = false;
        // This has to be queued before Extract All is triggered, because trigger() returns only
        // when the extraction is over. The queued call then runs when the extraction lets events
        // through.
        Later([&] {
            // In the processing of events after the first entry.
            asked = true;
            Preferences([](frmOptions* options) {
                cmdBrowse(options)->click();
                cmdDone(options)->click();
            });
        });
        MenuItem(window.get(), "mnuExtractAll")->trigger();
        // If the callback had not run before trigger() returned, the dialog would never have
        // opened during the extraction and the checks below would show nothing about a change of
        // folder.
        QVERIFY(asked);
        QVERIFY(Exists(first.filePath(QStringLiteral("one")).toStdString()));
        // The change took effect between entries: "one" was already written to the first folder,
        // while "two" and "three" go to the second. So the target folder is read again for each
        // entry, not once at the start.
        QVERIFY(!Exists(first.filePath(QStringLiteral("two")).toStdString()));
        QVERIFY(Exists(second.filePath(QStringLiteral("two")).toStdString()));
        QVERIFY(Exists(second.filePath(QStringLiteral("three")).toStdString()));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
    }
};

// The moc file is included at the end because the Q_OBJECT class is defined in this source file
// and its generated code needs the full definition.
QTEST_MAIN(OptionsTest)
#include "options_test.moc"
