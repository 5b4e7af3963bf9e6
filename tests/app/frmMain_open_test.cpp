// The main window as it is created, and File > Open.

#include "app/BuildInfo.h"
#include "app/Controls.h"
#include "app/EntryListModel.h"
#include "app/frmMain.h"
#include "app/WindowLayout.h"
#include "app/modMain.h"
#include "platform/modBrowseDir.h"
#include "platform/Utf8.h"

#include "tests/support/BarBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/app/support/WindowTest.h"

#include "archive/clsArchive.h"
#include "archive/clsFileHeader.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Checks the main window as it is first shown, then what opening an archive does to the list,
// label, title, menu items, pointer and global archive, for good, empty, damaged and missing
// files. Before each test the global archive and default folder are cleared and a new window is
// shown. Many tests first bring the window into a state that differs from the starting one, such
// as a moved selection or a "Done!" title, so that both a wanted reset and an unwanted change can
// be seen. The last tests cover entry names too long to display and the rule that a selection,
// once made, cannot be removed by the user.
class OpenTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<frmMain> window;

    // Only builds the path and creates nothing, so it can also name a file that must not exist.
    std::string PathOf(const std::string& name) const { return ToUtf8(dir.filePath(FromUtf8(name))); }

    std::string MakeArchive(const std::string& name, const Entries& entries) const
    {
        const std::string path = PathOf(name);
        WriteArchive(path, entries);
        return path;
    }

    // Looked up by object name at each call, so a renamed or absent widget gives a null pointer
    // here.
    QListView* List() const { return window->findChild<QListView*>("lstFiles"); }
    QLabel* Opened() const { return window->findChild<QLabel*>("lblOpened"); }
    // Reads through ListItem, which gives whole names, and not through the model's display text,
    // which may be cut.
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < window->ListCount(); ++i)
            names << window->ListItem(i);
        return names;
    }
    QList<bool> ExtractItems() const { return ExtractItemStates(window.get()); }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        oArchive(nullptr);
        modMain::sDefaultPath.clear();
        window = std::make_unique<frmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        window.reset();
        // Drops the dialog seam, whose captured references point into a test function that has
        // returned.
        modBrowseDir::SetOpenDialogSeam({});
        oArchive(nullptr);
    }

    void windowAsCreated()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel"));
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        // The window has a fixed size, so it must not offer to maximise.
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::Tool));
        QVERIFY(!window->windowIcon().isNull());

        // A fixed client area below the menu bar, centred on the screen, with
        // its picture and its frame of corner and edge pictures.
        namespace Layout = WindowLayout::Main;
        QWidget* client = window->centralWidget();
        QCOMPARE(client->size(), Layout::kClient.size);
        // The client area has to start directly below the menu bar, neither under it nor with a
        // gap.
        QCOMPARE(client->mapTo(window.get(), QPoint(0, 0)).y(), window->menuBar()->height());
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const QPoint centre = window->screen()->availableGeometry().center();
        // The two centres are whole pixels, so rounding can shift them a little. An offset of one
        // pixel both across and down gives a length of 2 and still passes.
        QVERIFY((window->frameGeometry().center() - centre).manhattanLength() <= 2);

        auto* background = qobject_cast<Picture*>(client);
        QVERIFY(background != nullptr);
        // Compared in device-independent pixels, so the check also holds on a scaled screen, where
        // a pixmap of 800 pixels at ratio 2 counts as 400.
        QCOMPARE(background->pixmap().deviceIndependentSize().toSize(), Layout::kClient.size);

        // The pieces are found by object name and their rectangles are relative to the client
        // area. The name is passed on as the failure message, so that the broken piece can be told
        // from the others.
        for (const auto& piece : WindowLayout::FramePieces(Layout::kClient.size)) {
            auto* picture = client->findChild<Picture*>(piece.name);
            QVERIFY2(picture != nullptr, piece.name);
            QCOMPARE(picture->geometry(), piece.rect);
            QVERIFY2(!picture->pixmap().isNull(), piece.name);
        }
        for (const auto& control : Layout::kControls) {
            auto* widget = client->findChild<QWidget*>(control.name);
            QVERIFY2(widget != nullptr, control.name);
            QCOMPARE(widget->geometry(), control.rect);
        }

        QLabel* opened = Opened();
        QCOMPARE(opened->text(), QStringLiteral("No archive opened"));
        QVERIFY(opened->autoFillBackground());
        QCOMPARE(opened->palette().color(QPalette::Window), QColor(208, 184, 104));
        QCOMPARE(opened->frameShape(), QFrame::Box);
        QCOMPARE(opened->lineWidth(), 1);

        QListView* list = List();
        QCOMPARE(list->palette().color(QPalette::Base), QColor(228, 205, 122));
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(list->uniformItemSizes());
        QVERIFY(!list->isEnabled());
        QCOMPARE(window->ListCount(), 0);
        // -1 means that nothing is selected, which is the state of an empty list.
        QCOMPARE(window->ListIndex(), -1);

        auto* link = window->findChild<QLabel*>("lblHyperLink");
        QCOMPARE(link->text(), FromUtf8(BuildInfo::kWebAddress));
        QVERIFY(!link->autoFillBackground());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(64, 64, 64));
        // QFont gives back the family that was asked for, not the one the system found, so this
        // holds on machines without that font.
        QCOMPARE(link->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(link->font().pointSizeF(), 9.75);
        QVERIFY(link->font().underline());
        QCOMPARE(link->font().weight(), QFont::Normal);
        // Qt reports this shape for a pointer made from a picture, so the hot spot and the picture
        // are checked separately.
        QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(link->cursor().hotSpot(), QPoint(12, 1));
        QVERIFY(!link->cursor().pixmap().isNull());

        QCOMPARE(window->sArchivePath(), std::string());
    }

    void menusAsCreated()
    {
        QStringList menus;
        for (QAction* menu : window->menuBar()->actions())
            menus << menu->menu()->objectName() + "=" + menu->text();
        QCOMPARE(menus, (QStringList{"mnuFile=&File", "mnuEdit=&Edit", "mnuOpt=&Options", "mnuInfo=&?"}));

        // Each menu's items in order: name, caption, shortcut, enabled; "-" is a separator.
        const QMap<QString, QStringList> expected{
            {"mnuFile", {"mnuOpen|&Open|Ctrl+O|on", "mnuSepar001|-", "mnuQuit|Quit|Ctrl+Q|on"}},
            {"mnuEdit",
             {"mnuExtract|&Extract|Ctrl+E|off", "mnuExtractAll|Extract &All|Ctrl+A|off", "mnuSepar003|-",
              "mnuExtractTo|E&xtract to...||off", "mnuExtractAllTo|Ex&tract All to...||off"}},
            {"mnuOpt", {"mnuOptions|&Preferences...|Ctrl+P|on"}},
            {"mnuInfo", {"mnuAbout|&About...||on"}},
        };
        // Each item becomes one string, for example "mnuOpen|&Open|Ctrl+O|on". An item without a
        // shortcut keeps its empty field, which gives the double bar in "mnuAbout|&About...||on".
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QStringList items;
            for (QAction* item : window->findChild<QMenu*>(it.key())->actions()) {
                if (item->isSeparator())
                    items << item->objectName() + "|-";
                else
                    items << QStringList{item->objectName(), item->text(),
                                         item->shortcut().toString(QKeySequence::PortableText),
                                         item->isEnabled() ? "on" : "off"}
                                 .join('|');
            }
            QCOMPARE(items, it.value());
        }
    }

    void cancelledOpenLeavesEverything()
    {
        const std::string first = MakeArchive("first.bar", {{"a.txt", "A"}, {"b.txt", "B"}});
        OpenArchive(*window, first);
        // Moves the selection off row 0, where opening puts it, so that a reset of the list would
        // show.
        List()->setCurrentIndex(List()->model()->index(1, 0));
        window->ShowFinished(true);
        // Keeps the shared pointer itself, so the later check proves that it is the same archive
        // object and not one read again from the same file.
        const auto archive = oArchive();
        CursorLog pointer(window.get());

        std::string title, filter;
        QWidget* owner = nullptr;
        modBrowseDir::SetOpenDialogSeam([&](const std::string& t, const std::string& f, QWidget* o) {
            title = t;
            filter = f;
            owner = o;
            // An empty path means that the user cancelled.
            return std::string();
        });
        MenuItem(window.get(), "mnuOpen")->trigger();

        QCOMPARE(title, std::string("Choose a .bar file"));
        QCOMPARE(filter, std::string("*.bar"));
        QCOMPARE(owner, window.get());
        QCOMPARE(Names(), (QStringList{"a.txt", "b.txt"}));
        QCOMPARE(window->ListIndex(), 1);
        QVERIFY(List()->isEnabled());
        QCOMPARE(ExtractItems(), (QList<bool>{false, false, true, true}));
        QCOMPARE(ToUtf8(Opened()->text()), first);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
        QCOMPARE(oArchive(), archive);
        QCOMPARE(window->sArchivePath(), first);
        QVERIFY(pointer.shapes.empty());
    }

    void openArchiveWithEntries_data()
    {
        QTest::addColumn<QString>("defaultPath");
        QTest::addColumn<QList<bool>>("extractItems");
        // The first two states depend on a default folder; the other two ask for a folder
        // themselves and need only an archive with entries.
        QTest::newRow("no default folder") << QString() << QList<bool>{false, false, true, true};
        QTest::newRow("a default folder") << QString("/some/where/") << QList<bool>{true, true, true, true};
    }
    void openArchiveWithEntries()
    {
        QFETCH(QString, defaultPath);
        QFETCH(QList<bool>, extractItems);
        modMain::sDefaultPath = ToUtf8(defaultPath);
        // A "Done!" left over from an earlier extraction must disappear when another archive is
        // opened.
        window->ShowFinished(true);
        // Directory order, a repeated name, directory parts, a Windows-1252 byte.
        const std::string path = MakeArchive(
            "entries.bar", {{"z.txt", "1"}, {"data\\maps\\m.dat", "22"}, {"z.txt", "333"}, {"caf\xe9.txt", ""}});
        CursorLog pointer(window.get());

        OpenArchive(*window, path);

        // The stored byte E9 is "é" in Windows-1252 and is compared here as its UTF-8 form C3 A9.
        // The names keep the archive's order and their backslashes.
        QCOMPARE(Names(), (QStringList{"z.txt", "data\\maps\\m.dat", "z.txt", FromUtf8("caf\xc3\xa9.txt")}));
        QCOMPARE(window->ListIndex(), 0);
        QVERIFY(List()->isEnabled());
        QCOMPARE(ExtractItems(), extractItems);
        QCOMPARE(ToUtf8(Opened()->text()), path);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel"));
        QCOMPARE(window->sArchivePath(), path);
        QCOMPARE(oArchive()->sFileName(), path);
        // All four entries count: the second z.txt is kept beside the first and does not replace
        // it.
        QCOMPARE(oArchive()->aomFiles()->Count(), 4);
        QCOMPARE(pointer.shapes, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));
    }

    void openArchiveWithoutEntries()
    {
        // Even with a default folder set, all four extract commands must be off, since there is
        // nothing to extract.
        modMain::sDefaultPath = "/some/where/";
        // An archive with an entry is opened first, so the list really has to be emptied and
        // disabled again.
        OpenArchive(*window, MakeArchive("full.bar", {{"a.txt", "A"}}));
        window->ShowFinished(true);
        const std::string empty = MakeArchive("empty.bar", {});

        OpenArchive(*window, empty);

        QCOMPARE(window->ListCount(), 0);
        QCOMPARE(window->ListIndex(), -1);
        QVERIFY(!List()->isEnabled());
        QCOMPARE(ExtractItems(), (QList<bool>{false, false, false, false}));
        // An archive without entries is still a successful open, so the label shows its path.
        QCOMPARE(ToUtf8(Opened()->text()), empty);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel"));
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    void secondArchiveReplacesTheFirst()
    {
        QTemporaryDir out;
        modMain::sDefaultPath = ToUtf8(out.path()) + "/";
        OpenArchive(*window, MakeArchive("first.bar", {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}}));
        std::weak_ptr<clsArchive> first = oArchive();
        // Row 2 does not exist in the second archive, which has two entries, so a selection
        // carried over would be out of range.
        List()->setCurrentIndex(List()->model()->index(2, 0));
        // Extracting first sets the "Done!" title and gives the extraction a chance to hold on to
        // the archive, which the expiry check at the end rules out.
        MenuItem(window.get(), "mnuExtractAll")->trigger();
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));

        const std::string second = MakeArchive("second.bar", {{"y.txt", "Y"}, {"x.txt", "X"}});
        OpenArchive(*window, second);

        QCOMPARE(Names(), (QStringList{"y.txt", "x.txt"}));
        QCOMPARE(window->ListIndex(), 0);
        QCOMPARE(ToUtf8(Opened()->text()), second);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel"));
        QVERIFY(first.expired());
    }

    void failedOpenLeavesThePreviousArchive_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("why");
        QTest::newRow("missing file") << QByteArray() << QString();
        // The length is given because the text contains zero bytes, at which a plain C string
        // would end.
        QTest::newRow("shorter than its header") << QByteArray("BAR!\0\0\0\0", 8) << QString("damaged");
        bartest::BarImage cut = bartest::BarBuilder().Add("a.txt", "A").Add("b.txt", "B").Build();
        // Only the last record is cut, so the damage is met after a.txt could be read. An open
        // that filled the window while reading would leave it half changed.
        cut.Truncate(static_cast<std::size_t>(cut.recordPosition.back()) + 22); // the last name ends the file
        QTest::newRow("last name cut off") << QByteArray::fromStdString(cut.bytes) << QString("damaged");
    }
    void failedOpenLeavesThePreviousArchive()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        modMain::sDefaultPath = "/some/where/";
        const std::string first = MakeArchive("first.bar", {{"a.txt", "A"}, {"b.txt", "B"}});
        OpenArchive(*window, first);
        List()->setCurrentIndex(List()->model()->index(1, 0));
        window->ShowFinished(true);
        const auto archive = oArchive();
        const std::string bad = PathOf("bad.bar");
        // Without content the file is not written, so the path leads nowhere.
        if (!content.isEmpty())
            bartest::WriteWholeFile(bad, content.toStdString());

        QString boxTitle, boxText;
        QMessageBox::StandardButtons buttons;
        Qt::CursorShape pointerAtBox = Qt::BlankCursor;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box != nullptr) {
                boxTitle = box->windowTitle();
                boxText = box->text();
                buttons = box->standardButtons();
                pointerAtBox = window->cursor().shape();
            }
            // Sent to whatever dialog came up, so that an unexpected one does not block the test
            // either. In a box with a single button, Escape acts as that button.
            QTest::keyClick(w, Qt::Key_Escape);
        });
        OpenArchive(*window, bad);

        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(boxTitle, QStringLiteral("Quorvel"));
        QVERIFY2(boxText.contains(FromUtf8(bad)), qPrintable(boxText));
        // The row for the missing file has an empty reason, which any text contains; there only
        // the path in the message is checked.
        QVERIFY2(boxText.contains(why), qPrintable(boxText));
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(pointerAtBox, Qt::ArrowCursor);

        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        // From here on everything must be as before the failed open: names, selection, menu items,
        // label, title, archive object and path.
        QCOMPARE(Names(), (QStringList{"a.txt", "b.txt"}));
        QCOMPARE(window->ListIndex(), 1);
        QVERIFY(List()->isEnabled());
        QCOMPARE(ExtractItems(), (QList<bool>{true, true, true, true}));
        QCOMPARE(ToUtf8(Opened()->text()), first);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel - Done!"));
        QCOMPARE(oArchive(), archive);
        QCOMPARE(window->sArchivePath(), first);
    }

    // What the list shows of a name, and what ListItem gives: the whole name
    // up to a few thousand characters; beyond, the characters that fit and
    // "…", never half a character.
    void longNamesAreShownCut_data()
    {
        // The limit counts UTF-16 code units, as QString does, not bytes and not characters.
        constexpr int n = static_cast<int>(kShownNameLength);
        const std::string e = "\xC3\xA9";          // é: two bytes, one code unit
        const std::string clef = "\xF0\x9D\x84\x9E"; // U+1D11E: four bytes, two code units
        // Repeats a whole UTF-8 sequence, so no character is split while the test names are built.
        const auto times = [](const std::string& s, int k) {
            std::string out;
            for (int i = 0; i < k; ++i)
                out += s;
            return out;
        };
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("shown"); // UTF-8
        const auto row = [](const char* label, const std::string& name, const std::string& shown) {
            QTest::newRow(label) << QByteArray::fromStdString(name) << QByteArray::fromStdString(shown);
        };
        const std::string ellipsis = "\xE2\x80\xA6";
        row("short", "dir\\a.txt", "dir\\a.txt");
        row("exactly the limit", std::string(n, 'a'), std::string(n, 'a'));
        row("one past the limit", std::string(n + 1, 'a'), std::string(n, 'a') + ellipsis);
        // n times "é" takes 2n bytes but only n code units, so it just fits and stays whole.
        // Counting bytes would cut it at half its length.
        row("two-byte characters up to the limit", times(e, n), times(e, n));
        row("two-byte characters past the limit", times(e, n + 1), times(e, n) + ellipsis);
        // With n - 1 letters before it, the pair would fill units n and n + 1. Only half of it
        // fits, so it is dropped as a whole and n - 1 letters and the ellipsis remain.
        row("a pair that would cross the limit", std::string(n - 1, 'a') + clef + "b", std::string(n - 1, 'a') + ellipsis);
        // Here n - 2 letters and the pair make exactly n units, so the pair stays and only the "b"
        // gives way to the ellipsis.
        row("a pair that ends at the limit", std::string(n - 2, 'a') + clef + "b", std::string(n - 2, 'a') + clef + ellipsis);
        // A zero inside a name is an ordinary character and must not end the text. The length 3 is
        // needed to get it into the string at all.
        row("a zero character", std::string("a\0b", 3), std::string("a\0b", 3));
    }
    void longNamesAreShownCut()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, shown);
        auto headers = std::make_shared<Collection<clsFileHeader>>();
        // The second, short name shows that cutting one row leaves its neighbour alone.
        for (const std::string& key : {name.toStdString(), std::string("next")}) {
            auto header = std::make_shared<clsFileHeader>();
            header->sKey(key);
            headers->Add(header);
        }
        EntryListModel model;
        model.SetHeaders(headers);

        QCOMPARE(model.rowCount(), 2);
        QVERIFY(model.data(model.index(0), Qt::DisplayRole).toString() == QString::fromUtf8(shown));
        // Name gives the full text for the same row whose display text was cut.
        QVERIFY(model.Name(0) == QString::fromUtf8(name));
        QCOMPARE(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("next"));
        // Two rows exist, so index 2 is past the end and gives an empty string.
        QCOMPARE(model.Name(2), QString());
        // Null is a valid argument and leaves the model with no rows.
        model.SetHeaders(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void aHugeNameIsShownCutAndKeptWhole()
    {
        // Laying out a name of this size would stall or crash the list.
        constexpr std::size_t kHuge = 150'000'000;
        // The first two characters and the last one differ from the filling, so a name that lost
        // its start or its end is noticed.
        std::string huge(kHuge, 'h');
        huge[0] = 'd';
        huge[1] = '\\';
        huge.back() = 'z';
        const std::string path = MakeArchive("huge.bar", {{"before.txt", "1"}, {huge, "2"}, {"after.txt", "3"}});
        OpenArchive(*window, path);
        // Lets the list lay out and paint its rows, which is where the full text would do its
        // harm.
        QCoreApplication::processEvents();

        QListView* list = List();
        list->setCurrentIndex(list->model()->index(1, 0));
        list->scrollTo(list->model()->index(1, 0));
        // Repaints at once, within the call, so the row with the huge name is drawn before the
        // test goes on.
        list->viewport()->repaint();
        QCoreApplication::processEvents();

        const QString shown = list->model()->data(list->model()->index(1, 0)).toString();
        // The name is plain ASCII, one code unit per byte, so the limit is filled exactly and the
        // ellipsis adds one unit.
        QCOMPARE(shown.size(), kShownNameLength + 1);
        QVERIFY(shown.startsWith(QStringLiteral("d\\hhh")));
        QCOMPARE(shown.back(), QChar(0x2026));
        const QString whole = window->ListItem(1);
        QCOMPARE(whole.size(), static_cast<qsizetype>(kHuge));
        QVERIFY(whole.toStdString() == huge);
        QCOMPARE(window->ListIndex(), 1);
        QCOMPARE(window->ListItem(2), QStringLiteral("after.txt"));
        // Each of the three entries holds one character, so the length read from the archive must
        // be 1 however long the names are.
        QCOMPARE(oArchive()->aomFiles()->Item(2)->lLen(), 1);
    }

    void selectionCanMoveButNotBeCleared()
    {
        OpenArchive(*window, MakeArchive("three.bar", {{"a", "A"}, {"b", "B"}, {"c", "C"}}));
        QListView* list = List();
        QWidget* viewport = list->viewport();
        // The rectangle is in viewport coordinates, so the clicks have to be sent to the viewport
        // and not to the list.
        const auto centreOf = [&](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };

        QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(2));
        QCOMPARE(window->ListIndex(), 2);
        // In a single-selection list Qt normally lets Ctrl+click deselect the selected row; here
        // it must stay selected.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, centreOf(2));
        QCOMPARE(window->ListIndex(), 2);
        // A point near the bottom edge, below the three short rows, so the click hits no item.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 5));
        QCOMPARE(window->ListIndex(), 2);
        list->setFocus();
        // Ctrl+Space is the keyboard's way to toggle the current row and must not clear it either.
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(window->ListIndex(), 2);
        // Moving from row 2 to row 1 shows that the clicks and keys before it left the current row
        // in place and that the selection is not simply frozen.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(window->ListIndex(), 1);
    }
};

QTEST_MAIN(OpenTest)
#include "frmMain_open_test.moc"
